// The firmware upload against the simulated clock's loader on a pty. The
// prescribed waits run on virtual time (recorded, not slept) except in the
// one end-to-end run with real timing.

#include "Device.h"
#include "FirmwareTestSupport.h"
#include "OperationsHarness.h"
#include "LoaderConfig.h"
#include "SerialPort.h"
#include "SimulatedClock.h"
#include "TimeSeam.h"
#include "serial_interface.h"

#include <wx/config.h>
#include <wx/event.h>
#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using FwTest::HexImage;
using FwTest::MakeImage;

namespace
{
// Cases are named by their name field.
struct ParamName
{
    // gtest appends the returned name to the test name, so each case's name field must be made
    // only of letters, digits and underscores, as all of them here are.
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const
    {
        return info.param.name;
    }
};

// Registered at static initialisation through AddGlobalTestEnvironment, which takes ownership. It
// brackets the whole run with wxInitialize and wxUninitialize, so the wx threads, events and
// streams below have a live library.
class WxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};

::testing::Environment* const g_pWxEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// The three fields a thread event carries: string, int and extra long. Equality over all three,
// with the printer below, lets EXPECT_EQ compare whole reports and show them readably.
struct Report
{
    std::string message;
    int percent;
    long status;
    bool operator==(const Report& o) const
    {
        return message == o.message && percent == o.percent && status == o.status;
    }
};

std::ostream& operator<<(std::ostream& os, const Report& r)
{
    return os << "{\"" << r.message << "\", " << r.percent << ", " << r.status << "}";
}

// Stands in for the main window: keeps every queued copy.
class EventLog : public wxEvtHandler
{
public:
    // The worker thread calls this, so the copy is taken under the mutex. A queued event belongs
    // to the handler, which is why it is deleted after copying. Any other event type is recorded
    // as a test failure rather than ignored.
    void QueueEvent(wxEvent* event) override
    {
        if (wxThreadEvent* pThreadEvent = dynamic_cast<wxThreadEvent*>(event))
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_reports.push_back(Report{pThreadEvent->GetString().ToStdString(), pThreadEvent->GetInt(),
                                       pThreadEvent->GetExtraLong()});
        }
        else
        {
            ADD_FAILURE() << "an event that is not a thread event was queued";
        }
        delete event;
    }

    // Returns a copy under the lock, so a test can read while the worker may still be queuing.
    std::vector<Report> Reports() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Report> m_reports;
};

// The worker thread; stopWhen, if given, stands for the user's stop request.
class UploadThread : public wxThread
{
public:
    // Joinable, so RunWorker can Wait for the thread and then read Result from the object on its
    // own stack.
    UploadThread(std::function<bool(wxThread*)> body, std::function<bool()> stopWhen)
        : wxThread(wxTHREAD_JOINABLE), m_body(std::move(body)), m_stopWhen(std::move(stopWhen))
    {
    }
    // The worker polls TestDestroy. Checking stopWhen first lets a test stop the run at an exact
    // point, such as a record count, without calling Delete.
    bool TestDestroy() override { return (m_stopWhen && m_stopWhen()) || wxThread::TestDestroy(); }
    bool Result() const { return m_bResult; }

protected:
    // The body's result is stored atomically, because it is written on the worker thread and read
    // by the test thread after Wait.
    ExitCode Entry() override
    {
        m_bResult = m_body(this);
        return nullptr;
    }

private:
    std::function<bool(wxThread*)> m_body;
    std::function<bool()> m_stopWhen;
    std::atomic<bool> m_bResult{false};
};

// Shared between the worker, which appends through RecordSleep, and the test thread, which clears
// and reads the list, so both sides take g_sleepMutex.
std::mutex g_sleepMutex;
std::vector<unsigned long> g_sleeps;

void RecordSleep(unsigned long milliseconds)
{
    std::lock_guard<std::mutex> lock(g_sleepMutex);
    g_sleeps.push_back(milliseconds);
}

// Only waits of 100 ms or more are kept, so any shorter waits the worker records do not enter the
// lists the tests compare.
std::vector<unsigned long> LongSleeps()
{
    std::lock_guard<std::mutex> lock(g_sleepMutex);
    std::vector<unsigned long> sleeps;
    for (unsigned long ms : g_sleeps)
        if (ms >= 100)
            sleeps.push_back(ms);
    return sleeps;
}

// The clock's view of a record, built here from the loader's rules.
std::string Record(char letter, int address = -1, const std::vector<std::uint8_t>* pData = nullptr)
{
    // Holds a "%04X" of any int, plus the terminator.
    char text[12];
    std::string record = std::string(":") + letter;
    // Unlike an Intel HEX record, the sum has no count byte. It covers the letter, the two address
    // bytes and the sixteen data bytes. For ":s8D", 's' is 0x73 and 0x100 - 0x73 = 0x8D.
    unsigned sum = static_cast<unsigned char>(letter);
    if (address >= 0)
    {
        std::snprintf(text, sizeof text, "%04X", address);
        record += text;
        sum += (address >> 8) + (address & 0xFF);
        // Always takes sixteen bytes, so pData must be non-null and address + 16 must stay within
        // the data whenever an address is given.
        for (int i = 0; i < 16; ++i)
        {
            const std::uint8_t b = (*pData)[address + i];
            std::snprintf(text, sizeof text, "%02X", b);
            record += text;
            sum += b;
        }
    }
    // The final mask turns a complement of 0x100 into "00" when the sum is a multiple of 256.
    std::snprintf(text, sizeof text, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return record + text;
}

// Every record of a whole upload, as the clock logs them.
std::vector<std::string> ExpectedLog(const std::string& loadMode, bool newLoader, const std::vector<std::uint8_t>& data,
                                     int length)
{
    // Order: load-mode command, fast-mode record (new loader only), bank-0 erase, 512 records for
    // 0x0000-0x1FFF, bank switch, banks erase, records from 0x2000 up to length, and a closing
    // ":q8F". For a length of 8192 the second loop adds nothing, but the erase and closing switch
    // still appear. The entries have no carriage return.
    std::vector<std::string> log{loadMode};
    if (newLoader)
        log.push_back(":s8D");
    log.push_back(":e9B");
    for (int a = 0; a < 0x2000; a += 16)
        log.push_back(Record('p', a, &data));
    log.push_back(":q8F");
    log.push_back(":e9B");
    for (int a = 0x2000; a < length; a += 16)
        log.push_back(Record('p', a, &data));
    log.push_back(":q8F");
    return log;
}

// compare limits its length to the message, so a message shorter than the prefix simply does not
// match.
std::vector<Report> WithPrefix(const std::vector<Report>& reports, const std::string& prefix)
{
    std::vector<Report> found;
    for (const Report& r : reports)
        if (r.message.compare(0, prefix.size(), prefix) == 0)
            found.push_back(r);
    return found;
}

// Drops only consecutive repeats: {0, 0, 1, 1, 0} becomes {0, 1, 0}. This keeps the order in which
// the percentages appeared.
std::vector<int> DistinctPercents(const std::vector<Report>& reports)
{
    std::vector<int> percents;
    for (const Report& r : reports)
        if (percents.empty() || percents.back() != r.percent)
            percents.push_back(r.percent);
    return percents;
}

// Both ends are inclusive: Range(0, 99) has 100 values.
std::vector<int> Range(int from, int to)
{
    std::vector<int> values;
    for (int v = from; v <= to; ++v)
        values.push_back(v);
    return values;
}

// Matched whole, the newline included, against the step reports.
const char kBank0Erase[] = "Erasing Flash Bank 0\nNote: This can take up to 20 seconds";
const char kBanksErase[] = "Erasing Flash Banks 1-4\nNote: This can take up to 1 minute";
using OpsTest::kProblem;

class FirmwareUploadTest : public ::testing::Test
{
protected:
    // The clock starts before the scan, so its pty slave exists, and the scan is limited to that
    // one path, so exactly one port is found. The sleep list is cleared before the recorder is
    // installed, so no wait from an earlier test remains. Model 7386 matches MakeImage's default
    // version block.
    void SetUp() override
    {
        ASSERT_TRUE(m_clock.Start()) << "simulated clock did not start";
        SerialPort::SetScanCandidates({m_clock.SlavePath()});
        ASSERT_EQ(1, m_interface.ScanForAvailableSerialPorts(true));
        {
            std::lock_guard<std::mutex> lock(g_sleepMutex);
            g_sleeps.clear();
        }
        TimeSeam::SetSleepFunction(&RecordSleep);
        m_device.SetModel("7386");
    }

    // Puts the default sleep back (nullptr, as the end-to-end run uses for real waits) and the
    // default scan candidates back, before the clock goes.
    void TearDown() override
    {
        TimeSeam::SetSleepFunction(nullptr);
        SerialPort::ResetScanCandidates();
        m_clock.Stop();
    }

    // Sets what m_device holds about the clock. The simulated loader's age is set separately by
    // SetLoaderAge, and the tests keep the firmware date and the age in step.
    void SetClock(const std::string& processor, const std::string& firmwareDate)
    {
        ASSERT_TRUE(m_device.SetProcessor(processor));
        m_device.SetFirmwareVersion(firmwareDate);
    }

    // Sent as 16-byte records through a memory stream. Callers pass the processor name in lower
    // case as the word, and a refusal prints the reader's error text.
    void LoadImage(const HexImage& image, const std::string& word)
    {
        const std::string text = image.ToHex();
        wxMemoryInputStream stream(text.data(), text.size());
        wxString error;
        ASSERT_TRUE(m_device.LoadFirmwareImage(&stream, word, error)) << error;
    }

    // Reads the whole loader configuration and changes only the age, so its other settings, such
    // as erase times, stay as they are.
    void SetLoaderAge(bool newLoader)
    {
        SimulatedClock::LoaderConfig config = m_clock.GetLoaderConfig();
        config.age = newLoader ? SimulatedClock::LoaderAge::New : SimulatedClock::LoaderAge::Old;
        m_clock.SetLoaderConfig(config);
    }

    // Runs the upload alone, without establishing, so it relies on the processor and firmware date
    // that SetClock put into m_device.
    bool Upload(std::function<bool()> stopWhen = {})
    {
        return RunWorker(
            [this](wxThreadEvent& event, wxThread* pThread) {
                return m_device.UploadWorker(&m_interface, &event, &m_events, pThread);
            },
            std::move(stopWhen));
    }

    // As the worker thread runs an upload: establishing, then the upload.
    bool EstablishAndUpload()
    {
        // The && skips the upload when establishing fails. Both steps share the one event and
        // thread.
        return RunWorker([this](wxThreadEvent& event, wxThread* pThread) {
            return m_device.GeneralWorker(&m_interface, eOPERATION_ESTABLISH, &event, &m_events, pThread, true) &&
                   m_device.UploadWorker(&m_interface, &event, &m_events, pThread);
        });
    }

    // Runs body in a worker thread with the one event it shares.
    bool RunWorker(const std::function<bool(wxThreadEvent&, wxThread*)>& body, std::function<bool()> stopWhen = {})
    {
        // Starts with an empty string and -1 in both numbers, so fields the worker never sets stay
        // recognisable. The event lives on this stack and is captured by reference, which holds
        // only because Wait returns before this function does.
        wxThreadEvent event(wxEVT_THREAD, wxID_ANY);
        event.SetString(wxString());
        event.SetInt(-1);
        event.SetExtraLong(-1);
        UploadThread thread([&](wxThread* pThread) { return body(event, pThread); }, std::move(stopWhen));
        // EXPECT rather than ASSERT, because ASSERT macros cannot be used in a function that
        // returns bool.
        EXPECT_EQ(wxTHREAD_NO_ERROR, thread.Create());
        EXPECT_EQ(wxTHREAD_NO_ERROR, thread.Run());
        thread.Wait();
        return thread.Result();
    }

    // The port is closed again and its stored rate is the user's.
    void ExpectPortReleased()
    {
        // Reopening proves the worker's handle is gone, since a port held open elsewhere refuses a
        // second Open (see PortThatCannotBeOpened). Closing it again leaves the next case a closed
        // port.
        EXPECT_FALSE(m_interface.IsOpen());
        EXPECT_EQ(eBAUDRATE_9600, m_interface.GetBaudRateEnum(-1));
        EXPECT_TRUE(m_interface.Open());
        m_interface.Close();
    }

    // The last record draws no answer, so the clock may still be reading it
    // when the upload returns.
    void WaitUntilFinished()
    {
        // Polls every 2 ms for up to 10 s. On a timeout the EXPECT records a failure but the test
        // goes on to its checks.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_clock.Loader().finished && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(m_clock.Loader().finished) << "the clock did not see the last record";
    }

    Report LastReport() const
    {
        const std::vector<Report> reports = m_events.Reports();
        // The "(none)" placeholder makes a comparison fail visibly when nothing was queued,
        // instead of reading past an empty vector.
        return reports.empty() ? Report{"(none)", 0, 0} : reports.back();
    }

    SimulatedClock m_clock;
    SerialPortInterface m_interface;
    MyDevice m_device;
    EventLog m_events;
};

// lastAddress is the highest byte MakeImage writes. length is what GetImageLength(0) must report
// for that image: the cases expect 0x1FFF to give 8192, 0x2000 to give 8320, and 0xFFFF to give
// 65536.
struct UploadCase
{
    const char* name;
    bool newLoader;
    int lastAddress;
    const char* processor;
    int length;
};

// Prints just the name, so gtest does not dump the struct's bytes in failure messages.
void PrintTo(const UploadCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirmwareUploadRun : public FirmwareUploadTest, public ::testing::WithParamInterface<UploadCase>
{
};

TEST_P(FirmwareUploadRun, WritesTheWholeImage)
{
    const UploadCase& c = GetParam();
    const bool atmel = std::string(c.processor) == "Atmel";
    // The firmware date alone selects the loader age here: 30 Jul 2013 for the new loader, 29 Jul
    // 2013 for the old.
    SetClock(c.processor, c.newLoader ? "30 Jul 2013" : "29 Jul 2013");
    SetLoaderAge(c.newLoader);
    const HexImage image = MakeImage(c.lastAddress, c.processor);
    LoadImage(image, wxString(c.processor).Lower().ToStdString());
    // The image length decides how many bank records ExpectedLog builds, so it is asserted before
    // anything is sent.
    ASSERT_EQ(c.length, m_device.GetImageLength(0));

    ASSERT_TRUE(Upload());
    WaitUntilFinished();

    const std::string loadMode = LoaderConfig().GetLoadModeCommand(atmel, c.newLoader).ToStdString();
    const std::vector<std::string> log = m_clock.Log();
    const std::vector<std::string> expected = ExpectedLog(loadMode, c.newLoader, image.Bytes(), c.length);
    // The size is checked first, so a missing or extra record fails at once. Then the loop stops
    // at the first differing record and names its index.
    ASSERT_EQ(expected.size(), log.size());
    for (std::size_t i = 0; i < log.size(); ++i)
        ASSERT_EQ(expected[i], log[i]) << "record " << i;
    const SimulatedClock::LoaderStatus loader = m_clock.Loader();
    EXPECT_EQ(c.newLoader, loader.newLoader);
    // gtest streams the message only when the check fails, so front() is reached only when
    // refusals is not empty.
    EXPECT_TRUE(loader.refusals.empty()) << loader.refusals.front();
    EXPECT_EQ(0, loader.wrongRateRecords);
    EXPECT_EQ(image.Bytes(), m_clock.UploadedImage());

    const std::vector<Report> reports = m_events.Reports();
    std::vector<Report> steps;
    // A step may be queued more than once in a row, so only changes are kept. The percent on the
    // later steps is expected to carry bank 0's final 99.
    for (const Report& r : reports)
        if (r.status == eWORKERSTATUS_STEP && (steps.empty() || !(steps.back() == r)))
            steps.push_back(r);
    std::vector<Report> expectedSteps{{"Setting device to Load Mode", 0, 0}};
    if (c.newLoader)
        expectedSteps.push_back({"Switching to Fast Mode", 0, 0});
    expectedSteps.push_back({kBank0Erase, 0, 0});
    expectedSteps.push_back({"Switching to Banks 1-4", 99, 0});
    expectedSteps.push_back({kBanksErase, 99, 0});
    EXPECT_EQ(expectedSteps, steps);

    // Bank 0: 0% for the first six records, 1% from the seventh, 99% at the last.
    const std::vector<Report> bank0 = WithPrefix(reports, "Programming Bank 0... ");
    // Bank 0 is always 512 records (0x2000 / 16). An equal number of progress reports per record
    // makes the count a multiple of 512, and the quotient is the reports per record. 6 * perRecord
    // - 1 is then the last report of record index 5.
    ASSERT_EQ(0u, bank0.size() % 512);
    const std::size_t perRecord = bank0.size() / 512;
    ASSERT_GT(perRecord, 0u);
    EXPECT_EQ(Range(0, 99), DistinctPercents(bank0));
    EXPECT_EQ("Programming Bank 0... 0%", bank0[6 * perRecord - 1].message);
    EXPECT_EQ("Programming Bank 0... 1%", bank0[6 * perRecord].message);
    for (const Report& r : bank0)
        ASSERT_EQ(eWORKERSTATUS_PROGRESS, r.status);

    const std::vector<Report> banks = WithPrefix(reports, "Programming Banks 1-4... ");
    // For 8320 this gives (8320 - 8192) / 16 = 8 records; for 65536 it gives 3584.
    const int bankRecords = (c.length - 0x2000) / 16;
    // The last record's send shows the last percentage once more.
    EXPECT_EQ(bankRecords, int(banks.size() / perRecord));
    // The values match index * 100 / 8 rounded down: record 3 gives 300 / 8 = 37.
    if (c.length == 8320)
    {
        EXPECT_EQ((std::vector<int>{0, 12, 25, 37, 50, 62, 75, 87}), DistinctPercents(banks));
    }
    // With 3584 records, index 35 gives 3500 / 3584, which is 0%, and index 36 gives 3600 / 3584,
    // which is 1%. Bank 0 follows the same rule with 512 records: 500 / 512 and 600 / 512.
    if (c.length == 65536)
    {
        EXPECT_EQ(Range(0, 99), DistinctPercents(banks));
        EXPECT_EQ("Programming Banks 1-4... 0%", banks[36 * perRecord - 1].message);
        EXPECT_EQ("Programming Banks 1-4... 1%", banks[36 * perRecord].message);
    }

    // 100 may appear only in the final report, which also carries status 1.
    EXPECT_EQ((Report{"Successfully uploaded firmware image", 100, 1}), reports.back());
    for (std::size_t i = 0; i + 1 < reports.size(); ++i)
        ASSERT_NE(100, reports[i].percent) << "completion before the end";

    // The pause before load mode, and the two around the rate switch.
    EXPECT_EQ(c.newLoader ? (std::vector<unsigned long>{1000, 125, 125}) : std::vector<unsigned long>{1000},
              LongSleeps());
    ExpectPortReleased();
}

// The old loader is run with each of the three processors. The 0x2000 cases show that one byte
// past bank 0 brings in a full run of eight bank records.
INSTANTIATE_TEST_SUITE_P(Firmware, FirmwareUploadRun,
                         ::testing::Values(UploadCase{"OldLoader8192", false, 0x1FFF, "Philips", 8192},
                                           UploadCase{"OldLoader8320", false, 0x2000, "Atmel", 8320},
                                           UploadCase{"OldLoader65536", false, 0xFFFF, "Tekmos", 65536},
                                           UploadCase{"NewLoader8192", true, 0x1FFF, "Atmel", 8192},
                                           UploadCase{"NewLoader8320", true, 0x2000, "Atmel", 8320},
                                           UploadCase{"NewLoader65536", true, 0xFFFF, "Atmel", 65536}),
    ParamName());

// loaderFaults act on loader records, picked by letter and index. faults act on answers to
// commands, picked by mnemonic; "ZU" ends the load-mode command.
struct FailureCase
{
    const char* name;
    bool newLoader;
    std::vector<SimulatedClock::LoaderFault> loaderFaults;
    std::vector<SimulatedClock::Fault> faults;
    // Records the clock sees, the load-mode command included; nothing follows.
    std::size_t records;
    Report failure;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirmwareUploadFailure : public FirmwareUploadTest, public ::testing::WithParamInterface<FailureCase>
{
};

// index counts the records of that letter from zero across the whole upload. Index 100 of 'p' is
// the 101st program record, and 512 + 5 is the sixth record after bank 0.
SimulatedClock::LoaderFault WrongCode(char letter, int index, const char* code)
{
    SimulatedClock::LoaderFault f;
    f.kind = SimulatedClock::LoaderFaultKind::WrongCode;
    f.letter = letter;
    f.index = index;
    f.code = code;
    return f;
}

// The cases pair this with 1600 ms, which must be longer than the worker waits for that answer, so
// the record counts as unanswered.
SimulatedClock::LoaderFault Late(char letter, int index, int delayMs)
{
    SimulatedClock::LoaderFault f;
    f.kind = SimulatedClock::LoaderFaultKind::LateAnswer;
    f.letter = letter;
    f.index = index;
    f.delayMs = delayMs;
    return f;
}

SimulatedClock::Fault Replace(const char* mnemonic, const char* text)
{
    SimulatedClock::Fault f;
    f.kind = SimulatedClock::FaultKind::ReplaceAnswer;
    f.mnemonic = mnemonic;
    f.text = text;
    return f;
}

TEST_P(FirmwareUploadFailure, StopsAtTheFailingRecord)
{
    const FailureCase& c = GetParam();
    // MakeImage(0x20FF) gives a length of 0x2100, sixteen bank records. The dates pick the loader
    // age: 14 Aug 2013 for the new loader, 15 Mar 2012 for the old.
    SetClock("Atmel", c.newLoader ? "14 Aug 2013" : "15 Mar 2012");
    SetLoaderAge(c.newLoader);
    const HexImage image = MakeImage(0x20FF, "Atmel");
    LoadImage(image, "atmel");
    for (const SimulatedClock::LoaderFault& f : c.loaderFaults)
        m_clock.AddLoaderFault(f);
    for (const SimulatedClock::Fault& f : c.faults)
        m_clock.AddFault(f);

    EXPECT_FALSE(Upload());

    EXPECT_EQ(c.failure, LastReport());
    for (const Report& r : m_events.Reports())
        ASSERT_NE(100, r.percent) << "completion reported";
    // Nothing more may reach the clock, also once a late answer has come.
    EXPECT_FALSE(m_clock.WaitForCommands(c.records + 1, std::chrono::milliseconds(300)));
    const std::vector<std::string> log = m_clock.Log();
    EXPECT_EQ(c.records, log.size());
    // The records of a whole upload up to the failing one, the fast-mode
    // record repeated as often as it was tried.
    const std::string loadMode = LoaderConfig().GetLoadModeCommand(true, c.newLoader).ToStdString();
    const std::vector<std::string> whole = ExpectedLog(loadMode, c.newLoader, image.Bytes(), 0x2100);
    std::size_t w = 0;
    for (std::size_t i = 0; i < log.size(); ++i)
    {
        // A fast-mode record that repeats the one before is a retry, so it does not advance w
        // through the expected log.
        if (i > 0 && log[i] == ":s8D" && log[i - 1] == ":s8D")
            continue;
        // Guards whole[w] when the log holds more records than a whole upload.
        ASSERT_LT(w, whole.size());
        ASSERT_EQ(whole[w++], log[i]) << "record " << i;
    }
    ExpectPortReleased();
}

// Record counts start with the load-mode command. The new loader adds the fast-mode record and the
// erase (3 before bank 0). The old loader has only the erase (1 + 1). After bank 0's 512 records
// come the switch and the second erase (+ 2). HardwareErrorInBanks thus ends at its sixth bank
// record, and LateAnswer at program index 7.
INSTANTIATE_TEST_SUITE_P(
    Firmware, FirmwareUploadFailure,
    ::testing::Values(
        FailureCase{"LoadModeRefused", false, {}, {Replace("ZU", ":E")}, 1,
                    {"Unexpected response to command: Device Load Mode [:E]", 0, -150}},
        FailureCase{"FastModeAnsweredWrongThreeTimes",
                    true,
                    {WrongCode('s', 0, ":R"), WrongCode('s', 1, ":R"), WrongCode('s', 2, ":R")},
                    {},
                    4,
                    {"Unexpected response to command: Switch to Fast Mode [:R]", 0, -150}},
        FailureCase{"ChecksumErrorInBank0", true, {WrongCode('p', 100, ":C")}, {}, 3 + 101,
                    {"Unexpected response to command: Program Bank 0 [:C]", 0, -150}},
        FailureCase{"HardwareErrorInBanks", false, {WrongCode('p', 512 + 5, ":E")}, {}, 1 + 1 + 512 + 2 + 6,
                    {"Unexpected response to command: Program Banks 1-4 [:E]", 0, -150}},
        FailureCase{"BankSwitchRefused", true, {WrongCode('q', 0, ":I")}, {}, 3 + 512 + 1,
                    {"Unexpected response to command: Switch to Banks 1-4 [:I]", 0, -150}},
        FailureCase{"LateAnswer", true, {Late('p', 7, 1600)}, {}, 3 + 8,
                    {"No response to command: Program Bank 0", 0, -150}},
        FailureCase{"UnknownAnswer", false, {WrongCode('e', 1, ":X")}, {}, 1 + 1 + 512 + 2,
                    {"Unexpected response to command: Erase Banks 1-4 [:X]", 0, -150}}),
    ParamName());

// Two wrong answers to the fast-mode record still leave a third try.
TEST_F(FirmwareUploadTest, FastModeTakesTheThirdTry)
{
    // The new loader is chosen by both the date and the loader age. Two wrong answers are queued,
    // for tries 0 and 1.
    SetClock("Atmel", "30 Jul 2013");
    SetLoaderAge(true);
    const HexImage image = MakeImage(0x1FFF, "Atmel");
    LoadImage(image, "atmel");
    m_clock.AddLoaderFault(WrongCode('s', 0, ":R"));
    m_clock.AddLoaderFault(WrongCode('s', 1, ":F"));

    EXPECT_TRUE(Upload());
    WaitUntilFinished();

    const std::vector<std::string> log = m_clock.Log();
    ASSERT_GE(log.size(), 5u);
    // log[0] is the load-mode command, so entries 1 to 3 are the three tries, and the erase
    // follows only after the third.
    EXPECT_EQ(":s8D", log[1]);
    EXPECT_EQ(":s8D", log[2]);
    EXPECT_EQ(":s8D", log[3]);
    EXPECT_EQ(":e9B", log[4]);
    EXPECT_EQ(image.Bytes(), m_clock.UploadedImage());
    EXPECT_EQ((Report{"Successfully uploaded firmware image", 100, 1}), LastReport());
}

// An acknowledgement whose carriage return was lost still acknowledges.
TEST_F(FirmwareUploadTest, AcknowledgementWithoutItsCarriageReturn)
{
    SetClock("Atmel", "15 Mar 2012");
    SetLoaderAge(false);
    const HexImage image = MakeImage(0x1FFF, "Atmel");
    LoadImage(image, "atmel");
    // One fault object is set up twice: first for the switch record, then for program record 5.
    // The second set-up changes only its letter and index.
    SimulatedClock::LoaderFault lost;
    lost.kind = SimulatedClock::LoaderFaultKind::NoCarriageReturn;
    lost.letter = 'q';
    m_clock.AddLoaderFault(lost);
    lost.letter = 'p';
    lost.index = 5;
    m_clock.AddLoaderFault(lost);

    EXPECT_TRUE(Upload());
    WaitUntilFinished();

    EXPECT_EQ(image.Bytes(), m_clock.UploadedImage());
    EXPECT_EQ((Report{"Successfully uploaded firmware image", 100, 1}), LastReport());
    ExpectPortReleased();
}

// The wait for the bank-0 erase is the 20 seconds the user is told.
TEST_F(FirmwareUploadTest, SilentEraseFailsAfterTwentySeconds)
{
    // Philips with the new loader: the log below expects the non-Atmel load-mode command and a
    // fast-mode record.
    SetClock("Philips", "30 Jul 2013");
    SetLoaderAge(true);
    LoadImage(MakeImage(0x1FFF, "Philips"), "philips");
    SimulatedClock::LoaderFault silent;
    silent.kind = SimulatedClock::LoaderFaultKind::NoAnswer;
    silent.letter = 'e';
    silent.index = 0;
    m_clock.AddLoaderFault(silent);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Upload());
    const auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_EQ((Report{"No response to command: Erase Bank 0", 0, -150}), LastReport());
    // Measured in real time. The 500 ms below 20 s leaves slack for timer granularity.
    EXPECT_GE(waited, std::chrono::milliseconds(19500));
    EXPECT_EQ((std::vector<std::string>{LoaderConfig().GetLoadModeCommand(false, true).ToStdString(), ":s8D", ":e9B"}),
              m_clock.Log());
    ExpectPortReleased();
}

// A stop request once every record but the last has gone out: the last
// record is not written whole and the upload fails.
TEST_F(FirmwareUploadTest, LastRecordNotWritten)
{
    SetClock("Atmel", "30 Jul 2013");
    SetLoaderAge(true);
    const HexImage image = MakeImage(0x207F, "Atmel");
    LoadImage(image, "atmel");
    // Load mode and fast mode (2), erase (1), bank 0 (512), switch and erase (2), and the eight
    // bank records of an 8320-byte image. The stop condition holds once these have reached the
    // clock, before the closing switch record.
    const std::size_t allButLast = 2 + 1 + 512 + 2 + 8;

    EXPECT_FALSE(Upload([this, allButLast]() { return m_clock.CommandCount() >= allButLast; }));

    // A stop request gives kProblem with status -200, not one of the command error texts.
    EXPECT_EQ((Report{kProblem, 0, -200}), LastReport());
    const std::vector<std::string> log = m_clock.Log();
    EXPECT_EQ(allButLast, log.size());
    EXPECT_NE(":q8F", log.back());
    EXPECT_FALSE(m_clock.Loader().finished);
    ExpectPortReleased();
}

// A stop request leaves neither an error text nor an answer: the upload
// fails as a communication problem and sends nothing more.
TEST_F(FirmwareUploadTest, StopRequestEndsAsAFailure)
{
    // With stopAfter 0 the stop condition is true from the start, so the worker must give up
    // before sending anything.
    struct Case
    {
        const char* name;
        bool newLoader;
        std::size_t stopAfter;      // records the clock has seen
    };
    const Case cases[] = {{"old loader, before load mode", false, 0},
                          {"new loader, before load mode", true, 0},
                          {"new loader, after the fast-mode record", true, 2}};
    // The image is loaded once. The loop resets only the clock's loader, its log and the device's
    // clock data before each case.
    LoadImage(MakeImage(0x1FFF, "Atmel"), "atmel");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_clock.ResetLoader();
        m_clock.ClearLog();
        SetClock("Atmel", c.newLoader ? "30 Jul 2013" : "29 Jul 2013");
        SetLoaderAge(c.newLoader);

        EXPECT_FALSE(Upload([this, c]() { return m_clock.CommandCount() >= c.stopAfter; }));

        EXPECT_EQ((Report{kProblem, 0, -200}), LastReport());
        // A further record within 200 ms would mean the worker kept sending after the stop.
        EXPECT_FALSE(m_clock.WaitForCommands(c.stopAfter + 1, std::chrono::milliseconds(200)));
        EXPECT_EQ(c.stopAfter, m_clock.Log().size());
        ExpectPortReleased();
    }
}

TEST_F(FirmwareUploadTest, NothingStartsWithoutAFittingImage)
{
    // The expected messages differ, singular against plural, with the number of images loaded.
    // Both cases are expected to report percent -1 and status -103.
    struct Case
    {
        const char* name;
        std::vector<const char*> images;
        Report failure;
    };
    const Case cases[] = {
        {"no image", {}, {"The firmware image is not compatible with the connected device.", -1, -103}},
        {"none fits", {"Tekmos", "Philips"}, {"The firmware images are not compatible with the connected device.", -1, -103}},
    };
    SetClock("Atmel", "30 Jul 2013");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the images so the "no image" case really starts with none.
        m_device.ClearFirmwareImages();
        for (const char* processor : c.images)
            LoadImage(MakeImage(0x1FFF, processor), wxString(processor).Lower().ToStdString());
        EXPECT_FALSE(Upload());
        EXPECT_EQ(c.failure, LastReport());
        EXPECT_TRUE(m_clock.Log().empty());
        ExpectPortReleased();
    }
    // One report for each case: nothing else is queued before the refusal.
    EXPECT_EQ(2u, m_events.Reports().size());
}

TEST_F(FirmwareUploadTest, PortThatCannotBeOpened)
{
    SetClock("Atmel", "30 Jul 2013");
    LoadImage(MakeImage(0x1FFF, "Atmel"), "atmel");
    // A second interface opens the only scanned port first, so the worker's own Open fails.
    SerialPortInterface holder;
    ASSERT_EQ(1, holder.ScanForAvailableSerialPorts(true));
    ASSERT_TRUE(holder.Open());

    EXPECT_FALSE(Upload());
    holder.Close();

    // The failure must be the only report, and the worker must leave its interface closed.
    EXPECT_EQ((std::vector<Report>{{"Failed to open serial port", -1, -103}}), m_events.Reports());
    EXPECT_TRUE(m_clock.Log().empty());
    EXPECT_FALSE(m_interface.IsOpen());
}

// The first image that fits (processor and model, any case) is the one sent.
TEST_F(FirmwareUploadTest, ChoosesTheImageThatFits)
{
    SetClock("Atmel", "29 Jul 2013");
    // Upper case, unlike the images' "atmel", to show that the match ignores case.
    m_device.m_strProcessor = "ATMEL";
    SetLoaderAge(false);
    const HexImage tekmos = MakeImage(0x1FFF, "Tekmos");
    // Its own date, 2 Sep 2014, sets this image apart from the Tekmos image loaded before it.
    const HexImage atmel = MakeImage(0x1FFF, "Atmel", "2 Sep 2014");
    HexImage second = atmel;
    second.Put(0x1000, std::vector<std::uint8_t>{0x5A});
    // Fill writes (0x1000 * 7 + 0x10 * 13 + 1) & 0xFF = 0xD1 here, so the changed byte is visible
    // in the comparison.
    ASSERT_NE(atmel.Bytes()[0x1000], 0x5A);
    LoadImage(tekmos, "tekmos");
    LoadImage(atmel, "atmel");
    LoadImage(second, "atmel");

    ASSERT_TRUE(Upload());
    WaitUntilFinished();
    // Of two fitting Atmel images, the first one loaded is the one the clock receives.
    EXPECT_EQ(atmel.Bytes(), m_clock.UploadedImage());
}

// The processor that the establishing step learns decides the image and the
// load mode. Before an upload a line in a fall-back's form waits a whole
// answer window for the real answer, which may come well after it: a clock
// behind such a status line gets its own image, another model nothing.
struct EstablishCase
{
    const char* name;
    const char* model;
    const char* processor;
    const char* command;        // the query the clock answers late
    const char* before;         // the status line in front of its answer
    int answerAfterMs;
    bool answersQuestionMark;   // an older clock: "?" to the model and processor queries
    const char* image;          // the image sent; null: the run ends before the upload
};

void PrintTo(const EstablishCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirmwareUploadEstablish : public FirmwareUploadTest, public ::testing::WithParamInterface<EstablishCase>
{
};

TEST_P(FirmwareUploadEstablish, TheAnswerChoosesTheImage)
{
    const EstablishCase& c = GetParam();
    // The clock's own identity is what establishing reads. The model and processor come from the
    // case, and the date selects the new loader.
    SimulatedClock::Identity id = m_clock.GetIdentity();
    id.model = c.model;
    id.processor = c.processor;
    id.firmwareDate = "30 Jul 2013";
    m_clock.SetIdentity(id);
    SetLoaderAge(true);
    // The status line is sent in front of the answer to c.command, and the answer follows after
    // answerAfterMs.
    if (c.before)
        m_clock.AddFault(OpsTest::MakeFault(SimulatedClock::FaultKind::GarbageBefore, c.command,
                                            std::string(c.before) + "\r", c.answerAfterMs));
    if (c.answersQuestionMark)
    {
        m_clock.AddFault(Replace("ZM", "?"));
        m_clock.AddFault(Replace("PT", "?"));
    }
    const HexImage philips = MakeImage(0x1FFF, "Philips", "30 Jul 2013");
    const HexImage atmel = MakeImage(0x1FFF, "Atmel", "30 Jul 2013");
    LoadImage(philips, "philips");
    LoadImage(atmel, "atmel");
    // m_device's stored settings are reset after loading, so the choice rests on what establishing
    // learns.
    m_device.ResetSettings();

    const bool bResult = EstablishAndUpload();
    const std::vector<std::string> log = m_clock.Log();
    if (!c.image)
    {
        EXPECT_FALSE(bResult);
        EXPECT_EQ("The connected device is not a model 7386", LastReport().message);
        EXPECT_EQ(eWORKERSTATUS_WRONG_DEVICE, LastReport().status);
        // Only the three establishing queries reach the clock. No load-mode command follows, and
        // the loader never enters load mode.
        EXPECT_EQ((std::vector<std::string>{"0YB", "1,0,0YB", "ZM"}), log) << "part of the upload was sent";
        EXPECT_FALSE(m_clock.Loader().loadMode);
        ExpectPortReleased();
        return;
    }
    ASSERT_TRUE(bResult) << LastReport();
    WaitUntilFinished();
    const bool bAtmel = std::string(c.image) == "Atmel";
    EXPECT_EQ(std::string(c.image), m_device.m_strProcessor.ToStdString());
    ASSERT_GT(log.size(), 5u);
    // The load-mode command comes at index 5, so five establishing records come before it.
    EXPECT_EQ(LoaderConfig().GetLoadModeCommand(bAtmel, true).ToStdString(), log[5]);
    EXPECT_EQ(bAtmel ? atmel.Bytes() : philips.Bytes(), m_clock.UploadedImage());
    ExpectPortReleased();
}

// The older clock answers "?" to both the model and processor queries, and the case expects the
// Philips image and its load mode to be sent.
const EstablishCase kEstablishCases[] = {
    {"AtmelBehindAQuestionMarkStatusLine", "7386", "Atmel", "PT", "SYNC?", 0, false, "Atmel"},
    {"AtmelAnsweringWellAfterAQuestionMarkStatusLine", "7386", "Atmel", "PT", "SYNC?", 300, false, "Atmel"},
    {"AnotherModelAnsweringWellAfterAQuestionMarkStatusLine", "7300", "Atmel", "ZM", "LOCK?", 300, false,
     nullptr},
    {"OlderClockAnsweringQuestionMarks", "7386", "Atmel", "ZM", nullptr, 0, true, "Philips"},
};

INSTANTIATE_TEST_SUITE_P(Firmware, FirmwareUploadEstablish, ::testing::ValuesIn(kEstablishCases), ParamName());

// The clock's firmware date decides the loader: from 30 Jul 2013 on it is
// the new one; a date that does not parse means the old one.
TEST_F(FirmwareUploadTest, LoaderAgeFollowsTheFirmwareDate)
{
    struct Case
    {
        const char* date;
        bool newLoader;
    };
    // A trailing space and an empty string are both dates that do not parse, so both mean the old
    // loader.
    const Case cases[] = {{"29 Jul 2013", false}, {"30 Jul 2013", true}, {"1 Jan 2020", true},
                          {"30 Jul 2013 ", false}, {"", false}};
    // The image is loaded once. Each case resets the loader and the log, then sets the date and
    // the loader age together.
    LoadImage(MakeImage(0x1FFF, "Tekmos"), "tekmos");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.date);
        m_clock.ResetLoader();
        m_clock.ClearLog();
        SetClock("Tekmos", c.date);
        SetLoaderAge(c.newLoader);
        ASSERT_TRUE(Upload());
        WaitUntilFinished();
        const std::vector<std::string> log = m_clock.Log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(LoaderConfig().GetLoadModeCommand(false, c.newLoader).ToStdString(), log[0]);
        // The second record decides the loader: fast mode follows for the new loader, while the
        // old loader goes straight to the erase.
        EXPECT_EQ(c.newLoader ? ":s8D" : ":e9B", log[1]);
    }
}

TEST(FirmwareLoaderRecord, Build)
{
    FirmwareImage image;
    // Only these sixteen bytes are set. The record at 0x0000 expects 0xFF for data that was never
    // written.
    for (int i = 0; i < 16; ++i)
        image.m_aData[0x1230 + i] = static_cast<unsigned char>(i);
    struct Case
    {
        char letter;
        int address;
        int count;
        const FirmwareImage* pImage;
        const char* record;
    };
    // For ":p123101024A", the sum is 0x70 + 0x12 + 0x31 + 0x01 + 0x02 = 0xB6, and 0x100 - 0xB6 =
    // 0x4A. At 0xFFF0 sixteen bytes end exactly at the image end, while 0xFFF1 runs one byte past
    // it. The last case checks that a sum of address and count near the int limit is refused.
    const Case cases[] = {
        {'s', -1, 0, nullptr, ":s8D\r"},
        {'e', -1, 0, nullptr, ":e9B\r"},
        {'q', -1, 0, nullptr, ":q8F\r"},
        {'p', 0x1230, 16, &image, ":p1230000102030405060708090A0B0C0D0E0FD6\r"},
        {'p', 0x1231, 2, &image, ":p123101024A\r"},
        {'p', 0x0000, 16, &image, ":p0000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFA0\r"},
        // Without an address, a count or an image the record is the letter alone.
        {'p', -1, 16, &image, ":p90\r"},
        {'p', 0x1230, 0, &image, ":p90\r"},
        {'p', 0x1230, 16, nullptr, ":p90\r"},
        {'p', 0xFFF0, 16, &image, ":pFFF0FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFB1\r"},
        // Data past the image is refused.
        {'p', 0xFFF1, 16, &image, ""},
        {'p', 0x10000, 1, &image, ""},
        {'p', 0x7FFFFFF0, 0x7FFFFFFF, &image, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(1, c.letter) + " " + std::to_string(c.address) + " " + std::to_string(c.count));
        EXPECT_EQ(c.record, MyDevice::BuildLoaderRecord(c.letter, c.address, c.count, c.pImage).ToStdString());
    }
    // 41 = ':' + letter + 4 address digits + 32 data digits + 2 checksum digits + CR.
    EXPECT_EQ(41u, MyDevice::BuildLoaderRecord('p', 0, 16, &image).length());
}

// Every record of an image that holds each byte value at each place of a
// record, at every address and at counts from one byte to beyond a record,
// is the record that the record's formats write: "%04X", "%02X" a byte,
// the checksum "%02X".
TEST(FirmwareLoaderRecord, EveryByteAndAddressAsTheFormatsWriteThem)
{
    FirmwareImage image;
    // i * 7 + (i >> 8) varies the byte from one address to the next and shifts the pattern in each
    // 256-byte block.
    for (int i = 0; i < FirmwareImage::IMAGE_SIZE; ++i)
        image.m_aData[i] = static_cast<unsigned char>(i * 7 + (i >> 8));
    const auto reference = [&image](char letter, int address, int count) {
        std::string record = std::string(":") + letter;
        unsigned sum = unsigned(letter);
        char text[8];
        std::snprintf(text, sizeof text, "%04X", address);
        record += text;
        sum += unsigned(address >> 8) + unsigned(address & 0xFF);
        for (int i = 0; i < count; ++i)
        {
            std::snprintf(text, sizeof text, "%02X", image.m_aData[address + i]);
            record += text;
            sum += image.m_aData[address + i];
        }
        std::snprintf(text, sizeof text, "%02X\r", (0x100 - (sum & 0xFF)) & 0xFF);
        return record + text;
    };
    // Counts the mismatches over all 4096 records, rather than writing 4096 separate expectations.
    int differing = 0;
    for (int address = 0; address < FirmwareImage::IMAGE_SIZE; address += 16)
        differing += reference('p', address, 16) != MyDevice::BuildLoaderRecord('p', address, 16, &image).ToStdString();
    EXPECT_EQ(0, differing) << "of the image's 4096 program records";
    // Counts below, equal to and above a record. Addresses include odd ones and IMAGE_SIZE -
    // count, whose last byte is the image's last; 4096 at that address starts at 0xF000.
    for (const int count : {1, 2, 15, 17, 255, 4096})
        for (const int address : {0, 0x0F0F, 0x2001, 0xABCD, FirmwareImage::IMAGE_SIZE - count})
        {
            SCOPED_TRACE(std::to_string(address) + " " + std::to_string(count));
            EXPECT_EQ(reference('p', address, count),
                      MyDevice::BuildLoaderRecord('p', address, count, &image).ToStdString());
        }
}

// The load-mode numbers come from the settings store where it has them.
class FirmwareLoaderSettings : public ::testing::Test
{
protected:
    // wxConfigBase::Set returns the previous global configuration, which is kept so TearDown can
    // restore it.
    void Install(const std::string& text)
    {
        wxMemoryInputStream stream(text.data(), text.size());
        m_pOld = wxConfigBase::Set(new wxFileConfig(stream));
    }
    // Set returns the configuration this test installed, so it is deleted as the old one goes
    // back.
    void TearDown() override { delete wxConfigBase::Set(m_pOld); }

    wxConfigBase* m_pOld = nullptr;
};

TEST_F(FirmwareLoaderSettings, PlaceholdersWithoutAStore)
{
    // No global store at all: FromSettings must fall back to the defaults of a default-built
    // LoaderConfig.
    m_pOld = wxConfigBase::Set(nullptr);
    const LoaderConfig config = LoaderConfig::FromSettings();
    const LoaderConfig builtIn;
    for (bool atmel : {false, true})
        for (bool newLoader : {false, true})
            EXPECT_EQ(builtIn.GetLoadModeCommand(atmel, newLoader), config.GetLoadModeCommand(atmel, newLoader));
    // Every case gets a command of its own.
    EXPECT_NE(builtIn.GetLoadModeCommand(false, false), builtIn.GetLoadModeCommand(false, true));
    EXPECT_NE(builtIn.GetLoadModeCommand(false, false), builtIn.GetLoadModeCommand(true, false));
    EXPECT_NE(builtIn.GetLoadModeCommand(true, true), builtIn.GetLoadModeCommand(false, true));
}

TEST_F(FirmwareLoaderSettings, StoredNumbersReplaceThePlaceholders)
{
    // LoadMode1-4 are shared by all cases. LoadMode5 depends on Atmel or not, and LoadMode6 on
    // that and on the loader age. The command joins the six numbers with commas and ends with
    // "ZU"; negative numbers are kept.
    Install("[Loader]\nLoadMode1=11\nLoadMode2=-22\nLoadMode3=33\nLoadMode4=44\n"
            "LoadMode5Atmel=51\nLoadMode5Other=-52\n"
            "LoadMode6AtmelOld=61\nLoadMode6AtmelNew=62\nLoadMode6OtherOld=63\nLoadMode6OtherNew=64\n");
    const LoaderConfig config = LoaderConfig::FromSettings();
    EXPECT_EQ("11,-22,33,44,51,61ZU", config.GetLoadModeCommand(true, false));
    EXPECT_EQ("11,-22,33,44,51,62ZU", config.GetLoadModeCommand(true, true));
    EXPECT_EQ("11,-22,33,44,-52,63ZU", config.GetLoadModeCommand(false, false));
    EXPECT_EQ("11,-22,33,44,-52,64ZU", config.GetLoadModeCommand(false, true));
}

TEST_F(FirmwareLoaderSettings, MissingOrBadKeysKeepTheirPlaceholders)
{
    // "seven" does not parse and LoadMode1 sits in another group, so both keep their defaults. The
    // spaced " 9 " is expected to be read as 9, stored at m_aSixth[0][1] for Other with the new
    // loader.
    Install("[Loader]\nLoadMode2=7\nLoadMode3=seven\nLoadMode6OtherNew= 9 \n[Other]\nLoadMode1=5\n");
    LoaderConfig expected;
    expected.m_aFixed[1] = 7;
    expected.m_aSixth[0][1] = 9;
    const LoaderConfig config = LoaderConfig::FromSettings();
    for (bool atmel : {false, true})
        for (bool newLoader : {false, true})
            EXPECT_EQ(expected.GetLoadModeCommand(atmel, newLoader), config.GetLoadModeCommand(atmel, newLoader));
}

TEST_F(FirmwareUploadTest, SendsTheStoredLoadModeNumbers)
{
    // Only the keys for a non-Atmel processor with the old loader are given. That is exactly the
    // case the Philips run below uses.
    const std::string text = "[Loader]\nLoadMode1=1\nLoadMode2=2\nLoadMode3=3\nLoadMode4=4\nLoadMode5Other=5\n"
                             "LoadMode6OtherOld=6\n";
    wxMemoryInputStream stream(text.data(), text.size());
    wxConfigBase* pOld = wxConfigBase::Set(new wxFileConfig(stream));
    SetClock("Philips", "15 Mar 2011");
    SetLoaderAge(false);
    LoadImage(MakeImage(0x1FFF, "Philips", "15 Mar 2011"), "philips");

    EXPECT_TRUE(Upload());
    // The test's store is removed as soon as the upload returns, before the checks.
    delete wxConfigBase::Set(pOld);
    WaitUntilFinished();

    EXPECT_EQ((std::vector<long>{1, 2, 3, 4, 5, 6}), m_clock.Loader().loadModeArgs);
    EXPECT_TRUE(m_clock.Loader().finished);
}

// One whole upload with the real prescribed waits and the clock's line pacing.
TEST_F(FirmwareUploadTest, EndToEndWithRealTiming)
{
    // nullptr brings back the real waits. Pacing makes the clock take records at its line rate.
    TimeSeam::SetSleepFunction(nullptr);
    m_clock.SetPacing(true);
    SimulatedClock::LoaderConfig config = m_clock.GetLoaderConfig();
    config.age = SimulatedClock::LoaderAge::New;
    // Shorter erase times keep the real waits within a short test.
    config.bank0EraseMs = 300;
    config.banksEraseMs = 500;
    m_clock.SetLoaderConfig(config);
    SetClock("Atmel", "14 Aug 2013");
    const HexImage image = MakeImage(0x2000, "Atmel");
    LoadImage(image, "atmel");

    ASSERT_TRUE(Upload());
    WaitUntilFinished();

    EXPECT_EQ(image.Bytes(), m_clock.UploadedImage());
    // No record reached the clock at the wrong rate, so the real waits around the rate switch are
    // long enough.
    EXPECT_EQ(0, m_clock.Loader().wrongRateRecords);
    EXPECT_EQ((Report{"Successfully uploaded firmware image", 100, 1}), LastReport());
    ExpectPortReleased();
}
}
