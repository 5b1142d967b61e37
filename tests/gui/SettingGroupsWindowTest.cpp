// The settings that travel in one write command, in the main window against
// the simulated clock: after a configuration file without a group's line,
// one edit of the group gives every field of it a value the window shows,
// and Write, Save and Verify agree with the window.

#include "GuiTest.h"
#include "WindowTestSupport.h"

#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ProgrammablePulseTab.h"

namespace
{
using gui::ReadLines;
using gui::Find;
using gui::Select;
using gui::Shown;

void ArrowUp(wxSpinCtrl* control)
{
    ASSERT_NE(control, nullptr);
    gui::Arrow(control, true);
}

// A clock whose settings differ from every reset value, with output A a
// Single Trigger so that its alarm time mark can be edited.
SimulatedClock::Settings ClockSettings()
{
    SimulatedClock::Settings s;
    s.outOfLock = 45;
    s.port[0] = { 4, 1, 1, 2, 5, 60, 1 };
    s.port[1] = { 5, 1, 1, 1, 9, 9999, 1 };
    s.dstMode = 2;
    s.dstRule[0] = { 2, 1, 6, 2 * 60 + 5 };
    s.dstRule[1] = { 10, 3, 5, 23 * 60 + 59 };
    s.localOffset = 5 * 60 + 45;
    SimulatedClock::Channel& a = s.channel[0];
    a.pulseMode = 1;
    a.pulseType = 4;
    a.alarmDay = 100;
    a.alarmHours = 12;
    a.alarmMinutes = 34;
    a.alarmSeconds = 56;
    a.alarmHundredths = 78;
    SimulatedClock::Channel& b = s.channel[1];
    b.pulseMode = 1;
    b.pulseType = 6;
    b.alarmDay = 366;
    b.alarmHours = 23;
    b.alarmMinutes = 59;
    b.alarmSeconds = 59;
    b.alarmHundredths = 99;
    s.pulseFrequency = 250;
    return s;
}

class SettingGroupsWindowTest : public gui::SettingsWindowTest
{
protected:
    void SetUp() override
    {
        gui::SettingsWindowTest::SetUp();
        clock.SetSettings(ClockSettings());
        ASSERT_NE(CreateFrame(), nullptr);
    }

public:
    wxWindow* Page(int page) { return frame->m_pNotebook->GetPage(page); }
};

enum { SYSTEM, COMMUNICATION, TIME, IRIG, PULSE_A, PULSE_B };

struct Control
{
    int page;
    const char* name;
};

TEST_F(SettingGroupsWindowTest, OneEditGivesTheWholeGroupAValueThatWriteAndSaveKeep)
{
    struct Case
    {
        const char* what;
        const char* line;           // the line the file lacks
        std::function<void(SettingGroupsWindowTest&)> edit;
        std::vector<Control> group;
        std::vector<std::string> shown;
        const char* command;        // what Write sends for the group
    };
    const Case cases[] = {
        { "offset, nothing touched", "LT:", nullptr,
          { { TIME, "ID_TEXT_LOCALTIMEOFFSET_HOURS" }, { TIME, "ID_TEXT_LOCALTIMEOFFSET_MINUTES" } },
          { "-999", "-999" }, "-60939LT" },
        { "offset hours typed", "LT:",
          [](SettingGroupsWindowTest& t) {
              Find<wxTextCtrl>(t.Page(TIME), "ID_TEXT_LOCALTIMEOFFSET_HOURS")->SetValue("+5");
          },
          { { TIME, "ID_TEXT_LOCALTIMEOFFSET_HOURS" }, { TIME, "ID_TEXT_LOCALTIMEOFFSET_MINUTES" } },
          { "+5", "00" }, "300LT" },
        { "offset minutes by arrow: the hours fill to no offset", "LT:",
          [](SettingGroupsWindowTest& t) {
              gui::Arrow(Find<wxSpinButton>(t.Page(TIME), "ID_SPINBUTTON_LOCALTIMEOFFSETMINUTES"), true);
          },
          { { TIME, "ID_TEXT_LOCALTIMEOFFSET_HOURS" }, { TIME, "ID_TEXT_LOCALTIMEOFFSET_MINUTES" } },
          { "+0", "15" }, "15LT" },
        { "out-of-lock mode chosen", "LK:",
          [](SettingGroupsWindowTest& t) { Select(Find<wxChoice>(t.Page(SYSTEM), "ID_CHOICE_OUTOFLOCK_MODE"), 2); },
          { { SYSTEM, "ID_CHOICE_OUTOFLOCK_MODE" }, { SYSTEM, "ID_SPINCTRL_OUTOFLOCK_UNLOCK" } },
          { "Unlock Delay", "1" }, "1LK" },
        { "unlock delay by arrow, mode blank", "LK:",
          [](SettingGroupsWindowTest& t) { ArrowUp(Find<wxSpinCtrl>(t.Page(SYSTEM), "ID_SPINCTRL_OUTOFLOCK_UNLOCK")); },
          { { SYSTEM, "ID_CHOICE_OUTOFLOCK_MODE" }, { SYSTEM, "ID_SPINCTRL_OUTOFLOCK_UNLOCK" } },
          { "Unlock Delay", "2" }, "2LK" },
        { "front panel keypad chosen", "FP:",
          [](SettingGroupsWindowTest& t) {
              Select(Find<wxChoice>(t.Page(SYSTEM), "ID_CHOICE_FRONTPANEL_KEYBOARD"), 1);
          },
          { { SYSTEM, "ID_CHOICE_FRONTPANEL_KEYBOARD" }, { SYSTEM, "ID_CHOICE_FRONTPANEL_BACKLIGHT" } },
          { "Locked", "Off" }, "1,0FP" },
        { "IRIG A mode chosen", "IRA:",
          [](SettingGroupsWindowTest& t) { Select(Find<wxChoice>(t.Page(IRIG), "ID_CHOICE2"), 1); },
          { { IRIG, "ID_CHOICE2" }, { IRIG, "ID_CHOICE3" } }, { "On", "UTC" }, "1,0,0IR" },
        { "IRIG B mode chosen on pulse B", "IRB:",
          [](SettingGroupsWindowTest& t) {
              Select(Find<wxChoice>(t.Page(PULSE_B), "ID_CHOICE1"), 3);
              Select(Find<wxChoice>(t.Page(PULSE_B), "ID_IRIGMODE_SELECT"), 1);
          },
          { { PULSE_B, "ID_IRIGMODE_SELECT" }, { PULSE_B, "ID_IRIGTIMEMODE_SELECT" }, { IRIG, "ID_CHOICE1" },
            { IRIG, "ID_CHOICE4" } },
          { "On", "UTC", "On", "UTC" }, "1,0,1IR" },
        { "COM 1 broadcast type chosen", "BR1:",
          [](SettingGroupsWindowTest& t) {
              Select(Find<wxChoice>(t.Page(COMMUNICATION), "ID_CHOICE_COMPORT1BROADCASTTYPE"), 1);
          },
          { { COMMUNICATION, "ID_CHOICE_COMPORT1BROADCASTTYPE" }, { COMMUNICATION, "ID_SPINCTRL3" },
            { COMMUNICATION, "ID_CHOICE13" } },
          { "ASCII STD", "0", "UTC" }, "1,0,0,0BR" },
        { "COM 2 broadcast rate by arrow", "BR2:",
          [](SettingGroupsWindowTest& t) { ArrowUp(Find<wxSpinCtrl>(t.Page(COMMUNICATION), "ID_SPINCTRL4")); },
          { { COMMUNICATION, "ID_CHOICE_COMPORT2BROADCASTTYPE" }, { COMMUNICATION, "ID_SPINCTRL4" },
            { COMMUNICATION, "ID_CHOICE16" } },
          { "ASCII STD", "1", "UTC" }, "1,1,0,1BR" },
        { "COM 2 baud rate chosen", "UB:",
          [](SettingGroupsWindowTest& t) { Select(Find<wxChoice>(t.Page(COMMUNICATION), "ID_CHOICE5"), 2); },
          { { COMMUNICATION, "ID_CHOICE5" }, { COMMUNICATION, "ID_CHOICE6" }, { COMMUNICATION, "ID_CHOICE7" },
            { COMMUNICATION, "ID_CHOICE8" } },
          { "9600", "7-Bits", "None", "1-Bit" }, "2,2,0,0,0,1YB" },
        { "start rule week chosen", "DT2:",
          [](SettingGroupsWindowTest& t) { Select(Find<wxChoice>(t.Page(TIME), "ID_CHOICE2"), 1); },
          { { TIME, "ID_TEXT_DSTSTART_HOUR" }, { TIME, "ID_TEXT_DSTSTART_MINUTE" }, { TIME, "ID_CHOICE2" },
            { TIME, "ID_CHOICE3" }, { TIME, "ID_CHOICE4" } },
          { " 0", "00", "Second", "Sun", "Jan" }, "2,0,1,0,0DT" },
        // Typed, then emptied again, then Write before leaving the field:
        // the field shows what the control falls back to, and that is sent.
        { "unlock delay typed and emptied", "LK:",
          [](SettingGroupsWindowTest& t) {
              gui::TypeKeys(Find(t.Page(SYSTEM), "ID_SPINCTRL_OUTOFLOCK_UNLOCK"), "5\b");
          },
          { { SYSTEM, "ID_CHOICE_OUTOFLOCK_MODE" }, { SYSTEM, "ID_SPINCTRL_OUTOFLOCK_UNLOCK" } },
          { "Unlock Delay", "1" }, "1LK" },
        { "COM 1 broadcast rate typed and emptied", "BR1:",
          [](SettingGroupsWindowTest& t) { gui::TypeKeys(Find(t.Page(COMMUNICATION), "ID_SPINCTRL3"), "7\b"); },
          { { COMMUNICATION, "ID_CHOICE_COMPORT1BROADCASTTYPE" }, { COMMUNICATION, "ID_SPINCTRL3" },
            { COMMUNICATION, "ID_CHOICE13" } },
          { "ASCII STD", "0", "UTC" }, "1,0,0,0BR" },
        { "alarm day typed and emptied", "ALA:",
          [](SettingGroupsWindowTest& t) { gui::TypeKeys(Find(t.Page(PULSE_A), "ID_SPINCTRL5"), "9\b"); },
          { { PULSE_A, "ID_SPINCTRL5" }, { PULSE_A, "ID_SPINCTRL6" }, { PULSE_A, "ID_TEXT_ALARMTIME_MINUTES" },
            { PULSE_A, "ID_TEXT_ALARMTIME_SECONDS" }, { PULSE_A, "ID_TEXT_ALARMTIME_HUNDREDTHS" } },
          { "1", "0", "00", "00", "00" }, "1,0,0,0,0,0AL" },
        { "cable delay typed and emptied (no group), a pause before Write", "DA:",
          [](SettingGroupsWindowTest& t) {
              wxWindow* delay = Find(t.Page(SYSTEM), "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY");
              gui::TypeKeys(delay, "3\b");
              gui::Pump();
              EXPECT_EQ(Shown(delay), "0") << "the value it falls back to, shown at once";
          },
          { { SYSTEM, "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY" } }, { "0" }, "0DA" },
        { "alarm seconds by arrow", "ALA:",
          [](SettingGroupsWindowTest& t) {
              gui::Arrow(Find<wxSpinButton>(t.Page(PULSE_A), "ID_SPINBUTTON_ALARMTIME_SECONDS"), true);
          },
          { { PULSE_A, "ID_SPINCTRL5" }, { PULSE_A, "ID_SPINCTRL6" }, { PULSE_A, "ID_TEXT_ALARMTIME_MINUTES" },
            { PULSE_A, "ID_TEXT_ALARMTIME_SECONDS" }, { PULSE_A, "ID_TEXT_ALARMTIME_HUNDREDTHS" } },
          { "1", "0", "00", "01", "00" }, "1,0,0,1,0,0AL" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Read());
        Open(FileWithout({ c.line }));
        if (c.edit)
            c.edit(*this);
        auto shownNow = [this, &c]() {
            std::vector<std::string> shown;
            for (const Control& control : c.group)
                shown.push_back(Shown(Find(Page(control.page), control.name)));
            return shown;
        };
        // Written at once from the toolbar, so that a typed text still has
        // the focus.
        clock.ClearLog();
        ASSERT_TRUE(Tool(wx7386UtilityFrame::ID_TOOL_WRITE));
        ASSERT_TRUE(WaitIdle());
        const std::vector<std::string> log = clock.Log();
        std::string sent;   // the commands of the group's kind, for the message
        for (const std::string& command : log)
            if (gui::Mnemonic(command) == gui::Mnemonic(c.command))
                sent += " " + command;
        EXPECT_NE(std::find(log.begin(), log.end(), c.command), log.end()) << c.command << " not sent:" << sent;
        EXPECT_EQ(shownNow(), c.shown);

        // The fill left the group enabled as the tab's rules enable it for
        // what its choices now show: picking them again changes nothing.
        auto enabledNow = [this, &c]() {
            std::vector<bool> enabled;
            for (const Control& control : c.group)
                enabled.push_back(Find(Page(control.page), control.name)->IsThisEnabled());
            return enabled;
        };
        const std::vector<bool> enabled = enabledNow();
        for (const Control& control : c.group)
            if (auto* choice = dynamic_cast<wxChoice*>(Find(Page(control.page), control.name)))
                Select(choice, choice->GetSelection());
        EXPECT_EQ(enabledNow(), enabled) << "the rules enable otherwise for the filled items";
        EXPECT_EQ(shownNow(), c.shown) << "after the group's choices were picked again";

        const wxString saved = home + "/saved.7386";
        Save(saved);
        Open(saved);
        EXPECT_EQ(shownNow(), c.shown) << "after the saved file was opened";
    }
}

TEST_F(SettingGroupsWindowTest, UnlockDelayLeftOutOfVerifyInTheOtherModes)
{
    ASSERT_TRUE(Read());
    for (int mode : { 0, 1 })
    {
        SCOPED_TRACE(mode);
        Select(Find<wxChoice>(Page(SYSTEM), "ID_CHOICE_OUTOFLOCK_MODE"), 2);
        Find<wxSpinCtrl>(Page(SYSTEM), "ID_SPINCTRL_OUTOFLOCK_UNLOCK")->SetValue(45);
        Select(Find<wxChoice>(Page(SYSTEM), "ID_CHOICE_OUTOFLOCK_MODE"), mode);
        ASSERT_TRUE(Tool(wx7386UtilityFrame::ID_TOOL_WRITE));
        ASSERT_TRUE(WaitIdle());
        std::string message;
        EXPECT_EQ(Verify(&message), std::vector<std::string>{});
        EXPECT_EQ(message, "No Differences.\nDevice Settings match current program settings.");
    }
}

TEST_F(SettingGroupsWindowTest, FieldsWithoutValueVerifyWithAnEmptyProgramField)
{
    ASSERT_TRUE(Read());
    Open(FileWithout({ "LT:", "PF:", "ALB:" }));
    EXPECT_EQ(Shown(Find(Page(PULSE_B), "ID_SPINCTRL7")), "");
    EXPECT_EQ(Shown(Find(Page(PULSE_B), "ID_SPINCTRL5")), "");
    EXPECT_EQ(Verify(), (std::vector<std::string>{
                            "Local Time Offset||+5:45",
                            "Programmable Pulse B Frequency||250",
                            "Programmable Pulse B Alarm Time Mark||366:23:59:59.99",
                        }));
}

} // namespace
