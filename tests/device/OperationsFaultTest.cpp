// One row per fault of the line or the clock: what the user is told, the
// status the main window acts on, the traffic, and that the port ends
// closed without anything hanging.

#include "OperationsHarness.h"

#include "ProcessStatus.h"
#include "SerialPort.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace OpsTest;

namespace
{
typedef SimulatedClock::FaultKind Kind;

struct Context
{
    SimulatedClock& clock;
    SerialPortInterface& serial;
    EventCollector& events;
    std::string linkPath;
};

struct FaultRow
{
    std::string name;
    std::function<void(Context&)> arrange;
    bool succeeds;
    // For a failing row: the one error report; nullptr when none may come.
    const char* message;
    long status;
    // How many commands reach the clock (the run's end is asserted from
    // the log: a read or write row must stop at its fault).
    size_t commands;
    std::function<void(const MyDevice&, Context&)> check;
    // Runs on the test thread while the worker runs (cancel).
    std::function<void(Context&, WorkerThread&)> whileRunning;
    DeviceOperation operation = eOPERATION_READ;
    // Set: the run must end within this many seconds (a bound that only
    // catches a run that never ends).
    int endsWithinSeconds = 0;
};

std::function<void(Context&)> Fault(Kind kind, const std::string& command, const std::string& text = "",
                                    int delayMs = 0)
{
    return [=](Context& c) { c.clock.AddFault(MakeFault(kind, command, text, delayMs)); };
}

// Every command of the read run (the establish run's five go clean).
std::function<void(Context&)> FaultOnRead(Kind kind, const std::string& text = "")
{
    return [=](Context& c) {
        SimulatedClock::Fault fault = MakeFault(kind, "", text);
        fault.first = 5;
        fault.count = -1;
        c.clock.AddFault(fault);
    };
}

// A line cut at its blank, the rest coming in a later receive window.
std::function<void(Context&)> SplitAtBlank(const std::string& command, size_t blank)
{
    return [=](Context& c) {
        SimulatedClock::Fault fault = MakeFault(Kind::PartialLine, command, "", 700);
        fault.splitAt = blank;
        c.clock.AddFault(fault);
    };
}

// The read reached the clock and every setting arrived.
void ReadAll(const MyDevice& device, Context& c)
{
    const FieldMap model = ModelFields(device);
    const FieldMap clock = ClockFields(c.clock.GetSettings(), c.clock.GetIdentity());
    for (const std::string& name : DifferingFields(model, clock))
        ADD_FAILURE() << name << ": model " << model.at(name) << ", clock " << clock.at(name);
}

// A row's own check, then the check that the read took every setting.
std::function<void(const MyDevice&, Context&)> ReadAllAnd(std::function<void(const MyDevice&, Context&)> check)
{
    return [=](const MyDevice& d, Context& c) {
        check(d, c);
        ReadAll(d, c);
    };
}

// The model or processor the run left in the device model ("" for none).
std::function<void(const MyDevice&, Context&)> ModelIs(const char* expected)
{
    return [=](const MyDevice& d, Context&) { EXPECT_EQ(expected, d.m_strModel); };
}

std::function<void(const MyDevice&, Context&)> ProcessorIs(const char* expected)
{
    return [=](const MyDevice& d, Context&) { EXPECT_EQ(expected, d.m_strProcessor); };
}

// The clock's settings with one value changed before the run.
std::function<void(Context&)> WithSetting(std::function<void(SimulatedClock::Settings&)> change,
                                          std::function<void(Context&)> then)
{
    return [=](Context& c) {
        SimulatedClock::Settings settings = c.clock.GetSettings();
        change(settings);
        c.clock.SetSettings(settings);
        then(c);
    };
}

// Each command's answer replaced by the same answer in another letter case.
std::function<void(Context&)> AnswersAs(const std::vector<std::pair<std::string, std::string>>& answers)
{
    return [=](Context& c) {
        for (const auto& answer : answers)
            c.clock.AddFault(MakeFault(Kind::ReplaceAnswer, answer.first, answer.second));
    };
}

// Establish sends 5 commands, a read 32; "9,1PS" is read command 11.
const FaultRow kRows[] = {
    // The awaited answer compares as the parser compares its header.
    {"LowerCaseConnectedPort", AnswersAs({{"0YB", "sp:B"}}), true, nullptr, 0, 37,
     ReadAllAnd([](const MyDevice& d, Context&) { EXPECT_EQ(1, d.m_nConnectedPort); }),
     {}},
    {"LowerCaseModel", AnswersAs({{"ZM", "model:7386"}}), true, nullptr, 0, 37,
     ReadAllAnd(ModelIs("7386")),
     {}},
    {"LowerCaseProcessor", AnswersAs({{"PT", "proc:Atmel"}}), true, nullptr, 0, 37,
     ReadAllAnd(ProcessorIs("Atmel")),
     {}},
    {"LowerCaseFirmwareDate",
     [](Context& c) {
         SimulatedClock::Identity id = c.clock.GetIdentity();
         id.firmwareDate = "30 Jul 2013";
         c.clock.SetIdentity(id);
         AnswersAs({{"VE", "fd:30 Jul 2013"}})(c);
     },
     true, nullptr, 0, 37,
     ReadAllAnd([](const MyDevice& d, Context&) { EXPECT_EQ("30 Jul 2013", d.m_strFirmwareVersion); }),
     {}},
    {"LowerCaseFrequency", AnswersAs({{"9999PF", "pf:50"}}), true, nullptr, 0, 37,
     [](const MyDevice& d, Context&) { EXPECT_EQ(50, d.m_aOutputChannel[1].m_nPulseFrequency); }, {}},
    {"LowerCaseEventMode",
     WithSetting([](SimulatedClock::Settings& s) { s.eventMode = 0; }, AnswersAs({{"9,0EV", "ev:1"}})), true,
     nullptr, 0, 37, [](const MyDevice& d, Context&) { EXPECT_EQ(1, d.m_nEventMode); }, {}},
    // Every other header whose letter case the parser ignores, and a channel
    // letter, which it upper-cases.
    {"OtherHeadersInAnyLetterCase",
     AnswersAs({{"9,0PT", "PTa:3"}, {"1,9DT", "dt1:2"}, {"999LT", "Lt:-270"}, {"100LK", "lK:45"},
                {"9TA", "ta:1"}, {"9999999DA", "da:654321"}, {"9,9FP", "fp:2 1"}, {"9SS", "sS:1"}}),
     true, nullptr, 0, 37, ReadAll, {}},
    {"LowerCaseHeaderWhoseLetterCaseCounts", AnswersAs({{"9,0PM", "pma:0"}}), false, kProblem,
     eWORKERSTATUS_NO_VALID_RESPONSE, 6,
     [](const MyDevice& d, Context&) { EXPECT_EQ(-1, d.m_aOutputChannel[0].m_nPulseMode); }, {}},
    // A line that begins with another setting's header is that setting's
    // answer, even where the awaited header ends it.
    {"PulseTypeLineBeforeTheEventTimeReference",
     WithSetting([](SimulatedClock::Settings& s) { s.eventTimeReference = 0; },
                 Fault(Kind::GarbageBefore, "9TA", "PTA:1\r")),
     true, nullptr, 0, 37,
     ReadAllAnd([](const MyDevice& d, Context&) { EXPECT_EQ(0, d.m_nEventTimeReference); }),
     {}},
    {"PulseDelayLineBeforeTheCableDelay",
     WithSetting([](SimulatedClock::Settings& s) { s.cableDelay = 123456; },
                 Fault(Kind::GarbageBefore, "9999999DA", "PDA:405\r")),
     true, nullptr, 0, 37,
     ReadAllAnd([](const MyDevice& d, Context&) { EXPECT_EQ(123456, d.m_nCableDelay); }),
     {}},
    {"PulseTypeLineInPlaceOfTheEventTimeReference", AnswersAs({{"9TA", "PTA:1"}}), false, kProblem,
     eWORKERSTATUS_NO_VALID_RESPONSE, 27,
     [](const MyDevice& d, Context& c) {
         EXPECT_EQ(-1, d.m_nEventTimeReference) << "the stray line was stored";
         EXPECT_EQ(c.clock.GetSettings().channel[0].pulseType, d.m_aOutputChannel[0].m_nPulseType);
     },
     {}},
    {"PulseDelayLineInPlaceOfTheCableDelay", AnswersAs({{"9999999DA", "PDA:405"}}), false, kProblem,
     eWORKERSTATUS_NO_VALID_RESPONSE, 28,
     [](const MyDevice& d, Context&) {
         EXPECT_EQ(-1, d.m_nCableDelay) << "the stray line was stored";
         // 123456 hundredths, as the read stored it: not 4.05 s.
         EXPECT_EQ(20, d.m_aOutputChannel[0].m_tPulseDelay.m_nMinutes);
         EXPECT_EQ(34, d.m_aOutputChannel[0].m_tPulseDelay.m_nSeconds);
     },
     {}},
    {"NoAnswer", Fault(Kind::NoAnswer, "9,1PS"), false, kProblem, eWORKERSTATUS_NO_VALID_RESPONSE, 16,
     [](const MyDevice& d, Context& c) {
         EXPECT_EQ(-1, d.m_aOutputChannel[1].m_nPulseTimeReference);
         // One send, then 3 tries of two 500 ms slices, each shown first.
         int nShown = 0;
         for (const Report& r : c.events.Reports())
             if (r.message == "Reading... 31%" && r.percentage == 31 && r.status == eWORKERSTATUS_PROGRESS)
                 ++nShown;
         EXPECT_EQ(7, nShown);
     },
     {}},
    {"LateAnswerWithinTheTries", Fault(Kind::LateAnswer, "ZM", "", 1500), true, nullptr, 0, 37, ReadAll, {}},
    {"PartialLineCompletedInALaterSlice",
     [](Context& c) {
         SimulatedClock::Fault fault = MakeFault(Kind::PartialLine, "9999999DA", "", 1300);
         fault.splitAt = 5;     // "DA:65" first, "4321" after the first try ran out
         c.clock.AddFault(fault);
     },
     true, nullptr, 0, 37,
     ReadAllAnd([](const MyDevice& d, Context& c) { EXPECT_EQ(c.clock.GetSettings().cableDelay, d.m_nCableDelay); }),
     {}},
    {"EchoOnALineOfItsOwn",
     [](Context& c) {
         SimulatedClock::Fault fault = MakeFault(Kind::EchoLine, "");
         fault.count = -1;
         c.clock.AddFault(fault);
     },
     true, nullptr, 0, 37, ReadAll, {}},
    {"EchoOnTheAnswersLine",
     [](Context& c) {
         SimulatedClock::Fault fault = MakeFault(Kind::EchoSameLine, "");
         fault.count = -1;
         c.clock.AddFault(fault);
     },
     true, nullptr, 0, 37, ReadAll, {}},
    // Echo lines of the command, or of the one before it, are dropped.
    {"RepeatedEchoOfTheCommand", Fault(Kind::GarbageBefore, "9,0PT", "9,0PT\r9,0PT\r9,0PT\r"), true, nullptr,
     0, 37, ReadAll, {}},
    {"LateEchoOfThePreviousCommand", Fault(Kind::GarbageBefore, "9,0PT", "9,0PM\r9,0PM\r9,0PM\r"), true,
     nullptr, 0, 37, ReadAll, {}},
    {"NoiseBeforeTheAnswerOnItsLine", FaultOnRead(Kind::GarbageBefore, "#\xFF~ "), true, nullptr, 0, 37,
     ReadAll, {}},
    {"NoiseLineBeforeTheAnswer", FaultOnRead(Kind::GarbageBefore, "~~#\r"), true, nullptr, 0, 37, ReadAll, {}},
    // A well-formed line that is not the awaited answer is never taken for
    // it: each read either reads every setting right or ends without one.
    {"ExtraValidLineBeforeEveryAnswer", FaultOnRead(Kind::PreviousAnswerBefore), true, nullptr, 0, 37, ReadAll,
     {}},
    {"EveryAnswerLineRepeated", FaultOnRead(Kind::RepeatAnswer), true, nullptr, 0, 37, ReadAll, {}},
    // The model and processor queries have fallbacks for an unparsed
    // answer; a stray answer of another setting must not reach them.
    {"ExtraValidLineBeforeTheModelAndProcessorAnswers",
     [](Context& c) {
         Fault(Kind::PreviousAnswerBefore, "ZM")(c);
         Fault(Kind::PreviousAnswerBefore, "PT")(c);
     },
     true, nullptr, 0, 37, ReadAll, {}},
    {"AnswerWithAnotherSettingsHeader", Fault(Kind::AnswerOf, "9,0PM", "9,1PM"), false, kProblem,
     eWORKERSTATUS_NO_VALID_RESPONSE, 6,
     [](const MyDevice& d, Context&) {
         EXPECT_EQ(-1, d.m_aOutputChannel[0].m_nPulseMode);
         EXPECT_EQ(-1, d.m_aOutputChannel[1].m_nPulseMode) << "the stray line was stored";
     },
     {}},
    {"EndlessEcho",
     [](Context& c) {
         SimulatedClock::Fault echo = MakeFault(Kind::EchoForever, "0YB", "", 2);
         c.clock.AddFault(echo);
         c.clock.AddFault(MakeFault(Kind::NoAnswer, "0YB"));
     },
     false, kProblem, eWORKERSTATUS_NO_VALID_RESPONSE, 1, {}, {}, eOPERATION_READ, 15},
    // Short status lines for 8 s, as fast as the line takes them, in place
    // of an answer: the tries end at their windows' deadlines, each half
    // second of them shown once.
    {"FloodOfShortLines", Fault(Kind::Flood, "9,1PS", "PPS LOST\r", 8000), false, kProblem,
     eWORKERSTATUS_NO_VALID_RESPONSE, 16,
     [](const MyDevice& d, Context& c) {
         EXPECT_EQ(-1, d.m_aOutputChannel[1].m_nPulseTimeReference);
         int nShown = 0;
         for (const Report& r : c.events.Reports())
             nShown += r.message == "Reading... 31%";
         EXPECT_EQ(7, nShown);
     },
     {}, eOPERATION_READ, 7},
    {"LinesSplitAtTheirBlank",
     [](Context& c) {
         SplitAtBlank("VE", 5)(c);      // "FD:14" + " Aug 2013"
         SplitAtBlank("9,9FP", 4)(c);   // "FP:2" + " 1"
     },
     true, nullptr, 0, 37,
     ReadAllAnd([](const MyDevice& d, Context& c) { EXPECT_EQ(c.clock.GetIdentity().firmwareDate, d.m_strFirmwareVersion.ToStdString()); }),
     {}},
    {"EmptyFirmwareDate", Fault(Kind::ReplaceAnswer, "VE", "FD:"), true, nullptr, 0, 37,
     [](const MyDevice& d, Context&) { EXPECT_TRUE(d.m_strFirmwareVersion.empty()); }, {}},
    {"QuestionMarkForTheModel", Fault(Kind::ReplaceAnswer, "ZM", "?"), true, nullptr, 0, 37,
     ModelIs("7386"), {}},
    {"QuestionMarkForTheProcessor", Fault(Kind::ReplaceAnswer, "PT", "?"), true, nullptr, 0, 37,
     ProcessorIs("Philips"), {}},
    {"ProcessorAnswerEndingInTekmos",
     [](Context& c) {
         SimulatedClock::Identity id = c.clock.GetIdentity();
         id.processor = "Atmel";
         c.clock.SetIdentity(id);
         c.clock.AddFault(MakeFault(Kind::ReplaceAnswer, "PT", "CPU=Tekmos"));
     },
     true, nullptr, 0, 37, ProcessorIs("Tekmos"), {}},
    {"ProcessorAnswerEndingInLowerCaseTekmos", Fault(Kind::ReplaceAnswer, "PT", "CPU=tekmos"), false,
     "Unrecognized processor", eWORKERSTATUS_WRONG_DEVICE, 4,
     ProcessorIs(""), {}},
    {"OtherModel",
     [](Context& c) {
         SimulatedClock::Identity id = c.clock.GetIdentity();
         id.model = "7385";
         c.clock.SetIdentity(id);
     },
     false, "The connected device is not a model 7386", eWORKERSTATUS_WRONG_DEVICE, 3,
     ModelIs(""), {}},
    {"OutOfRangeValue", Fault(Kind::ReplaceAnswer, "9,1PM", "PMB:4"), false, kProblem,
     eWORKERSTATUS_NO_VALID_RESPONSE, 13,
     [](const MyDevice& d, Context&) { EXPECT_EQ(-1, d.m_aOutputChannel[1].m_nPulseMode); }, {}},
    {"HangUpInTheMiddleOfARead", Fault(Kind::HangUp, "9999999DA", "DA:65"), false, kProblem,
     eWORKERSTATUS_NO_VALID_RESPONSE, 28,
     [](const MyDevice& d, Context& c) {
         EXPECT_TRUE(c.clock.HungUp());
         EXPECT_EQ(-1, d.m_nCableDelay) << "half an answer was stored";
     },
     {}},
    {"HangUpDuringAWrite",
     [](Context& c) {
         c.clock.AddFault(MakeFault(Kind::HangUp, "3,0PT"));
         SimulatedClock* pClock = &c.clock;
         // The pause after that command lasts until the clock is gone, so
         // the next command meets a dead line.
         Sleeps::BlockAtPause(2, [pClock]() { return pClock->HungUp(); });
     },
     false, kProblem, eWORKERSTATUS_COMMAND_FAILED, 7, {}, {}, eOPERATION_WRITE},
    {"CancelDuringARead", Fault(Kind::NoAnswer, "9,1PS"), false, nullptr, 0, 16, {},
     [](Context& c, WorkerThread& thread) {
         ASSERT_TRUE(c.clock.WaitForCommands(16, std::chrono::seconds(20)));
         thread.Delete();
     }},
    {"CancelDuringAWrite", [](Context&) { Sleeps::BlockAtPause(10); }, false, nullptr, 0, 15, {},
     [](Context& c, WorkerThread& thread) {
         ASSERT_TRUE(Sleeps::WaitUntilBlocked(20000));
         const size_t nShown = c.events.Reports().size();
         thread.Delete();
         EXPECT_EQ(nShown, c.events.Reports().size()) << "a stop request is not reported";
     },
     eOPERATION_WRITE},
    {"PortThatDoesNotExist",
     [](Context& c) {
         ASSERT_TRUE(c.clock.CreateLink(c.linkPath));
         SerialPort::SetScanCandidates({c.linkPath});
         ASSERT_EQ(1, c.serial.ScanForAvailableSerialPorts(true));
         ASSERT_EQ(0, ::unlink(c.linkPath.c_str()));
     },
     false, "Failed to open serial port", eWORKERSTATUS_CANNOT_START, 0, {}, {}},
};

// The clock's own status text holds the parser's prefix headers (PP, PD,
// AL, IR, ...); it comes on a line of its own before the answer or in front
// of it on the answer's line. Each is read with the values it was seen with.
struct StatusText
{
    const char* name;
    const char* command;
    const char* text;
};
const StatusText kStatusTexts[] = {
    {"PpsLost", "9,0PS", "PPS LOST"},
    {"PpsOk", "9,0PM", "PPS OK"},
    {"ErrP", "9TA", "ERR P"},
    {"Pd", "9999999DA", "PD"},
    {"PromptAndLateEcho", "9,0PT", "> 9,0PM"},
    {"Alarm", "9TA", "ALARM"},
    {"Alm", "9,9,0IR", "ALM"},
    {"Pwr", "2,5,0,0,0YB", "PWR"},
    {"Irig", "0,1AL", "IRIG"},
};

// The answers as they were seen; the distinct settings already answer
// IRA:1 0 and ALB:366 H:23 M:59 S:59.99.
void AsStatusTextWasSeen(SimulatedClock::Settings& s)
{
    s.channel[0].pulseMode = 1;             // PMA:1
    s.channel[0].pulseType = 2;             // PTA:2
    s.channel[0].pulseTimeReference = 0;    // PSA:0
    s.eventTimeReference = 0;               // TA:0
    s.cableDelay = 123456;                  // DA:123456
    s.port[0].dataBits = 1;                 // UA:4 1 0 2
    s.port[0].stopBits = 0;
}

std::vector<FaultRow> StatusTextRows()
{
    std::vector<FaultRow> rows;
    for (const StatusText& status : kStatusTexts)
    {
        for (const bool ownLine : {true, false})
        {
            const std::string text = std::string(status.text) + (ownLine ? "\r" : " ");
            FaultRow row{std::string(status.name) + (ownLine ? "OnALineOfItsOwn" : "OnTheAnswersLine"),
                         WithSetting(AsStatusTextWasSeen, Fault(Kind::GarbageBefore, status.command, text)),
                         true, nullptr, 0, 37,
                         ReadAllAnd([text](const MyDevice&, Context& c) {
                             bool sent = false;
                             for (const std::string& answer : c.clock.Answers())
                                 sent = sent || answer.compare(0, text.size(), text) == 0;
                             EXPECT_TRUE(sent) << "the status text never came";
                         }),
                         {}};
            rows.push_back(row);
        }
    }
    return rows;
}

// The same status text while establishing: it is dropped like any line
// that is not the answer, also in a fall-back's form or in a burst within
// the answer window, and the answer after it is taken. Some rows answer
// 50 ms or 0.3 s after the text.
const char* const kThreeStatusLines = "PPS LOST\rALARM\rGPS UNLOCKED";
const char* const kFiveStatusLines = "PPS LOST\rALARM\rGPS UNLOCKED\rPPS OK\rGPS: NO FIX";
struct EstablishText
{
    const char* name;
    const char* command;
    const char* text;
    int answerAfterMs;
};
const EstablishText kEstablishTexts[] = {
    {"PpsLostBeforeTheModel", "ZM", "PPS LOST", 0},
    {"PpsLostBeforeTheModelAnsweredLater", "ZM", "PPS LOST", 300},
    {"AlarmBeforeTheModel", "ZM", "ALARM", 0},
    {"NoFixBeforeTheModel", "ZM", "GPS: NO FIX", 0},
    {"NoFixBeforeTheModelAnsweredLater", "ZM", "GPS: NO FIX", 300},
    {"PpsLostBeforeTheProcessor", "PT", "PPS LOST", 0},
    {"AlarmBeforeTheProcessor", "PT", "ALARM", 0},
    {"AlarmBeforeTheProcessorAnsweredLater", "PT", "ALARM", 300},
    // The answer, not a status line in a fall-back's form, is what the
    // upload trusts.
    {"QuestionMarkStatusBeforeTheProcessor", "PT", "SYNC?", 0},
    {"QuestionMarkStatusBeforeTheProcessorAnsweredLater", "PT", "SYNC?", 50},
    {"TekmosStatusBeforeTheProcessor", "PT", "ROM Tekmos", 0},
    {"ThreeStatusLinesBeforeTheModel", "ZM", kThreeStatusLines, 0},
    {"FiveStatusLinesBeforeTheProcessor", "PT", kFiveStatusLines, 0},
    // The fixture's clock is wired at its COM 2, so it answers SP:B.
    {"FiveStatusLinesBeforeTheConnectedPort", "0YB", kFiveStatusLines, 0},
    {"ThreeEmptyLinesBeforeTheModel", "ZM", "\r\r", 0},
};

std::function<void(Context&)> TextBefore(const std::string& command, const std::string& text, int afterMs = 0)
{
    return [=](Context& c) {
        c.clock.AddFault(MakeFault(Kind::GarbageBefore, command, text + "\r", afterMs));
    };
}

// The text came, and so did the answer after it.
std::function<void(const MyDevice&, Context&)> TextWasSent(const std::string& text)
{
    return [=](const MyDevice&, Context& c) {
        bool sent = false;
        for (const std::string& answer : c.clock.Answers())
            sent = sent || answer.compare(0, text.size() + 1, text + "\r") == 0;
        EXPECT_TRUE(sent) << "the status text never came";
    };
}

// The reports of the establish run before its error: one for each send and
// for each receive slice. An answer in the first slice of the model query
// gives 2 + 1 + 2, of the processor query 2 + 1 + 2 + 2; a line that is no
// answer leaves the model query's window to run on to its end, so it and
// two silent windows give 2 + 1 + 1 + 3 x 2.
std::function<void(const MyDevice&, Context&)> EstablishReports(size_t expected)
{
    return [=](const MyDevice&, Context& c) {
        size_t shown = 0;
        for (const Report& r : c.events.Reports())
            if (r.message == "Establishing Communications..." && r.status == eWORKERSTATUS_STEP)
                ++shown;
        EXPECT_EQ(expected, shown);
    };
}

std::vector<FaultRow> EstablishRows()
{
    std::vector<FaultRow> rows;
    for (const EstablishText& status : kEstablishTexts)
        rows.push_back(FaultRow{status.name, TextBefore(status.command, status.text, status.answerAfterMs), true,
                                nullptr, 0, 37, ReadAllAnd(TextWasSent(status.text)), {}});

    const char* const kOtherModel = "The connected device is not a model 7386";
    const char* const kOtherProcessor = "Unrecognized processor";
    // A device that names another model or processor is told so at once;
    // one that says something else is told so once the tries are used up.
    rows.push_back({"AnotherModelNamed", Fault(Kind::ReplaceAnswer, "ZM", "Model:7300"), false, kOtherModel,
                    eWORKERSTATUS_WRONG_DEVICE, 3, EstablishReports(5), {}});
    rows.push_back({"AnotherModelNamedAfterStatusText",
                    [](Context& c) {
                        TextBefore("ZM", "PPS LOST")(c);
                        Fault(Kind::ReplaceAnswer, "ZM", "Model:7300")(c);
                    },
                    false, kOtherModel, eWORKERSTATUS_WRONG_DEVICE, 3, ModelIs(""), {}});
    rows.push_back({"TextForTheModel", Fault(Kind::ReplaceAnswer, "ZM", "HELLO"), false, kOtherModel,
                    eWORKERSTATUS_WRONG_DEVICE, 3,
                    [](const MyDevice& d, Context& c) {
                        EXPECT_TRUE(d.m_strModel.empty());
                        EstablishReports(10)(d, c);
                    },
                    {}});
    rows.push_back({"AnotherProcessorNamed", Fault(Kind::ReplaceAnswer, "PT", "PROC:Z80"), false, kOtherProcessor,
                    eWORKERSTATUS_WRONG_DEVICE, 4,
                    [](const MyDevice& d, Context& c) {
                        EXPECT_TRUE(d.m_strProcessor.empty());
                        EstablishReports(7)(d, c);
                    },
                    {}});
    rows.push_back({"TextForTheProcessor", Fault(Kind::ReplaceAnswer, "PT", "HELLO"), false, kOtherProcessor,
                    eWORKERSTATUS_WRONG_DEVICE, 4, ProcessorIs(""), {}});
    // The fall-backs' own forms after status text.
    rows.push_back({"PpsLostBeforeAQuestionMarkForTheModel",
                    [](Context& c) {
                        TextBefore("ZM", "PPS LOST")(c);
                        Fault(Kind::ReplaceAnswer, "ZM", "?")(c);
                    },
                    true, nullptr, 0, 37, ModelIs("7386"), {}});
    rows.push_back({"AlarmBeforeAQuestionMarkForTheProcessor",
                    [](Context& c) {
                        TextBefore("PT", "ALARM")(c);
                        Fault(Kind::ReplaceAnswer, "PT", "?")(c);
                    },
                    true, nullptr, 0, 37,
                    ProcessorIs("Philips"), {}});
    rows.push_back({"PpsLostBeforeAProcessorAnswerEndingInTekmos",
                    [](Context& c) {
                        TextBefore("PT", "PPS LOST", 300)(c);
                        Fault(Kind::ReplaceAnswer, "PT", "CPU=Tekmos")(c);
                    },
                    true, nullptr, 0, 37,
                    ProcessorIs("Tekmos"), {}});

    // A status line in a fall-back's form before another model's answer.
    for (const int afterMs : {0, 50})
        rows.push_back({afterMs ? "QuestionMarkStatusBeforeAnotherModelAnsweredLater"
                                : "QuestionMarkStatusBeforeAnotherModel",
                        [afterMs](Context& c) {
                            SimulatedClock::Identity id = c.clock.GetIdentity();
                            id.model = "7300";
                            c.clock.SetIdentity(id);
                            TextBefore("ZM", "LOCK?", afterMs)(c);
                        },
                        false, kOtherModel, eWORKERSTATUS_WRONG_DEVICE, 3,
                        ModelIs(""), {}});

    // A burst within a read's answer window, before its answer "TA:0".
    rows.push_back({"ThreeStatusLinesBeforeAReadAnswer",
                    WithSetting([](SimulatedClock::Settings& s) { s.eventTimeReference = 0; },
                                TextBefore("9TA", kThreeStatusLines)),
                    true, nullptr, 0, 37, ReadAllAnd(TextWasSent(kThreeStatusLines)), {}});

    // The first form decides: a later one in the wait changes nothing.
    rows.push_back({"QuestionMarkThenATextEndingInTekmosForTheProcessor",
                    [](Context& c) {
                        TextBefore("PT", "?")(c);
                        Fault(Kind::ReplaceAnswer, "PT", "CPU=Tekmos")(c);
                    },
                    true, nullptr, 0, 37, ProcessorIs("Philips"), {}});

    // Another setting's well-formed answer in place of the model's or the
    // processor's names no other device: the tries run out as for silence.
    rows.push_back({"AnotherSettingsAnswerForTheModel", Fault(Kind::AnswerOf, "ZM", "9TA"), false, kProblem,
                    eWORKERSTATUS_NO_VALID_RESPONSE, 3, ModelIs(""), {}});
    rows.push_back({"AnotherSettingsAnswerForTheProcessor", Fault(Kind::AnswerOf, "PT", "9,0PM"), false, kProblem,
                    eWORKERSTATUS_NO_VALID_RESPONSE, 4, ProcessorIs(""), {}});

    // The clock the fall-backs are for still gets them.
    rows.push_back({"QueryEchoedWithAQuestionMarkForTheModel", Fault(Kind::ReplaceAnswer, "ZM", "ZM?"), true,
                    nullptr, 0, 37, ModelIs("7386"), {}});
    rows.push_back({"ProcessorTekmosForTheProcessor", Fault(Kind::ReplaceAnswer, "PT", "Processor Tekmos"), true,
                    nullptr, 0, 37, ProcessorIs("Tekmos"), {}});
    return rows;
}

void PrintTo(const FaultRow& row, std::ostream* os)
{
    *os << row.name;
}

// The clock wired at its COM 2 holds DistinctSettings(); the model is reset.
class DistinctClockTest : public OperationsTest
{
protected:
    void SetUp() override
    {
        OperationsTest::SetUp();
        SimulatedClock::Identity id;
        id.connectedPort = 1;
        m_clock.SetIdentity(id);
        m_clock.SetSettings(DistinctSettings());
        m_device.ResetSettings();
    }
};

class OperationsFaults : public DistinctClockTest, public ::testing::WithParamInterface<FaultRow>
{
protected:
    void SetUp() override
    {
        DistinctClockTest::SetUp();
        if (GetParam().operation == eOPERATION_WRITE)
            SetModelFromClock(m_device, DistinctSettings());
    }
};

TEST_P(OperationsFaults, EndsAsTheRowSays)
{
    const FaultRow& row = GetParam();
    Context context{m_clock, m_interface, m_events,
                    ::testing::TempDir() + "ops-ttyUSB-" + std::to_string(::getpid()) + "-" + row.name};
    if (row.arrange)
        row.arrange(context);
    if (::testing::Test::HasFatalFailure())
        return;

    std::function<void(WorkerThread&)> whileRunning;
    if (row.whileRunning)
        whileRunning = [&](WorkerThread& thread) { row.whileRunning(context, thread); };
    const auto start = std::chrono::steady_clock::now();
    const bool bResult = RunCommand(row.operation, whileRunning);
    if (row.endsWithinSeconds > 0)
    {
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(row.endsWithinSeconds));
    }

    EXPECT_EQ(row.succeeds, bResult);
    const std::vector<Report> reports = m_events.Reports();
    const std::vector<Report> errors = m_events.Errors();
    bool bCompleted = false;
    for (const Report& r : reports)
        bCompleted = bCompleted || r.percentage == 100;
    EXPECT_EQ(row.succeeds, bCompleted) << "completion report";

    if (row.message)
    {
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ(row.message, errors[0].message);
        EXPECT_EQ(-1, errors[0].percentage);
        EXPECT_EQ(row.status, errors[0].status);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(row.message, reports.back().message) << "the error is the last report";
    }
    else
    {
        EXPECT_TRUE(errors.empty()) << errors.front().message;
    }

    // What the worker wrote before it ended may still be on its way.
    const Commands log = row.commands > 0 ? LogOf(row.commands) : m_clock.Log();
    const std::vector<std::string> expected = ExpectedTraffic(row.operation);
    ASSERT_LE(row.commands, expected.size());
    EXPECT_EQ(std::vector<std::string>(expected.begin(), expected.begin() + row.commands), log);
    if (row.check)
        row.check(m_device, context);
    ExpectPortReleased();
}

std::string RowName(const ::testing::TestParamInfo<FaultRow>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, OperationsFaults, ::testing::ValuesIn(kRows), RowName);
INSTANTIATE_TEST_SUITE_P(StatusText, OperationsFaults, ::testing::ValuesIn(StatusTextRows()), RowName);
INSTANTIATE_TEST_SUITE_P(EstablishStatusText, OperationsFaults, ::testing::ValuesIn(EstablishRows()), RowName);

// A device that sends bytes without a carriage return for 8 s, as fast as
// the pseudo-terminal takes them, in place of a read's answer: the line is
// noise, the read's tries end at their deadlines, and what the program
// keeps of it stays small.
TEST_F(DistinctClockTest, ALineThatNeverEndsIsDroppedAndTheReadEndsAtItsDeadlines)
{
    SimulatedClock::Fault flood = MakeFault(Kind::Flood, "9,1PS", "#", 8000);
    m_clock.AddFault(flood);
    const long peakKb = ProcessStatusField("VmHWM");
    ASSERT_GT(peakKb, 0);

    const auto start = std::chrono::steady_clock::now();
    const bool bResult = RunCommand(eOPERATION_READ);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    // Three tries of one second each; the flood lasts eight.
    EXPECT_LT(elapsed, std::chrono::seconds(7))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
    const long growthKb = ProcessStatusField("VmHWM") - peakKb;
    std::printf("peak resident size grew by %ld kB in %lld ms\n", growthKb,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
    EXPECT_LT(growthKb, 8 * 1024) << "the peak resident size grew by " << growthKb << " kB";
    EXPECT_FALSE(bResult);
    const std::vector<Report> errors = m_events.Errors();
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(kProblem, errors[0].message);
    EXPECT_EQ(eWORKERSTATUS_NO_VALID_RESPONSE, errors[0].status);
    EXPECT_EQ(-1, m_device.m_aOutputChannel[1].m_nPulseTimeReference);
    const Commands expected = ExpectedTraffic(eOPERATION_READ);
    EXPECT_EQ(Commands(expected.begin(), expected.begin() + 16), LogOf(16));
    ExpectPortReleased();
}

// A clock that knows neither the model nor the processor query answers "?"
// to both: it pays the fall-backs' short wait, never the answer window.
TEST_F(DistinctClockTest, FallBacksToBothQueriesCostOnlyTheirShortWait)
{
    auto TimedRead = [&]() {
        m_device.ResetSettings();
        m_clock.ClearLog();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(RunCommand(eOPERATION_READ));
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    };
    const auto clean = TimedRead();
    m_clock.AddFault(MakeFault(Kind::ReplaceAnswer, "ZM", "?"));
    m_clock.AddFault(MakeFault(Kind::ReplaceAnswer, "PT", "?"));
    const auto fallBacks = TimedRead();
    EXPECT_EQ("7386", m_device.m_strModel);
    EXPECT_EQ("Philips", m_device.m_strProcessor);
    std::printf("clean read %lld ms, with both fall-backs %lld ms\n", static_cast<long long>(clean.count()),
                static_cast<long long>(fallBacks.count()));
    // Waiting out an answer window for each would cost two seconds; the
    // short wait's own figure is the operations benchmark's.
    EXPECT_LT(fallBacks - clean, std::chrono::milliseconds(1000));
    EXPECT_TRUE(m_events.Errors().empty());
}
}
