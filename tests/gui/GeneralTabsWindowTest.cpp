// The System, Communication, Time and Version tabs in the main window against
// the simulated clock: what a Read shows, what a Write sends, what a Verify
// lists, and the settings that a partial configuration file leaves unset.

#include "GuiTest.h"
#include "WindowTestSupport.h"

#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CommunicationTab.h"
#include "SystemTab.h"
#include "TimeField.h"
#include "TimeTab.h"
#include "VersionTab.h"

namespace
{
using gui::Arrow;
using gui::Find;
using gui::Select;
using gui::Shown;

// The commands of the last operation after its establish exchange, limited
// to those that carry these tabs' settings.
std::vector<std::string> GeneralCommands(const std::vector<std::string>& log)
{
    // Each expected command in ChangesThenWriteSendExactlyThoseSettings ends in one of these
    // two-letter codes, for example "77DA" or "2,2,1,6,245DT". That lets the exact-order
    // comparison there ignore commands that belong to other tabs.
    return gui::CommandsAfterEstablish(log, { "DT", "LT", "LK", "EV", "TA", "DA", "FP", "SS", "BR", "YB" });
}

// Returns the file's text split into lines. It returns an empty vector when the file cannot be
// opened or read.
std::vector<std::string> ReadLines(const wxString& path)
{
    std::vector<std::string> lines;
    wxFFile file(path, "r");
    wxString all;
    if (!file.IsOpened() || !file.ReadAll(&all))
        return lines;
    // Passing '\0' as the escape character turns escaping off, so a backslash in the file stays in
    // the line instead of joining it to the next one.
    for (const wxString& line : wxSplit(all, '\n', '\0'))
        lines.push_back(line.ToStdString());
    return lines;
}

// Settings of the clock that give every control of these tabs a value other
// than the one a reset shows.
SimulatedClock::Settings ReadSettings()
{
    // The ReadShowsEveryAnswer table shows the mapping: baudRate 4 and 5 show as 38400 and 57600,
    // parity 2 and 1 as Odd and Even, and broadcastType 5 and 9 as Ext. ASCII and NMEA183ZDA.
    SimulatedClock::Settings s;
    s.eventMode = 1;
    s.eventTimeReference = 1;
    s.frontPanelBacklight = 2;
    s.frontPanelKeypad = 1;
    s.surveyMode = 1;
    // Arrives in the window as "DA:1234" and shows as 1234 in the cable delay spin control.
    s.cableDelay = 1234;
    // Answered as "LK:45". The mode choice then shows "Unlock Delay" and the unlock spin control
    // shows 45.
    s.outOfLock = 45;
    s.port[0].baudRate = 4;
    s.port[0].dataBits = 1;
    s.port[0].stopBits = 1;
    s.port[0].parity = 2;
    s.port[0].broadcastType = 5;
    s.port[0].broadcastRate = 60;
    s.port[0].broadcastTimeReference = 1;
    s.port[1].baudRate = 5;
    s.port[1].dataBits = 1;
    s.port[1].stopBits = 1;
    s.port[1].parity = 1;
    s.port[1].broadcastType = 9;
    s.port[1].broadcastRate = 9999;
    s.port[1].broadcastTimeReference = 1;
    s.dstMode = 2;
    // The fields are month, week, day and minute of day. {2, 1, 6, 125} is answered as "DT2:2 1 6
    // 125" and shows as " 2":"05", Second, Sat, Mar, so the month counts from 0 for January.
    s.dstRule[0] = { 2, 1, 6, 2 * 60 + 5 };
    // 23 * 60 + 59 = 1439 gives "DT3:10 3 5 1439", which shows 23:59, Last, Fri, Nov.
    s.dstRule[1] = { 10, 3, 5, 23 * 60 + 59 };
    // 345 minutes is answered as "LT:345" and shows as "+5" hours and "45" minutes.
    s.localOffset = 5 * 60 + 45;
    return s;
}

// Every test starts from a window created against a clock that already holds ReadSettings. The
// window holds no device values until a test calls Read.
class GeneralTabsWindowTest : public gui::SettingsWindowTest
{
protected:
    void SetUp() override
    {
        gui::SettingsWindowTest::SetUp();
        // The clock's settings are set before the frame exists, so the first Read in any test gets
        // these values.
        clock.SetSettings(ReadSettings());
        ASSERT_NE(CreateFrame(), nullptr);
    }

    wxWindow* System() { return frame->m_pSystemTab; }
    wxWindow* Communication() { return frame->m_pCommunicationTab; }
    // This one returns TimeTab* rather than wxWindow*, so a ternary that mixes it with System()
    // needs a cast.
    TimeTab* Time() { return frame->m_pTimeTab; }
    wxWindow* Version() { return frame->m_pVersionTab; }

    // Write from the toolbar (the field being edited keeps the focus); the
    // commands the clock received.
    std::vector<std::string> WriteFromToolbar()
    {
        // The log is cleared first so that Log returns only the commands sent by this write.
        clock.ClearLog();
        // EXPECT is used here rather than ASSERT because ASSERT_* can only appear in a function
        // returning void.
        EXPECT_TRUE(Tool(wx7386UtilityFrame::ID_TOOL_WRITE));
        EXPECT_TRUE(WaitIdle());
        return clock.Log();
    }
};

TEST_F(GeneralTabsWindowTest, ReadShowsEveryAnswer)
{
    ASSERT_TRUE(Read());
    // answer is the clock's reply that must have been sent, tab indexes tabs[] in enum order, and
    // shown is Shown's text for the control.
    struct Row { const char* answer; int tab; const char* control; const char* shown; };
    enum { SYSTEM, COMMUNICATION, TIME, VERSION };
    const Row rows[] = {
        { "EV:1", SYSTEM, "ID_CHOICE_EVENT_MODE", "1pps Dev." },
        { "TA:1", SYSTEM, "ID_CHOICE_EVENT_TIMEREF", "Local" },
        { "FP:2 1", SYSTEM, "ID_CHOICE_FRONTPANEL_BACKLIGHT", "Auto" },
        { "FP:2 1", SYSTEM, "ID_CHOICE_FRONTPANEL_KEYBOARD", "Locked" },
        { "SS:1", SYSTEM, "ID_CHOICE_GPSCONFIGURATION_SURVEYMODE", "Power On" },
        { "DA:1234", SYSTEM, "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY", "1234" },
        { "LK:45", SYSTEM, "ID_CHOICE_OUTOFLOCK_MODE", "Unlock Delay" },
        { "LK:45", SYSTEM, "ID_SPINCTRL_OUTOFLOCK_UNLOCK", "45" },
        { "UA:4 1 1 2", COMMUNICATION, "ID_CHOICE1", "38400" },
        { "UA:4 1 1 2", COMMUNICATION, "ID_CHOICE2", "8-Bits" },
        { "UA:4 1 1 2", COMMUNICATION, "ID_CHOICE3", "Odd" },
        { "UA:4 1 1 2", COMMUNICATION, "ID_CHOICE4", "2-Bits" },
        { "UB:5 1 1 1", COMMUNICATION, "ID_CHOICE5", "57600" },
        { "UB:5 1 1 1", COMMUNICATION, "ID_CHOICE6", "8-Bits" },
        { "UB:5 1 1 1", COMMUNICATION, "ID_CHOICE7", "Even" },
        { "UB:5 1 1 1", COMMUNICATION, "ID_CHOICE8", "2-Bits" },
        { "BR1:05 R:0060 T:01", COMMUNICATION, "ID_CHOICE_COMPORT1BROADCASTTYPE", "Ext. ASCII" },
        { "BR1:05 R:0060 T:01", COMMUNICATION, "ID_SPINCTRL3", "60" },
        { "BR1:05 R:0060 T:01", COMMUNICATION, "ID_CHOICE13", "Local" },
        { "BR2:09 R:9999 T:01", COMMUNICATION, "ID_CHOICE_COMPORT2BROADCASTTYPE", "NMEA183ZDA" },
        { "BR2:09 R:9999 T:01", COMMUNICATION, "ID_SPINCTRL4", "9999" },
        { "BR2:09 R:9999 T:01", COMMUNICATION, "ID_CHOICE16", "Local" },
        { "SP:A", COMMUNICATION, "ID_RADIOBUTTON1", "on" },
        { "SP:A", COMMUNICATION, "ID_RADIOBUTTON2", "off" },
        { "DT1:2", TIME, "ID_CHOICE1", "Auto" },
        { "DT2:2 1 6 125", TIME, "ID_TEXT_DSTSTART_HOUR", " 2" },
        { "DT2:2 1 6 125", TIME, "ID_TEXT_DSTSTART_MINUTE", "05" },
        { "DT2:2 1 6 125", TIME, "ID_CHOICE2", "Second" },
        { "DT2:2 1 6 125", TIME, "ID_CHOICE3", "Sat" },
        { "DT2:2 1 6 125", TIME, "ID_CHOICE4", "Mar" },
        { "DT3:10 3 5 1439", TIME, "ID_TEXT_DSTSTOP_HOUR", "23" },
        { "DT3:10 3 5 1439", TIME, "ID_TEXT_DSTSTOP_MINUTE", "59" },
        { "DT3:10 3 5 1439", TIME, "ID_CHOICE5", "Last" },
        { "DT3:10 3 5 1439", TIME, "ID_CHOICE6", "Fri" },
        { "DT3:10 3 5 1439", TIME, "ID_CHOICE7", "Nov" },
        { "LT:345", TIME, "ID_TEXT_LOCALTIMEOFFSET_HOURS", "+5" },
        { "LT:345", TIME, "ID_TEXT_LOCALTIMEOFFSET_MINUTES", "45" },
        { "FD:14 Aug 2013", VERSION, "ID_STATICTEXT1", "14 Aug 2013" },
    };
    // The order must match the enum SYSTEM, COMMUNICATION, TIME, VERSION, because rows index this
    // array by it.
    wxWindow* tabs[] = { System(), Communication(), Time(), Version() };

    std::set<std::string> answers;
    for (std::string answer : clock.Answers())
    {
        // Line ends are stripped so the replies compare equal to the table's strings. The set also
        // merges replies that several rows share, such as "UA:4 1 1 2".
        answer.erase(std::remove(answer.begin(), answer.end(), '\r'), answer.end());
        answers.insert(answer);
    }
    // All replies are joined into one string only for the failure message.
    std::string all;
    for (const std::string& a : answers)
        all += a + "; ";
    for (const Row& row : rows)
    {
        EXPECT_TRUE(answers.count(row.answer)) << row.answer << " not among: " << all;
        wxWindow* control = Find(tabs[row.tab], row.control);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Shown(control), row.shown) << row.control << " after " << row.answer;
        // Radio buttons are left out of the enabled check; every other listed control must be
        // enabled after a Read.
        if (!dynamic_cast<wxRadioButton*>(control))
        {
            EXPECT_TRUE(control->IsEnabled()) << row.control;
        }
    }

    const char* names[] = { "System", "Communication", "Time", "Version" };
    for (int i = 0; i < 4; ++i)
    {
        // SaveScreenshot selects the window's page when its parent is a notebook, so the next
        // check shows that each tab is a direct page of m_pNotebook.
        EXPECT_FALSE(gui::SaveScreenshot(tabs[i], wxString("GeneralTabs_") + names[i]).empty());
        EXPECT_EQ(frame->m_pNotebook->GetCurrentPage(), tabs[i]) << names[i];
    }
}

TEST_F(GeneralTabsWindowTest, ChangesThenWriteSendExactlyThoseSettings)
{
    ASSERT_TRUE(Read());
    // Each change below has a traceable effect. Event mode index 0 gives eventMode 0. Cable delay
    // 77 gives "77DA". Out-of-lock index 1 gives "0LK". ID_CHOICE7 index 0 gives COM 2 parity 0.
    // ID_SPINCTRL4 30 gives "9,30,1,1BR". ID_CHOICE6 index 0 gives stop dayOfWeek 0 in
    // "3,10,3,0,1439DT".
    Select(Find<wxChoice>(System(), "ID_CHOICE_EVENT_MODE"), 0);
    Find<wxSpinCtrl>(System(), "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY")->SetValue(77);
    Select(Find<wxChoice>(System(), "ID_CHOICE_OUTOFLOCK_MODE"), 1);
    Select(Find<wxChoice>(Communication(), "ID_CHOICE7"), 0);
    Find<wxSpinCtrl>(Communication(), "ID_SPINCTRL4")->SetValue(30);
    Select(Find<wxChoice>(Time(), "ID_CHOICE6"), 0);
    // Typed, and written from the toolbar without the text losing the focus.
    Find<wxTextCtrl>(Time(), "ID_TEXT_DSTSTART_HOUR")->SetValue("4");
    // One step down takes the minutes from 45 to 30, so the offset becomes 5 * 60 + 30 = 330 and
    // is sent as "330LT". The typed start hour 4 gives 4 * 60 + 5 = 245.
    Arrow(Find<wxSpinButton>(Time(), "ID_SPINBUTTON_LOCALTIMEOFFSETMINUTES"), false);

    clock.ClearLog();
    ASSERT_TRUE(Tool(wx7386UtilityFrame::ID_TOOL_WRITE));
    ASSERT_TRUE(WaitIdle());
    // The comparison is of whole vectors, so both the set of commands and their order are checked.
    EXPECT_EQ(GeneralCommands(clock.Log()), (std::vector<std::string>{
                                                "1,2DT", "2,2,1,6,245DT", "3,10,3,0,1439DT",
                                                "330LT", "0LK", "0,0EV", "1TA", "77DA", "1,2FP",
                                                "1SS", "5,60,1,0BR", "9,30,1,1BR", "1,1,0YB",
                                                "2,5,1,1,0,1YB", "2,4,1,1,2,0YB",
                                            }));

    SimulatedClock::Settings expected = ReadSettings();
    expected.eventMode = 0;
    expected.cableDelay = 77;
    expected.outOfLock = 0;
    expected.port[1].parity = 0;
    expected.port[1].broadcastRate = 30;
    expected.dstRule[0].minuteOfDay = 4 * 60 + 5;
    expected.dstRule[1].dayOfWeek = 0;
    expected.localOffset = 5 * 60 + 30;
    // The clock's state after the write must equal ReadSettings with only the edited fields
    // changed.
    const SimulatedClock::Settings now = clock.GetSettings();
    EXPECT_EQ(now.eventMode, expected.eventMode);
    EXPECT_EQ(now.cableDelay, expected.cableDelay);
    EXPECT_EQ(now.outOfLock, expected.outOfLock);
    EXPECT_TRUE(now.port[0] == expected.port[0]);
    EXPECT_TRUE(now.port[1] == expected.port[1]);
    EXPECT_TRUE(now.dstRule[0] == expected.dstRule[0]);
    EXPECT_TRUE(now.dstRule[1] == expected.dstRule[1]);
    EXPECT_EQ(now.localOffset, expected.localOffset);
}

TEST_F(GeneralTabsWindowTest, VerifyListsExactlyTheChangedRow)
{
    ASSERT_TRUE(Read());
    std::string message;
    // Verify returns one row per difference. With none, it fills the message with the "No
    // Differences." text instead.
    EXPECT_TRUE(Verify(&message).empty());
    EXPECT_EQ(message, "No Differences.\nDevice Settings match current program settings.");

    // change is a plain function pointer, so only captureless lambdas fit.
    struct Case { const char* what; void (*change)(SimulatedClock::Settings&); const char* row; };
    const Case cases[] = {
        { "cable delay", [](SimulatedClock::Settings& s) { s.cableDelay = 555; },
          "GPS Configuration Cable Delay|1234|555" },
        { "keypad", [](SimulatedClock::Settings& s) { s.frontPanelKeypad = 0; },
          "Front Panel Keypad|Locked|Enabled" },
        { "unlock delay", [](SimulatedClock::Settings& s) { s.outOfLock = 12; },
          "Out of Lock Unlock Delay|45|12" },
        { "COM 2 rate", [](SimulatedClock::Settings& s) { s.port[1].broadcastRate = 10; },
          "COM 2 Broadcast Rate|9999|10" },
        { "COM 1 baud", [](SimulatedClock::Settings& s) { s.port[0].baudRate = 3; },
          "COM 1 Baud Rate|38400|19200" },
        { "COM 2 type", [](SimulatedClock::Settings& s) { s.port[1].broadcastType = 0; },
          "COM 2 Broadcast Type|NMEA183ZDA|Interrogate" },
        { "DST mode", [](SimulatedClock::Settings& s) { s.dstMode = 0; },
          "Daylight Saving Time Mode|Auto|Off" },
        { "start rule", [](SimulatedClock::Settings& s) { s.dstRule[0].minuteOfDay = 3 * 60 + 5; },
          "Daylight Saving Time Start|02:05 Second Sat Mar|03:05 Second Sat Mar" },
        { "stop rule", [](SimulatedClock::Settings& s) { s.dstRule[1].week = 0; },
          "Daylight Saving Time Stop|23:59 Last Fri Nov|23:59 First Fri Nov" },
        { "offset", [](SimulatedClock::Settings& s) { s.localOffset = -300; },
          "Local Time Offset|+5:45|-5:00" },
    };
    for (const Case& c : cases)
    {
        // Each case starts from ReadSettings, so the clock differs from what the window read in
        // exactly one field. The window is not read again.
        SimulatedClock::Settings s = ReadSettings();
        c.change(s);
        clock.SetSettings(s);
        // A row reads label|window value|device value. For example, "GPS Configuration Cable
        // Delay|1234|555" holds 1234 from the first Read and 555 from the changed clock.
        EXPECT_EQ(Verify(), (std::vector<std::string>{ c.row })) << c.what;
    }
    // With the clock back at ReadSettings, an empty result shows that Verify left the window's
    // values unchanged.
    clock.SetSettings(ReadSettings());
    message.clear();
    EXPECT_TRUE(Verify(&message).empty());
    EXPECT_EQ(message, "No Differences.\nDevice Settings match current program settings.");
}

TEST_F(GeneralTabsWindowTest, APastedNumberLosesItsBlanksAndAPasteOfNoNumberLeavesTheField)
{
    struct Case { int tab; const char* control; const char* copied; const char* shown; const char* sent; };
    enum { SYSTEM, TIME };
    // Surrounding blanks, tabs and line ends are dropped, but an inner blank ("4 2") makes the
    // text no number. For the offset, hours -3 with minutes 45 give -3 * 60 + 45 = -135. Start
    // hour 17 gives 17 * 60 + 5 = 1025.
    const Case cases[] = {
        // As copied from a document: blanks, a tab, a line end around it.
        { SYSTEM, "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY", " 42 ", "42", "42DA" },
        { SYSTEM, "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY", "\t650\n", "650", "650DA" },
        { SYSTEM, "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY", "4 2", "1234", "1234DA" },
        { SYSTEM, "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY", "delay", "1234", "1234DA" },
        { SYSTEM, "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY", "  ", "1234", "1234DA" },
        { TIME, "ID_TEXT_LOCALTIMEOFFSET_HOURS", " -3 ", "-3", "-135LT" },
        { TIME, "ID_TEXT_LOCALTIMEOFFSET_HOURS", "three", "+5", "345LT" },
        { TIME, "ID_TEXT_DSTSTART_HOUR", " 17\r\n", "17", "2,2,1,6,1025DT" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.control) + " pasted over with \"" + c.copied + "\"");
        // The clock is reset and read again on each pass, so every case starts from ReadSettings
        // and not from the previous case's write.
        clock.SetSettings(ReadSettings());
        ASSERT_TRUE(Read());
        wxWindow* tab = c.tab == SYSTEM ? System() : static_cast<wxWindow*>(Time());
        wxWindow* control = Find(tab, c.control);
        gui::PasteOver(control, c.copied);
        EXPECT_EQ(Shown(control), c.shown);
        const std::vector<std::string> log = WriteFromToolbar();
        EXPECT_NE(std::find(log.begin(), log.end(), c.sent), log.end()) << "not sent: " << c.sent;
        // The shown text must stay the same after the write as well as right after the paste.
        EXPECT_EQ(Shown(control), c.shown);
    }
}

TEST_F(GeneralTabsWindowTest, OffsetArrowsAndKeysStepFromNoOffsetWhenTheFileHadNone)
{
    ASSERT_TRUE(Read());
    // The configuration file leaves out the offset line, so opening it leaves the offset unset.
    const wxString partial = FileWithout({ "LT:" });

    enum How { ARROW, KEY };
    struct Case { How how; bool up; const char* hours; const char* minutes; const char* sent; };
    const Case cases[] = {
        { ARROW, true, "+1", "00", "60LT" },
        { ARROW, false, "-1", "00", "-60LT" },
        { KEY, true, "+1", "00", "60LT" },
        { KEY, false, "-1", "00", "-60LT" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.how == ARROW ? "arrow " : "key ") + (c.up ? "up" : "down"));
        Open(partial);
        wxTextCtrl* hours = Find<wxTextCtrl>(Time(), "ID_TEXT_LOCALTIMEOFFSET_HOURS");
        // An unset offset shows as "-999" in the hours field.
        ASSERT_EQ(Shown(hours), "-999");
        if (c.how == ARROW)
            Arrow(Find<wxSpinButton>(Time(), "ID_SPINBUTTON_LOCALTIMEOFFSETHOURS"), c.up);
        else
        {
            gui::ClickInto(hours);
            // The field gets the focus first so that the key goes to it. One step either way
            // starts from zero, giving ±1:00 and ±60 minutes sent.
            ASSERT_TRUE(gui::PressKey(c.up ? GDK_KEY_Up : GDK_KEY_Down));
        }
        EXPECT_EQ(Shown(hours), c.hours);
        EXPECT_EQ(Shown(Find(Time(), "ID_TEXT_LOCALTIMEOFFSET_MINUTES")), c.minutes);
        const std::vector<std::string> log = WriteFromToolbar();
        EXPECT_NE(std::find(log.begin(), log.end(), c.sent), log.end()) << "not sent: " << c.sent;
    }

    // With a value, the keys step as the arrows do: the hours by one, the
    // minutes to the next quarter, from what was typed; at an end they stop.
    struct Step { const char* text; const char* typed; bool up; const char* shown; };
    // Starting from +5:45: hours up gives +6; typed -3 down gives -4; typed 12 up stays +12.
    // Minutes 45 down gives 30; typed 15 up gives 30; 45 up stays 45. The start hour 2 goes to "
    // 3", and the stop minute stays at 59.
    const Step steps[] = {
        { "ID_TEXT_LOCALTIMEOFFSET_HOURS", nullptr, true, "+6" },
        { "ID_TEXT_LOCALTIMEOFFSET_HOURS", "-3", false, "-4" },
        { "ID_TEXT_LOCALTIMEOFFSET_HOURS", "12", true, "+12" },
        { "ID_TEXT_LOCALTIMEOFFSET_MINUTES", nullptr, false, "30" },
        { "ID_TEXT_LOCALTIMEOFFSET_MINUTES", "15", true, "30" },
        { "ID_TEXT_LOCALTIMEOFFSET_MINUTES", nullptr, true, "45" },
        { "ID_TEXT_DSTSTART_HOUR", nullptr, true, " 3" },
        { "ID_TEXT_DSTSTOP_MINUTE", nullptr, true, "59" },
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.text) + (step.typed ? std::string(" typed ") + step.typed : "")
                     + (step.up ? " key up" : " key down"));
        clock.SetSettings(ReadSettings());
        ASSERT_TRUE(Read());
        wxTextCtrl* text = Find<wxTextCtrl>(Time(), step.text);
        gui::ClickInto(text);
        if (step.typed)
        {
            // Selecting all first makes the typed keys replace the field's text instead of being
            // added to it.
            text->SelectAll();
            for (const char* k = step.typed; *k; ++k)
                ASSERT_TRUE(gui::PressKey(static_cast<unsigned char>(*k)));
        }
        ASSERT_TRUE(gui::PressKey(step.up ? GDK_KEY_Up : GDK_KEY_Down));
        EXPECT_EQ(Shown(text), step.shown);
        // Each step must leave the focus in the field it changed.
        EXPECT_EQ(wxWindow::FindFocus(), text) << "the key took the focus away";
    }
}

TEST_F(GeneralTabsWindowTest, NegativeOffsetWithMinutesSurvivesWriteAndRead)
{
    ASSERT_TRUE(Read());
    // Typed without leaving the fields, written from the toolbar.
    Find<wxTextCtrl>(Time(), "ID_TEXT_LOCALTIMEOFFSET_HOURS")->SetValue("-3");
    Find<wxTextCtrl>(Time(), "ID_TEXT_LOCALTIMEOFFSET_MINUTES")->SetValue("30");
    clock.ClearLog();
    ASSERT_TRUE(Tool(wx7386UtilityFrame::ID_TOOL_WRITE));
    ASSERT_TRUE(WaitIdle());
    const std::vector<std::string> log = clock.Log();
    // The offset is hours * 60 + minutes, so -3 and 30 are sent as -3 * 60 + 30 = -150.
    EXPECT_NE(std::find(log.begin(), log.end(), "-150LT"), log.end());
    EXPECT_EQ(clock.GetSettings().localOffset, -150);

    // Reading back must show the same two fields, and Verify must find no difference.
    ASSERT_TRUE(Read());
    EXPECT_EQ(Shown(Find(Time(), "ID_TEXT_LOCALTIMEOFFSET_HOURS")), "-3");
    EXPECT_EQ(Shown(Find(Time(), "ID_TEXT_LOCALTIMEOFFSET_MINUTES")), "30");
    std::string message;
    EXPECT_TRUE(Verify(&message).empty());
}

TEST_F(GeneralTabsWindowTest, ConnectedPortButtons)
{
    struct Case { int port; const char* com1; const char* com2; };
    // The port alternates 1, 0, 1, so each Read has to switch both buttons rather than leave them
    // as they were.
    const Case cases[] = { { 1, "off", "on" }, { 0, "on", "off" }, { 1, "off", "on" } };
    for (const Case& c : cases)
    {
        SimulatedClock::Identity identity = clock.GetIdentity();
        identity.connectedPort = c.port;
        clock.SetIdentity(identity);
        ASSERT_TRUE(Read());
        EXPECT_EQ(Shown(Find(Communication(), "ID_RADIOBUTTON1")), c.com1) << "SP port " << c.port;
        EXPECT_EQ(Shown(Find(Communication(), "ID_RADIOBUTTON2")), c.com2) << "SP port " << c.port;
    }
    // A configuration file names no port: the column goes away.
    const wxString path = home + "/ports.7386";
    ASSERT_TRUE(frame->m_Device.SaveConfigurationFile(path, "1.4", "now"));
    // This is the same reset, load and show order the main window's Open uses;
    // LoadConfigurationFile must return a positive value.
    frame->m_Device.ResetSettings();
    frame->ResetAllControls();
    ASSERT_GT(frame->m_Device.LoadConfigurationFile(path), 0);
    frame->SetAllDialogValues();
    // The clock's connected port is not restored from the file, so both buttons report "hidden".
    EXPECT_EQ(Shown(Find(Communication(), "ID_RADIOBUTTON1")), "hidden");
    EXPECT_EQ(Shown(Find(Communication(), "ID_RADIOBUTTON2")), "hidden");
}

TEST_F(GeneralTabsWindowTest, PartialFileSavedAgainKeepsItsMissingSettings)
{
    // The same file without the offset, cable delay, out-of-lock and COM 1
    // broadcast lines.
    ASSERT_TRUE(Read());
    // BR2: stays in the file, which is why COM 2's rate is still 9999 further down.
    const wxString partial = FileWithout({ "LT:", "DA:", "LK:", "BR1:" });

    // Open, as the main window does it, then Save the same way.
    frame->m_Device.ResetSettings();
    frame->ResetAllControls();
    ASSERT_GT(frame->m_Device.LoadConfigurationFile(partial), 0);
    frame->SetAllDialogValues();
    const wxString asRead = home + "/as-read.7386";
    // The file is saved straight after loading, before the controls are read back, to serve as the
    // reference.
    ASSERT_TRUE(frame->m_Device.SaveConfigurationFile(asRead, "1.4", "now"));

    // An unset offset shows as "-999", while the three unset spin controls show an empty text.
    EXPECT_EQ(Shown(Find(Time(), "ID_TEXT_LOCALTIMEOFFSET_HOURS")), "-999");
    EXPECT_EQ(Shown(Find(Time(), "ID_TEXT_LOCALTIMEOFFSET_MINUTES")), "-999");
    EXPECT_EQ(Shown(Find(System(), "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY")), "");
    EXPECT_EQ(Shown(Find(System(), "ID_SPINCTRL_OUTOFLOCK_UNLOCK")), "");
    EXPECT_EQ(Shown(Find(Communication(), "ID_SPINCTRL3")), "");

    // Reading the controls back turns each empty field into its unset value: -999 for the offset
    // and the unlock delay, and -1 for the cable delay and the COM 1 rate.
    frame->GetAllDialogValues();
    EXPECT_EQ(frame->m_Device.GetLocalOffsetHours(), -999);
    EXPECT_EQ(frame->m_Device.GetLocalOffsetMinutes(), -999);
    EXPECT_EQ(frame->m_Device.GetCableDelay(), -1);
    EXPECT_EQ(frame->m_Device.GetUnlockDelay(), -999);
    EXPECT_EQ(frame->m_Device.GetBroadcastRate(0), -1);
    EXPECT_EQ(frame->m_Device.GetBroadcastRate(1), 9999);
    const wxString saved = home + "/saved.7386";
    ASSERT_TRUE(frame->m_Device.SaveConfigurationFile(saved, "1.4", "now"));
    // Matching lines show that the round trip through the controls wrote none of the missing
    // settings into the file.
    EXPECT_EQ(ReadLines(saved), ReadLines(asRead));
}

}  // namespace
