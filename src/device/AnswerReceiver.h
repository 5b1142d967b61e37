#ifndef ANSWERRECEIVER_H
#define ANSWERRECEIVER_H

#include "Device.h"

#include <wx/string.h>

#include <chrono>

class SerialPortInterface;
class wxEvtHandler;
class wxThread;
class wxThreadEvent;

// What a command waits for: its own text and the one sent before it in the
// run (the clock may echo either), its answer's header, and the fall-back
// its query may get instead.
struct AwaitedAnswer
{
    wxString m_strCommand;
    wxString m_strPreviousCommand;
    wxString m_strHeader;
    MyDevice::FallBack m_eFallBack;
};

enum AnswerLineKind
{
    eANSWERLINE_ANSWER,         // the awaited answer, and it parses
    eANSWERLINE_ECHO,           // the command, or the one before it
    eANSWERLINE_OTHER_SETTING,  // another setting's well-formed answer
    eANSWERLINE_FALLBACK,       // the query's fall-back form
    eANSWERLINE_WRONG_DEVICE,   // the query's own header, naming another model or processor
    eANSWERLINE_NOISE           // anything else: status text, an empty line
};

struct AnswerLine
{
    AnswerLineKind m_eKind;
    // The answer from its header on (what stood before it on its line is
    // cut away), or for a fall-back form the model or processor it stands
    // for; otherwise the line as it was taken.
    wxString m_strText;
};

// What one whole line from the clock is to the awaited answer. Nothing is
// stored anywhere.
AnswerLine ClassifyAnswerLine(const AwaitedAnswer& awaited, const wxString& line);

// Receives answers for one worker run. A try is one answer window, in which
// lines that are not the answer are dropped. A fall-back form decides only
// once the clock has sent no byte for 0.2 s after it (before an upload, also
// not before a whole window has passed), or once the tries are used up, so
// the real answer behind a status line in that form still wins.
class AnswerReceiver
{
public:
    enum Result
    {
        eRECEIVE_ACCEPTED,
        eRECEIVE_FAILED,    // the event's payload holds the error
        eRECEIVE_STOPPED
    };

    AnswerReceiver(MyDevice& device, SerialPortInterface& port, wxThreadEvent* pEvent,
                   wxEvtHandler* pEvtHandler, wxThread* pThread, bool bBeforeUpload);

    // The accepted answer, or the fall-back it decided, is in the device.
    Result Receive(const AwaitedAnswer& awaited);

private:
    typedef std::chrono::steady_clock Clock;

    void StartWindow();
    // False once the tries are used up.
    bool NextTry();
    bool Holding() const { return !m_strFallBack.empty(); }
    Clock::time_point DecideAt() const;
    // Until a whole line or the earliest of the slice, window and decision
    // deadlines; ReceiveResponse's result.
    int Wait(wxString& strLine);
    Result Fail(const wxString& message, WorkerStatus eStatus);

    MyDevice& m_device;
    SerialPortInterface& m_port;
    wxThreadEvent* m_pEvent;
    wxEvtHandler* m_pEvtHandler;
    wxThread* m_pThread;
    const bool m_bBeforeUpload;

    // One receive.
    int m_nTries;
    int m_nFreeEchoes;
    Clock::time_point m_windowEnd;
    Clock::time_point m_sliceEnd;
    // The first fall-back form's value, and when it came.
    wxString m_strFallBack;
    Clock::time_point m_formAt;
};

#endif
