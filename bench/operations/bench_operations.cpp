// Times the device operations against the simulated clock pacing its line
// at the real rate, and compares each with the least time the protocol
// allows: the characters on the wire, every prescribed wait and the clock's
// own answer time. The difference is the program's overhead.
//
// Usage: bench_operations [runs]   (default 5 runs per operation and rate)

#include "Device.h"
#include "SerialPort.h"
#include "SimulatedClock.h"
#include "serial_interface.h"

#include <wx/event.h>
#include <wx/init.h>
#include <wx/thread.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// What the program's own code prescribes, independent of the line.
const double SEND_SLEEPS_MS = 10.0;     // before and again after every write
const double CLOSE_SLEEP_MS = 10.0;
const double PAUSE_MIN_MS = 200.0;      // after a write or clear-events command
const double PAUSE_PER_CHAR_MS = 5.0;
const int ANSWER_DELAY_MS = 0;          // the simulated clock's own time to answer
// The wait of a model or processor answer in a fall-back's form for the
// real answer that may follow it: the line quiet for 0.2 s, and before an
// upload a whole answer window.
const double FALLBACK_QUIET_MS = 200.0;
const double FALLBACK_BEFORE_UPLOAD_MS = 1000.0;

const double RATIO_TARGET = 1.05;
const double CPU_TARGET = 0.05;

class DiscardingHandler : public wxEvtHandler
{
public:
    void QueueEvent(wxEvent* event) override { delete event; }
};

double Seconds(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct Measure
{
    bool ok = false;
    double wallMs = 0;
    double threadCpuMs = 0;
    double processCpuMs = 0;
    std::vector<std::string> commands;
    std::vector<std::string> answers;
};

// The worker thread of one device command: establish, then the operation.
class CommandThread : public wxThread
{
public:
    // bBeforeUpload: the establish run as an upload's worker makes it.
    CommandThread(MyDevice& device, SerialPortInterface& serial, SimulatedClock& clock, DeviceOperation operation,
                  bool bBeforeUpload = false)
        : wxThread(wxTHREAD_JOINABLE), m_device(device), m_serial(serial), m_clock(clock), m_operation(operation),
          m_bBeforeUpload(bBeforeUpload)
    {
    }

    Measure establish;
    Measure operation;

protected:
    ExitCode Entry() override
    {
        wxThreadEvent event(wxEVT_THREAD, wxID_ANY);
        event.SetInt(-1);
        event.SetExtraLong(-1);
        if (RunOne(eOPERATION_ESTABLISH, event, establish) && m_operation != eOPERATION_ESTABLISH)
            RunOne(m_operation, event, operation);
        return nullptr;
    }

private:
    bool RunOne(DeviceOperation kind, wxThreadEvent& event, Measure& m)
    {
        m_clock.ClearLog();
        const double wall0 = Seconds(CLOCK_MONOTONIC);
        const double thread0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
        const double process0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        m.ok = m_device.GeneralWorker(&m_serial, kind, &event, &m_handler, this, m_bBeforeUpload);
        m.wallMs = (Seconds(CLOCK_MONOTONIC) - wall0) * 1e3;
        m.threadCpuMs = (Seconds(CLOCK_THREAD_CPUTIME_ID) - thread0) * 1e3;
        m.processCpuMs = (Seconds(CLOCK_PROCESS_CPUTIME_ID) - process0) * 1e3;
        m.commands = m_clock.Log();
        m.answers = m_clock.Answers();
        return m.ok;
    }

    MyDevice& m_device;
    SerialPortInterface& m_serial;
    SimulatedClock& m_clock;
    DeviceOperation m_operation;
    bool m_bBeforeUpload;
    DiscardingHandler m_handler;
};

// False when the thread cannot start.
bool RunToItsEnd(CommandThread& thread)
{
    if (thread.Run() != wxTHREAD_NO_ERROR)
    {
        std::fprintf(stderr, "cannot start the worker thread\n");
        return false;
    }
    thread.Wait();
    return true;
}

// The least time of one run: every command is framed by the two sleeps of
// a send; its bytes leave while the second sleep runs (a write returns once
// the bytes are queued), and the answer can only follow once the command has
// arrived and the clock has answered. Then the pause after a write or
// clear-events command, the wait after a fall-back's answer, and the sleep
// of the close.
double LeastMs(const Measure& m, DeviceOperation kind, double msPerChar, bool bBeforeUpload)
{
    double total = CLOSE_SLEEP_MS;
    for (size_t i = 0; i < m.commands.size(); ++i)
    {
        const double sendMs = m.commands[i].size() * msPerChar;
        const size_t answerChars = i < m.answers.size() ? m.answers[i].size() : 0;
        double pauseMs = 0;
        if (kind == eOPERATION_WRITE || kind == eOPERATION_CLEAR_EVENTS)
            pauseMs = std::max(PAUSE_MIN_MS, PAUSE_PER_CHAR_MS * m.commands[i].size());
        if (kind == eOPERATION_ESTABLISH && (m.commands[i] == "ZM" || m.commands[i] == "PT") &&
            i < m.answers.size() && m.answers[i] == "?\r")
            total += bBeforeUpload ? FALLBACK_BEFORE_UPLOAD_MS : FALLBACK_QUIET_MS;
        double lineMs = sendMs;
        if (answerChars > 0)
            lineMs += ANSWER_DELAY_MS + answerChars * msPerChar;
        total += SEND_SLEEPS_MS + std::max(SEND_SLEEPS_MS + pauseMs, lineMs);
    }
    return total;
}

// The same parts simply added up, as if nothing overlapped.
double SumMs(const Measure& m, DeviceOperation kind, double msPerChar)
{
    double total = CLOSE_SLEEP_MS;
    for (size_t i = 0; i < m.commands.size(); ++i)
    {
        const size_t answerChars = i < m.answers.size() ? m.answers[i].size() : 0;
        total += 2 * SEND_SLEEPS_MS + (m.commands[i].size() + answerChars) * msPerChar;
        if (answerChars > 0)
            total += ANSWER_DELAY_MS;
        if (kind == eOPERATION_WRITE || kind == eOPERATION_CLEAR_EVENTS)
            total += std::max(PAUSE_MIN_MS, PAUSE_PER_CHAR_MS * m.commands[i].size());
    }
    return total;
}

const char* Name(DeviceOperation kind)
{
    switch (kind)
    {
    case eOPERATION_ESTABLISH:
        return "establish";
    case eOPERATION_READ:
        return "read";
    case eOPERATION_WRITE:
        return "write";
    case eOPERATION_VERIFY:
        return "verify";
    case eOPERATION_CLEAR_EVENTS:
        return "clear events";
    default:
        return "?";
    }
}

struct Summary
{
    Summary(int b, DeviceOperation k, const char* n = nullptr, bool u = false)
        : baud(b), kind(k), name(n ? n : Name(k)), beforeUpload(u)
    {
    }
    int baud;
    DeviceOperation kind;
    const char* name;
    bool beforeUpload;
    std::vector<double> wallMs, leastMs, ratio, threadCpu, processCpu;
    bool failed = false;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

double Worst(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void Add(Summary& s, const Measure& m, double msPerChar, int baud, int run)
{
    const DeviceOperation kind = s.kind;
    const double leastMs = LeastMs(m, kind, msPerChar, s.beforeUpload);
    const double sumMs = SumMs(m, kind, msPerChar);
    const double ratio = m.wallMs / leastMs;
    const double threadCpu = m.threadCpuMs / m.wallMs;
    const double processCpu = m.processCpuMs / m.wallMs;
    std::printf("%6d  %-13s %3d  %9.1f  %9.1f  %9.1f  %6.3f  %7.2f%%  %7.2f%%  %s\n", baud, s.name, run,
                m.wallMs, leastMs, sumMs, ratio, 100 * threadCpu, 100 * processCpu, m.ok ? "" : "FAILED");
    s.wallMs.push_back(m.wallMs);
    s.leastMs.push_back(leastMs);
    s.ratio.push_back(ratio);
    s.threadCpu.push_back(threadCpu);
    s.processCpu.push_back(processCpu);
    s.failed = s.failed || !m.ok;
}
}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    wxInitializer initializer;
    if (!initializer.IsOk())
    {
        std::fprintf(stderr, "cannot initialise the toolkit\n");
        return 2;
    }

    const DeviceOperation operations[] = {eOPERATION_READ, eOPERATION_VERIFY, eOPERATION_WRITE,
                                          eOPERATION_CLEAR_EVENTS};
    const struct
    {
        int baud;
        BaudRateEnum value;
    } rates[] = {{9600, eBAUDRATE_9600}, {38400, eBAUDRATE_38400}};

    std::printf("%6s  %-13s %3s  %9s  %9s  %9s  %6s  %8s  %8s\n", "baud", "operation", "run", "wall ms",
                "least ms", "sum ms", "ratio", "cpu/wall", "process");
    std::vector<Summary> summaries;
    for (const auto& rate : rates)
    {
        SimulatedClock clock;
        clock.SetPacing(true);
        clock.SetAnswerDelayMs(ANSWER_DELAY_MS);
        if (!clock.Start())
        {
            std::fprintf(stderr, "the simulated clock did not start\n");
            return 2;
        }
        SerialPort::SetScanCandidates({clock.SlavePath()});
        SerialPortInterface serial;
        if (serial.ScanForAvailableSerialPorts(true) != 1 || !serial.SetBaudRateEnum(rate.value))
        {
            std::fprintf(stderr, "the simulated clock's port is not usable\n");
            return 2;
        }
        // 8 data bits, no parity, 1 stop bit: 10 bits a character.
        const double msPerChar = 10.0 * 1000.0 / rate.baud;

        MyDevice device;
        Summary establish{rate.baud, eOPERATION_ESTABLISH};
        for (DeviceOperation kind : operations)
        {
            Summary summary{rate.baud, kind};
            for (int run = 1; run <= runs; ++run)
            {
                if (kind != eOPERATION_WRITE)
                    device.ResetSettings();
                CommandThread thread(device, serial, clock, kind);
                if (!RunToItsEnd(thread))
                    return 2;
                Add(establish, thread.establish, msPerChar, rate.baud, run);
                Add(summary, thread.operation, msPerChar, rate.baud, run);
            }
            summaries.push_back(summary);
        }
        summaries.push_back(establish);

        // A clock whose firmware knows neither the model nor the processor
        // query answers both with "?": each waits for the line to be quiet,
        // and before an upload for a whole answer window.
        for (const char* query : {"ZM", "PT"})
        {
            SimulatedClock::Fault fault;
            fault.kind = SimulatedClock::FaultKind::ReplaceAnswer;
            fault.command = query;
            fault.count = -1;
            fault.text = "?";
            clock.AddFault(fault);
        }
        for (const bool bBeforeUpload : {false, true})
        {
            Summary fallBacks{rate.baud, eOPERATION_ESTABLISH, bBeforeUpload ? "upload f-b" : "fall-backs",
                              bBeforeUpload};
            const int count = bBeforeUpload ? 2 * runs : 4 * runs;
            for (int run = 1; run <= count; ++run)
            {
                CommandThread thread(device, serial, clock, eOPERATION_ESTABLISH, bBeforeUpload);
                if (!RunToItsEnd(thread))
                    return 2;
                Add(fallBacks, thread.establish, msPerChar, rate.baud, run);
            }
            summaries.push_back(fallBacks);
        }
        clock.ClearFaults();
        SerialPort::ResetScanCandidates();
    }

    // The verdict takes the median run, so that a run slowed by another
    // program on the machine does not decide it; the worst run is shown.
    std::printf("\nper operation, median of the runs (worst run in brackets); targets: ratio <= %.2f, "
                "worker cpu < %.0f%% of wall\n",
                RATIO_TARGET, 100 * CPU_TARGET);
    std::printf("%6s  %-13s %4s  %9s  %9s  %16s  %18s  %18s\n", "baud", "operation", "runs", "wall ms",
                "least ms", "ratio", "worker cpu/wall", "process cpu/wall");
    bool allMet = true;
    for (const Summary& s : summaries)
    {
        const bool met = !s.failed && Median(s.ratio) <= RATIO_TARGET && Median(s.threadCpu) < CPU_TARGET;
        allMet = allMet && met;
        std::printf("%6d  %-13s %4zu  %9.1f  %9.1f  %6.3f (%6.3f)  %6.2f%% (%6.2f%%)  %6.2f%% (%6.2f%%)  %s\n",
                    s.baud, s.name, s.ratio.size(), Median(s.wallMs), Median(s.leastMs), Median(s.ratio),
                    Worst(s.ratio), 100 * Median(s.threadCpu), 100 * Worst(s.threadCpu),
                    100 * Median(s.processCpu), 100 * Worst(s.processCpu),
                    met ? "met" : (s.failed ? "FAILED RUN" : "MISSED"));
    }
    std::printf("\n%s\n", allMet ? "all targets met" : "some targets missed");
    return allMet ? 0 : 1;
}
