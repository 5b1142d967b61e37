// Helpers shared by the page and window tests: what a control shows, finding
// a control inside one page, user-like edits, the commands of an operation,
// and Read and Verify through the main window's menu.
#ifndef WINDOWTESTSUPPORT_H
#define WINDOWTESTSUPPORT_H

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GuiTest.h"

namespace gui
{

// What a control shows, as the user reads it.
inline std::string Shown(wxWindow* window)
{
    if (!window)
        return "<none>";
    if (auto* choice = dynamic_cast<wxChoice*>(window))
        return choice->GetStringSelection().ToStdString();
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(window))
        return spin->GetTextValue().ToStdString();
    if (auto* text = dynamic_cast<wxTextCtrl*>(window))
        return text->GetValue().ToStdString();
    if (auto* radio = dynamic_cast<wxRadioButton*>(window))
        return !radio->IsShown() ? "hidden" : radio->GetValue() ? "on" : "off";
    if (auto* label = dynamic_cast<wxStaticText*>(window))
        return label->GetLabelText().ToStdString();
    return "?";
}

// Several pages use the same window names: look inside one page only.
template <class T = wxWindow>
T* Find(wxWindow* page, const char* name)
{
    T* window = dynamic_cast<T*>(wxWindow::FindWindowByName(name, page));
    EXPECT_NE(window, nullptr) << name;
    return window;
}

// The user picks an item: the choice changes, then tells its page.
inline void Select(wxChoice* choice, int item)
{
    ASSERT_NE(choice, nullptr);
    choice->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(item);
    choice->ProcessWindowEvent(event);
}

// A spin button moved to a position, with the event its arrows raise.
inline void Spin(wxSpinButton* button, int position)
{
    button->SetValue(position);
    wxSpinEvent event(wxEVT_SPIN, button->GetId());
    event.SetEventObject(button);
    event.SetPosition(position);
    button->ProcessWindowEvent(event);
}

// One arrow step of a spin button or spin control, as its arrows make it.
inline void Arrow(wxWindow* spin, bool up)
{
    gtk_spin_button_spin(GTK_SPIN_BUTTON(spin->GetHandle()), up ? GTK_SPIN_STEP_FORWARD : GTK_SPIN_STEP_BACKWARD,
                         1.0);
}

// One key pressed and released on the keyboard, as the X server hands it
// to the toolkit: the event goes through the toolkit's own dispatch to the
// window that has the focus, so the control's key handling, its input
// method and its key bindings (BackSpace, Ctrl+V) run as for a user.
// keyval is GDK's (a printable ASCII character is its own); modifiers are
// held down besides what the key's level needs (Shift).
inline bool PressKey(unsigned int keyval, GdkModifierType modifiers = GdkModifierType(0))
{
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* top = focus ? wxGetTopLevelParent(focus) : nullptr;
    GdkWindow* window = top ? gtk_widget_get_window(top->GetHandle()) : nullptr;
    if (!window)
        return false;
    GdkDisplay* display = gdk_window_get_display(window);

    // The key that gives this keyval on the server's keyboard map.
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (!gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count)
        || count < 1)
        return false;
    const GdkKeymapKey key = keys[0];
    g_free(keys);

    for (GdkEventType type : { GDK_KEY_PRESS, GDK_KEY_RELEASE })
    {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(window));    // the event owns a reference
        event->key.state = modifiers | (key.level == 1 ? GDK_SHIFT_MASK : 0);
        event->key.keyval = keyval;
        event->key.hardware_keycode = static_cast<guint16>(key.keycode);
        event->key.group = static_cast<guint8>(key.group);
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    return true;
}

// The user clicks into the control, its page first. The click also makes
// the window manager activate the window, which may have lost the focus to
// another program's window meanwhile (the other tests on the display).
inline void ClickInto(wxWindow* control)
{
    ASSERT_NE(control, nullptr);
    for (wxWindow* w = control; w && !w->IsTopLevel(); w = w->GetParent())
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(w->GetParent()))
            book->SetSelection(book->FindPage(w));
    auto* top = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(control));
    ASSERT_NE(top, nullptr);
    control->SetFocus();
    // The toolkit learns of the focus from the X server, later on a loaded
    // machine; the request to activate goes again now and then, as it may
    // cross another window's.
    auto asked = std::chrono::steady_clock::time_point();
    const bool focused = PumpUntil([control, top, &asked] {
        if (wxWindow::FindFocus() == control)
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (!top->IsActive() && now - asked > std::chrono::milliseconds(250))
        {
            AskToActivate(top);
            asked = now;
        }
        return false;
    }, std::chrono::seconds(5));
    wxWindow* now = wxWindow::FindFocus();
    ASSERT_TRUE(focused) << "the control did not take the focus (its window "
                         << (top->IsActive() ? "active" : "not active") << ", focus on "
                         << (now ? now->GetName() : wxString("nothing")) << ")";
}

// The user clicks into the control and types: each character a key, "\b"
// the BackSpace key. Nothing else happens between the keys, as when the
// user types on.
inline void TypeKeys(wxWindow* control, const std::string& keys)
{
    ClickInto(control);
    for (char c : keys)
        ASSERT_TRUE(PressKey(c == '\b' ? GDK_KEY_BackSpace : static_cast<unsigned char>(c)));
}

// The user copies text from elsewhere (another program's document), clicks
// into the control, selects what it shows and pastes with Ctrl+V.
inline void PasteOver(wxWindow* control, const std::string& copied)
{
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), copied.c_str(), -1);
    ClickInto(control);
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(control))
        spin->SetSelection(-1, -1);
    else if (auto* text = dynamic_cast<wxTextCtrl*>(control))
        text->SelectAll();
    ASSERT_TRUE(PressKey(GDK_KEY_v, GDK_CONTROL_MASK));
    // The clipboard's text arrives through the X server.
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
}

// The mnemonic of a command: its last two letters.
inline std::string Mnemonic(const std::string& command)
{
    return command.size() >= 2 ? command.substr(command.size() - 2) : command;
}

// Whether a write command carries the setting whose answer has this header
// ("PDA:" output A's pulse delay, "DT2:" the start rule, "UB:" COM 2's line
// settings, "BR1:" COM 1's broadcast).
inline bool WritesSetting(const std::string& command, const std::string& header)
{
    if (command.size() < 2 || header.size() < 3 || header.back() != ':')
        return false;
    const std::string name = header.substr(0, header.size() - 1);
    std::vector<long> args;
    const std::string list = command.substr(0, command.size() - 2);
    for (size_t start = 0; !list.empty() && start <= list.size();)
    {
        const size_t comma = std::min(list.find(',', start), list.size());
        args.push_back(std::strtol(list.substr(start, comma - start).c_str(), nullptr, 10));
        start = comma + 1;
    }
    std::string mnemonic = name;
    long first = -1, last = -1;     // -1: any
    const char index = name.back();
    const std::string stem = name.substr(0, 2);
    if ((index == 'A' || index == 'B') && name.size() == 3)
    {
        mnemonic = stem;
        last = index - 'A';
    }
    else if (stem == "DT")
    {
        mnemonic = "DT";
        first = index - '0';
    }
    else if (stem == "BR")
    {
        mnemonic = "BR";
        last = index - '1';
    }
    else if (name == "UA" || name == "UB")
    {
        mnemonic = "YB";
        first = 2;
        last = index - 'A';
    }
    if (Mnemonic(command) != mnemonic || ((first >= 0 || last >= 0) && args.empty()))
        return false;
    return (first < 0 || args.front() == first) && (last < 0 || args.back() == last);
}

// The commands of the last operation after its establish exchange, limited
// to those with one of these mnemonics.
inline std::vector<std::string> CommandsAfterEstablish(const std::vector<std::string>& log,
                                                       const std::set<std::string>& mnemonics)
{
    std::vector<std::string> result;
    auto start = std::find(log.begin(), log.end(), "VE");
    if (start == log.end())
        return result;
    for (auto it = start + 1; it != log.end(); ++it)
        if (mnemonics.count(Mnemonic(*it)))
            result.push_back(*it);
    return result;
}

// The file dialog's answer: this file chosen.
inline DialogScript::Answer Choose(const wxString& path)
{
    return [path](wxDialog* dialog) -> int {
        wxFileDialog* file = dynamic_cast<wxFileDialog*>(dialog);
        EXPECT_NE(file, nullptr) << "expected a file dialog";
        if (!file)
            return wxID_CANCEL;
        file->SetPath(path);
        return wxID_OK;
    };
}

// The lines of a text file, without their carriage returns.
inline std::vector<std::string> ReadLines(const wxString& path)
{
    std::vector<std::string> lines;
    wxFFile file(path, "r");
    wxString all;
    if (!file.IsOpened() || !file.ReadAll(&all))
        return lines;
    for (wxString line : wxSplit(all, '\n', '\0'))
    {
        line.Replace("\r", "");
        lines.push_back(line.ToStdString());
    }
    return lines;
}

// The setting lines of a configuration file, without its comment lines.
inline std::vector<std::string> SettingLines(const wxString& path)
{
    std::vector<std::string> lines;
    for (const std::string& line : ReadLines(path))
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

// The rows of the differences dialog's grid as "setting|window|clock".
inline std::vector<std::string> DifferenceRows(wxDialog* dialog)
{
    std::vector<std::string> rows;
    if (auto* grid = dynamic_cast<wxGrid*>(wxWindow::FindWindowByName("ID_GRID1", dialog)))
        for (int r = 0; r < grid->GetNumberRows(); ++r)
            rows.push_back((grid->GetCellValue(r, 0) + "|" + grid->GetCellValue(r, 1) + "|"
                            + grid->GetCellValue(r, 2)).ToStdString());
    return rows;
}

// The main window with Read, Verify, Open and Save run from its menu.
class SettingsWindowTest : public MainWindowTest
{
protected:
    // File > Open and File > Save with the given file chosen.
    void Open(const wxString& path)
    {
        Dialogs().Push(Choose(path));
        EXPECT_TRUE(Menu(wx7386UtilityFrame::ID_MENU_OPEN));
        EXPECT_TRUE(WaitIdle());
    }

    void Save(const wxString& path)
    {
        Dialogs().Push(Choose(path));
        EXPECT_TRUE(Menu(wx7386UtilityFrame::ID_MENU_SAVE));
        EXPECT_TRUE(WaitIdle());
    }

    bool Read()
    {
        clock.ClearLog();
        return Run(wx7386UtilityFrame::ID_MENU_READ);
    }

    // The configuration of the last Read as a file whose lines that start
    // with these prefixes are replaced by the given lines (an empty one
    // drops the line).
    wxString FileReplacing(const std::vector<std::pair<std::string, std::string>>& replacements)
    {
        const wxString full = home + "/full.7386";
        EXPECT_TRUE(frame->m_Device.SaveConfigurationFile(full, "1.4", "now"));
        const wxString path = home + "/partial.7386";
        wxFFile out(path, "w");
        size_t replaced = 0;
        for (const std::string& line : ReadLines(full))
        {
            const auto it = std::find_if(replacements.begin(), replacements.end(),
                                         [&line](const auto& r) { return line.rfind(r.first, 0) == 0; });
            if (it == replacements.end())
                out.Write(wxString(line) + "\n");
            else if (++replaced, !it->second.empty())
                out.Write(wxString(it->second) + "\n");
        }
        EXPECT_EQ(replaced, replacements.size());
        return path;
    }

    // The same without the lines that start with these prefixes.
    wxString FileWithout(const std::vector<std::string>& prefixes)
    {
        std::vector<std::pair<std::string, std::string>> replacements;
        for (const std::string& prefix : prefixes)
            replacements.emplace_back(prefix, std::string());
        return FileReplacing(replacements);
    }

    // Runs a Verify and returns the rows of the differences dialog, or the
    // message of the box that came up instead.
    std::vector<std::string> Verify(std::string* message = nullptr)
    {
        std::vector<std::string> rows;
        Dialogs().Push([&rows](wxDialog* dialog) {
            rows = DifferenceRows(dialog);
            return wxID_OK;
        });
        const size_t before = Dialogs().shown.size();
        EXPECT_TRUE(Run(wx7386UtilityFrame::ID_MENU_VERIFY));
        if (message && Dialogs().shown.size() > before)
            *message = Dialogs().shown.back().message.ToStdString();
        return rows;
    }
};

} // namespace gui

#endif // WINDOWTESTSUPPORT_H
