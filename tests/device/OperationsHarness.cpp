/*
 * Runs the device model's GeneralWorker in a joinable wxThread against a simulated clock, and
 * gives tests what they need to check the outcome. Events the worker queues land in EventCollector
 * as Reports. Sleeps go through RecordingSleep, which records each duration instead of sleeping
 * and can hold the worker at a chosen long pause until it is released or asked to stop.
 * ModelFields, ModelSettingFields and ClockFields turn model and clock settings into text maps
 * keyed by the same names, so DifferingFields can list mismatches, and SetModelFromClock goes the
 * other way. OperationsTest::SetUp starts the clock, limits the port scan to its pty and installs
 * the sleep hook, and TearDown undoes these in reverse order.
 */
#include "OperationsHarness.h"

#include "SerialPort.h"
#include "TimeSeam.h"

#include <wx/init.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace OpsTest
{
namespace
{
// wxThread needs the toolkit initialised.
class WxEnvironment : public ::testing::Environment
{
public:
    // Registered once below, so the toolkit is initialised before the first test and released
    // after the last one; the ASSERT turns a failed wxInitialize into a fatal failure of the
    // environment.
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};

::testing::Environment* const g_pWxEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

std::mutex g_sleepMutex;
std::condition_variable g_sleepCondition;
// Every duration passed to the sleep hook since the last Clear, in call order, short sleeps
// included.
std::vector<unsigned long> g_sleeps;
// Count of sleeps of PAUSE_MIN_MS or more since the last Clear; the pause that brings it to
// g_nBlockAt is the one that blocks.
int g_nPauses = 0;
// 1-based number of the pause to block at; 0 never matches, because g_nPauses is incremented
// before the comparison, so 0 turns blocking off.
int g_nBlockAt = 0;
// Set under g_sleepMutex by the blocking pause, and waited on by WaitUntilBlocked through
// g_sleepCondition.
bool g_bBlocked = false;
// Optional predicate that ends a block when it returns true; when empty, the block lasts until
// TestDestroy or the deadline.
std::function<bool()> g_release;

const unsigned long PAUSE_MIN_MS = 200;

// Sleep hook that never actually waits for the given time, so tests run at full speed. Because of
// the && short circuit, g_nPauses is incremented only for sleeps of PAUSE_MIN_MS or more.
void RecordingSleep(unsigned long milliseconds)
{
    bool bBlock = false;
    std::function<bool()> release;
    {
        std::lock_guard<std::mutex> lock(g_sleepMutex);
        g_sleeps.push_back(milliseconds);
        if (milliseconds >= PAUSE_MIN_MS && ++g_nPauses == g_nBlockAt)
        {
            bBlock = true;
            g_bBlocked = true;
            // The predicate is copied while the lock is held, so the polling below can call it
            // without the lock and without racing a later BlockAtPause or Clear.
            release = g_release;
        }
    }
    if (!bBlock)
        return;
    // Notified after the lock is released, so a waiter in WaitUntilBlocked can take g_sleepMutex
    // at once.
    g_sleepCondition.notify_all();
    // TestDestroy may only be asked from the thread itself.
    wxThread* pSelf = wxThread::This();
    // Polls every millisecond. The block ends when Delete() makes TestDestroy true, when release
    // returns true, or after 20 s. On a thread that is not a wxThread, This() is null and the loop
    // does not run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pSelf && !pSelf->TestDestroy() && !(release && release()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string Number(long value)
{
    return std::to_string(value);
}

// Whole time in hundredths of a second: 1 day, 0 h, 0 min, 43 s and 21 hundredths gives 8640000 +
// 4300 + 21 = 8644321.
long PulseTotal(const PulseTime& t)
{
    return t.m_nDays * 8640000L + t.m_nHours * 360000L + t.m_nMinutes * 6000L + t.m_nSeconds * 100L +
           t.m_nHundredths;
}

// Inverse of PulseTotal, with days left unwrapped. 123456 splits into 0 days, 0 h, 20 min (123456
// / 6000), 34 s (1234 % 60) and 56 hundredths. m_bHasValue is set for every total, zero included.
void SetPulseTotal(PulseTime& t, long total)
{
    t.m_nDays = static_cast<int>(total / 8640000);
    t.m_nHours = static_cast<int>(total / 360000 % 24);
    t.m_nMinutes = static_cast<int>(total / 6000 % 60);
    t.m_nSeconds = static_cast<int>(total / 100 % 60);
    t.m_nHundredths = static_cast<int>(total % 100);
    t.m_bHasValue = true;
}

// Floor division, so that negative offsets keep non-negative minutes.
int FloorDiv(int a, int b)
{
    // C++ division truncates toward zero, so one is subtracted when there is a remainder and the
    // signs differ: -270 / 60 gives -4 with remainder -30, hence -5.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
}

void EventCollector::QueueEvent(wxEvent* event)
{
    // QueueEvent hands ownership of the event to the handler, so it is deleted below whatever its
    // type. Only a wxThreadEvent is copied: its string as message, GetInt as percentage and
    // GetExtraLong as status.
    wxThreadEvent* pThreadEvent = dynamic_cast<wxThreadEvent*>(event);
    if (pThreadEvent)
    {
        // The worker thread calls this while the test thread may be reading Reports, hence the
        // lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(Report{pThreadEvent->GetString().ToStdString(), pThreadEvent->GetInt(),
                                   pThreadEvent->GetExtraLong()});
    }
    else
    {
        ADD_FAILURE() << "the worker queued an event that is not a thread event";
    }
    delete event;
}

std::vector<Report> EventCollector::Reports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, so callers iterate without holding the lock while the worker keeps
    // appending.
    return m_reports;
}

std::vector<Report> EventCollector::Errors() const
{
    std::vector<Report> errors;
    // Filters a snapshot taken through Reports, so the lock is taken only once.
    for (const Report& r : Reports())
        if (r.status < 0)
            errors.push_back(r);
    return errors;
}

void EventCollector::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reports.clear();
}

// Joinable, so RunInThread can Wait for it and keep the object on its own stack frame; Entry calls
// the body once.
WorkerThread::WorkerThread(std::function<bool(wxThread*)> body)
    : wxThread(wxTHREAD_JOINABLE), m_body(std::move(body))
{
}

wxThread::ExitCode WorkerThread::Entry()
{
    // Stored in an atomic before Entry returns, so Result read after Wait sees the body's value;
    // the exit code is not used.
    m_bResult = m_body(this);
    return nullptr;
}

// A watchdog std::thread bounds the whole run. The wxThread is created and run, whileRunning runs
// on this thread, and Wait then joins the worker. Returns true only when the thread started and
// the body returned true.
bool RunInThread(const std::function<bool(wxThread*)>& body,
                 const std::function<void(WorkerThread&)>& whileRunning, int limitSeconds)
{
    std::mutex mutex;
    std::condition_variable condition;
    bool bEnded = false;
    std::thread watchdog([&]() {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate form copes with spurious wakeups and with a notify that comes before this
        // wait starts. If bEnded is still false after limitSeconds, the program aborts.
        if (!condition.wait_for(lock, std::chrono::seconds(limitSeconds), [&]() { return bEnded; }))
        {
            std::fprintf(stderr, "worker thread still running after %d s: hang\n", limitSeconds);
            std::fflush(stderr);
            std::abort();
        }
    });

    WorkerThread thread(body);
    // If Create or Run fails, the body never ran, so whileRunning and Wait are skipped and the
    // result is false.
    bool bStarted = thread.Create() == wxTHREAD_NO_ERROR && thread.Run() == wxTHREAD_NO_ERROR;
    if (bStarted)
    {
        if (whileRunning)
            whileRunning(thread);
        thread.Wait();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex before notifying, so the watchdog's predicate sees it.
        bEnded = true;
    }
    condition.notify_all();
    // Joined before returning, because the watchdog's lambda holds references to mutex, condition
    // and bEnded on this frame.
    watchdog.join();
    EXPECT_TRUE(bStarted) << "worker thread did not start";
    return bStarted && thread.Result();
}

namespace Sleeps
{
void Install()
{
    // Clearing first keeps counters and a block left by an earlier test from carrying into this
    // one.
    Clear();
    TimeSeam::SetSleepFunction(&RecordingSleep);
}

void Remove()
{
    // Unhooks first and then clears, leaving the globals empty for the next Install.
    TimeSeam::SetSleepFunction(nullptr);
    Clear();
}

// Resetting g_nBlockAt to 0 turns blocking off as well as emptying the record.
void Clear()
{
    std::lock_guard<std::mutex> lock(g_sleepMutex);
    g_sleeps.clear();
    g_nPauses = 0;
    g_nBlockAt = 0;
    g_bBlocked = false;
    g_release = nullptr;
}

std::vector<unsigned long> All()
{
    std::lock_guard<std::mutex> lock(g_sleepMutex);
    return g_sleeps;
}

// Uses the same PAUSE_MIN_MS threshold as RecordingSleep's counter, so element n-1 here is pause
// number n for BlockAtPause.
std::vector<unsigned long> Pauses()
{
    std::vector<unsigned long> pauses;
    for (unsigned long ms : All())
        if (ms >= PAUSE_MIN_MS)
            pauses.push_back(ms);
    return pauses;
}

// g_nPauses is not reset, so the number counts from the last Clear. With two pauses already
// recorded, BlockAtPause(2) never matches, since the next pause makes the count 3. g_bBlocked is
// cleared so that an earlier block does not satisfy WaitUntilBlocked.
void BlockAtPause(int number, std::function<bool()> release)
{
    std::lock_guard<std::mutex> lock(g_sleepMutex);
    g_nBlockAt = number;
    g_bBlocked = false;
    g_release = std::move(release);
}

bool WaitUntilBlocked(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(g_sleepMutex);
    // True as soon as the blocking pause has been reached, even if that happened before this call;
    // false on timeout.
    return g_sleepCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), []() { return g_bBlocked; });
}
}

// Keys are prefixed per channel, DST rule and COM port. Values are in the units SetModelFromClock
// takes from SimulatedClock::Settings, so a model filled by it yields the clock's numbers back.
FieldMap ModelSettingFields(const MyDevice& d)
{
    FieldMap f;
    for (int c = 0; c < 2; ++c)
    {
        const OutputChannelConfig& ch = d.m_aOutputChannel[c];
        const std::string p = c == 0 ? "output A " : "output B ";
        f[p + "mode"] = Number(ch.m_nPulseMode);
        f[p + "pulse type"] = Number(ch.m_nPulseType);
        f[p + "polarity"] = Number(ch.m_nPulsePolarity);
        f[p + "pulse time reference"] = Number(ch.m_nPulseTimeReference);
        // Delay and width each become one total in hundredths, e.g. 0:20:34.56 gives 123456.
        f[p + "pulse delay"] = Number(PulseTotal(ch.m_tPulseDelay));
        f[p + "pulse width"] = Number(PulseTotal(ch.m_tPulseWidth));
        f[p + "alarm day"] = Number(ch.m_tAlarmTime.m_nDays);
        f[p + "alarm hours"] = Number(ch.m_tAlarmTime.m_nHours);
        f[p + "alarm minutes"] = Number(ch.m_tAlarmTime.m_nMinutes);
        f[p + "alarm seconds"] = Number(ch.m_tAlarmTime.m_nSeconds);
        f[p + "alarm hundredths"] = Number(ch.m_tAlarmTime.m_nHundredths);
        f[p + "IRIG P1344"] = Number(ch.m_nIrigMode);
        f[p + "IRIG time reference"] = Number(ch.m_nIrigTimeReference);
    }
    // Only output B's frequency is reported; no field holds A's.
    f["pulse frequency"] = Number(d.m_aOutputChannel[1].m_nPulseFrequency);
    f["DST mode"] = Number(d.m_nDstMode);
    for (int r = 0; r < 2; ++r)
    {
        const DstRule& rule = d.m_aDstRule[r];
        const std::string p = r == 0 ? "DST start " : "DST end ";
        f[p + "month"] = Number(rule.m_nMonth);
        f[p + "week"] = Number(rule.m_nWeek);
        f[p + "day of week"] = Number(rule.m_nDayOfWeek);
        // Hour and minute become a minute of the day, e.g. 23:59 gives 1439.
        f[p + "minute of day"] = Number(rule.m_nHour * 60 + rule.m_nMinute);
    }
    // Hours -5 and minutes 30 give -270.
    f["local offset"] = Number(d.m_nLocalOffsetHours * 60 + d.m_nLocalOffsetMinutes);
    // Mode and delay fold into one number: -1 for unlock off, 0 for zero delay, otherwise the
    // delay itself, the same encoding SetModelFromClock reads.
    long outOfLock = d.m_nUnlockDelay;
    if (d.m_nOutOfLockMode == eOUTOFLOCK_UNLOCK_OFF)
        outOfLock = -1;
    else if (d.m_nOutOfLockMode == eOUTOFLOCK_ZERO_DELAY)
        outOfLock = 0;
    f["out of lock"] = Number(outOfLock);
    f["event mode"] = Number(d.m_nEventMode);
    f["event time reference"] = Number(d.m_nEventTimeReference);
    f["cable delay"] = Number(d.m_nCableDelay);
    f["front panel keypad"] = Number(d.m_nFrontPanelKeypad);
    f["front panel backlight"] = Number(d.m_nFrontPanelBacklight);
    f["survey mode"] = Number(d.m_nSurveyMode);
    for (int n = 0; n < 2; ++n)
    {
        const ComPortConfig& port = d.m_aComPort[n];
        const std::string p = n == 0 ? "COM 1 " : "COM 2 ";
        f[p + "baud rate"] = Number(port.m_nBaudRate);
        f[p + "data bits"] = Number(port.m_nDataBits);
        f[p + "stop bits"] = Number(port.m_nStopBits);
        f[p + "parity"] = Number(port.m_nParity);
        f[p + "broadcast type"] = Number(port.m_nBroadcastType);
        f[p + "broadcast rate"] = Number(port.m_nBroadcastRate);
        f[p + "broadcast time reference"] = Number(port.m_nBroadcastTimeReference);
    }
    return f;
}

FieldMap ModelFields(const MyDevice& d)
{
    // Adds the connected port and the three identity texts to the setting fields.
    FieldMap f = ModelSettingFields(d);
    f["connected port"] = Number(d.m_nConnectedPort);
    f["model"] = d.m_strModel.ToStdString();
    f["processor"] = d.m_strProcessor.ToStdString();
    f["firmware date"] = d.m_strFirmwareVersion.ToStdString();
    return f;
}

FieldMap ClockFields(const SimulatedClock::Settings& settings, const SimulatedClock::Identity& identity)
{
    // Uses the same four identity keys as ModelFields, so a model and a clock can be compared with
    // DifferingFields.
    FieldMap f = SettingFields(settings);
    f["connected port"] = Number(identity.connectedPort);
    f["model"] = identity.model;
    f["processor"] = identity.processor;
    f["firmware date"] = identity.firmwareDate;
    return f;
}

// The first pass names each key whose value differs or that is missing from b; the second names
// each key found only in b. Each pass follows std::map key order, and no key is named twice.
std::vector<std::string> DifferingFields(const FieldMap& a, const FieldMap& b)
{
    std::vector<std::string> names;
    for (const auto& entry : a)
    {
        auto it = b.find(entry.first);
        if (it == b.end() || it->second != entry.second)
            names.push_back(entry.first);
    }
    for (const auto& entry : b)
        if (a.find(entry.first) == a.end())
            names.push_back(entry.first);
    return names;
}

void SetModelFromClock(MyDevice& d, const SimulatedClock::Settings& s)
{
    // Writes the model's members directly rather than through its setters, so nothing is
    // range-checked here.
    for (int c = 0; c < 2; ++c)
    {
        const SimulatedClock::Channel& ch = s.channel[c];
        OutputChannelConfig& out = d.m_aOutputChannel[c];
        out.m_nPulseMode = ch.pulseMode;
        out.m_nPulseType = ch.pulseType;
        out.m_nPulsePolarity = ch.pulsePolarity;
        out.m_nPulseTimeReference = ch.pulseTimeReference;
        SetPulseTotal(out.m_tPulseDelay, ch.pulseDelay);
        SetPulseTotal(out.m_tPulseWidth, ch.pulseWidth);
        out.m_tAlarmTime.m_nDays = ch.alarmDay;
        out.m_tAlarmTime.m_nHours = ch.alarmHours;
        out.m_tAlarmTime.m_nMinutes = ch.alarmMinutes;
        out.m_tAlarmTime.m_nSeconds = ch.alarmSeconds;
        out.m_tAlarmTime.m_nHundredths = ch.alarmHundredths;
        out.m_nIrigMode = ch.irigP1344;
        out.m_nIrigTimeReference = ch.irigTimeReference;
    }
    d.m_aOutputChannel[1].m_nPulseFrequency = s.pulseFrequency;
    d.m_nDstMode = s.dstMode;
    for (int r = 0; r < 2; ++r)
    {
        d.m_aDstRule[r].m_nMonth = s.dstRule[r].month;
        d.m_aDstRule[r].m_nWeek = s.dstRule[r].week;
        d.m_aDstRule[r].m_nDayOfWeek = s.dstRule[r].dayOfWeek;
        // A minuteOfDay of 1439 splits into hour 23 and minute 59.
        d.m_aDstRule[r].m_nHour = s.dstRule[r].minuteOfDay / 60;
        d.m_aDstRule[r].m_nMinute = s.dstRule[r].minuteOfDay % 60;
    }
    // -270 gives hours -5 and minutes -270 - 60 * -5 = 30.
    d.m_nLocalOffsetHours = FloorDiv(s.localOffset, 60);
    d.m_nLocalOffsetMinutes = s.localOffset - 60 * d.m_nLocalOffsetHours;
    // Negative and zero map to their own modes with the delay set to 1, the low end of the range
    // the unlock delay setter accepts; ModelSettingFields reports -1 or 0 for these modes whatever
    // the delay holds.
    if (s.outOfLock < 0)
    {
        d.m_nOutOfLockMode = eOUTOFLOCK_UNLOCK_OFF;
        d.m_nUnlockDelay = 1;
    }
    else if (s.outOfLock == 0)
    {
        d.m_nOutOfLockMode = eOUTOFLOCK_ZERO_DELAY;
        d.m_nUnlockDelay = 1;
    }
    else
    {
        d.m_nOutOfLockMode = eOUTOFLOCK_UNLOCK_DELAY;
        d.m_nUnlockDelay = s.outOfLock;
    }
    d.m_nEventMode = s.eventMode;
    d.m_nEventTimeReference = s.eventTimeReference;
    d.m_nCableDelay = s.cableDelay;
    d.m_nFrontPanelKeypad = s.frontPanelKeypad;
    d.m_nFrontPanelBacklight = s.frontPanelBacklight;
    d.m_nSurveyMode = s.surveyMode;
    for (int n = 0; n < 2; ++n)
    {
        const SimulatedClock::Port& port = s.port[n];
        ComPortConfig& out = d.m_aComPort[n];
        out.m_nBaudRate = port.baudRate;
        out.m_nDataBits = port.dataBits;
        out.m_nStopBits = port.stopBits;
        out.m_nParity = port.parity;
        out.m_nBroadcastType = port.broadcastType;
        out.m_nBroadcastRate = port.broadcastRate;
        out.m_nBroadcastTimeReference = port.broadcastTimeReference;
    }
}

const char* const kProblem = "There was a problem communicating with the device.";

SimulatedClock::Fault MakeFault(SimulatedClock::FaultKind kind, const std::string& command, const std::string& text,
                                int delayMs)
{
    SimulatedClock::Fault fault;
    fault.kind = kind;
    fault.command = command;
    fault.text = text;
    fault.delayMs = delayMs;
    return fault;
}

const Commands kEstablish = {"0YB", "1,0,1YB", "ZM", "PT", "VE"};

const Commands kRead = {
    "9,0PM", "9,0PT", "9,0PP", "9,0PS", "9999999,0PD", "9999999,0PW", "0,0AL",
    "9,1PM", "9,1PT", "9,1PP", "9,1PS", "9999999,1PD", "9999999,1PW", "0,1AL",
    "9999PF", "1,9DT", "2,99DT", "3,99DT", "999LT", "100LK", "9,0EV", "9TA", "9999999DA", "9,9FP",
    "9,9,0IR", "9,9,1IR", "9SS", "2,5,0,0,0YB", "2,6,0,0,0YB", "99,0,0,0BR", "99,0,0,1BR", "1,1,1YB"};

// DistinctSettings() as the write table sends it.
const Commands kWriteDistinct = {
    "0,0PM", "3,0PT", "1,0PP", "1,0PS", "200,13,45,7,89,0AL", "123456,0PD", "8644321,0PW",
    "3,1PM", "5,1PT", "0,1PP", "0,1PS", "366,23,59,59,99,1AL", "7654321,1PD", "250,1PW",
    "750PF", "1,2DT", "2,2,1,0,120DT", "3,9,3,6,1439DT", "-270LT", "45LK", "1,0EV", "1TA",
    "654321DA", "1,2FP", "1,0,0IR", "0,1,1IR", "1SS", "12,3600,1,0BR", "16,9999,0,1BR",
    "1,1,1YB", "2,4,0,1,2,0YB", "2,2,1,0,0,1YB"};

Commands Join(const Commands& a, const Commands& b)
{
    // Copies a and appends b; neither argument changes.
    Commands all(a);
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

Commands ExpectedTraffic(DeviceOperation eOperation)
{
    // Any operation other than write gets the read traffic after establishment.
    if (eOperation == eOPERATION_WRITE)
        return Join(kEstablish, kWriteDistinct);
    return Join(kEstablish, kRead);
}

SimulatedClock::Settings DistinctSettings()
{
    // Several of these values appear verbatim in kWriteDistinct, such as 123456 in "123456,0PD",
    // -270 in "-270LT" and 45 in "45LK", so a change here needs the matching change there.
    SimulatedClock::Settings s;
    SimulatedClock::Channel& a = s.channel[0];
    a.pulseMode = 0;
    a.pulseType = 3;
    a.pulsePolarity = 1;
    a.pulseTimeReference = 1;
    a.pulseDelay = 123456;
    a.pulseWidth = 8644321;     // one day and a bit
    a.alarmDay = 200;
    a.alarmHours = 13;
    a.alarmMinutes = 45;
    a.alarmSeconds = 7;
    a.alarmHundredths = 89;
    a.irigP1344 = 1;
    a.irigTimeReference = 0;
    SimulatedClock::Channel& b = s.channel[1];
    b.pulseMode = 3;
    b.pulseType = 5;
    b.pulsePolarity = 0;
    b.pulseTimeReference = 0;
    b.pulseDelay = 7654321;
    b.pulseWidth = 250;
    b.alarmDay = 366;
    b.alarmHours = 23;
    b.alarmMinutes = 59;
    b.alarmSeconds = 59;
    b.alarmHundredths = 99;
    b.irigP1344 = 0;
    b.irigTimeReference = 1;
    s.pulseFrequency = 750;
    s.dstMode = 2;
    s.dstRule[0] = SimulatedClock::DstRule{2, 1, 0, 120};
    s.dstRule[1] = SimulatedClock::DstRule{9, 3, 6, 1439};
    // SetModelFromClock stores this as hours -5 and minutes 30.
    s.localOffset = -270;
    // Positive, so it maps to the unlock delay mode with a delay of 45.
    s.outOfLock = 45;
    s.eventMode = 1;
    s.eventTimeReference = 1;
    s.cableDelay = 654321;
    s.frontPanelKeypad = 1;
    s.frontPanelBacklight = 2;
    s.surveyMode = 1;
    // COM 2 is the port wired to the PC in these tests: 9600 8N1.
    s.port[0] = SimulatedClock::Port{4, 0, 1, 2, 12, 3600, 1};
    s.port[1] = SimulatedClock::Port{2, 1, 0, 0, 16, 9999, 0};
    return s;
}

void OperationsTest::SetUp()
{
    // A failed ASSERT ends SetUp, and the test body then does not run.
    ASSERT_TRUE(m_clock.Start()) << "simulated clock did not start";
    // Limiting the scan to the clock's pty means the scan must find exactly one port, and the name
    // read with -1 must be that pty.
    SerialPort::SetScanCandidates({m_clock.SlavePath()});
    ASSERT_EQ(1, m_interface.ScanForAvailableSerialPorts(true));
    ASSERT_EQ(wxString(m_clock.SlavePath()), m_interface.GetSerialPortName(-1));
    // Installed last, so the sleep record starts empty when the test body begins.
    Sleeps::Install();
}

void OperationsTest::TearDown()
{
    // Reverse of SetUp: unhook sleeps, restore the scan list, then stop the clock.
    Sleeps::Remove();
    SerialPort::ResetScanCandidates();
    m_clock.Stop();
}

bool OperationsTest::Run(DeviceOperation eOperation, wxThreadEvent& event,
                         const std::function<void(WorkerThread&)>& whileRunning)
{
    return RunInThread(
        [&](wxThread* pThread) {
            // Everything is captured by reference, which is sound because RunInThread waits for
            // the thread; pThread lets the worker notice a Delete() request.
            return m_device.GeneralWorker(&m_interface, eOperation, &event, &m_events, pThread);
        },
        whileRunning);
}

bool OperationsTest::RunCommand(DeviceOperation eOperation, const std::function<void(WorkerThread&)>& whileRunning)
{
    // One event for both runs, as the worker thread makes it.
    wxThreadEvent event(wxEVT_THREAD, wxID_ANY);
    // Empty text and -1 for both numbers is the starting state that both GeneralWorker calls
    // share.
    event.SetString(wxString());
    event.SetInt(-1);
    event.SetExtraLong(-1);
    bool bResult = false;
    // Cleared first, so Established() reflects only this run and stays false if the thread never
    // started.
    m_bEstablished = false;
    RunInThread(
        [&](wxThread* pThread) {
            m_bEstablished = m_device.GeneralWorker(&m_interface, eOPERATION_ESTABLISH, &event, &m_events, pThread);
            // The && skips the operation when establishment failed, leaving bResult false.
            bResult = m_bEstablished &&
                      m_device.GeneralWorker(&m_interface, eOperation, &event, &m_events, pThread);
            return bResult;
        },
        whileRunning);
    // RunInThread's own result is ignored: bResult already holds the last run's result, and a
    // failed start is flagged by the EXPECT inside RunInThread.
    return bResult;
}

Commands OperationsTest::LogOf(size_t n)
{
    // The wait's outcome is not checked; the log is returned whatever its length, so a short log
    // shows up in the caller's comparison.
    m_clock.WaitForCommands(n, std::chrono::seconds(5));
    return m_clock.Log();
}

void OperationsTest::ExpectPortReleased()
{
    EXPECT_FALSE(m_interface.IsOpen());
    // Closed for real: the exclusive lock is gone, so the port opens again.
    if (!m_clock.HungUp() && ::access(m_interface.GetSerialPortName(-1).ToStdString().c_str(), F_OK) == 0)
    {
        // Reopening is tried only when the clock has not hung up and the device node still exists;
        // the port is closed again right after.
        EXPECT_TRUE(m_interface.Open());
        m_interface.Close();
    }
}
}
