/*
 * Runs one device operation over the serial port: GeneralWorker opens the port, lists the
 * operation's command indices, sends each in turn and, where a command has a response header, has
 * an AnswerReceiver wait for and handle the answer before the next is sent. Writes are followed by
 * a pause sized to the command and never wait for an answer; clear-events commands get the same
 * pause and may still be answered. Progress is set before each command and, for every operation
 * except establishing, reported as 100% at the end; the port is closed on every path once it has
 * opened.
 */
#include "Device.h"

#include "AnswerReceiver.h"
#include "TimeSeam.h"
#include "WorkerEvent.h"
#include "serial_interface.h"

#include <wx/debug.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/thread.h>

#include <algorithm>
#include <vector>

namespace
{
// Passed to SendCommand as its try count.
const int SEND_TRIES = 3;

// The clock needs this long to act on a write before the next command.
const unsigned long WRITE_PAUSE_MIN_MS = 200;
// The pause is max(200, 5 * characters sent), so a 30-character command waits 200 ms and a
// 60-character one 300 ms.
const unsigned long WRITE_PAUSE_PER_CHAR_MS = 5;

// Any kind without its own label, including unknown values, shows "Progress...".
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

}

const char* const MyDevice::COMMUNICATION_PROBLEM = "There was a problem communicating with the device.";

bool MyDevice::GeneralWorker(SerialPortInterface* pInterface, DeviceOperation eOperation,
                             wxThreadEvent* pEvent, wxEvtHandler* pEvtHandler, wxThread* pThread,
                             bool bBeforeUpload)
{
    wxASSERT(pInterface != NULL);
    wxASSERT(pEvent != NULL);
    wxASSERT(pEvtHandler != NULL);
    wxASSERT(pThread != NULL);

    if (!pInterface->Open())
    {
        SetWorkerPayload(pEvent, _("Failed to open serial port"), -1, eWORKERSTATUS_CANNOT_START);
        PostWorkerEvent(pEvent, pEvtHandler);
        return false;
    }

    const wxString strLabel = GetOperationLabel(eOperation);
    const int nCount = GetCommandCount(eOperation);
    wxString strPreviousCommand;

    // The receiver's last flag is set only when establishing communications just before an upload.
    AnswerReceiver receiver(*this, *pInterface, pEvent, pEvtHandler, pThread,
                            bBeforeUpload && eOperation == eOPERATION_ESTABLISH);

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
            SetWorkerPayload(pEvent, wxString::Format(_("%s"), strLabel), 0, eWORKERSTATUS_STEP);
        }
        else
        {
            // With 4 commands the percentages shown are 0, 25, 50 and 75; the 100 comes after the
            // loop.
            const int nPercentage = nDone * 100 / nSending;
            SetWorkerPayload(pEvent, wxString::Format(_("%s %d%%"), strLabel, nPercentage), nPercentage,
                       eWORKERSTATUS_PROGRESS);
        }

        const wxString strTxCommand = GetCommand(i, eOperation);
        wxASSERT(!strTxCommand.IsEmpty());

        const int nSent = pInterface->SendCommand(strTxCommand, pEvent, pEvtHandler, pThread, SEND_TRIES);
        // A -2 from SendCommand ends the run without posting an event here; any other short count
        // posts a communication problem.
        if (nSent == -2)
        {
            bResult = false;
            break;
        }
        if (nSent != static_cast<int>(strTxCommand.length()))
        {
            SetWorkerPayload(pEvent, COMMUNICATION_PROBLEM, -1, eWORKERSTATUS_COMMAND_FAILED);
            PostWorkerEvent(pEvent, pEvtHandler);
            bResult = false;
            break;
        }

        if (eOperation == eOPERATION_WRITE || eOperation == eOPERATION_CLEAR_EVENTS)
        {
            TimeSeam::Sleep(std::max(WRITE_PAUSE_MIN_MS, WRITE_PAUSE_PER_CHAR_MS * nSent));
            if (eOperation == eOPERATION_WRITE)
            {
                // A write skips the answer step but still becomes the previous command handed to
                // the next Receive.
                strPreviousCommand = strTxCommand;
                continue;
            }
        }

        const wxString strHeader = GetResponseHeader(i, eOperation);
        if (!strHeader.empty())
        {
            const AnswerReceiver::Result eAnswer = receiver.Receive(
                AwaitedAnswer{strTxCommand, strPreviousCommand, strHeader, GetFallBack(i, eOperation)});
            // Only eRECEIVE_FAILED posts here; any other result that is not accepted stops the run
            // without posting.
            if (eAnswer != AnswerReceiver::eRECEIVE_ACCEPTED)
            {
                if (eAnswer == AnswerReceiver::eRECEIVE_FAILED)
                    PostWorkerEvent(pEvent, pEvtHandler);
                bResult = false;
                break;
            }
        }
        strPreviousCommand = strTxCommand;
    }

    // When no command is sent this still reports 100% for every operation except establishing.
    if (bResult && eOperation != eOPERATION_ESTABLISH)
    {
        SetWorkerPayload(pEvent, wxString::Format(_("%s 100%%"), strLabel), 100, eWORKERSTATUS_PROGRESS);
        PostWorkerEvent(pEvent, pEvtHandler);
    }
    pInterface->Close();
    return bResult;
}
