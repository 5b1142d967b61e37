#include "Device.h"

#include "TimeSeam.h"
#include "serial_interface.h"

#include <wx/debug.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/thread.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
typedef std::chrono::steady_clock Clock;

const int SEND_TRIES = 3;
const int RECEIVE_TRIES = 3;
const std::chrono::seconds ANSWER_WINDOW(1);
const std::chrono::milliseconds PROGRESS_SLICE(500);
// How long a line in a fall-back's form waits for the query's real answer:
// long enough for a whole answer line at 1200 baud after a status line, and
// short enough that both queries' waits, woken late, stay within 0.4 s.
const std::chrono::milliseconds FALLBACK_GRACE(195);
// Echo lines start the answer window again up to this many per answer;
// beyond it they are dropped like any other line, so a line that only
// echoes still ends the run.
const int FREE_ECHO_LINES = 4;

// The clock needs this long to act on a write before the next command.
const unsigned long WRITE_PAUSE_MIN_MS = 200;
const unsigned long WRITE_PAUSE_PER_CHAR_MS = 5;

const char* const COMMUNICATION_PROBLEM = "There was a problem communicating with the device.";

wxString GetOperationLabel(int kind)
{
    switch (kind)
    {
    case eOPERATION_ESTABLISH:
        return "Establishing Communications...";
    case eOPERATION_READ:
        return "Reading...";
    case eOPERATION_WRITE:
        return "Writing...";
    case eOPERATION_VERIFY:
        return "Verifying...";
    case eOPERATION_CLEAR_EVENTS:
        return "Clearing Events...";
    default:
        return "Progress...";
    }
}

void SetPayload(wxThreadEvent* pEvent, const wxString& message, int percentage, WorkerStatus status)
{
    pEvent->SetString(message);
    pEvent->SetInt(percentage);
    pEvent->SetExtraLong(status);
}

void Post(wxThreadEvent* pEvent, wxEvtHandler* pEvtHandler)
{
    wxQueueEvent(pEvtHandler, pEvent->Clone());
}

enum AnswerResult
{
    eANSWER_ACCEPTED,
    eANSWER_FAILED,     // the event payload holds the error
    eANSWER_STOPPED
};
}

bool MyDevice::GeneralWorker(SerialPortInterface* pInterface, DeviceOperation eOperation,
                             wxThreadEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread)
{
    wxASSERT(pInterface != NULL);
    wxASSERT(pEvent != NULL);
    wxASSERT(pEvtHandler != NULL);
    wxASSERT(pThread != NULL);

    if (!pInterface->Open())
    {
        SetPayload(pEvent, _("Failed to open serial port"), -1, eWORKERSTATUS_CANNOT_START);
        Post(pEvent, pEvtHandler);
        return false;
    }

    const wxString strLabel = GetOperationLabel(eOperation);
    const int nCount = GetCommandCount(eOperation);
    wxString strPreviousCommand;

    // Receives the answer to strTxCommand. A try is one answer window: the
    // lines in it that are not the answer (status text, empty lines, another
    // setting's answer) are dropped and the wait goes on to the window's end.
    auto ReceiveAnswer = [&](const wxString& strTxCommand, const wxString& strHeader) -> AnswerResult
    {
        wxString strAnswer;
        int nTries = RECEIVE_TRIES;
        int nFreeEchoes = FREE_ECHO_LINES;
        // Set once a line came that was neither the answer nor a fall-back.
        wxString strUnanswered;
        // The model or processor that a line in a fall-back's form would
        // decide, once no answer has followed it within the grace: status
        // text can take those forms.
        wxString strFallBack;
        Clock::time_point graceEnd;
        Clock::time_point windowEnd;
        Clock::time_point sliceEnd;
        auto StartWindow = [&]() {
            windowEnd = Clock::now() + ANSWER_WINDOW;
            sliceEnd = Clock::time_point();
        };
        auto TakeFallBack = [&]() {
            if (strTxCommand == "ZM")
                SetModel(strFallBack);
            else
                SetProcessor(strFallBack);
            return eANSWER_ACCEPTED;
        };

        StartWindow();
        for (;;)
        {
            // The deadlines hold however fast lines keep coming.
            const bool bFallBack = !strFallBack.empty();
            const Clock::time_point now = Clock::now();
            if (bFallBack && now >= graceEnd)
                return TakeFallBack();
            if (!bFallBack && now >= windowEnd)
            {
                if (--nTries == 0)
                    break;
                StartWindow();
                continue;
            }
            Clock::time_point until = graceEnd;
            bool bShow = false;
            if (!bFallBack)
            {
                // Each half second of a window is shown once, however many
                // lines it brings.
                bShow = now >= sliceEnd;
                if (bShow)
                    sliceEnd = std::min(now + PROGRESS_SLICE, windowEnd);
                until = sliceEnd;
            }
            const int nResult =
                pInterface->ReceiveResponse(strAnswer, bShow ? pEvent : nullptr, pEvtHandler, pThread, until);
            if (nResult == -2)
                return eANSWER_STOPPED;
            if (nResult < 0)
            {
                // The line failed before the grace ended: nothing better
                // can come.
                if (bFallBack)
                    return TakeFallBack();
                if (--nTries == 0)
                    break;
                StartWindow();
                continue;
            }
            // A slice, the window or the grace is over. A partial line stays
            // for the next try to complete; it is never parsed before its
            // carriage return has arrived.
            if (nResult == 0)
                continue;

            // A whole line from here on. An echo, noise or status text in
            // front of the awaited header is cut away, but not the start of
            // another setting's header that ends in it ("PTA:" while "TA:"
            // is awaited): that line is the other setting's answer. Headers
            // compare as the parser compares them.
            const size_t nHeaderPos = FindAwaitedAnswer(strAnswer, strHeader);
            if (nHeaderPos != wxString::npos && nHeaderPos > 0)
                strAnswer.erase(0, nHeaderPos);

            // Only the awaited answer is taken: a well-formed line of another
            // setting (a late or repeated answer) is neither stored nor
            // accepted, or every later answer would shift by one command.
            if (!strAnswer.empty() && IsAnswerTo(strAnswer, strHeader) && ParseResponseString(strAnswer))
                return eANSWER_ACCEPTED;

            // Whatever the line was, it is dropped: glued to the next line,
            // its text would read as part of that line's header ("PD" +
            // "DA:" makes "PDDA:").
            const wxString strLine = strAnswer;
            strAnswer.clear();
            if (strLine.empty())
                continue;

            if (strLine == strTxCommand || (!strPreviousCommand.empty() && strLine == strPreviousCommand))
            {
                // The clock's echo of a command costs no part of a try.
                if (nFreeEchoes > 0 && !bFallBack)
                {
                    --nFreeEchoes;
                    StartWindow();
                }
                continue;
            }

            // Another setting's well-formed answer never reaches the
            // fall-backs of the model and processor queries below. Parsed
            // into a scratch model, so nothing of it is stored.
            if (MyDevice().ParseResponseString(strLine))
                continue;

            // The model and processor queries take their fall-backs' own
            // forms, after the grace; a device that names another model or
            // processor is told so at once. Any other line (the clock's
            // status text) is dropped, but it shows that something other
            // than a 7386 may be answering, which is what the user is told
            // once the tries are used up.
            wxString strForm;
            if (strTxCommand == "ZM")
            {
                if (strLine.Last() == '?')
                    strForm = "7386";
                else
                    strUnanswered = _("The connected device is not a model 7386");
            }
            else if (strTxCommand == "PT")
            {
                if (strLine.Last() == '?')
                    strForm = "Philips";
                else if (strLine.EndsWith("Tekmos"))
                    strForm = "Tekmos";
                else
                    strUnanswered = _("Unrecognized processor");
            }
            if (!strForm.empty())
            {
                // The first such line starts the grace; later ones wait in it.
                if (!bFallBack)
                {
                    strFallBack = strForm;
                    graceEnd = Clock::now() + FALLBACK_GRACE;
                }
                continue;
            }
            if (!strUnanswered.empty() && IsAnswerTo(strLine, strHeader))
            {
                SetPayload(pEvent, strUnanswered, -1, eWORKERSTATUS_WRONG_DEVICE);
                return eANSWER_FAILED;
            }
        }

        if (!strUnanswered.empty())
            SetPayload(pEvent, strUnanswered, -1, eWORKERSTATUS_WRONG_DEVICE);
        else
            SetPayload(pEvent, COMMUNICATION_PROBLEM, -1, eWORKERSTATUS_NO_VALID_RESPONSE);
        return eANSWER_FAILED;
    };

    // A write command that lacks a value for any setting it carries is not
    // sent, so the clock keeps its own and never gets a reset value; the
    // progress counts the commands that are sent.
    std::vector<int> aCommands;
    for (int i = 0; i < nCount; ++i)
        if (eOperation != eOPERATION_WRITE || WriteCommandHasValue(i))
            aCommands.push_back(i);
    const int nSending = static_cast<int>(aCommands.size());

    bool bResult = true;
    for (int nDone = 0; nDone < nSending; ++nDone)
    {
        const int i = aCommands[nDone];
        if (eOperation == eOPERATION_ESTABLISH)
        {
            SetPayload(pEvent, wxString::Format(_("%s"), strLabel), 0, eWORKERSTATUS_STEP);
        }
        else
        {
            const int nPercentage = nDone * 100 / nSending;
            SetPayload(pEvent, wxString::Format(_("%s %d%%"), strLabel, nPercentage), nPercentage,
                       eWORKERSTATUS_PROGRESS);
        }

        const wxString strTxCommand = GetCommand(i, eOperation);
        wxASSERT(!strTxCommand.IsEmpty());

        const int nSent = pInterface->SendCommand(strTxCommand, pEvent, pEvtHandler, pThread, SEND_TRIES);
        if (nSent == -2)
        {
            bResult = false;
            break;
        }
        if (nSent != static_cast<int>(strTxCommand.length()))
        {
            SetPayload(pEvent, COMMUNICATION_PROBLEM, -1, eWORKERSTATUS_COMMAND_FAILED);
            Post(pEvent, pEvtHandler);
            bResult = false;
            break;
        }

        if (eOperation == eOPERATION_WRITE || eOperation == eOPERATION_CLEAR_EVENTS)
        {
            TimeSeam::Sleep(std::max(WRITE_PAUSE_MIN_MS, WRITE_PAUSE_PER_CHAR_MS * nSent));
            if (eOperation == eOPERATION_WRITE)
            {
                strPreviousCommand = strTxCommand;
                continue;
            }
        }

        const wxString strHeader = GetResponseHeader(i, eOperation);
        if (!strHeader.empty())
        {
            const AnswerResult eAnswer = ReceiveAnswer(strTxCommand, strHeader);
            if (eAnswer != eANSWER_ACCEPTED)
            {
                if (eAnswer == eANSWER_FAILED)
                    Post(pEvent, pEvtHandler);
                bResult = false;
                break;
            }
        }
        strPreviousCommand = strTxCommand;
    }

    if (bResult && eOperation != eOPERATION_ESTABLISH)
    {
        SetPayload(pEvent, wxString::Format(_("%s 100%%"), strLabel), 100, eWORKERSTATUS_PROGRESS);
        Post(pEvent, pEvtHandler);
    }
    pInterface->Close();
    return bResult;
}
