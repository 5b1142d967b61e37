#ifndef OPERATIONSHARNESS_H
#define OPERATIONSHARNESS_H

// Runs the device operations the way the worker thread does: in a joinable
// wxThread, against the simulated clock on a pseudo-terminal, with the
// worker's events collected by a handler that stands in for the main window.

#include "Device.h"
#include "SimulatedClock.h"
#include "serial_interface.h"

#include <wx/event.h>
#include <wx/thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace OpsTest
{
// One worker event as the main window would receive it.
struct Report
{
    std::string message;
    int percentage;
    long status;
};

// Collects the copies that the worker queues; usable from any thread.
class EventCollector : public wxEvtHandler
{
public:
    void QueueEvent(wxEvent* event) override;
    std::vector<Report> Reports() const;
    // The reports with a negative status (errors).
    std::vector<Report> Errors() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Report> m_reports;
};

class WorkerThread : public wxThread
{
public:
    explicit WorkerThread(std::function<bool(wxThread*)> body);
    bool Result() const { return m_bResult; }

protected:
    ExitCode Entry() override;

private:
    std::function<bool(wxThread*)> m_body;
    std::atomic<bool> m_bResult{false};
};

// Runs body in a joinable thread; whileRunning (if any) runs on the calling
// thread meanwhile and may Delete() the thread. Aborts the test program
// when the thread has not ended within the limit, so a hang cannot pass.
bool RunInThread(const std::function<bool(wxThread*)>& body,
                 const std::function<void(WorkerThread&)>& whileRunning = {},
                 int limitSeconds = 60);

// What the user is told of a failed exchange.
extern const char* const kProblem;

// One fault of the simulated clock, for the commands with this exact text
// (every command when empty).
SimulatedClock::Fault MakeFault(SimulatedClock::FaultKind kind, const std::string& command,
                                const std::string& text = "", int delayMs = 0);

// The prescribed sleeps, recorded instead of slept.
namespace Sleeps
{
void Install();
void Remove();
void Clear();
std::vector<unsigned long> All();
// The pauses of 200 ms or more (the worker's waits after a command).
std::vector<unsigned long> Pauses();
// The pause with this number (1-based) lasts until release() says so (by
// default never) or the thread is asked to stop; WaitUntilBlocked tells
// when the worker has reached it.
void BlockAtPause(int number, std::function<bool()> release = {});
bool WaitUntilBlocked(int timeoutMs);
}

// Every clock setting and identity text in the clock's own units, by name.
typedef std::map<std::string, std::string> FieldMap;
FieldMap ModelFields(const MyDevice& device);
FieldMap ClockFields(const SimulatedClock::Settings& settings, const SimulatedClock::Identity& identity);
// ModelFields without the identity texts and the connected port.
FieldMap ModelSettingFields(const MyDevice& device);
// Names whose values differ (or that only one side holds).
std::vector<std::string> DifferingFields(const FieldMap& a, const FieldMap& b);

// Puts clock settings into the model, as a user would on the tabs.
void SetModelFromClock(MyDevice& device, const SimulatedClock::Settings& settings);

// The exact traffic of clean runs, with COM 2 (index 1) as the clock port
// wired to the PC; the write is DistinctSettings().
typedef std::vector<std::string> Commands;
extern const Commands kEstablish;
extern const Commands kRead;
extern const Commands kWriteDistinct;
Commands Join(const Commands& a, const Commands& b);
// kEstablish followed by the operation's commands.
Commands ExpectedTraffic(DeviceOperation eOperation);

// A set where every setting differs from the clock's defaults, from the
// model's reset values and between the two ports and channels.
SimulatedClock::Settings DistinctSettings();

// The fixture: a started clock, its pty as the only scanned and the selected
// port, the prescribed sleeps recorded instead of slept.
class OperationsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One GeneralWorker run in a worker thread, with the given event.
    bool Run(DeviceOperation eOperation, wxThreadEvent& event,
             const std::function<void(WorkerThread&)>& whileRunning = {});
    // As the worker thread does it: establish, then the operation if that
    // succeeded, sharing one event. Returns the last run's result.
    bool RunCommand(DeviceOperation eOperation, const std::function<void(WorkerThread&)>& whileRunning = {});
    bool Established() const { return m_bEstablished; }

    void ExpectPortReleased();
    // The clock's log once it holds n commands (the last ones a worker
    // wrote may still be on their way when it ends), at most 5 s later.
    Commands LogOf(size_t n);

    SimulatedClock m_clock;
    SerialPortInterface m_interface;
    MyDevice m_device;
    EventCollector m_events;
    bool m_bEstablished = false;
};
}

#endif
