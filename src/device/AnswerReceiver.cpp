#include "AnswerReceiver.h"

#include "WorkerEvent.h"
#include "serial_interface.h"

#include <wx/event.h>
#include <wx/intl.h>

#include <algorithm>

namespace
{
const int RECEIVE_TRIES = 3;
const std::chrono::seconds ANSWER_WINDOW(1);
const std::chrono::milliseconds PROGRESS_SLICE(500);
// How long the clock must have sent nothing at all after a fall-back form
// before the form decides. A real answer behind such a status line comes
// sooner at any line rate (at 1200 baud a character takes 8.3 ms), and an
// older clock that only has the form pays this much per query.
const std::chrono::milliseconds FALLBACK_QUIET(200);
// Echo lines start the answer window again up to this many per answer;
// beyond it they are dropped like any other line, so a line that only
// echoes still ends the run.
const int FREE_ECHO_LINES = 4;

wxString WrongDeviceMessage(MyDevice::FallBack eFallBack)
{
    return eFallBack == MyDevice::eFALLBACK_MODEL ? _("The connected device is not a model 7386")
                                                  : _("Unrecognized processor");
}
}

AnswerLine ClassifyAnswerLine(const AwaitedAnswer& awaited, const wxString& line)
{
    // An echo, noise or status text in front of the awaited header is cut
    // away, but not the start of another setting's header that ends in it
    // ("PTA:" while "TA:" is awaited): that line is the other setting's
    // answer.
    wxString text = line;
    const size_t nHeaderPos = MyDevice::FindAwaitedAnswer(text, awaited.m_strHeader);
    if (nHeaderPos != wxString::npos && nHeaderPos > 0)
        text.erase(0, nHeaderPos);

    if (text.empty())
        return {eANSWERLINE_NOISE, text};
    // A refused line stores nothing, so one scratch model parses them all.
    MyDevice scratch;
    if (MyDevice::IsAnswerTo(text, awaited.m_strHeader) && scratch.ParseResponseString(text))
        return {eANSWERLINE_ANSWER, text};
    if (text == awaited.m_strCommand ||
        (!awaited.m_strPreviousCommand.empty() && text == awaited.m_strPreviousCommand))
        return {eANSWERLINE_ECHO, text};
    // A late or repeated answer of another setting is no answer of the
    // awaited one, nor a word on which device this is.
    if (scratch.ParseResponseString(text))
        return {eANSWERLINE_OTHER_SETTING, text};
    const wxString strValue = MyDevice::GetFallBackValue(awaited.m_eFallBack, text);
    if (!strValue.empty())
        return {eANSWERLINE_FALLBACK, strValue};
    if (awaited.m_eFallBack != MyDevice::eFALLBACK_NONE && MyDevice::IsAnswerTo(text, awaited.m_strHeader))
        return {eANSWERLINE_WRONG_DEVICE, text};
    return {eANSWERLINE_NOISE, text};
}

AnswerReceiver::AnswerReceiver(MyDevice& device, SerialPortInterface& port, wxThreadEvent* pEvent,
                               wxEvtHandler* pEvtHandler, wxThread* pThread, bool bBeforeUpload)
    : m_device(device), m_port(port), m_pEvent(pEvent), m_pEvtHandler(pEvtHandler), m_pThread(pThread),
      m_bBeforeUpload(bBeforeUpload), m_nTries(0), m_nFreeEchoes(0)
{
}

void AnswerReceiver::StartWindow()
{
    m_windowEnd = Clock::now() + ANSWER_WINDOW;
    m_sliceEnd = Clock::time_point();
}

bool AnswerReceiver::NextTry()
{
    if (--m_nTries <= 0)
        return false;
    StartWindow();
    return true;
}

AnswerReceiver::Clock::time_point AnswerReceiver::DecideAt() const
{
    // Any byte since the form, of a line or of part of one, may be the
    // real answer arriving.
    Clock::time_point at = std::max(m_formAt, m_port.GetLastByteTime()) + FALLBACK_QUIET;
    // The upload trusts what this decides: a wrong processor or model means
    // a wrong image, so the answer gets a whole window.
    if (m_bBeforeUpload)
        at = std::max(at, m_formAt + ANSWER_WINDOW);
    return at;
}

int AnswerReceiver::Wait(wxString& strLine)
{
    // Each half second of a window is shown once, however many lines it
    // brings.
    const Clock::time_point now = Clock::now();
    const bool bShow = now >= m_sliceEnd;
    if (bShow)
        m_sliceEnd = std::min(now + PROGRESS_SLICE, m_windowEnd);
    Clock::time_point until = std::min(m_sliceEnd, m_windowEnd);
    if (Holding())
        until = std::min(until, DecideAt());
    return m_port.ReceiveResponse(strLine, bShow ? m_pEvent : nullptr, m_pEvtHandler, m_pThread, until);
}

AnswerReceiver::Result AnswerReceiver::Fail(const wxString& message, WorkerStatus eStatus)
{
    SetWorkerPayload(m_pEvent, message, -1, eStatus);
    return eRECEIVE_FAILED;
}

AnswerReceiver::Result AnswerReceiver::Receive(const AwaitedAnswer& awaited)
{
    m_nTries = RECEIVE_TRIES;
    m_nFreeEchoes = FREE_ECHO_LINES;
    m_strFallBack.clear();
    // Text that was neither the answer nor a fall-back came to a query that
    // has one: something other than a 7386 may be answering, which is what
    // the user is told once the tries are used up.
    bool bOtherText = false;
    auto Decide = [&]() {
        m_device.SetFallBackValue(awaited.m_eFallBack, m_strFallBack);
        return eRECEIVE_ACCEPTED;
    };

    wxString strLine;
    StartWindow();
    for (;;)
    {
        // The deadlines hold however fast lines keep coming.
        if (Clock::now() >= m_windowEnd && !NextTry())
            break;
        const int nResult = Wait(strLine);
        if (nResult == -2)
            return eRECEIVE_STOPPED;
        if (nResult < 0)
        {
            // The line failed: nothing better than the form can come.
            if (Holding())
                return Decide();
            if (!NextTry())
                break;
            continue;
        }
        // A deadline has passed. A partial line stays for the next wait to
        // complete; it is never parsed before its carriage return.
        if (nResult == 0)
        {
            if (Holding() && Clock::now() >= DecideAt())
                return Decide();
            continue;
        }

        // Whatever the line was, it is dropped: glued to the next line, its
        // text would read as part of that line's header ("PD" + "DA:"
        // makes "PDDA:").
        const AnswerLine line = ClassifyAnswerLine(awaited, strLine);
        strLine.clear();
        switch (line.m_eKind)
        {
        case eANSWERLINE_ANSWER:
            if (m_device.ParseResponseString(line.m_strText))
                return eRECEIVE_ACCEPTED;
            break;
        case eANSWERLINE_ECHO:
            // The clock's echo of a command costs no part of a try.
            if (m_nFreeEchoes > 0 && !Holding())
            {
                --m_nFreeEchoes;
                StartWindow();
            }
            break;
        case eANSWERLINE_FALLBACK:
            // The first form decides; later ones only keep the clock busy.
            if (!Holding())
            {
                m_strFallBack = line.m_strText;
                m_formAt = Clock::now();
            }
            break;
        case eANSWERLINE_WRONG_DEVICE:
            return Fail(WrongDeviceMessage(awaited.m_eFallBack), eWORKERSTATUS_WRONG_DEVICE);
        case eANSWERLINE_NOISE:
            bOtherText = bOtherText || !line.m_strText.empty();
            break;
        case eANSWERLINE_OTHER_SETTING:
            break;
        }
    }

    // A clock that kept sending since its form had its tries.
    if (Holding())
        return Decide();
    if (bOtherText && awaited.m_eFallBack != MyDevice::eFALLBACK_NONE)
        return Fail(WrongDeviceMessage(awaited.m_eFallBack), eWORKERSTATUS_WRONG_DEVICE);
    return Fail(MyDevice::COMMUNICATION_PROBLEM, eWORKERSTATUS_NO_VALID_RESPONSE);
}
