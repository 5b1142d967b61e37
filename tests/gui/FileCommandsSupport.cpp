/*
 * Builds the fixture files the tests need and reads back what the windows show. File reads and
 * writes are binary. Zip archives are written entry by entry through wxZipOutputStream. A 64 KiB
 * firmware image gets its Intel HEX text, with every record made by HexRecord. The page snapshot
 * and the enabled-control count share one filter, IsValueControl. Both recurse through child
 * windows but do not descend into a spin control, so its inner parts are never counted. Snapshot
 * lines carry each control's path of child indices and names, so the order of the windows is part
 * of what two snapshots compare.
 */
#include "FileCommandsSupport.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace files
{

std::string ReadFile(const wxString& path)
{
    // A path that cannot be opened gives an empty string, since inserting the buffer of a failed
    // stream adds nothing.
    std::ifstream in(path.utf8_str().data(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteFile(const wxString& path, const std::string& bytes)
{
    // The file is truncated first, so shorter bytes never leave a tail of the old content.
    std::ofstream out(path.utf8_str().data(), std::ios::binary | std::ios::trunc);
    out << bytes;
    // True only when the file opened and every byte went into the stream.
    return bool(out);
}

bool WriteZip(const wxString& path, const std::vector<ZipItem>& items)
{
    wxFFileOutputStream file(path, wxT("wb"));
    if (!file.IsOk())
        return false;
    wxZipOutputStream zip(file);
    for (const ZipItem& item : items)
    {
        // A name ending in "/" becomes a folder entry with no data; every other item gets a file
        // entry followed by its bytes.
        if (item.name.EndsWith(wxT("/")))
        {
            if (!zip.PutNextDirEntry(item.name))
                return false;
            continue;
        }
        if (!zip.PutNextEntry(item.name))
            return false;
        zip.Write(item.data.data(), item.data.size());
    }
    // The archive's directory must be written and the file closed for the result to be true.
    return zip.Close() && file.Close();
}

namespace
{
std::string Hex2(unsigned value)
{
    char text[3];
    // Takes only the low byte, so 0x1AB gives "AB" and the checksum 0x100 gives "00".
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}
}

std::string HexRecord(int address, const std::vector<std::uint8_t>& data)
{
    // This is the Intel HEX checksum: the sum of the count, the address bytes, type 00 and the
    // data. Only its low byte matters, so adding the whole address equals adding its two bytes.
    // For example, address 0x0010 with data {0x01, 0x02} gives a sum of 2+0x00+0x10+1+2 = 0x15, a
    // checksum of 0x100-0x15 = 0xEB, and the record ":020010000102EB".
    unsigned sum = unsigned(data.size()) + (unsigned(address) >> 8) + unsigned(address);
    std::string record = ":" + Hex2(unsigned(data.size())) + Hex2(unsigned(address) >> 8) + Hex2(unsigned(address)) + "00";
    for (std::uint8_t b : data)
    {
        record += Hex2(b);
        sum += b;
    }
    return record + Hex2(0x100 - (sum & 0xFF));
}

HexImage MakeHexImage(int lastAddress, const std::string& processor, const std::string& date,
                      const std::string& model)
{
    HexImage image;
    // Bytes above lastAddress stay 0xFF, the erased value.
    image.bytes.assign(65536, 0xFF);
    for (int a = 0; a <= lastAddress; ++a)
        image.bytes[a] = std::uint8_t((a * 7 + (a >> 8) * 13 + 1) & 0xFF);
    // The version block: marker and model, date at +12, processor at +24.
    auto put = [&image](int at, const std::string& text) {
        // Each field spans 12 bytes including its closing zero, so a text fits its field only with
        // at most 11 characters ("*Model:7386" has exactly 11).
        for (size_t i = 0; i < text.size(); ++i)
            image.bytes[at + i] = std::uint8_t(text[i]);
        image.bytes[at + text.size()] = 0;
    };
    const int block = 0x0100;
    // The 40 bytes at 0x100..0x127 are zeroed first, so the pattern never shows between the
    // fields.
    for (int a = block; a < block + 40; ++a)
        image.bytes[a] = 0;
    put(block, "*Model:" + model);
    put(block + 12, date);
    put(block + 24, processor);

    // The HEX text always reaches the end of the version block. With lastAddress 0x50, last
    // becomes 0x127, and the 0xFF bytes from 0x51 to 0xFF are written too.
    const int last = std::max(lastAddress, block + 39);
    for (int a = 0; a <= last; a += 16)
    {
        // Records hold 16 bytes each, and the final one may be shorter: with last 0x127, the
        // record at 0x120 holds 8 bytes.
        const int end = std::min(last + 1, a + 16);
        image.hex += HexRecord(a, std::vector<std::uint8_t>(image.bytes.begin() + a, image.bytes.begin() + end))
                     + "\r\n";
    }
    // This is the end-of-file record that closes the HEX text.
    image.hex += ":00000001FF\r\n";
    return image;
}

namespace
{
bool IsValueControl(wxWindow* window)
{
    // Static texts, buttons and radio buttons are left out, so they never appear in a snapshot or
    // a count.
    return dynamic_cast<wxChoice*>(window) || dynamic_cast<wxTextCtrl*>(window)
           || dynamic_cast<wxSpinCtrl*>(window) || dynamic_cast<wxSpinButton*>(window)
           || dynamic_cast<wxCheckBox*>(window);
}

wxString ValueOf(wxWindow* window)
{
    // Each kind gets its own prefix, so a choice and a spin showing the same number never compare
    // equal. A spin reports its text, so an entry that was typed but never parsed still shows.
    if (wxChoice* choice = dynamic_cast<wxChoice*>(window))
        return wxString::Format("choice %d", choice->GetSelection());
    if (wxSpinCtrl* spin = dynamic_cast<wxSpinCtrl*>(window))
        return wxT("spin '") + spin->GetTextValue() + wxT("'");
    if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(window))
        return wxT("text '") + text->GetValue() + wxT("'");
    if (wxSpinButton* button = dynamic_cast<wxSpinButton*>(window))
        return wxString::Format("button %d", button->GetValue());
    if (wxCheckBox* check = dynamic_cast<wxCheckBox*>(window))
        return wxString::Format("check %d", int(check->GetValue()));
    return wxString();
}

void Walk(wxWindow* window, const wxString& place, bool withEnabled, std::vector<std::string>& lines)
{
    int index = 0;
    for (wxWindow* child : window->GetChildren())
    {
        // The index counts every child, value control or not, so adding any window to a page
        // shifts the places of the controls after it.
        const wxString childPlace = place + wxString::Format("/%d:", index++) + child->GetName();
        if (IsValueControl(child))
        {
            wxString line = childPlace + wxT(" = ") + ValueOf(child);
            if (withEnabled)
                line += child->IsThisEnabled() ? wxT(" [on]") : wxT(" [off]");
            lines.push_back(std::string(line.utf8_str()));
        }
        // A spin control's own parts are not the tab's controls.
        if (!dynamic_cast<wxSpinCtrl*>(child))
            Walk(child, childPlace, withEnabled, lines);
    }
}

void Count(wxWindow* window, bool enabled, int& count)
{
    for (wxWindow* child : window->GetChildren())
    {
        // A hidden window and everything under it are skipped.
        if (!child->IsShown())
            continue;
        if (IsValueControl(child) && child->IsThisEnabled() == enabled)
            ++count;
        if (!dynamic_cast<wxSpinCtrl*>(child))
            Count(child, enabled, count);
    }
}
}

std::vector<std::string> SnapshotPages(wxNotebook* notebook, bool withEnabled)
{
    std::vector<std::string> lines;
    for (size_t page = 0; page < notebook->GetPageCount(); ++page)
        Walk(notebook->GetPage(page), notebook->GetPageText(page), withEnabled, lines);
    return lines;
}

int CountControls(wxWindow* page, bool enabled)
{
    int count = 0;
    Count(page, enabled, count);
    return count;
}

} // namespace files
