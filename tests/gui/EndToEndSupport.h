// Helpers of the end-to-end window tests: clock settings that every tab can
// show and keep, what the pages show, and user-like edits of their controls.
#ifndef ENDTOENDSUPPORT_H
#define ENDTOENDSUPPORT_H

#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <dirent.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GuiTest.h"
#include "SimulatedClock.h"
#include "WindowTestSupport.h"

namespace e2e
{

using gui::Find;
using gui::Select;
using gui::Shown;

// Typing into a text and leaving it.
inline void Type(wxTextCtrl* text, const wxString& typed)
{
    ASSERT_NE(text, nullptr);
    text->SetValue(typed);
    wxFocusEvent leave(wxEVT_KILL_FOCUS, text->GetId());
    leave.SetEventObject(text);
    text->ProcessWindowEvent(leave);
}

// A new number in a spin control, with the event its arrows raise.
inline void SetSpin(wxSpinCtrl* spin, int value)
{
    ASSERT_NE(spin, nullptr);
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(value);
    spin->ProcessWindowEvent(event);
}

// A clock whose settings all differ from their reset values and that the
// tabs' rules keep as loaded: output A a pulse per day with a delay of
// 5 h 12 min 34.56 s, output B a single trigger with its alarm time mark
// (in the mode given), a local offset of -5 h +30 min.
inline SimulatedClock::Settings FirstClock(int outOfLock, int pulseModeB)
{
    SimulatedClock::Settings s;
    SimulatedClock::Channel& a = s.channel[0];
    a.pulseMode = 1;
    a.pulseType = 3;
    a.pulsePolarity = 1;
    a.pulseTimeReference = 1;
    a.pulseDelay = ((5 * 60 + 12) * 60 + 34) * 100 + 56;
    a.pulseWidth = (1 * 60 + 2) * 100 + 3;
    a.alarmDay = 123;
    a.alarmHours = 14;
    a.alarmMinutes = 35;
    a.alarmSeconds = 27;
    a.alarmHundredths = 89;
    a.irigP1344 = 1;
    a.irigTimeReference = 1;

    SimulatedClock::Channel& b = s.channel[1];
    b.pulseMode = pulseModeB;
    b.pulseType = 4;
    b.pulsePolarity = 1;
    b.pulseTimeReference = 0;
    b.pulseDelay = 75;
    b.pulseWidth = (2 * 60 + 30) * 100 + 45;
    b.alarmDay = 300;
    b.alarmHours = 7;
    b.alarmMinutes = 8;
    b.alarmSeconds = 9;
    b.alarmHundredths = 10;
    b.irigP1344 = 1;
    b.irigTimeReference = 0;

    s.pulseFrequency = 250;
    s.dstMode = 2;
    s.dstRule[0].month = 2;
    s.dstRule[0].week = 1;
    s.dstRule[0].dayOfWeek = 0;
    s.dstRule[0].minuteOfDay = 2 * 60 + 30;
    s.dstRule[1].month = 10;
    s.dstRule[1].week = 0;
    s.dstRule[1].dayOfWeek = 6;
    s.dstRule[1].minuteOfDay = 1 * 60 + 15;
    s.localOffset = -5 * 60 + 30;
    s.outOfLock = outOfLock;
    s.eventMode = 1;
    s.eventTimeReference = 1;
    s.cableDelay = 123456;
    s.frontPanelKeypad = 1;
    s.frontPanelBacklight = 2;
    s.surveyMode = 1;

    SimulatedClock::Port& com1 = s.port[0];
    com1.baudRate = 5;
    com1.dataBits = 0;
    com1.stopBits = 1;
    com1.parity = 1;
    com1.broadcastType = 7;
    com1.broadcastRate = 30;
    com1.broadcastTimeReference = 1;
    SimulatedClock::Port& com2 = s.port[1];
    com2.baudRate = 6;
    com2.dataBits = 1;
    com2.stopBits = 1;
    com2.parity = 2;
    com2.broadcastType = 12;
    com2.broadcastRate = 600;
    com2.broadcastTimeReference = 1;
    return s;
}

// Another clock: every field differs from FirstClock's.
inline SimulatedClock::Settings SecondClock(int outOfLock)
{
    SimulatedClock::Settings s;
    SimulatedClock::Channel& a = s.channel[0];
    a.pulseMode = 0;
    a.pulseType = 0;
    a.pulsePolarity = 0;
    a.pulseTimeReference = 0;
    a.pulseDelay = 50;
    a.pulseWidth = 10;
    a.alarmDay = 1;
    a.alarmHours = 0;
    a.alarmMinutes = 0;
    a.alarmSeconds = 0;
    a.alarmHundredths = 0;
    a.irigP1344 = 0;
    a.irigTimeReference = 0;

    SimulatedClock::Channel& b = s.channel[1];
    b.pulseMode = 0;
    b.pulseType = 1;
    b.pulsePolarity = 0;
    b.pulseTimeReference = 1;
    b.pulseDelay = 7;
    b.pulseWidth = 20;
    b.alarmDay = 2;
    b.alarmHours = 1;
    b.alarmMinutes = 1;
    b.alarmSeconds = 1;
    b.alarmHundredths = 1;
    b.irigP1344 = 0;
    b.irigTimeReference = 1;

    s.pulseFrequency = 9;
    s.dstMode = 1;
    s.dstRule[0].month = 0;
    s.dstRule[0].week = 2;
    s.dstRule[0].dayOfWeek = 3;
    s.dstRule[0].minuteOfDay = 60;
    s.dstRule[1].month = 5;
    s.dstRule[1].week = 3;
    s.dstRule[1].dayOfWeek = 4;
    s.dstRule[1].minuteOfDay = 120;
    s.localOffset = 120;
    s.outOfLock = outOfLock;
    s.eventMode = 0;
    s.eventTimeReference = 0;
    s.cableDelay = 5;
    s.frontPanelKeypad = 0;
    s.frontPanelBacklight = 0;
    s.surveyMode = 0;

    for (int p = 0; p < 2; ++p)
    {
        SimulatedClock::Port& port = s.port[p];
        port.baudRate = 2 + p;
        port.dataBits = 1 - p;
        port.stopBits = 0;
        port.parity = 0;
        port.broadcastType = p;
        port.broadcastRate = 5 * p;
        port.broadcastTimeReference = 0;
    }
    return s;
}

// What every value control of every page shows, keyed "page/control".
inline std::map<std::string, std::string> Snapshot(wxNotebook* notebook)
{
    std::map<std::string, std::string> shown;
    std::function<void(const std::string&, wxWindow*)> walk = [&](const std::string& page, wxWindow* w) {
        for (wxWindow* child : w->GetChildren())
        {
            const std::string name = child->GetName().ToStdString();
            const bool value = dynamic_cast<wxChoice*>(child) || dynamic_cast<wxSpinCtrl*>(child)
                               || dynamic_cast<wxTextCtrl*>(child) || dynamic_cast<wxRadioButton*>(child);
            if (value)
                shown[page + "/" + name] = Shown(child);
            walk(page, child);
        }
    };
    for (size_t i = 0; i < notebook->GetPageCount(); ++i)
        walk(notebook->GetPageText(i).ToStdString(), notebook->GetPage(i));
    return shown;
}

// Open descriptors of this process on pseudo-terminals (the clock holds
// its own; the program's port adds one while it is open).
inline int PtyDescriptors()
{
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    while (dirent* entry = readdir(dir))
    {
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[256];
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        const std::string path(target, static_cast<size_t>(n));
        if (path.rfind("/dev/pts/", 0) == 0 || path == "/dev/ptmx")
            ++count;
    }
    closedir(dir);
    return count;
}

using gui::Choose;

// The texts of the message boxes shown so far (other dialogs left out).
inline std::vector<std::string> Messages()
{
    std::vector<std::string> texts;
    for (const gui::ShownDialog& d : gui::Dialogs().shown)
        if (d.className == "wxMessageDialog" || d.className == "wxGenericMessageDialog")
            texts.push_back(d.message.ToStdString());
    return texts;
}

} // namespace e2e

#endif // ENDTOENDSUPPORT_H
