// The IRIG page and the two programmable pulse pages in the main window
// against the simulated clock: what a Read shows, what a Write sends, what a
// Verify lists, output B in each of its modes, and configuration files that
// leave a pulse output without its type or a setting unset.

#include "GuiTest.h"
#include "WindowTestSupport.h"

#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/ffile.h>
#include <wx/grid.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "IRIGTab.h"
#include "ProgrammablePulseTab.h"
#include "SettingSpinCtrl.h"
#include "TimeField.h"

namespace
{
using gui::ReadLines;
using gui::SettingLines;
using gui::Find;
using gui::Select;
using gui::Shown;
using gui::Spin;

// The commands of the last operation after its establish exchange that carry
// the settings of these pages.
std::vector<std::string> OutputCommands(const std::vector<std::string>& log)
{
    // Filters the last operation's commands, taken after its establish exchange, down to these
    // command codes and keeps the order they were sent in. The Write test compares this list as a
    // whole, so it also checks the order in which the pages send.
    return gui::CommandsAfterEstablish(log, {"PM", "PT", "PP", "PS", "AL", "PD", "PW", "PF", "IR"});
}

// Mode "w" replaces any earlier file at path, and each line gets a newline. The file closes when
// out leaves scope, which happens before the caller opens the path again.
void WriteLines(const wxString& path, const std::vector<std::string>& lines)
{
    wxFFile out(path, "w");
    for (const std::string& line : lines)
        out.Write(wxString(line) + "\n");
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // rfind with start position 0 can only match at index 0, so this tests for a prefix without
    // scanning the rest of the text. An empty prefix gives true.
    return text.rfind(prefix, 0) == 0;
}

// A clock whose outputs hold values that no reset shows.
SimulatedClock::Settings ClockSettings()
{
    // Channel 0 backs output A and IRIG channel A, and channel 1 backs output B and IRIG channel
    // B, as the rows of ReadShowsEveryAnswer map them.
    SimulatedClock::Settings s;
    SimulatedClock::Channel& a = s.channel[0];
    a.pulseMode = 1;
    a.pulseType = 3;                    // Pulse Per Day
    a.pulsePolarity = 1;
    a.pulseTimeReference = 1;
    // Delays and widths count hundredths of a second: 5*360000 + 6*6000 + 7*100 + 8 = 1836708. The
    // Read test expects this as PDA:1836708, shown as 5, 06, 07 and 08.
    a.pulseDelay = 5 * 360000 + 6 * 6000 + 7 * 100 + 8;
    // 3*6000 + 4*100 + 5 = 18405, that is 3 minutes 4.05 seconds. The Read test expects
    // ID_SPINCTRL1 to show 0 and stay disabled for this width.
    a.pulseWidth = 3 * 6000 + 4 * 100 + 5;
    // Read back as ALA:100 H:12 M:34 S:56.78.
    a.alarmDay = 100;
    a.alarmHours = 12;
    a.alarmMinutes = 34;
    a.alarmSeconds = 56;
    a.alarmHundredths = 78;
    a.irigP1344 = 1;
    a.irigTimeReference = 0;
    SimulatedClock::Channel& b = s.channel[1];
    b.pulseMode = 1;                    // Pulse
    b.pulseType = 6;                    // Seconds Per Pulse
    b.pulsePolarity = 1;
    b.pulseTimeReference = 1;
    // 2*360000 + 30*6000 + 15*100 + 50 = 901550. With the Seconds Per Pulse type the page labels
    // this value Pulse Period and leaves its hundredths field disabled.
    b.pulseDelay = 2 * 360000 + 30 * 6000 + 15 * 100 + 50;
    // 9*6000 + 59*100 + 99 = 59999, shown as 09, 59 and 99.
    b.pulseWidth = 9 * 6000 + 59 * 100 + 99;
    // Read back as ALB:366 H:23 M:59 S:59.99.
    b.alarmDay = 366;
    b.alarmHours = 23;
    b.alarmMinutes = 59;
    b.alarmSeconds = 59;
    b.alarmHundredths = 99;
    b.irigP1344 = 0;
    b.irigTimeReference = 1;
    // The frequency has one field for both outputs, but the Read test expects it only on output
    // B's page, as ID_SPINCTRL7.
    s.pulseFrequency = 250;
    return s;
}

class OutputTabsWindowTest : public gui::SettingsWindowTest
{
protected:
    void SetUp() override
    {
        gui::SettingsWindowTest::SetUp();
        // The clock gets its values before the frame exists. Tests that need other values set them
        // again and then Read.
        clock.SetSettings(ClockSettings());
        ASSERT_NE(CreateFrame(), nullptr);
    }

    // The configuration of the last Read as a file, with some lines changed.
    wxString SavedFile(const char* name, const std::function<void(std::vector<std::string>&)>& edit)
    {
        // Saves the device model as it is now rather than asking the clock, so the edit starts
        // from the last Read or Open.
        const wxString full = home + "/full.7386";
        EXPECT_TRUE(frame->m_Device.SaveConfigurationFile(full, "1.4", "now"));
        std::vector<std::string> lines = ReadLines(full);
        // The edit may remove or replace lines. Each test then counts SettingLines to prove that
        // exactly its change was made.
        edit(lines);
        const wxString path = home + "/" + name;
        WriteLines(path, lines);
        return path;
    }

    // These pointers belong to the frame and are usable only while it exists, which SetUp ensures.
    IRIGTab* Irig() { return frame->m_pIRIGTab; }
    ProgrammablePulseTab* PulseA() { return frame->m_pProgrammablePulseTabA; }
    ProgrammablePulseTab* PulseB() { return frame->m_pProgrammablePulseTabB; }
};

TEST_F(OutputTabsWindowTest, ReadShowsEveryAnswer)
{
    // Every row below depends on this Read, so the test stops here if it fails.
    ASSERT_TRUE(Read());
    // Each row checks one control. answer is the clock reply that fills it, page indexes pages[],
    // shown is the text displayed, and enabled is the expected enabled state.
    struct Row
    {
        const char* answer;
        int page;
        const char* control;
        const char* shown;
        bool enabled;
    };
    enum
    {
        IRIG,
        PULSE_A,
        PULSE_B
    };
    // IRIG channel B is checked twice: disabled on the IRIG page and enabled on output B's page
    // under ID_IRIGMODE_SELECT and ID_IRIGTIMEMODE_SELECT.
    const Row rows[] = {
        {"IRA:1 0", IRIG, "ID_CHOICE2", "On", true},
        {"IRA:1 0", IRIG, "ID_CHOICE3", "UTC", true},
        {"IRB:0 1", IRIG, "ID_CHOICE1", "Off", false},
        {"IRB:0 1", IRIG, "ID_CHOICE4", "Local", false},
        {"PMA:1", PULSE_A, "ID_CHOICE1", "On", true},
        {"PTA:3", PULSE_A, "ID_CHOICE2", "Pulse Per Day", true},
        {"PPA:1", PULSE_A, "ID_CHOICE3", "Negative", true},
        {"PSA:1", PULSE_A, "ID_CHOICE4", "Local", true},
        {"PDA:1836708", PULSE_A, "ID_SPINCTRL_PULSEDELAY_HOURS", "5", true},
        {"PDA:1836708", PULSE_A, "ID_TEXT_PULSEDELAY_MINUTES", "06", true},
        {"PDA:1836708", PULSE_A, "ID_TEXT_PULSEDELAY_SECONDS", "07", true},
        {"PDA:1836708", PULSE_A, "ID_TEXT_PULSEDELAY_HUNDREDTHS", "08", true},
        {"PWA:18405", PULSE_A, "ID_SPINCTRL1", "0", false},
        {"PWA:18405", PULSE_A, "ID_TEXT_PULSEWIDTH_MINUTES", "03", true},
        {"PWA:18405", PULSE_A, "ID_TEXT_PULSEWIDTH_SECONDS", "04", true},
        {"PWA:18405", PULSE_A, "ID_TEXT_PULSEWIDTH_HUNDREDTHS", "05", true},
        {"ALA:100 H:12 M:34 S:56.78", PULSE_A, "ID_SPINCTRL5", "100", false},
        {"ALA:100 H:12 M:34 S:56.78", PULSE_A, "ID_SPINCTRL6", "12", false},
        {"ALA:100 H:12 M:34 S:56.78", PULSE_A, "ID_TEXT_ALARMTIME_MINUTES", "34", false},
        {"ALA:100 H:12 M:34 S:56.78", PULSE_A, "ID_TEXT_ALARMTIME_SECONDS", "56", false},
        {"ALA:100 H:12 M:34 S:56.78", PULSE_A, "ID_TEXT_ALARMTIME_HUNDREDTHS", "78", false},
        {"PMB:1", PULSE_B, "ID_CHOICE1", "Pulse", true},
        {"PTB:6", PULSE_B, "ID_CHOICE2", "Seconds Per Pulse", true},
        {"PPB:1", PULSE_B, "ID_CHOICE3", "Negative", true},
        {"PSB:1", PULSE_B, "ID_CHOICE4", "Local", true},
        {"PDB:901550", PULSE_B, "ID_STATICTEXT18", "Pulse Period:", true},
        {"PDB:901550", PULSE_B, "ID_SPINCTRL_PULSEDELAY_HOURS", "2", true},
        {"PDB:901550", PULSE_B, "ID_TEXT_PULSEDELAY_MINUTES", "30", true},
        {"PDB:901550", PULSE_B, "ID_TEXT_PULSEDELAY_SECONDS", "15", true},
        {"PDB:901550", PULSE_B, "ID_TEXT_PULSEDELAY_HUNDREDTHS", "50", false},
        {"PWB:59999", PULSE_B, "ID_TEXT_PULSEWIDTH_MINUTES", "09", true},
        {"PWB:59999", PULSE_B, "ID_TEXT_PULSEWIDTH_SECONDS", "59", true},
        {"PWB:59999", PULSE_B, "ID_TEXT_PULSEWIDTH_HUNDREDTHS", "99", true},
        {"ALB:366 H:23 M:59 S:59.99", PULSE_B, "ID_SPINCTRL5", "366", false},
        {"ALB:366 H:23 M:59 S:59.99", PULSE_B, "ID_SPINCTRL6", "23", false},
        {"ALB:366 H:23 M:59 S:59.99", PULSE_B, "ID_TEXT_ALARMTIME_MINUTES", "59", false},
        {"ALB:366 H:23 M:59 S:59.99", PULSE_B, "ID_TEXT_ALARMTIME_HUNDREDTHS", "99", false},
        {"PF:250", PULSE_B, "ID_SPINCTRL7", "250", true},
        {"IRB:0 1", PULSE_B, "ID_IRIGMODE_SELECT", "Off", true},
        {"IRB:0 1", PULSE_B, "ID_IRIGTIMEMODE_SELECT", "Local", true},
    };
    // The order must match the enum above, because row.page indexes this array.
    wxWindow* pages[] = {Irig(), PulseA(), PulseB()};

    std::set<std::string> answers;
    // Each answer is taken by copy so its carriage returns can be stripped; the rows' answers
    // contain none.
    for (std::string answer : clock.Answers())
    {
        answer.erase(std::remove(answer.begin(), answer.end(), '\r'), answer.end());
        answers.insert(answer);
    }
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.control << " after " << row.answer);
        // Proves the clock really sent the row's answer, so a wrong answer in the table cannot
        // pass unnoticed.
        EXPECT_TRUE(answers.count(row.answer));
        wxWindow* control = Find(pages[row.page], row.control);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(row.shown, Shown(control));
        // Static texts are labels only, so their enabled state is not checked.
        if (!dynamic_cast<wxStaticText*>(control))
        {
            EXPECT_EQ(row.enabled, control->IsThisEnabled());
        }
    }
    // Output B's frequency and IRIG groups stay hidden in the pulse mode.
    EXPECT_FALSE(PulseB()->m_pFrequencySpin->IsShown());
    EXPECT_FALSE(PulseB()->m_pIrigModeChoice->IsShown());

    // Only the production of each screenshot is checked, through the non-empty path it returns.
    EXPECT_FALSE(gui::SaveScreenshot(Irig(), "OutputTabs_IRIG").empty());
    EXPECT_FALSE(gui::SaveScreenshot(PulseA(), "OutputTabs_PulseA").empty());
    EXPECT_FALSE(gui::SaveScreenshot(PulseB(), "OutputTabs_PulseB").empty());
}

TEST_F(OutputTabsWindowTest, WriteSendsThePagesInTableOrder)
{
    ASSERT_TRUE(Read());
    // Each change targets a different command: IRIG A mode, output A polarity, output A delay
    // hundredths (08 becomes 09), output B mode set to IRIG-B, and output B's IRIG mode.
    Select(Irig()->m_pChannelAModeChoice, 0);
    Select(PulseA()->m_pPolarityChoice, 0);
    Spin(PulseA()->m_pDelayHundredths->GetSpinButton(), 9);
    Select(PulseB()->m_pModeChoice, ePULSEMODE_IRIGB);
    Select(PulseB()->m_pIrigModeChoice, 1);
    // Choosing the IRIG mode on output B's page also changed the IRIG page's channel B choices, so
    // both pages hold the same channel.
    EXPECT_EQ("On", Irig()->m_pChannelBModeChoice->GetStringSelection());
    EXPECT_EQ("Local", Irig()->m_pChannelBTimeReferenceChoice->GetStringSelection());

    // Clearing the log first lets OutputCommands see only the Write's exchange.
    clock.ClearLog();
    ASSERT_TRUE(Tool(wx7386UtilityFrame::ID_TOOL_WRITE));
    ASSERT_TRUE(WaitIdle());
    // Output A's seven commands come first in the order PM, PT, PP, PS, AL, PD, PW, then output
    // B's, then PF once, then IR for channels 0 and 1. The delay 1836709 is 1836708 plus the
    // hundredth from the spin, and 3,1PM is output B in IRIG-B mode.
    const std::vector<std::string> expected = {
        "1,0PM",   "3,0PT",  "0,0PP", "1,0PS", "100,12,34,56,78,0AL", "1836709,0PD", "18405,0PW",
        "3,1PM",   "6,1PT",  "1,1PP", "1,1PS", "366,23,59,59,99,1AL", "901550,1PD",  "59999,1PW",
        "250PF",   "0,0,0IR", "1,1,1IR",
    };
    EXPECT_EQ(expected, OutputCommands(clock.Log()));
    // Checking the clock's state as well as the log proves the commands were applied, not just
    // sent.
    const SimulatedClock::Settings s = clock.GetSettings();
    EXPECT_EQ(0, s.channel[0].irigP1344);
    EXPECT_EQ(1, s.channel[1].irigP1344);
    EXPECT_EQ(3, s.channel[1].pulseMode);
    EXPECT_EQ(1836709, s.channel[0].pulseDelay);
}

TEST_F(OutputTabsWindowTest, VerifyListsExactlyTheChangedRow)
{
    // what names the trace, change alters the clock after the Read, and rows are the expected
    // Verify lines as name|read value|clock value.
    struct Case
    {
        const char* what;
        std::function<void(SimulatedClock::Settings&)> change;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"output B delay", [](SimulatedClock::Settings& s) { s.channel[1].pulseDelay += 1; },
         {"Programmable Pulse B Delay|0:02:30:15.50|0:02:30:15.51"}},
        {"output A type", [](SimulatedClock::Settings& s) { s.channel[0].pulseType = 5; },
         {"Programmable Pulse A Type|Pulse Per Day|Slow Code"}},
        {"output A alarm", [](SimulatedClock::Settings& s) { s.channel[0].alarmDay = 101; },
         {"Programmable Pulse A Alarm Time Mark|100:12:34:56.78|101:12:34:56.78"}},
        {"frequency", [](SimulatedClock::Settings& s) { s.pulseFrequency = 1000; },
         {"Programmable Pulse B Frequency|250|1000"}},
        {"output B mode", [](SimulatedClock::Settings& s) { s.channel[1].pulseMode = 2; },
         {"Programmable Pulse B Mode|Pulse|Frequency"}},
        // The IRIG page lists channel A, output B's page channel B.
        {"both IRIG channels",
         [](SimulatedClock::Settings& s) {
             s.channel[0].irigP1344 = 0;
             s.channel[1].irigTimeReference = 0;
         },
         {"IRIG Channel A Mode|On|Off", "IRIG Channel B Time Reference|Local|UTC"}},
    };
    // Each case resets the clock and reads again, so only its one change separates the model from
    // the clock.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        clock.SetSettings(ClockSettings());
        ASSERT_TRUE(Read());
        SimulatedClock::Settings changed = ClockSettings();
        c.change(changed);
        clock.SetSettings(changed);
        EXPECT_EQ(c.rows, Verify());
    }

    // With nothing changed, Verify returns no rows and its message starts with No Differences.
    clock.SetSettings(ClockSettings());
    ASSERT_TRUE(Read());
    std::string message;
    EXPECT_TRUE(Verify(&message).empty());
    EXPECT_TRUE(StartsWith(message, "No Differences.")) << message;
}

TEST_F(OutputTabsWindowTest, OutputBInEachMode)
{
    struct Case
    {
        int mode;
        const char* name;
        // Which of the type, frequency and IRIG groups is shown, judged by one control from each.
        bool pulseGroup, frequencyGroup, irigGroup;
        std::vector<const char*> enabled;
    };
    const std::vector<Case> cases = {
        {0, "Off", true, false, false, {"ID_CHOICE1"}},
        {1, "Pulse", true, false, false,
         {"ID_CHOICE1", "ID_CHOICE2", "ID_CHOICE3", "ID_CHOICE4", "ID_SPINCTRL7", "ID_TEXT_PULSEWIDTH_MINUTES",
          "ID_SPINCTRL_PULSEDELAY_HOURS", "ID_IRIGMODE_SELECT", "ID_IRIGTIMEMODE_SELECT"}},
        {2, "Frequency", false, true, false, {"ID_CHOICE1", "ID_SPINCTRL7"}},
        {3, "IRIG-B", false, false, true, {"ID_CHOICE1", "ID_IRIGMODE_SELECT", "ID_IRIGTIMEMODE_SELECT"}},
    };
    // Every control whose enabled state is checked; any control missing from a case's list must be
    // disabled. ID_SPINCTRL5, the alarm day, is in no list, so it stays disabled in every mode.
    const char* all[] = {"ID_CHOICE1", "ID_CHOICE2", "ID_CHOICE3", "ID_CHOICE4", "ID_SPINCTRL7",
                         "ID_TEXT_PULSEWIDTH_MINUTES", "ID_SPINCTRL_PULSEDELAY_HOURS", "ID_IRIGMODE_SELECT",
                         "ID_IRIGTIMEMODE_SELECT", "ID_SPINCTRL5"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SimulatedClock::Settings s = ClockSettings();
        // Only output B's mode differs between cases; every other value comes from ClockSettings.
        s.channel[1].pulseMode = c.mode;
        clock.SetSettings(s);
        ASSERT_TRUE(Read());
        ProgrammablePulseTab* page = PulseB();
        EXPECT_EQ(c.name, page->m_pModeChoice->GetStringSelection());
        EXPECT_EQ(c.pulseGroup, page->m_pTypeChoice->IsShown());
        EXPECT_EQ(c.frequencyGroup, page->m_pFrequencySpin->IsShown());
        EXPECT_EQ(c.irigGroup, page->m_pIrigModeChoice->IsShown());
        for (const char* name : all)
        {
            // Compares text rather than pointers, since equal string literals need not share an
            // address.
            const bool expected = std::find_if(c.enabled.begin(), c.enabled.end(), [name](const char* e) {
                                      return std::string(e) == name;
                                  }) != c.enabled.end();
            wxWindow* control = Find(page, name);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(expected, control->IsThisEnabled()) << name;
        }
        // Whatever the mode, the loaded values are all there.
        EXPECT_EQ("30", Shown(Find(page, "ID_TEXT_PULSEDELAY_MINUTES")));
        EXPECT_EQ("250", Shown(Find(page, "ID_SPINCTRL7")));
        EXPECT_FALSE(gui::SaveScreenshot(page, wxString("OutputTabs_PulseB_Mode_") + c.name).empty());
    }
}

// Toolbar tools take no focus: a delay typed last must still be what Write sends.
TEST_F(OutputTabsWindowTest, TypedDelayIsSentByAToolbarWrite)
{
    SimulatedClock::Settings s = ClockSettings();
    s.channel[0].pulseType = 0;         // Pulse Per Second: only the hundredths
    s.channel[0].pulseDelay = 12;
    clock.SetSettings(s);
    ASSERT_TRUE(Read());
    ASSERT_EQ("12", Shown(Find(PulseA(), "ID_TEXT_PULSEDELAY_HUNDREDTHS")));
    // ChangeValue sets the text without generating a text event, so 45 reaches the clock only if
    // the Write reads the control itself.
    PulseA()->m_pDelayHundredths->GetTextCtrl()->ChangeValue("45");

    clock.ClearLog();
    ASSERT_TRUE(Tool(wx7386UtilityFrame::ID_TOOL_WRITE));
    ASSERT_TRUE(WaitIdle());
    const std::vector<std::string> sent = OutputCommands(clock.Log());
    // The list is searched rather than compared whole, because only the delay command matters
    // here: 45 hundredths on channel 0.
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), "45,0PD"));
    EXPECT_EQ(45, clock.GetSettings().channel[0].pulseDelay);
    // The field keeps 45 after the Write instead of going back to the 12 that was read.
    EXPECT_EQ("45", Shown(Find(PulseA(), "ID_TEXT_PULSEDELAY_HUNDREDTHS")));
}

// A file without output B's type line: the user can still choose a type.
TEST_F(OutputTabsWindowTest, FileWithoutTypeLineLeavesTheTypeChoosable)
{
    ASSERT_TRUE(Read());
    // Drops only output B's type line.
    const wxString path = SavedFile("no-type.7386", [](std::vector<std::string>& lines) {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return StartsWith(line, "PTB:"); }),
                    lines.end());
    });
    // The full save has 31 setting lines, so 30 proves exactly one line was removed.
    ASSERT_EQ(30u, SettingLines(path).size());
    Open(path);
    ProgrammablePulseTab* page = PulseB();
    // With its type line missing, output B has no type selected.
    EXPECT_EQ(wxNOT_FOUND, page->m_pTypeChoice->GetSelection());
    // The mode and type rules hold after a partial file too: the type can be
    // chosen at once, without choosing the mode again.
    EXPECT_TRUE(page->m_pModeChoice->IsThisEnabled());
    EXPECT_TRUE(page->m_pTypeChoice->IsThisEnabled());
    EXPECT_TRUE(page->m_pPolarityChoice->IsThisEnabled());
    EXPECT_TRUE(page->m_pTimeReferenceChoice->IsThisEnabled());
    // The delay seconds stay disabled while no type is chosen; choosing one below enables them.
    EXPECT_FALSE(page->m_pDelaySeconds->GetTextCtrl()->IsThisEnabled());
    // Output A, whose lines were all there, keeps what its Pulse Per Day enables.
    EXPECT_TRUE(PulseA()->m_pDelayHoursSpin->IsThisEnabled());
    Select(page->m_pTypeChoice, ePULSETYPE_PPM);
    EXPECT_TRUE(page->m_pDelaySeconds->GetTextCtrl()->IsThisEnabled());
}

// A file that repeats a line where the type line should be counts as
// complete; it must not leave the page without even its Mode choice.
TEST_F(OutputTabsWindowTest, FileWithRepeatedLineInPlaceOfTheTypeStaysUsable)
{
    ASSERT_TRUE(Read());
    // Replaces output A's type line with a copy of its mode line, so the count stays at 31.
    const wxString path = SavedFile("repeated.7386", [](std::vector<std::string>& lines) {
        std::string mode;
        for (const std::string& line : lines)
            if (StartsWith(line, "PMA:"))
                mode = line;
        for (std::string& line : lines)
            if (StartsWith(line, "PTA:"))
                line = mode;
    });
    ASSERT_EQ(31u, SettingLines(path).size());
    Open(path);
    ProgrammablePulseTab* page = PulseA();
    // The repeated mode line sets no type, so output A's type stays unselected.
    EXPECT_EQ(wxNOT_FOUND, page->m_pTypeChoice->GetSelection());
    EXPECT_TRUE(page->m_pModeChoice->IsThisEnabled());
    EXPECT_TRUE(page->m_pTypeChoice->IsThisEnabled());
    EXPECT_TRUE(page->m_pPolarityChoice->IsThisEnabled());
    EXPECT_TRUE(page->m_pTimeReferenceChoice->IsThisEnabled());
    // Output B, whose lines were all there, follows its rules as usual.
    EXPECT_TRUE(PulseB()->m_pDelayHoursSpin->IsThisEnabled());
}

// The alarm day that a file lacks is 0 in the model; saving again must not
// turn it into the 1 that the spin control would show.
TEST_F(OutputTabsWindowTest, UnsetAlarmDaySavedAgainUnchanged)
{
    ASSERT_TRUE(Read());
    // Drops only output B's alarm line.
    const wxString path = SavedFile("no-alarm.7386", [](std::vector<std::string>& lines) {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return StartsWith(line, "ALB:"); }),
                    lines.end());
    });
    ASSERT_EQ(30u, SettingLines(path).size());
    Open(path);
    // Index 1 is output B; the missing line leaves its alarm day at 0.
    ASSERT_EQ(0, frame->m_Device.GetAlarmDayOfYear(1));
    // Saved straight from the model right after Open, before the window takes part, to serve as
    // the reference.
    const wxString asRead = home + "/as-read.7386";
    ASSERT_TRUE(frame->m_Device.SaveConfigurationFile(asRead, "1.4", "now"));
    // Day 0 shows as empty text, not as a number.
    EXPECT_EQ("", Shown(Find(PulseB(), "ID_SPINCTRL5")));

    const wxString saved = home + "/saved.7386";
    // This save goes through the window, which could take the day from the page.
    Save(saved);
    EXPECT_EQ(0, frame->m_Device.GetAlarmDayOfYear(1));
    // Output A's alarm day, read from its full line, is untouched.
    EXPECT_EQ(100, frame->m_Device.GetAlarmDayOfYear(0));
    // Identical setting lines show that the 0 survived the window's save.
    EXPECT_EQ(SettingLines(asRead), SettingLines(saved));
}
} // namespace
