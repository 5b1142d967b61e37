// Whole runs of the device operations against the simulated clock on a
// pseudo-terminal: the traffic the clock sees, the state on both sides and
// the progress the main window is shown.

#include "OperationsHarness.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace OpsTest;

namespace
{
// Fixed identity data the simulated clock answers with; SetUp installs it before every test.
SimulatedClock::Identity TestIdentity()
{
    SimulatedClock::Identity id;
    id.connectedPort = 1;
    id.model = "7386";
    id.processor = "Tekmos";
    id.firmwareDate = "03 Feb 2012";
    return id;
}

// Fixture for whole runs. Each test drives RunCommand or Run against m_clock, then compares the
// clock's command log, its settings, m_device's fields and the reports collected in m_events.
class OperationsEndToEnd : public OperationsTest
{
protected:
    // The base SetUp runs first so the clock and device exist. Every test then starts from
    // DistinctSettings on the clock unless it replaces them.
    void SetUp() override
    {
        OperationsTest::SetUp();
        m_clock.SetIdentity(TestIdentity());
        m_clock.SetSettings(DistinctSettings());
    }

    // The reports of a counted run: one copy before every send and every
    // receive attempt, then the completion.
    void ExpectCountedProgress(const std::vector<Report>& reports, const std::string& label, int count,
                               const std::vector<bool>& answered)
    {
        std::vector<Report> expected;
        for (int i = 0; i < count; ++i)
        {
            // Integer percentage before command i. With count 32, i = 1 gives 3 and i = 31 gives
            // 96, so the 100% report only comes from the completion pushed after the loop.
            const int p = i * 100 / count;
            const Report r{label + " " + std::to_string(p) + "%", p, eWORKERSTATUS_PROGRESS};
            expected.push_back(r);
            // An answered command gets a second identical report for its receive attempt. answered
            // must hold at least count entries.
            if (answered[i])
                expected.push_back(r);
        }
        expected.push_back(Report{label + " 100%", 100, eWORKERSTATUS_PROGRESS});
        // ASSERT rather than EXPECT, so the index loop below never reads past reports when the
        // sizes differ.
        ASSERT_EQ(expected.size(), reports.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE("report " + std::to_string(i));
            EXPECT_EQ(expected[i].message, reports[i].message);
            EXPECT_EQ(expected[i].percentage, reports[i].percentage);
            EXPECT_EQ(expected[i].status, reports[i].status);
        }
    }

    // Splits off the establish run's reports (5 sends, 4 answers, all the
    // uncounted step) and checks them.
    std::vector<Report> AfterEstablish(const std::vector<Report>& reports)
    {
        const size_t nEstablish = 9;
        EXPECT_GE(reports.size(), nEstablish);
        // std::min keeps a short report list from being indexed past its end. The EXPECT_GE above
        // has already recorded that failure.
        for (size_t i = 0; i < std::min(nEstablish, reports.size()); ++i)
        {
            EXPECT_EQ("Establishing Communications...", reports[i].message);
            EXPECT_EQ(0, reports[i].percentage);
            EXPECT_EQ(eWORKERSTATUS_STEP, reports[i].status);
        }
        // Returns everything after the establish reports, or an empty vector when there were fewer
        // than nine.
        return std::vector<Report>(reports.begin() + std::min(nEstablish, reports.size()), reports.end());
    }
};

TEST_F(OperationsEndToEnd, EstablishThenReadGivesTheClockStateFieldForField)
{
    // Clears the model first, so every field compared below can only have come from the clock's
    // answers.
    m_device.ResetSettings();
    ASSERT_TRUE(RunCommand(eOPERATION_READ));

    const FieldMap model = ModelFields(m_device);
    const FieldMap clock = ClockFields(m_clock.GetSettings(), m_clock.GetIdentity());
    for (const std::string& name : DifferingFields(model, clock))
        ADD_FAILURE() << name << ": model " << model.at(name) << ", clock " << clock.at(name);

    // 37 is the 5 establish sends plus the 32 read commands. The log must hold exactly that
    // sequence, in that order.
    EXPECT_EQ(Join(kEstablish, kRead), LogOf(37));
    EXPECT_TRUE(Sleeps::Pauses().empty()) << "a read pauses after no command";

    std::vector<bool> answered(32, true);
    // The read's last command gets no answer (see the verify test), so it has one report instead
    // of two.
    answered[31] = false;
    ExpectCountedProgress(AfterEstablish(m_events.Reports()), "Reading...", 32, answered);
    ExpectPortReleased();
}

TEST_F(OperationsEndToEnd, WriteLeavesTheClockEqualToTheModel)
{
    // The clock starts from default Settings, so only the write can bring it to DistinctSettings.
    m_clock.SetSettings(SimulatedClock::Settings());
    m_device.ResetSettings();
    SetModelFromClock(m_device, DistinctSettings());

    ASSERT_TRUE(RunCommand(eOPERATION_WRITE));
    // Once the clock has taken the last command, its state is final.
    EXPECT_EQ(Join(kEstablish, kWriteDistinct), LogOf(37));

    const FieldMap model = ModelSettingFields(m_device);
    const FieldMap clock = SettingFields(m_clock.GetSettings());
    for (const std::string& name : DifferingFields(model, clock))
        ADD_FAILURE() << name << ": model " << model.at(name) << ", clock " << clock.at(name);

    // After every write command: 200 ms, or 5 ms per character when longer.
    std::vector<unsigned long> pauses;
    // For example, a 30-character command pauses max(200, 150) = 200 ms, and a 50-character one
    // pauses 250 ms.
    for (const std::string& command : kWriteDistinct)
        pauses.push_back(std::max<unsigned long>(200, 5 * command.size()));
    EXPECT_EQ(pauses, Sleeps::Pauses());

    // Write commands expect no answer, so each counted command produces exactly one report.
    ExpectCountedProgress(AfterEstablish(m_events.Reports()), "Writing...", 32, std::vector<bool>(32, false));
    ExpectPortReleased();
}

// Settings without value, as a partial file leaves them: their commands are
// not sent, so the clock keeps its own values, and the progress counts the
// commands that are.
TEST_F(OperationsEndToEnd, WriteSendsNoCommandWhoseSettingsHaveNoValue)
{
    const SimulatedClock::Settings before;
    m_clock.SetSettings(before);
    m_device.ResetSettings();
    SetModelFromClock(m_device, DistinctSettings());
    // A default-constructed MyDevice holds the value-less state; each line below copies that state
    // into one setting of the model.
    const MyDevice none;
    m_device.m_aOutputChannel[0].m_tPulseDelay = none.m_aOutputChannel[0].m_tPulseDelay;
    m_device.m_aOutputChannel[1].m_tAlarmTime = none.m_aOutputChannel[1].m_tAlarmTime;
    m_device.m_aOutputChannel[1].m_nPulseFrequency = none.m_aOutputChannel[1].m_nPulseFrequency;
    m_device.m_aDstRule[0] = none.m_aDstRule[0];
    m_device.m_nLocalOffsetHours = none.m_nLocalOffsetHours;
    m_device.m_nLocalOffsetMinutes = none.m_nLocalOffsetMinutes;
    m_device.m_nOutOfLockMode = none.m_nOutOfLockMode;
    m_device.m_nUnlockDelay = none.m_nUnlockDelay;
    m_device.m_nCableDelay = none.m_nCableDelay;
    m_device.m_aComPort[0] = none.m_aComPort[0];    // COM 1, the port the PC is not on

    ASSERT_TRUE(RunCommand(eOPERATION_WRITE));
    Commands sent;
    // Drops the nine commands that belong to the settings cleared above. The remaining ones must
    // still go out in their original order.
    for (const std::string& command : kWriteDistinct)
        if (command != "123456,0PD" && command != "366,23,59,59,99,1AL" && command != "750PF"
            && command != "2,2,1,0,120DT" && command != "-270LT" && command != "45LK" && command != "654321DA"
            && command != "12,3600,1,0BR" && command != "2,4,0,1,2,0YB")
            sent.push_back(command);
    // Checks that every literal in the filter matched a command of kWriteDistinct, so exactly nine
    // were removed.
    ASSERT_EQ(sent.size(), kWriteDistinct.size() - 9);
    EXPECT_EQ(Join(kEstablish, sent), LogOf(kEstablish.size() + sent.size()));

    // The fields behind the unsent commands keep their pre-run values from before; all others take
    // DistinctSettings.
    SimulatedClock::Settings expected = DistinctSettings();
    expected.channel[0].pulseDelay = before.channel[0].pulseDelay;
    expected.channel[1].alarmDay = before.channel[1].alarmDay;
    expected.channel[1].alarmHours = before.channel[1].alarmHours;
    expected.channel[1].alarmMinutes = before.channel[1].alarmMinutes;
    expected.channel[1].alarmSeconds = before.channel[1].alarmSeconds;
    expected.channel[1].alarmHundredths = before.channel[1].alarmHundredths;
    expected.pulseFrequency = before.pulseFrequency;
    expected.dstRule[0] = before.dstRule[0];
    expected.localOffset = before.localOffset;
    expected.outOfLock = before.outOfLock;
    expected.cableDelay = before.cableDelay;
    expected.port[0] = before.port[0];
    EXPECT_EQ(SettingFields(m_clock.GetSettings()), SettingFields(expected));

    // The counted run covers only the commands actually sent, so percentages are i * 100 /
    // sent.size().
    ExpectCountedProgress(AfterEstablish(m_events.Reports()), "Writing...", static_cast<int>(sent.size()),
                          std::vector<bool>(sent.size(), false));
    ExpectPortReleased();
}

TEST_F(OperationsEndToEnd, VerifyAfterAChangeOnTheClockShowsExactlyThatField)
{
    // Pairs the display name DifferingFields uses with a function that changes exactly that field
    // in a Settings.
    struct Change
    {
        const char* field;
        void (*apply)(SimulatedClock::Settings&);
    };
    const Change changes[] = {
        {"cable delay", [](SimulatedClock::Settings& s) { s.cableDelay = 111; }},
        {"output B pulse width", [](SimulatedClock::Settings& s) { s.channel[1].pulseWidth = 4242; }},
        {"COM 1 parity", [](SimulatedClock::Settings& s) { s.port[0].parity = 1; }},
        {"DST end minute of day", [](SimulatedClock::Settings& s) { s.dstRule[1].minuteOfDay = 61; }},
        {"output A alarm hundredths", [](SimulatedClock::Settings& s) { s.channel[0].alarmHundredths = 3; }},
    };

    m_device.ResetSettings();
    ASSERT_TRUE(RunCommand(eOPERATION_READ));
    // The read's last command has no answer: the clock may log it after the
    // run ended, and it must not land in the first verify's log.
    LogOf(37);
    // Reference for the verify runs: the model as the read filled it from DistinctSettings.
    const FieldMap program = ModelSettingFields(m_device);

    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.field);
        SimulatedClock::Settings settings = DistinctSettings();
        change.apply(settings);
        m_clock.SetSettings(settings);
        // Log and reports are cleared per case, so each verify is checked on its own traffic.
        m_clock.ClearLog();
        m_events.Clear();

        // Resetting before each verify means the model holds only what this verify read, not the
        // previous case's values.
        m_device.ResetSettings();
        ASSERT_TRUE(RunCommand(eOPERATION_VERIFY));

        // Exactly one field may differ, and its name must match the change applied to the clock.
        EXPECT_EQ(std::vector<std::string>{change.field},
                  DifferingFields(program, ModelSettingFields(m_device)));
        // A verify sends the same commands as a read.
        EXPECT_EQ(Join(kEstablish, kRead), LogOf(37));
        const std::vector<Report> reports = m_events.Reports();
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ("Verifying... 100%", reports.back().message);
        EXPECT_TRUE(m_events.Errors().empty());
        ExpectPortReleased();
    }
}

TEST_F(OperationsEndToEnd, ClearEventsSendsExactlyTheTwoCommands)
{
    // The clock refuses any other number; the program and the clock keep
    // their own copies of it.
    const int nProgram = MyDevice::CLEAREVENTS_CONFIRMATION;
    // Both sides must agree on the number, or the clock would refuse the clear and the test would
    // check nothing.
    ASSERT_EQ(kSimClearEventsConfirmation, nProgram);

    ASSERT_TRUE(RunCommand(eOPERATION_CLEAR_EVENTS));

    const std::string clear = "0," + std::to_string(kSimClearEventsConfirmation) + "EV";
    // Seven logged commands: the 5 establish sends, the clear, and the command that follows it.
    EXPECT_EQ(Join(kEstablish, {clear, "1,1,1YB"}), LogOf(7));
    EXPECT_EQ(1, m_clock.EventsCleared());
    // One 200 ms pause after each of the two commands.
    EXPECT_EQ((std::vector<unsigned long>{200, 200}), Sleeps::Pauses());
    ExpectCountedProgress(AfterEstablish(m_events.Reports()), "Clearing Events...", 2, {false, false});
    ExpectPortReleased();
}

// A clock's own number comes from the settings store; anything there that
// is not three digits leaves the built-in one.
TEST_F(OperationsEndToEnd, ClearEventsSendsTheStoredConfirmationNumber)
{
    struct Case
    {
        const char* stored;
        int sent;
    };
    const int nBuiltIn = MyDevice::CLEAREVENTS_CONFIRMATION;
    // " 052 " is accepted after trimming and sent zero-padded. The snprintf below turns 52 into
    // "0,052EV", and every malformed entry falls back to nBuiltIn.
    const Case cases[] = {{"415", 415}, {" 052 ", 52}, {"41", nBuiltIn}, {"4150", nBuiltIn},
                          {"-41", nBuiltIn}, {"4x5", nBuiltIn}, {"", nBuiltIn}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        const std::string text = std::string("[Loader]\nClearEventsConfirmation=") + c.stored + "\n";
        wxMemoryInputStream stream(text.data(), text.size());
        // wxConfigBase::Set returns the previous global config; a file config read from the
        // in-memory text replaces it for this run.
        wxConfigBase* pOld = wxConfigBase::Set(new wxFileConfig(stream));
        m_clock.ClearLog();
        // The clock is told which number to accept, so the clear only counts if the program sends
        // exactly c.sent.
        m_clock.SetClearEventsConfirmation(c.sent);
        // Count taken before the run, so each case checks for exactly one more clear.
        const int nCleared = m_clock.EventsCleared();

        const bool bResult = RunCommand(eOPERATION_CLEAR_EVENTS);
        // The previous config is put back and the temporary one deleted right after the run,
        // before any check in this iteration.
        delete wxConfigBase::Set(pOld);

        EXPECT_TRUE(bResult);
        char clear[16];
        std::snprintf(clear, sizeof clear, "0,%03dEV", c.sent);
        EXPECT_EQ(Join(kEstablish, {clear, "1,1,1YB"}), LogOf(7));
        EXPECT_EQ(nCleared + 1, m_clock.EventsCleared());
        ExpectPortReleased();
    }
}

TEST_F(OperationsEndToEnd, AKindWithoutCommandsOnlyOpensReportsCompletionAndCloses)
{
    // Each of these kinds yields a single completion report and no traffic on the port.
    for (DeviceOperation kind : {eOPERATION_UPLOAD, eOPERATION_NONE})
    {
        SCOPED_TRACE(kind);
        m_events.Clear();
        // Calls Run directly with a fresh event instead of going through RunCommand.
        wxThreadEvent event(wxEVT_THREAD, wxID_ANY);
        EXPECT_TRUE(Run(kind, event));
        const std::vector<Report> reports = m_events.Reports();
        ASSERT_EQ(1u, reports.size());
        EXPECT_EQ("Progress... 100%", reports[0].message);
        EXPECT_EQ(100, reports[0].percentage);
        EXPECT_EQ(eWORKERSTATUS_PROGRESS, reports[0].status);
        EXPECT_TRUE(m_clock.Log().empty());
        ExpectPortReleased();
    }
}

TEST_F(OperationsEndToEnd, EachRunStartsWithoutAPreviousCommand)
{
    // A line sent late in the read's last answer window, 0.75 s before the
    // answer: an echo starts the window again, so the answer is taken. The
    // establish run ends with "VE", which is no echo in the read: the
    // answer behind it comes too late.
    struct Case
    {
        const char* line;
        bool echo;
    };
    // "9,0PM" is the command being delayed, so the garbage line repeats it; "VE" is not a command
    // of the read.
    for (const Case& c : {Case{"9,0PM", true}, Case{"VE", false}})
    {
        SCOPED_TRACE(c.line);
        m_clock.ClearFaults();
        m_clock.ClearLog();
        m_events.Clear();
        m_device.ResetSettings();
        // The answer to "9,0PM" is held back for 2500 ms.
        SimulatedClock::Fault late;
        late.kind = SimulatedClock::FaultKind::LateAnswer;
        late.command = "9,0PM";
        late.delayMs = 2500;
        m_clock.AddFault(late);
        // A stray line followed by a carriage return is sent 750 ms after the command, ahead of
        // the late answer.
        SimulatedClock::Fault line;
        line.kind = SimulatedClock::FaultKind::GarbageBefore;
        line.command = "9,0PM";
        line.text = std::string(c.line) + "\r";
        line.delayMs = 750;
        m_clock.AddFault(line);

        // The read succeeds only in the echo case.
        EXPECT_EQ(c.echo, RunCommand(eOPERATION_READ));
        // Establish completes in both cases; only the read that follows it can fail.
        EXPECT_TRUE(Established());
        if (c.echo)
        {
            EXPECT_TRUE(m_events.Errors().empty());
            EXPECT_EQ(m_clock.GetSettings().channel[0].pulseMode, m_device.m_aOutputChannel[0].m_nPulseMode);
            continue;
        }
        const std::vector<Report> errors = m_events.Errors();
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ(eWORKERSTATUS_NO_VALID_RESPONSE, errors[0].status);
        // The log stops at "9,0PM", so the read ends at its first command when that command gets
        // no valid response.
        EXPECT_EQ(Join(kEstablish, {"9,0PM"}), LogOf(6));
        // The pulse mode is not filled from the clock; it stays at -1 after ResetSettings and the
        // failed read.
        EXPECT_EQ(-1, m_device.m_aOutputChannel[0].m_nPulseMode);
        ExpectPortReleased();
    }
}
}
