// The settings that travel in one write command, in the main window against
// the simulated clock: after a configuration file without a group's line,
// the group shows no value and Write leaves the clock's own, one edit of the
// group gives every field of it a value the window shows, and Write, Save
// and Verify agree with the window; a Verify's read of the clock serves the
// comparison only.

#include "FileCommandsSupport.h"
#include "GuiTest.h"
#include "WindowTestSupport.h"
#include "WriteRanges.h"

#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ProgrammablePulseTab.h"

namespace
{
using gui::ReadLines;
using gui::SettingLines;
using gui::Find;
using gui::Select;
using gui::Shown;

// A fatal assertion here returns only from this helper, not from the test: when Find gives null,
// that case's edit ends and the case goes on to Write, then fails on what is shown and sent.
void ArrowUp(wxSpinCtrl* control)
{
    ASSERT_NE(control, nullptr);
    gui::Arrow(control, true);
}

// A clock whose settings differ from every reset value and from what a
// group's fill gives, with output A a Single Trigger so that its alarm time
// mark can be edited.
SimulatedClock::Settings ClockSettings()
{
    SimulatedClock::Settings s;
    s.eventMode = 1;
    s.eventTimeReference = 1;
    s.cableDelay = 123456;
    s.frontPanelKeypad = 1;
    s.frontPanelBacklight = 2;
    s.surveyMode = 1;
    // 45 is also the unlock delay that UnlockDelayLeftOutOfVerifyInTheOtherModes types into the
    // window.
    s.outOfLock = 45;
    s.port[0] = { 4, 1, 1, 2, 5, 60, 1 };
    s.port[1] = { 5, 1, 1, 1, 9, 9999, 1 };
    s.dstMode = 2;
    s.dstRule[0] = { 2, 1, 6, 2 * 60 + 5 };
    s.dstRule[1] = { 10, 3, 5, 23 * 60 + 59 };
    // 5 * 60 + 45 = 345, which the Verify in FieldsWithoutValueVerifyWithAnEmptyProgramField
    // expects in the clock column as +5:45.
    s.localOffset = 5 * 60 + 45;
    // A reference, so the assignments below change s itself. channel[1] is output B: its alarm
    // 366:23:59:59.99 is the clock value the Verify row for pulse B's alarm expects.
    SimulatedClock::Channel& a = s.channel[0];
    a.pulseMode = 1;
    a.pulseType = 4;
    a.pulsePolarity = 1;
    a.pulseTimeReference = 1;
    a.pulseDelay = 405;
    a.pulseWidth = 12345;
    a.irigP1344 = 1;
    a.irigTimeReference = 1;
    a.alarmDay = 100;
    a.alarmHours = 12;
    a.alarmMinutes = 34;
    a.alarmSeconds = 56;
    a.alarmHundredths = 78;
    SimulatedClock::Channel& b = s.channel[1];
    b.pulseMode = 1;
    b.pulseType = 6;
    b.pulsePolarity = 1;
    b.pulseTimeReference = 1;
    b.pulseDelay = 12345;
    b.pulseWidth = 405;
    b.irigP1344 = 1;
    b.irigTimeReference = 1;
    b.alarmDay = 366;
    b.alarmHours = 23;
    b.alarmMinutes = 59;
    b.alarmSeconds = 59;
    b.alarmHundredths = 99;
    // 250 is the clock column of the Programmable Pulse B Frequency row that Verify expects when
    // the PF: line is missing.
    s.pulseFrequency = 250;
    return s;
}

// Fixture for every test in this file. The base class's SetUp runs first, then the clock gets
// ClockSettings, and only then is the frame created.
class SettingGroupsWindowTest : public gui::SettingsWindowTest
{
protected:
    void SetUp() override
    {
        gui::SettingsWindowTest::SetUp();
        // Set before CreateFrame, so the clock answers every test's first Read with these values.
        // A test that needs other values, as OpenOfTheValuesOfAReadGivesTheSameWindow does, sets
        // them again before its Read.
        clock.SetSettings(ClockSettings());
        // A frame that cannot be created stops the test here, so no test body runs with a null
        // frame.
        ASSERT_NE(CreateFrame(), nullptr);
    }

public:
    // Looks the page up in the notebook by index on each call. The index is one of the enum values
    // below and must match the notebook's page order.
    wxWindow* Page(int page) { return frame->m_pNotebook->GetPage(page); }
};

// Page indices in notebook order, SYSTEM being 0 and PULSE_B 5; Page relies on this order.
enum { SYSTEM, COMMUNICATION, TIME, IRIG, PULSE_A, PULSE_B };

// Names a control by its page and window name. Find resolves it afresh on each use, so the same
// Control serves both before and after an Open.
struct Control
{
    int page;
    const char* name;
};

// The same controls on another page (the pulse pages name theirs alike).
static std::vector<Control> OnPage(std::vector<Control> controls, int page)
{
    // controls is a copy, so the caller's vector keeps its page. delayB and widthB are the A lists
    // with only the page changed.
    for (Control& control : controls)
        control.page = page;
    return controls;
}

TEST_F(SettingGroupsWindowTest, OneEditGivesTheWholeGroupAValueThatWriteAndSaveKeep)
{
    // One setting group: the line removed from the file, an optional edit, the group's controls
    // and what each shows afterwards, and the command Write must send.
    struct Case
    {
        const char* what;
        const char* line;           // the line the file lacks
        // Empty for the nothing-touched cases; otherwise it runs after the Open and before the
        // Write.
        std::function<void(SettingGroupsWindowTest&)> edit;
        // In the same order as shown, because the test compares the two element by element.
        std::vector<Control> group;
        std::vector<std::string> shown;
        const char* command;        // what Write sends for the group; nullptr: nothing
    };
    // The five controls of output A's pulse delay. The expected shown lists below give one string
    // per control in this order, with the field before the hours first.
    const std::vector<Control> delayA = { { PULSE_A, "ID_SPINCTRL3" }, { PULSE_A, "ID_SPINCTRL_PULSEDELAY_HOURS" },
                                          { PULSE_A, "ID_TEXT_PULSEDELAY_MINUTES" },
                                          { PULSE_A, "ID_TEXT_PULSEDELAY_SECONDS" },
                                          { PULSE_A, "ID_TEXT_PULSEDELAY_HUNDREDTHS" } };
    const std::vector<Control> delayB = OnPage(delayA, PULSE_B);
    const std::vector<Control> widthA = { { PULSE_A, "ID_SPINCTRL1" }, { PULSE_A, "ID_SPINCTRL2" },
                                    { PULSE_A, "ID_TEXT_PULSEWIDTH_MINUTES" },
                                    { PULSE_A, "ID_TEXT_PULSEWIDTH_SECONDS" },
                                    { PULSE_A, "ID_TEXT_PULSEWIDTH_HUNDREDTHS" } };
    const std::vector<Control> widthB = OnPage(widthA, PULSE_B);
    const std::vector<Control> alarmA = { { PULSE_A, "ID_SPINCTRL5" }, { PULSE_A, "ID_SPINCTRL6" },
                                          { PULSE_A, "ID_TEXT_ALARMTIME_MINUTES" },
                                          { PULSE_A, "ID_TEXT_ALARMTIME_SECONDS" },
                                          { PULSE_A, "ID_TEXT_ALARMTIME_HUNDREDTHS" } };
    // Five empty strings: what a five-control group shows while it has no value. The offset group
    // shows -999 in both its fields instead.
    const std::vector<std::string> none(5, "");
    const Case cases[] = {
        { "offset, nothing touched", "LT:", nullptr,
          { { TIME, "ID_TEXT_LOCALTIMEOFFSET_HOURS" }, { TIME, "ID_TEXT_LOCALTIMEOFFSET_MINUTES" } },
          { "-999", "-999" }, nullptr },
        // Every field of a time belongs to its group: none shows a value,
        // none is sent, until one edit fills them all.
        { "pulse delay, nothing touched", "PDA:", nullptr, delayA, none, nullptr },
        { "pulse width, nothing touched", "PWB:", nullptr, widthB, none, nullptr },
        { "alarm time, nothing touched", "ALA:", nullptr, alarmA, none, nullptr },
        { "start rule, nothing touched", "DT2:", nullptr,
          { { TIME, "ID_TEXT_DSTSTART_HOUR" }, { TIME, "ID_TEXT_DSTSTART_MINUTE" }, { TIME, "ID_CHOICE2" },
            { TIME, "ID_CHOICE3" }, { TIME, "ID_CHOICE4" } },
          none, nullptr },
        { "pulse delay seconds by arrow", "PDB:",
          [](SettingGroupsWindowTest& t) {
              // One step on the seconds arrow fills the rest of pulse B's delay with zeros. One
              // second is sent as 100, in hundredths, with 1 after the comma for output B.
              gui::Arrow(Find<wxSpinButton>(t.Page(PULSE_B), "ID_SPINBUTTON_PULSEDELAY_SECONDS"), true);
          },
          delayB, { "0", "0", "00", "01", "00" }, "100,1PD" },
        { "pulse delay hours by arrow", "PDB:",
          [](SettingGroupsWindowTest& t) {
              // One hour step gives 3600 s = 360000 hundredths, sent with output B's 1.
              ArrowUp(Find<wxSpinCtrl>(t.Page(PULSE_B), "ID_SPINCTRL_PULSEDELAY_HOURS"));
          },
          delayB, { "0", "1", "00", "00", "00" }, "360000,1PD" },
        { "pulse width minutes typed", "PWA:",
          [](SettingGroupsWindowTest& t) {
              // The typed minutes show as 07. 7 × 60 × 100 = 42000 is sent, with output A's 0
              // after the comma.
              gui::TypeKeys(Find(t.Page(PULSE_A), "ID_TEXT_PULSEWIDTH_MINUTES"), "7");
          },
          widthA, { "0", "0", "07", "00", "00" }, "42000,0PW" },
        { "alarm hours by arrow", "ALA:",
          [](SettingGroupsWindowTest& t) { ArrowUp(Find<wxSpinCtrl>(t.Page(PULSE_A), "ID_SPINCTRL6")); },
          alarmA, { "1", "1", "00", "00", "00" }, "1,1,0,0,0,0AL" },
        { "offset hours typed", "LT:",
          [](SettingGroupsWindowTest& t) {
              // Set with SetValue rather than with keys. +5 hours is sent as 5 × 60 = 300, in the
              // minutes that ClockSettings also uses, and the minutes fill to 00.
              Find<wxTextCtrl>(t.Page(TIME), "ID_TEXT_LOCALTIMEOFFSET_HOURS")->SetValue("+5");
          },
          { { TIME, "ID_TEXT_LOCALTIMEOFFSET_HOURS" }, { TIME, "ID_TEXT_LOCALTIMEOFFSET_MINUTES" } },
          { "+5", "00" }, "300LT" },
        { "offset minutes by arrow: the hours fill to no offset", "LT:",
          [](SettingGroupsWindowTest& t) {
              // Only the minutes change. The hours fill to +0, not to -999, so 0 × 60 + 15 = 15 is
              // sent.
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
              // Choosing the keypad fills the backlight too, so both values travel in one command.
              Select(Find<wxChoice>(t.Page(SYSTEM), "ID_CHOICE_FRONTPANEL_KEYBOARD"), 1);
          },
          { { SYSTEM, "ID_CHOICE_FRONTPANEL_KEYBOARD" }, { SYSTEM, "ID_CHOICE_FRONTPANEL_BACKLIGHT" } },
          { "Locked", "Off" }, "1,0FP" },
        { "IRIG A mode chosen", "IRA:",
          [](SettingGroupsWindowTest& t) { Select(Find<wxChoice>(t.Page(IRIG), "ID_CHOICE2"), 1); },
          { { IRIG, "ID_CHOICE2" }, { IRIG, "ID_CHOICE3" } }, { "On", "UTC" }, "1,0,0IR" },
        { "IRIG B mode chosen on pulse B", "IRB:",
          [](SettingGroupsWindowTest& t) {
              // Index 3 on pulse B's ID_CHOICE1 is selected before the IRIG mode. This group spans
              // two pages: the IRIG page's ID_CHOICE1 and ID_CHOICE4 must show the same On and UTC
              // as pulse B's own IRIG controls.
              Select(Find<wxChoice>(t.Page(PULSE_B), "ID_CHOICE1"), 3);
              Select(Find<wxChoice>(t.Page(PULSE_B), "ID_IRIGMODE_SELECT"), 1);
          },
          { { PULSE_B, "ID_IRIGMODE_SELECT" }, { PULSE_B, "ID_IRIGTIMEMODE_SELECT" }, { IRIG, "ID_CHOICE1" },
            { IRIG, "ID_CHOICE4" } },
          { "On", "UTC", "On", "UTC" }, "1,0,1IR" },
        { "COM 1 broadcast type chosen", "BR1:",
          [](SettingGroupsWindowTest& t) {
              // Choosing the type fills the rate with 0 and the time reference with UTC, and all
              // three go out in one command.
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
              // Typing 5 and then a backspace leaves the field empty. The case expects the same 1
              // that choosing the mode alone gives, not the 5 that was typed for a moment.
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
              // The cable delay has no group: the DA: line carries it alone, and its fallback
              // after typing and emptying is 0.
              wxWindow* delay = Find(t.Page(SYSTEM), "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY");
              gui::TypeKeys(delay, "3\b");
              // Pending events run before the check, so the 0 must already be shown before Write,
              // not only after it.
              gui::Pump();
              EXPECT_EQ(Shown(delay), "0") << "the value it falls back to, shown at once";
          },
          { { SYSTEM, "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY" } }, { "0" }, "0DA" },
        { "alarm seconds by arrow", "ALA:",
          [](SettingGroupsWindowTest& t) {
              // A seconds step fills the day to 1, not 0, just as the hours step above does.
              gui::Arrow(Find<wxSpinButton>(t.Page(PULSE_A), "ID_SPINBUTTON_ALARMTIME_SECONDS"), true);
          },
          { { PULSE_A, "ID_SPINCTRL5" }, { PULSE_A, "ID_SPINCTRL6" }, { PULSE_A, "ID_TEXT_ALARMTIME_MINUTES" },
            { PULSE_A, "ID_TEXT_ALARMTIME_SECONDS" }, { PULSE_A, "ID_TEXT_ALARMTIME_HUNDREDTHS" } },
          { "1", "0", "00", "01", "00" }, "1,0,0,1,0,0AL" },
    };
    // All cases run in turn in one fixture, and the clock keeps what earlier cases wrote. For that
    // reason every case begins with a fresh Read.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Read());
        // The file lacks only c.line, so this group starts without a value while the other groups
        // hold what the Read gave.
        Open(FileWithout({ c.line }));
        if (c.edit)
            c.edit(*this);
        // Reads the text of each group control at the time of the call, looking the controls up
        // again. The same lambda thus serves after the edit, after the reselect and after the
        // reopen.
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
        // Waits for the Write to finish before the log is read.
        ASSERT_TRUE(WaitIdle());
        const std::vector<std::string> log = clock.Log();
        std::string sent;   // the group's commands, for the message
        // Commands for c.line's setting, collected only to explain a failure; WritesSetting
        // decides from the command and the header.
        for (const std::string& command : log)
            if (gui::WritesSetting(command, c.line))
                sent += " " + command;
        // A group that got a value must send its command as one exact log entry; a group without a
        // value must send none.
        if (c.command)
            EXPECT_NE(std::find(log.begin(), log.end(), c.command), log.end()) << c.command << " not sent:" << sent;
        else
            EXPECT_EQ(sent, "") << "a group without value is not sent";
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
        // Only wxChoice controls are picked again; spin and text controls are left as they are.
        for (const Control& control : c.group)
            if (auto* choice = dynamic_cast<wxChoice*>(Find(Page(control.page), control.name)))
                if (choice->GetSelection() != wxNOT_FOUND)     // the user cannot pick "none"
                    Select(choice, choice->GetSelection());
        EXPECT_EQ(enabledNow(), enabled) << "the rules enable otherwise for the filled items";
        EXPECT_EQ(shownNow(), c.shown) << "after the group's choices were picked again";

        // A Save and reopen must keep the group as it was: an empty group stays empty, and a
        // filled one keeps each of its fields.
        const wxString saved = home + "/saved.7386";
        Save(saved);
        Open(saved);
        EXPECT_EQ(shownNow(), c.shown) << "after the saved file was opened";
    }
}

TEST_F(SettingGroupsWindowTest, UnlockDelayLeftOutOfVerifyInTheOtherModes)
{
    ASSERT_TRUE(Read());
    // Modes 0 and 1 are the modes under test. Each round first chooses mode 2 and gives the delay
    // 45, then switches to the mode under test, so the window holds a delay that this mode leaves
    // out.
    for (int mode : { 0, 1 })
    {
        SCOPED_TRACE(mode);
        Select(Find<wxChoice>(Page(SYSTEM), "ID_CHOICE_OUTOFLOCK_MODE"), 2);
        Find<wxSpinCtrl>(Page(SYSTEM), "ID_SPINCTRL_OUTOFLOCK_UNLOCK")->SetValue(45);
        Select(Find<wxChoice>(Page(SYSTEM), "ID_CHOICE_OUTOFLOCK_MODE"), mode);
        ASSERT_TRUE(Tool(wx7386UtilityFrame::ID_TOOL_WRITE));
        ASSERT_TRUE(WaitIdle());
        std::string message;
        // After the Write, Verify must list no row at all and give the no-differences message.
        EXPECT_EQ(Verify(&message), std::vector<std::string>{});
        EXPECT_EQ(message, "No Differences.\nDevice Settings match current program settings.");
    }
}

TEST_F(SettingGroupsWindowTest, FieldsWithoutValueVerifyWithAnEmptyProgramField)
{
    ASSERT_TRUE(Read());
    // Three lines are missing, each from a different group: the local offset, pulse B's frequency
    // and pulse B's alarm time.
    Open(FileWithout({ "LT:", "PF:", "ALB:" }));
    // Both controls on pulse B show empty text, not a default number.
    EXPECT_EQ(Shown(Find(Page(PULSE_B), "ID_SPINCTRL7")), "");
    EXPECT_EQ(Shown(Find(Page(PULSE_B), "ID_SPINCTRL5")), "");
    // Each row is name, then an empty program column, then the clock column. The clock values come
    // from ClockSettings: 5 * 60 + 45 shown as +5:45, pulseFrequency 250, and channel[1]'s alarm
    // as 366:23:59:59.99.
    EXPECT_EQ(Verify(), (std::vector<std::string>{
                            "Local Time Offset||+5:45",
                            "Programmable Pulse B Frequency||250",
                            "Programmable Pulse B Alarm Time Mark||366:23:59:59.99",
                        }));
}

// The commands a Write sent after its establish exchange.
std::vector<std::string> WriteCommands(const std::vector<std::string>& log)
{
    // Only the first VE entry counts. A log without one gives an empty list, so a Write that never
    // got that far compares as having sent nothing.
    auto start = std::find(log.begin(), log.end(), "VE");
    return start == log.end() ? std::vector<std::string>() : std::vector<std::string>(start + 1, log.end());
}

// Parameterised by the header of the line the file lacks, as listed in EveryLine.
class LackedLineTest : public SettingGroupsWindowTest, public ::testing::WithParamInterface<const char*>
{
};

// A full file less one line: Write sends nothing for that setting, so the
// clock keeps its own value and can be read again; a Verify lists the
// setting with an empty program column and leaves Save and Write as they
// were before it.
TEST_P(LackedLineTest, WriteLeavesTheClockItsValueAndVerifyChangesNothing)
{
    const std::string header = GetParam();
    ASSERT_TRUE(Read());
    const wxString path = FileWithout({ header });
    // A copy taken before the Write, used to check that the clock's fields are unchanged after it.
    const SimulatedClock::Settings clockSettings = clock.GetSettings();
    // Writes from the menu. The log is cleared first, so only this Write's commands after VE are
    // returned.
    auto write = [this]() {
        clock.ClearLog();
        EXPECT_TRUE(Run(wx7386UtilityFrame::ID_MENU_WRITE));
        return WriteCommands(clock.Log());
    };

    Open(path);
    const std::vector<std::string> sent = write();
    // No command of the Write may carry the missing setting.
    for (const std::string& command : sent)
        EXPECT_FALSE(gui::WritesSetting(command, header)) << command;
    // Exactly one command fewer than a full Write: each header stands for one whole command, and
    // leaving it out drops nothing else.
    EXPECT_EQ(sent.size(), size_t(MyDevice::GetCommandCount(eOPERATION_WRITE) - 1)) << "one command left out";
    // SettingFields compares the clock's settings, not the log, so a value changed through any
    // command fails here.
    EXPECT_EQ(SettingFields(clock.GetSettings()), SettingFields(clockSettings));
    // The number of dialogs shown before the Read; any new one means the Read reported something
    // about the clock's values.
    const size_t dialogs = gui::Dialogs().shown.size();
    ASSERT_TRUE(Read());
    EXPECT_EQ(gui::Dialogs().shown.size(), dialogs) << "the Read after the Write gave a message";

    // The file is opened again, so the Verify starts from the file and not from what the Write and
    // Read left in the window.
    Open(path);
    Save(home + "/before.7386");
    // Verify must list at least the missing setting.
    const std::vector<std::string> rows = Verify();
    EXPECT_FALSE(rows.empty());
    for (const std::string& row : rows)
        EXPECT_NE(row.find("||"), std::string::npos) << row << ": the program column holds a value";
    Save(home + "/after.7386");
    // Save must write the same setting lines before and after the Verify, so its read of the clock
    // changed no program value.
    EXPECT_EQ(SettingLines(home + "/after.7386"), SettingLines(home + "/before.7386"));
    // A second Write sends the same commands as the first, again leaving the missing setting out.
    EXPECT_EQ(write(), sent);
    EXPECT_EQ(SettingFields(clock.GetSettings()), SettingFields(clockSettings));
}

// Every line of a full file.
INSTANTIATE_TEST_SUITE_P(EveryLine, LackedLineTest,
                         ::testing::Values("PMA:", "PTA:", "PPA:", "PSA:", "PDA:", "PWA:", "ALA:", "PMB:", "PTB:",
                                           "PPB:", "PSB:", "PDB:", "PWB:", "ALB:", "PF:", "DT1:", "DT2:", "DT3:",
                                           "LT:", "LK:", "EV:", "TA:", "DA:", "FP:", "IRA:", "IRB:", "SS:", "UA:",
                                           "BR1:", "UB:", "BR2:"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // googletest names may hold only letters, digits and underscores, so
                             // the trailing colon is dropped: PMA: gives PMA.
                             std::string name = info.param;
                             name.pop_back();
                             return name;
                         });

// One file variant: its test name and the lines that replace lines of the full file.
struct RefusedLineCase
{
    // The test name, which is also what PrintTo prints.
    const char* name;
    // Each line of the full file that starts with the header is replaced.
    std::vector<std::pair<std::string, std::string>> lines;
};

// Lets googletest print a case by its name in messages instead of as raw bytes.
void PrintTo(const RefusedLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedLineTest : public SettingGroupsWindowTest, public ::testing::WithParamInterface<RefusedLineCase>
{
};

// The setting lines of a file by header.
std::map<std::string, std::string> LinesByHeader(const wxString& path)
{
    // Keyed by the text before the first colon, so LK:100 is stored under LK. A line without a
    // colon is keyed by the whole line, and a later line with the same header replaces an earlier
    // one.
    std::map<std::string, std::string> lines;
    for (const std::string& line : SettingLines(path))
        lines[line.substr(0, line.find(':'))] = line;
    return lines;
}

// A full file with lines refused in a later field: Open stores nothing of
// them, Write with nothing touched sends only values in range and only what
// the window shows, the clock keeps its own values for the rest and reads
// back, and a Save of what Open showed opens to the same window.
TEST_P(RefusedLineTest, OpenStoresNothingOfItAndWriteSendsWhatTheWindowShows)
{
    ASSERT_TRUE(Read());
    // The Read's values saved as a full file; clockLines then holds the clock's own line for every
    // header.
    const wxString full = home + "/read.7386";
    Save(full);
    const std::map<std::string, std::string> clockLines = LinesByHeader(full);
    // A file in which each listed header's line is replaced by the refused one.
    const wxString path = FileReplacing(GetParam().lines);

    Open(path);
    // Snapshot of every page after the Open, the reference for the reopen of the saved file.
    const std::vector<std::string> window = files::SnapshotPages(frame->m_pNotebook);
    const wxString shown = home + "/shown.7386";
    Save(shown);
    Open(shown);
    EXPECT_EQ(files::SnapshotPages(frame->m_pNotebook), window) << "the saved file opens to another window";
    for (const auto& replaced : GetParam().lines)
    {
        MyDevice device;
        const std::map<std::string, std::string> saved = LinesByHeader(shown);
        // The header without its colon, which is the key LinesByHeader uses: LK: looks up LK.
        const auto line = saved.find(replaced.first.substr(0, replaced.first.size() - 1));
        // The saved file must either lack the line or hold one that does not parse, so no part of
        // the refused value was stored.
        EXPECT_TRUE(line == saved.end() || !device.ParseResponseString(line->second))
            << line->second << ": a value of the refused " << replaced.second;
    }

    clock.ClearLog();
    EXPECT_TRUE(Run(wx7386UtilityFrame::ID_MENU_WRITE));
    // WriteOutOfRange gives an empty string for a command whose values are in range, and each
    // command of this Write must give one.
    for (const std::string& command : WriteCommands(clock.Log()))
        EXPECT_EQ(WriteOutOfRange(command), "");
    const size_t dialogs = gui::Dialogs().shown.size();
    // The Read after the Write must show no new dialog.
    ASSERT_TRUE(Read());
    EXPECT_EQ(gui::Dialogs().shown.size(), dialogs) << "the Read after the Write gave a message";

    // What the window shows with a value the clock now holds; for the rest
    // the clock keeps its own.
    const wxString after = home + "/after.7386";
    // Saved after the Read, so these lines are what the clock now holds.
    Save(after);
    const std::map<std::string, std::string> afterLines = LinesByHeader(after);
    const std::map<std::string, std::string> shownLines = LinesByHeader(shown);
    // The clock has a line for every header both before and after the Write.
    ASSERT_EQ(afterLines.size(), clockLines.size());
    for (const auto& [header, clockLine] : clockLines)
    {
        const auto line = shownLines.find(header);
        MyDevice device;
        // A header counts as valued when the shown file has its line and that line parses.
        const bool valued = line != shownLines.end() && device.ParseResponseString(line->second);
        // A valued header must now hold the window's line; any other header keeps the clock's line
        // from before the Write.
        EXPECT_EQ(afterLines.at(header), valued ? line->second : clockLine)
            << (valued ? "the window showed " + line->second : "the window showed no value");
    }
}

// Each case names the field it refuses. The last case puts in one refused line for each header of
// the other cases, with LT: as 359, adds PWB:, and applies them all at once.
const RefusedLineCase kRefusedLines[] = {
    { "UnlockDelayOutOfRange", { { "LK:", "LK:100" } } },
    { "OffsetMinutesOutOfRange", { { "LT:", "LT:359" } } },
    { "WestOffsetMinutesOutOfRange", { { "LT:", "LT:-661" } } },
    { "KeypadOutOfRange", { { "FP:", "FP:1 9" } } },
    { "IrigATimeReferenceOutOfRange", { { "IRA:", "IRA:1 7" } } },
    { "BroadcastRateOutOfRange", { { "BR1:", "BR1:05 R:99999 T:00" } } },
    { "StartRuleWeekOutOfRange", { { "DT2:", "DT2:3 9 0 120" } } },
    { "Com2DataBitsOutOfRange", { { "UB:", "UB:2 9 0 0" } } },
    { "AlarmAHoursOutOfRange", { { "ALA:", "ALA:001 H:25 M:00 S:00.00" } } },
    { "AlarmBMinutesOutOfRange", { { "ALB:", "ALB:100 H:12 M:60 S:00.00" } } },
    { "EndRuleTimeOutOfRange", { { "DT3:", "DT3:10 3 6 1440" } } },
    { "IrigBTimeReferenceOutOfRange", { { "IRB:", "IRB:0 2" } } },
    { "Com1ParityOutOfRange", { { "UA:", "UA:4 1 0 3" } } },
    { "Com2BroadcastTimeReferenceOutOfRange", { { "BR2:", "BR2:03 R:0010 T:02" } } },
    { "PulseWidthHundredthsNegative", { { "PWA:", "PWA:-5" } } },
    { "EveryLineOfSeveralFieldsAtOnce",
      { { "LK:", "LK:100" }, { "LT:", "LT:359" }, { "FP:", "FP:1 9" }, { "IRA:", "IRA:1 7" },
        { "IRB:", "IRB:0 2" }, { "BR1:", "BR1:05 R:99999 T:00" }, { "BR2:", "BR2:03 R:0010 T:02" },
        { "DT2:", "DT2:3 9 0 120" }, { "DT3:", "DT3:10 3 6 1440" }, { "UA:", "UA:4 1 0 3" },
        { "UB:", "UB:2 9 0 0" }, { "ALA:", "ALA:001 H:25 M:00 S:00.00" },
        { "ALB:", "ALB:100 H:12 M:60 S:00.00" }, { "PWA:", "PWA:-5" }, { "PWB:", "PWB:-5" } } },
};

// Each case is named by its name field.
INSTANTIATE_TEST_SUITE_P(Lines, RefusedLineTest, ::testing::ValuesIn(kRefusedLines),
                         [](const ::testing::TestParamInfo<RefusedLineCase>& info) { return info.param.name; });

// The values of a Read, opened from a file (one that lacks the cable delay,
// so that it takes the partial file's way), give the same window: the
// rules of the daylight-saving mode, the broadcast type, the out-of-lock
// mode and the pulse modes hold after both.
TEST_F(SettingGroupsWindowTest, OpenOfTheValuesOfAReadGivesTheSameWindow)
{
    // Changed from ClockSettings in the modes the comment above names: the daylight-saving mode,
    // port 1's broadcast type, the out-of-lock mode and both pulse modes.
    SimulatedClock::Settings s = ClockSettings();
    s.dstMode = 1;
    s.port[0].broadcastType = 0;
    s.outOfLock = -1;
    s.channel[0].pulseMode = 0;
    s.channel[1].pulseMode = 2;
    clock.SetSettings(s);
    ASSERT_TRUE(Read());
    // Snapshot of every page without the cable delay control's lines: the file opened below lacks
    // DA:, so only that control may differ.
    auto window = [this]() {
        std::vector<std::string> lines = files::SnapshotPages(frame->m_pNotebook);
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) {
                                       return line.find("ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY") != std::string::npos;
                                   }),
                    lines.end());
        return lines;
    };
    const std::vector<std::string> afterRead = window();
    // The starts-with check on Time/ picks the Time page. Its ID_CHOICE2 must show index 1 and
    // off, the week that dstMode 1 disables, so the comparison below covers a rule in force.
    ASSERT_NE(std::find_if(afterRead.begin(), afterRead.end(),
                           [](const std::string& line) {
                               return line.rfind("Time/", 0) == 0
                                      && line.find("ID_CHOICE2 = choice 1 [off]") != std::string::npos;
                           }),
              afterRead.end())
        << "the start rule's week, disabled by the mode";
    // Opening a file of the same values must give the same snapshot, with every rule applied.
    Open(FileWithout({ "DA:" }));
    EXPECT_EQ(window(), afterRead);
}

} // namespace
