// The whole configuration path as a technician walks it, through the window:
// read a clock, verify it, save the file, start afresh, open the file and
// write it to another clock, which then holds the first clock's settings;
// and an edit on each page written back changes exactly that setting.

#include "GuiTest.h"

#include <wx/filename.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "CommunicationTab.h"
#include "EndToEndSupport.h"
#include "IRIGTab.h"
#include "ProgrammablePulseTab.h"
#include "SystemTab.h"
#include "TimeTab.h"
#include "VersionTab.h"

using Frame = wx7386UtilityFrame;
using e2e::Find;
using e2e::Shown;

namespace
{
// The exact text of the message a verify shows when nothing differs; the tests compare it as the
// only message, so any extra message fails them.
const char* const kNoDifferences = "No Differences.\nDevice Settings match current program settings.";
// Given to the first clock only, so a read shows it on the version page, while the window
// restarted against the second clock shows dashes there after an open.
const char* const kFirmwareDate = "02 Mar 2015";

// One run of the round trip: the first clock's out-of-lock value and how the System page must show
// it, the second clock's differing value, the connected port and pulse B's mode. For example, LK
// 37 shows "Unlock Delay" with an enabled spin of 37, and LK -1 shows "Unlock Off" with a disabled
// spin of 1.
struct RoundTripCase
{
    const char* name;
    int outOfLock;              // the clock's LK value
    const char* outOfLockShown;
    const char* unlockShown;
    bool unlockEnabled;
    // Each case picks a value other than outOfLock (12 against -1, -1 against 0, 0 against 37), so
    // the write must change this setting on the second clock.
    int secondOutOfLock;        // the second clock's LK value before the write
    int connectedPort;          // 0 = COM 1 ("SP:A"), 1 = COM 2
    int pulseModeB;
    const char* pulseModeBShown;
};

// Lets GoogleTest print a parameter by its name rather than as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

const RoundTripCase kCases[] = {
    {"UnlockOffOnComOne", -1, "Unlock Off", "1", false, 12, 0, 1, "Pulse"},
    {"ZeroDelayOnComTwo", 0, "Zero Delay", "1", false, -1, 1, 2, "Frequency"},
    {"UnlockDelayOnComTwo", 37, "Unlock Delay", "37", true, 0, 1, 3, "IRIG-B"},
};

// What the pages show after reading FirstClock(c.outOfLock, c.pulseModeB).
std::map<std::string, std::string> ExpectedPages(const RoundTripCase& c)
{
    // Keys are the page label and control name joined by a slash, values the text Snapshot gives
    // for the control. Only these keys are checked after a read, so a control missing here goes
    // unchecked.
    return {
        {"System/ID_CHOICE_EVENT_MODE", "1pps Dev."},
        {"System/ID_CHOICE_EVENT_TIMEREF", "Local"},
        {"System/ID_CHOICE_FRONTPANEL_BACKLIGHT", "Auto"},
        {"System/ID_CHOICE_FRONTPANEL_KEYBOARD", "Locked"},
        {"System/ID_CHOICE_GPSCONFIGURATION_SURVEYMODE", "Power On"},
        {"System/ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY", "123456"},
        {"System/ID_CHOICE_OUTOFLOCK_MODE", c.outOfLockShown},
        {"System/ID_SPINCTRL_OUTOFLOCK_UNLOCK", c.unlockShown},
        {"Communication/ID_CHOICE1", "57600"},
        {"Communication/ID_CHOICE2", "7-Bits"},
        {"Communication/ID_CHOICE3", "Even"},
        {"Communication/ID_CHOICE4", "2-Bits"},
        {"Communication/ID_CHOICE5", "115200"},
        {"Communication/ID_CHOICE6", "8-Bits"},
        {"Communication/ID_CHOICE7", "Odd"},
        {"Communication/ID_CHOICE8", "2-Bits"},
        {"Communication/ID_CHOICE_COMPORT1BROADCASTTYPE", "Year+ASCII"},
        {"Communication/ID_SPINCTRL3", "30"},
        {"Communication/ID_CHOICE13", "Local"},
        {"Communication/ID_CHOICE_COMPORT2BROADCASTTYPE", "PATEK PHILIPPE"},
        {"Communication/ID_SPINCTRL4", "600"},
        {"Communication/ID_CHOICE16", "Local"},
        {"Communication/ID_RADIOBUTTON1", c.connectedPort == 0 ? "on" : "off"},
        {"Communication/ID_RADIOBUTTON2", c.connectedPort == 1 ? "on" : "off"},
        {"Time/ID_CHOICE1", "Auto"},
        {"Time/ID_TEXT_DSTSTART_HOUR", " 2"},
        {"Time/ID_TEXT_DSTSTART_MINUTE", "30"},
        {"Time/ID_CHOICE2", "Second"},
        {"Time/ID_CHOICE3", "Sun"},
        {"Time/ID_CHOICE4", "Mar"},
        {"Time/ID_TEXT_DSTSTOP_HOUR", " 1"},
        {"Time/ID_TEXT_DSTSTOP_MINUTE", "15"},
        {"Time/ID_CHOICE5", "First"},
        {"Time/ID_CHOICE6", "Sat"},
        {"Time/ID_CHOICE7", "Nov"},
        {"Time/ID_TEXT_LOCALTIMEOFFSET_HOURS", "-5"},
        {"Time/ID_TEXT_LOCALTIMEOFFSET_MINUTES", "30"},
        {"IRIG/ID_CHOICE2", "On"},
        {"IRIG/ID_CHOICE3", "Local"},
        {"IRIG/ID_CHOICE1", "On"},
        {"IRIG/ID_CHOICE4", "UTC"},
        {"Prog. Pulse A/ID_CHOICE1", "On"},
        {"Prog. Pulse A/ID_CHOICE2", "Pulse Per Day"},
        {"Prog. Pulse A/ID_CHOICE3", "Negative"},
        {"Prog. Pulse A/ID_CHOICE4", "Local"},
        {"Prog. Pulse A/ID_SPINCTRL1", "0"},
        {"Prog. Pulse A/ID_SPINCTRL2", "0"},
        {"Prog. Pulse A/ID_TEXT_PULSEWIDTH_MINUTES", "01"},
        {"Prog. Pulse A/ID_TEXT_PULSEWIDTH_SECONDS", "02"},
        {"Prog. Pulse A/ID_TEXT_PULSEWIDTH_HUNDREDTHS", "03"},
        {"Prog. Pulse A/ID_SPINCTRL3", "0"},
        {"Prog. Pulse A/ID_SPINCTRL_PULSEDELAY_HOURS", "5"},
        {"Prog. Pulse A/ID_TEXT_PULSEDELAY_MINUTES", "12"},
        {"Prog. Pulse A/ID_TEXT_PULSEDELAY_SECONDS", "34"},
        {"Prog. Pulse A/ID_TEXT_PULSEDELAY_HUNDREDTHS", "56"},
        {"Prog. Pulse A/ID_SPINCTRL5", "123"},
        {"Prog. Pulse A/ID_SPINCTRL6", "14"},
        {"Prog. Pulse A/ID_TEXT_ALARMTIME_MINUTES", "35"},
        {"Prog. Pulse A/ID_TEXT_ALARMTIME_SECONDS", "27"},
        {"Prog. Pulse A/ID_TEXT_ALARMTIME_HUNDREDTHS", "89"},
        {"Prog. Pulse B/ID_CHOICE1", c.pulseModeBShown},
        {"Prog. Pulse B/ID_CHOICE2", "Single Trigger"},
        {"Prog. Pulse B/ID_CHOICE3", "Negative"},
        {"Prog. Pulse B/ID_CHOICE4", "UTC"},
        {"Prog. Pulse B/ID_SPINCTRL7", "250"},
        {"Prog. Pulse B/ID_IRIGMODE_SELECT", "On"},
        {"Prog. Pulse B/ID_IRIGTIMEMODE_SELECT", "UTC"},
        {"Prog. Pulse B/ID_SPINCTRL1", "0"},
        {"Prog. Pulse B/ID_SPINCTRL2", "0"},
        {"Prog. Pulse B/ID_TEXT_PULSEWIDTH_MINUTES", "02"},
        {"Prog. Pulse B/ID_TEXT_PULSEWIDTH_SECONDS", "30"},
        {"Prog. Pulse B/ID_TEXT_PULSEWIDTH_HUNDREDTHS", "45"},
        {"Prog. Pulse B/ID_SPINCTRL3", "0"},
        {"Prog. Pulse B/ID_SPINCTRL_PULSEDELAY_HOURS", "0"},
        {"Prog. Pulse B/ID_TEXT_PULSEDELAY_MINUTES", "00"},
        {"Prog. Pulse B/ID_TEXT_PULSEDELAY_SECONDS", "00"},
        {"Prog. Pulse B/ID_TEXT_PULSEDELAY_HUNDREDTHS", "75"},
        {"Prog. Pulse B/ID_SPINCTRL5", "300"},
        {"Prog. Pulse B/ID_SPINCTRL6", "7"},
        {"Prog. Pulse B/ID_TEXT_ALARMTIME_MINUTES", "08"},
        {"Prog. Pulse B/ID_TEXT_ALARMTIME_SECONDS", "09"},
        {"Prog. Pulse B/ID_TEXT_ALARMTIME_HUNDREDTHS", "10"},
    };
}

// Save, Write and Verify all enabled; the tests take this as the sign that a read or an open
// filled the pages, and a fresh window shows it false.
bool ConfigurationCommandsEnabled(Frame* frame)
{
    // The frame must have a menu bar; the result is not checked for null.
    wxMenuBar* bar = frame->GetMenuBar();
    return bar->IsEnabled(Frame::ID_MENU_SAVE) && bar->IsEnabled(Frame::ID_MENU_WRITE)
           && bar->IsEnabled(Frame::ID_MENU_VERIFY);
}

class EndToEndTest : public gui::MainWindowTest
{
protected:
    // secondHome is empty unless RestartWithSecondClock ran, as in the edits test, so only a
    // folder it made is removed.
    void TearDown() override
    {
        gui::MainWindowTest::TearDown();
        second.Stop();
        if (!secondHome.empty())
            wxFileName::Rmdir(secondHome, wxPATH_RMDIR_RECURSIVE);
    }

    // Prepares the fixture's first clock, its settings, connected port and firmware date, before
    // the window is created.
    void StartWith(const RoundTripCase& c)
    {
        clock.SetSettings(e2e::FirstClock(c.outOfLock, c.pulseModeB));
        SimulatedClock::Identity identity = clock.GetIdentity();
        identity.connectedPort = c.connectedPort;
        identity.firmwareDate = kFirmwareDate;
        clock.SetIdentity(identity);
        ASSERT_NE(CreateFrame(), nullptr);
    }

    // Write, and wait until the clock has taken every command.
    void Write(SimulatedClock& target)
    {
        // The log is cleared first so the count waited for below counts only this write's
        // commands.
        target.ClearLog();
        ASSERT_TRUE(Run(Frame::ID_MENU_WRITE));
        // A write sends the establishing commands and then the write commands, so the clock has
        // taken the whole write once it has seen their sum.
        const size_t commands = static_cast<size_t>(MyDevice::GetCommandCount(eOPERATION_ESTABLISH)
                                                    + MyDevice::GetCommandCount(eOPERATION_WRITE));
        EXPECT_TRUE(target.WaitForCommands(commands, std::chrono::seconds(5)));
    }

    // Closes the window and starts the program again with an empty settings
    // folder and the second clock as the only port.
    void RestartWithSecondClock(const SimulatedClock::Settings& settings, int connectedPort)
    {
        CloseFrame();
        // mkdtemp replaces the X's in place, so pattern then holds the new folder's path.
        char pattern[] = "/tmp/gui-test-home-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        secondHome = wxString::FromUTF8(pattern);
        // Pointing HOME at the empty folder gives the new window no saved settings, which the
        // check of m_strFileSavePath after the restart relies on.
        setenv("HOME", pattern, 1);

        second.SetSettings(settings);
        SimulatedClock::Identity identity = second.GetIdentity();
        identity.connectedPort = connectedPort;
        second.SetIdentity(identity);
        ASSERT_TRUE(second.Start());
        // The second clock's line is linked under the new home, at the port path the window opens.
        portPath = secondHome + "/ttyUSB1";
        ASSERT_TRUE(second.CreateLink(std::string(portPath.utf8_str())));
        ASSERT_NE(CreateFrame(), nullptr);
    }

    // Started only by RestartWithSecondClock; TearDown stops it either way.
    SimulatedClock second;
    wxString secondHome;
};

class EndToEndRoundTrip : public EndToEndTest, public ::testing::WithParamInterface<RoundTripCase>
{
};

TEST_P(EndToEndRoundTrip, ReadVerifySaveOpenWriteGivesTheSecondClockTheFirstClocksSettings)
{
    const RoundTripCase& c = GetParam();
    StartWith(c);
    const SimulatedClock::Settings original = clock.GetSettings();

    // Read: every page shows the clock's values.
    ASSERT_TRUE(Run(Frame::ID_MENU_READ));
    // Messages()[0] is read only when the assertion fails, that is when the list is not empty.
    ASSERT_TRUE(e2e::Messages().empty()) << e2e::Messages()[0];
    ASSERT_TRUE(ConfigurationCommandsEnabled(frame)) << "the read did not complete";
    const std::map<std::string, std::string> read = e2e::Snapshot(frame->m_pNotebook);
    for (const auto& expected : ExpectedPages(c))
    {
        // A control missing from its page stops the test, since its value cannot be compared.
        auto it = read.find(expected.first);
        ASSERT_NE(it, read.end()) << expected.first << " is not on its page";
        EXPECT_EQ(it->second, expected.second) << expected.first;
    }
    EXPECT_EQ(Shown(Find(frame->m_pVersionTab, "ID_STATICTEXT1")), kFirmwareDate);
    wxWindow* unlock = Find(frame->m_pSystemTab, "ID_SPINCTRL_OUTOFLOCK_UNLOCK");
    ASSERT_NE(unlock, nullptr);
    // The unlock spin is enabled only for "Unlock Delay"; for the other two modes it must stay
    // disabled.
    EXPECT_EQ(unlock->IsEnabled(), c.unlockEnabled) << c.outOfLockShown;

    // Verify against the same clock.
    gui::Dialogs().Push(wxID_OK);
    ASSERT_TRUE(Run(Frame::ID_MENU_VERIFY));
    EXPECT_EQ(e2e::Messages(), std::vector<std::string>{kNoDifferences});

    // Save.
    const wxString file = home + "/clock-one.7386";
    // Drops answers and records left by the verify, so the file chooser that Save opens is
    // answered with the test's file.
    gui::Dialogs().Reset();
    gui::Dialogs().Push(e2e::Choose(file));
    ASSERT_TRUE(Menu(Frame::ID_MENU_SAVE));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(e2e::Messages().empty());
    ASSERT_TRUE(wxFileName::FileExists(file));

    // A fresh start: no settings, nothing read, the second clock attached.
    RestartWithSecondClock(e2e::SecondClock(c.secondOutOfLock), c.connectedPort);
    // An empty save path shows the restarted program found no settings from the first session.
    EXPECT_TRUE(frame->m_strFileSavePath.empty()) << "the settings folder was not empty";
    EXPECT_FALSE(ConfigurationCommandsEnabled(frame));

    // Open: the pages show what was read, but for the port that the file
    // does not name and the firmware version.
    gui::Dialogs().Reset();
    gui::Dialogs().Push(e2e::Choose(file));
    ASSERT_TRUE(Menu(Frame::ID_MENU_OPEN));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(e2e::Messages().empty());
    ASSERT_TRUE(ConfigurationCommandsEnabled(frame));
    // Everything read must come back from the file except the two port buttons, which are hidden
    // since the file names no connected port.
    std::map<std::string, std::string> expectedOpen = read;
    expectedOpen["Communication/ID_RADIOBUTTON1"] = "hidden";
    expectedOpen["Communication/ID_RADIOBUTTON2"] = "hidden";
    EXPECT_EQ(e2e::Snapshot(frame->m_pNotebook), expectedOpen);
    EXPECT_EQ(Shown(Find(frame->m_pVersionTab, "ID_STATICTEXT1")), "------------");

    // Write: the second clock now holds the first clock's settings.
    ASSERT_NE(SettingFields(second.GetSettings()), SettingFields(original));
    Write(second);
    EXPECT_TRUE(e2e::Messages().empty());
    // SettingFields gives a readable difference on failure; the == below also covers every field
    // it leaves out.
    EXPECT_EQ(SettingFields(second.GetSettings()), SettingFields(original));
    EXPECT_TRUE(second.GetSettings() == original);
}

// Names each instance by its case, so a failure reads as, for example,
// EndToEnd/EndToEndRoundTrip.…/UnlockDelayOnComTwo.
INSTANTIATE_TEST_SUITE_P(EndToEnd, EndToEndRoundTrip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                             return std::string(info.param.name);
                         });

// One edit on a page, as the user makes it, and the setting it must change.
struct Edit
{
    // Page name, used only to trace which edit failed.
    const char* page;
    // Makes the edit through the page's control, as the user would.
    void (*edit)(Frame* frame);
    // Applies the same edit to a settings copy, giving the value the clock must hold after the
    // write.
    void (*change)(SimulatedClock::Settings& s);
};

class EndToEndEdits : public EndToEndTest
{
};

TEST_F(EndToEndEdits, AnEditOnEachPageWritesExactlyThatSetting)
{
    // Runs on the first case's clock, whose values the edits below start from.
    StartWith(kCases[0]);
    ASSERT_TRUE(Run(Frame::ID_MENU_READ));
    ASSERT_TRUE(ConfigurationCommandsEnabled(frame));

    // Time example: the pages show -5 hours and 30 minutes, so typing 15 minutes gives -5*60+15 =
    // -285. Pulse A example: hundredths go from 56 to 78, so the delay grows by 22.
    const Edit edits[] = {
        {"System",
         [](Frame* f) { e2e::SetSpin(Find<wxSpinCtrl>(f->m_pSystemTab, "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY"), 654321); },
         [](SimulatedClock::Settings& s) { s.cableDelay = 654321; }},
        {"Communication",
         [](Frame* f) { e2e::Select(Find<wxChoice>(f->m_pCommunicationTab, "ID_CHOICE7"), 0); },
         [](SimulatedClock::Settings& s) { s.port[1].parity = 0; }},
        {"Time",
         [](Frame* f) { e2e::Type(Find<wxTextCtrl>(f->m_pTimeTab, "ID_TEXT_LOCALTIMEOFFSET_MINUTES"), "15"); },
         [](SimulatedClock::Settings& s) { s.localOffset = -5 * 60 + 15; }},
        {"IRIG",
         [](Frame* f) { e2e::Select(Find<wxChoice>(f->m_pIRIGTab, "ID_CHOICE3"), 0); },
         [](SimulatedClock::Settings& s) { s.channel[0].irigTimeReference = 0; }},
        {"Prog. Pulse A",
         [](Frame* f) { e2e::Type(Find<wxTextCtrl>(f->m_pProgrammablePulseTabA, "ID_TEXT_PULSEDELAY_HUNDREDTHS"), "78"); },
         [](SimulatedClock::Settings& s) { s.channel[0].pulseDelay += 78 - 56; }},
        {"Prog. Pulse B",
         [](Frame* f) { e2e::Type(Find<wxTextCtrl>(f->m_pProgrammablePulseTabB, "ID_TEXT_ALARMTIME_SECONDS"), "42"); },
         [](SimulatedClock::Settings& s) { s.channel[1].alarmSeconds = 42; }},
    };

    // Edits accumulate in expected as they do on the pages, so each write must leave every earlier
    // edit in place and change nothing else, which catches an edit that reaches another setting.
    SimulatedClock::Settings expected = clock.GetSettings();
    for (const Edit& e : edits)
    {
        SCOPED_TRACE(e.page);
        e.edit(frame);
        e.change(expected);
        gui::Dialogs().Reset();
        // Each write sends all pages, not just the edited one.
        Write(clock);
        EXPECT_TRUE(e2e::Messages().empty());
        EXPECT_EQ(SettingFields(clock.GetSettings()), SettingFields(expected));
    }

    // The clock and the pages agree at the end.
    gui::Dialogs().Reset();
    // After all six writes the pages and the clock must match, so verify shows only the
    // no-differences message.
    gui::Dialogs().Push(wxID_OK);
    ASSERT_TRUE(Run(Frame::ID_MENU_VERIFY));
    EXPECT_EQ(e2e::Messages(), std::vector<std::string>{kNoDifferences});
}

} // namespace
