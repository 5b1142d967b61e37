// Helpers of the file command, firmware and serial port dialog tests: file
// dialogs answered through the dialog script, fixture files in a temporary
// folder, and a snapshot of what the settings pages show.
#ifndef FILECOMMANDSSUPPORT_H
#define FILECOMMANDSSUPPORT_H

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GuiTest.h"

namespace files
{

// What a file dialog offered when it came up.
struct FileDialogSeen
{
    bool seen = false;
    wxString title;
    wxString directory;
    wxString filename;
    wxString wildcard;
    int filterIndex = -1;
    long style = 0;
    wxString name;
    wxWindow* parent = nullptr;
};

// An answer for the dialog script: the file dialog gets path and the answer
// id; what it offered goes to *seen when given.
inline gui::DialogScript::Answer ChooseFile(const wxString& path, FileDialogSeen* seen = nullptr,
                                            int answer = wxID_OK)
{
    return [path, seen, answer](wxDialog* dialog) -> int {
        wxFileDialog* file = dynamic_cast<wxFileDialog*>(dialog);
        EXPECT_NE(file, nullptr) << "expected a file dialog";
        if (!file)
            return wxID_CANCEL;
        if (seen)
        {
            seen->seen = true;
            seen->title = file->GetMessage();
            seen->directory = file->GetDirectory();
            seen->filename = file->GetFilename();
            seen->wildcard = file->GetWildcard();
            seen->filterIndex = file->GetFilterIndex();
            seen->style = file->GetWindowStyle();
            seen->name = file->GetName();
            seen->parent = file->GetParent();
        }
        if (answer == wxID_OK)
            file->SetPath(path);
        return answer;
    };
}

// An answer for a message box that keeps its style flags in *style.
inline gui::DialogScript::Answer AnswerMessage(int answer, long* style)
{
    return [answer, style](wxDialog* dialog) -> int {
        wxMessageDialogBase* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        EXPECT_NE(box, nullptr) << "expected a message box";
        if (box && style)
            *style = box->GetMessageDialogStyle();
        return answer;
    };
}

std::string ReadFile(const wxString& path);
bool WriteFile(const wxString& path, const std::string& bytes);

// A zip archive: entries in order; a name ending in "/" is a folder.
struct ZipItem
{
    wxString name;
    std::string data;
};
bool WriteZip(const wxString& path, const std::vector<ZipItem>& items);

// A firmware image of 64 KiB (0xFF where nothing is written) and its
// Intel HEX text: a pattern from 0 to lastAddress and the version block.
struct HexImage
{
    std::vector<std::uint8_t> bytes;
    std::string hex;
};
HexImage MakeHexImage(int lastAddress, const std::string& processor, const std::string& date,
                      const std::string& model = "7386");
// One data record with its checksum (":" count address type data sum).
std::string HexRecord(int address, const std::vector<std::uint8_t>& data);

// Every value control of the notebook's pages, one line each: page, the
// control's place, its value and whether it is enabled.
std::vector<std::string> SnapshotPages(wxNotebook* notebook, bool withEnabled = true);
// The value controls of one page that are enabled / disabled, hidden
// ones left out.
int CountControls(wxWindow* page, bool enabled);

} // namespace files

#endif // FILECOMMANDSSUPPORT_H
