// Helpers shared by the page and window tests: what a control shows, finding
// a control inside one page, user-like edits, the commands of an operation,
// and Read and Verify through the main window's menu.
#ifndef WINDOWTESTSUPPORT_H
#define WINDOWTESTSUPPORT_H

#include <gtest/gtest.h>

#include <dlfcn.h>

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

// One arrow step of a GTK spin button, as its arrows make it; false when the
// toolkit's spin function cannot be reached.
inline bool GtkArrow(wxWindow* spinButton, bool up)
{
    using SpinFunction = void (*)(void*, int, double);
    static SpinFunction spin = reinterpret_cast<SpinFunction>(dlsym(RTLD_DEFAULT, "gtk_spin_button_spin"));
    if (!spin)
        return false;
    spin(spinButton->GetHandle(), up ? 0 : 1, 1.0);   // GTK_SPIN_STEP_FORWARD / BACKWARD
    return true;
}

// One arrow step the way the toolkit makes it, when its spin function can be
// reached; otherwise the same value change and event by hand.
inline void Arrow(wxSpinButton* button, bool up)
{
    if (GtkArrow(button, up))
        return;
    int position = button->GetValue() + (up ? 1 : -1);
    if (position < button->GetMin() || position > button->GetMax())
        return;
    Spin(button, position);
}

inline void Arrow(wxSpinCtrl* control, bool up)
{
    if (GtkArrow(control, up))
        return;
    control->SetValue(control->GetValue() + (up ? 1 : -1));
    wxSpinEvent event(wxEVT_SPINCTRL, control->GetId());
    event.SetEventObject(control);
    event.SetPosition(control->GetValue());
    control->ProcessWindowEvent(event);
}

// GDK's key event, as the library lays it out (no GTK headers are installed).
struct GdkKeyEvent
{
    int type;
    void* window;
    signed char sendEvent;
    unsigned int time;
    unsigned int state;
    unsigned int keyval;
    int length;
    char* string;
    unsigned short hardwareKeycode;
    unsigned char group;
    unsigned int isModifier : 1;
};

// One key pressed and released on the keyboard, as the X server hands it
// to the toolkit: the event goes through the toolkit's own dispatch to the
// window that has the focus, so the control's key handling, its input
// method and its key bindings (BackSpace) run as for a user. keyval is
// GDK's: a printable ASCII character is its own keyval.
inline bool PressKey(unsigned int keyval)
{
    using PtrFn = void* (*)(void*);
    using FreeFn = void (*)(void*);
    struct KeymapKey
    {
        unsigned int keycode;
        int group;
        int level;
    };
    static auto eventNew = ToolkitFunction<void* (*)(int)>("gdk_event_new");
    static auto eventFree = ToolkitFunction<FreeFn>("gdk_event_free");
    static auto setDevice = ToolkitFunction<void (*)(void*, void*)>("gdk_event_set_device");
    static auto display = ToolkitFunction<void* (*)()>("gdk_display_get_default");
    static auto seat = ToolkitFunction<PtrFn>("gdk_display_get_default_seat");
    static auto keyboard = ToolkitFunction<PtrFn>("gdk_seat_get_keyboard");
    static auto keymap = ToolkitFunction<PtrFn>("gdk_keymap_get_for_display");
    static auto entries = ToolkitFunction<int (*)(void*, unsigned int, void**, int*)>(
        "gdk_keymap_get_entries_for_keyval");
    static auto gfree = ToolkitFunction<FreeFn>("g_free");
    static auto ref = ToolkitFunction<PtrFn>("g_object_ref");
    static auto getWindow = ToolkitFunction<PtrFn>("gtk_widget_get_window");
    static auto dispatch = ToolkitFunction<FreeFn>("gtk_main_do_event");
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* top = focus ? wxGetTopLevelParent(focus) : nullptr;
    if (!eventNew || !eventFree || !setDevice || !display || !seat || !keyboard || !keymap || !entries
        || !gfree || !ref || !getWindow || !dispatch || !top || !getWindow(top->GetHandle()))
        return false;

    // The key that gives this keyval on the server's keyboard map.
    KeymapKey* keys = nullptr;
    int count = 0;
    if (!entries(keymap(display()), keyval, reinterpret_cast<void**>(&keys), &count) || count < 1)
        return false;
    const KeymapKey key = keys[0];
    gfree(keys);

    const int kKeyPress = 8, kKeyRelease = 9, kShiftMask = 1;
    for (int type : { kKeyPress, kKeyRelease })
    {
        auto* event = static_cast<GdkKeyEvent*>(eventNew(type));
        event->window = ref(getWindow(top->GetHandle()));    // the event owns a reference
        event->state = key.level == 1 ? kShiftMask : 0;
        event->keyval = keyval;
        event->hardwareKeycode = static_cast<unsigned short>(key.keycode);
        event->group = static_cast<unsigned char>(key.group);
        setDevice(event, keyboard(seat(display())));
        dispatch(event);
        eventFree(event);
    }
    return true;
}

// The user clicks into the control (its page first) and types: each
// character a key, "\b" the BackSpace key. Nothing else happens between
// the keys, as when the user types on.
inline void TypeKeys(wxWindow* control, const std::string& keys)
{
    ASSERT_NE(control, nullptr);
    for (wxWindow* w = control; w && !w->IsTopLevel(); w = w->GetParent())
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(w->GetParent()))
            book->SetSelection(book->FindPage(w));
    control->SetFocus();
    Pump();
    ASSERT_EQ(wxWindow::FindFocus(), control) << "the control did not take the focus";
    const unsigned int kBackSpace = 0xff08;
    for (char c : keys)
        ASSERT_TRUE(PressKey(c == '\b' ? kBackSpace : static_cast<unsigned char>(c)))
            << "the toolkit's key functions cannot be reached";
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
