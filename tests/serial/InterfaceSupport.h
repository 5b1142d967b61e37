#ifndef SERIAL_TESTS_INTERFACESUPPORT_H
#define SERIAL_TESTS_INTERFACESUPPORT_H

// Helpers for driving SerialPortInterface as the workers do: an event
// handler that records the progress copies, a recorded sleep seam and a
// real worker thread whose stop request the test controls.

#include "PtyPair.h"
#include "SerialPort.h"
#include "TimeSeam.h"
#include "serial_interface.h"

#include <wx/event.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class RecordingHandler : public wxEvtHandler
{
public:
    void QueueEvent(wxEvent* event) override
    {
        wxThreadEvent* threadEvent = dynamic_cast<wxThreadEvent*>(event);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(threadEvent ? threadEvent->GetString() : wxString("?"));
        }
        delete event;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages.size();
    }
    std::vector<wxString> Messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

private:
    std::mutex m_mutex;
    std::vector<wxString> m_messages;
};

// Records every prescribed sleep instead of sleeping; a test may hook it.
class SleepRecorder
{
public:
    SleepRecorder() { m_previous = TimeSeam::SetSleepFunction(&SleepRecorder::Record); }
    ~SleepRecorder()
    {
        TimeSeam::SetSleepFunction(m_previous);
        std::lock_guard<std::mutex> lock(Mutex());
        Sleeps().clear();
        Hook() = nullptr;
    }
    static std::vector<unsigned long> Take()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<unsigned long> sleeps;
        sleeps.swap(Sleeps());
        return sleeps;
    }
    // Called (on the sleeping thread) with the number of the sleep, from 1.
    static void SetHook(std::function<void(size_t)> hook)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Hook() = std::move(hook);
    }

private:
    static void Record(unsigned long milliseconds)
    {
        std::function<void(size_t)> hook;
        size_t number;
        {
            std::lock_guard<std::mutex> lock(Mutex());
            Sleeps().push_back(milliseconds);
            number = Sleeps().size();
            hook = Hook();
        }
        if (hook)
            hook(number);
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<unsigned long>& Sleeps()
    {
        static std::vector<unsigned long> sleeps;
        return sleeps;
    }
    static std::function<void(size_t)>& Hook()
    {
        static std::function<void(size_t)> hook;
        return hook;
    }

    TimeSeam::SleepFunction m_previous = nullptr;
};

// A joinable worker running one call; Delete() from the test is the user's cancel.
class TestWorker : public wxThread
{
public:
    explicit TestWorker(std::function<int(wxThread*)> body)
        : wxThread(wxTHREAD_JOINABLE), m_body(std::move(body))
    {
    }
    ExitCode Entry() override
    {
        m_result = m_body(this);
        return nullptr;
    }
    int Result() const { return m_result; }

    // Runs the body on the worker after the stop request has been made.
    static int RunCancelled(std::function<int(wxThread*)> body)
    {
        TestWorker worker([body](wxThread* self) {
            while (!self->TestDestroy())
                wxMilliSleep(1);
            return body(self);
        });
        if (worker.Run() != wxTHREAD_NO_ERROR)
            return INT_MIN;
        worker.Delete();
        return worker.Result();
    }

private:
    std::function<int(wxThread*)> m_body;
    std::atomic<int> m_result{INT_MIN};
};

// An interface whose selected port is a fresh pty, opened.
class OpenInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pty.Ok());
        SerialPort::SetScanCandidates({m_pty.Path()});
        ASSERT_EQ(1, m_interface.ScanForAvailableSerialPorts(true));
        ASSERT_TRUE(m_interface.Open());
        SleepRecorder::Take();
        m_event.SetString("Reading... 3%");
    }
    void TearDown() override
    {
        m_interface.Close();
        SerialPort::ResetScanCandidates();
    }

    SleepRecorder m_sleeps;
    PtyPair m_pty;
    SerialPortInterface m_interface;
    RecordingHandler m_handler;
    wxThreadEvent m_event;
};

#endif
