#include "serial_interface.h"

#include "LineTiming.h"
#include "SerialPort.h"
#include "TimeSeam.h"

#include <wx/event.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/thread.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace
{
const char* const s_baudRateTexts[eBAUDRATE_COUNT] = {"1200", "2400", "9600", "19200",
                                                      "38400", "57600", "115200"};
const char* const s_dataBitsTexts[eDATABITS_COUNT] = {"7-Bits", "8-Bits"};
const char* const s_parityTexts[ePARITY_COUNT] = {"None", "Even", "Odd"};
const char* const s_stopBitsTexts[eSTOPBITS_COUNT] = {"1-Bit", "2-Bits"};

const char* const s_serialPortProblem = "There was a problem with the serial port";
const char* const s_communicationProblem = "There was a problem communicating with the device";

// The discard of waiting input gives up on a line that never pauses.
const std::chrono::seconds s_discardLimit(2);

// Far above the longest answer of the clock or its loader (a few dozen
// characters): a longer line is noise and is dropped whole.
const std::size_t s_maxLineLength = 4096;

// Milliseconds from now until the deadline, rounded up so that a wait
// never ends before it; 0 once it has passed.
int MsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

int LeadingNumber(const char* text)
{
    int number = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        number = number * 10 + (*text - '0');
    return number;
}

wxString TableText(const char* const* table, int count, int value)
{
    if (value < 0 || value >= count)
        return wxString();
    return wxString::FromAscii(table[value]);
}

int LeadingNumberOf(const char* const* table, int count, int value)
{
    if (value < 0 || value >= count)
        return 0;
    return LeadingNumber(table[value]);
}

int FindByLeadingNumber(const char* const* table, int count, int number)
{
    for (int i = 0; i < count; ++i)
    {
        if (LeadingNumber(table[i]) == number)
            return i;
    }
    return -1;
}

wxString UserName(uid_t uid)
{
    passwd entry;
    passwd* found = nullptr;
    char buffer[1024];
    if (getpwuid_r(uid, &entry, buffer, sizeof(buffer), &found) == 0 && found)
        return wxString::FromUTF8(found->pw_name);
    return wxString::Format("%lu", static_cast<unsigned long>(uid));
}

// The group's name, or its number when it has none (named is then false).
wxString GroupName(gid_t gid, bool& named)
{
    group entry;
    group* found = nullptr;
    char buffer[4096];
    named = getgrgid_r(gid, &entry, buffer, sizeof(buffer), &found) == 0 && found;
    return named ? wxString::FromUTF8(found->gr_name) : wxString::Format("%lu", static_cast<unsigned long>(gid));
}

// The groups this process acts with, which a new login changes, not those
// the group file lists.
bool ProcessIsInGroup(gid_t gid)
{
    if (getegid() == gid)
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// What to do about a device the user may not open. Joining its group is
// advised only where that opens it: the group may read and write the
// device, is not root's, and the user is not in it yet (dialout on Debian,
// or whichever serial group the device shows). Otherwise the device's
// owner, group and mode tell the user what stands in the way.
wxString PermissionAdvice(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return wxString();
    bool named = false;
    const wxString groupName = GroupName(info.st_gid, named);
    const bool groupMayUse = (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if (groupMayUse && named && info.st_gid != 0 && !ProcessIsInGroup(info.st_gid))
        return wxString::Format(_("On Debian, your user must be a member of the %s group "
                                  "(sudo adduser $USER %s, then log in again)."),
                                groupName, groupName);
    return wxString::Format(_("The device is owned by %s, group %s, mode %04o."), UserName(info.st_uid),
                            groupName, static_cast<unsigned>(info.st_mode & 07777));
}

// The system's reason, and for a missing permission what fits the device.
wxString Explain(const SerialPort::UnavailablePort& port)
{
    wxString text = wxSysErrorMsgStr(static_cast<unsigned long>(port.error)) + wxT(".");
    if (port.error == EACCES || port.error == EPERM)
    {
        const wxString advice = PermissionAdvice(port.path);
        if (!advice.empty())
            text += wxT(" ") + advice;
    }
    return text;
}

// "name, name: explanation" for each explanation, in the order first met.
wxString DescribeUnavailable(const std::vector<SerialPort::UnavailablePort>& ports)
{
    std::vector<wxString> explanations;
    std::vector<wxString> names;
    for (const SerialPort::UnavailablePort& port : ports)
    {
        const wxString explanation = Explain(port);
        const wxString name = wxString::FromUTF8(port.path.c_str());
        const auto known = std::find(explanations.begin(), explanations.end(), explanation);
        if (known == explanations.end())
        {
            explanations.push_back(explanation);
            names.push_back(name);
        }
        else
            names[static_cast<size_t>(known - explanations.begin())] += wxT(", ") + name;
    }
    wxString text;
    for (size_t i = 0; i < explanations.size(); ++i)
    {
        if (!text.empty())
            text += wxT("\n");
        text += names[i] + wxT(": ") + explanations[i];
    }
    return text;
}

bool IsWhiteSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

wxString Trimmed(const wxString& text, bool start = true, bool end = true)
{
    size_t first = 0, last = text.length();
    while (start && first < last && IsWhiteSpace(text[first]))
        ++first;
    while (end && last > first && IsWhiteSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// One byte per character, so that no byte from the line is lost.
wxString FromLatin1(const char* bytes, size_t length)
{
    wxString text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i)
        text += wxUniChar(static_cast<unsigned int>(static_cast<unsigned char>(bytes[i])));
    return text;
}

std::string ToLatin1(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        wxUniChar::value_type c = (*it).GetValue();
        bytes += c < 0x100 ? static_cast<char>(c) : '?';
    }
    return bytes;
}

bool StopRequested(wxThread* pThread)
{
    return pThread && pThread->TestDestroy();
}

void PostProgress(const wxThreadEvent* pEvent, wxEvtHandler* pEvtHandler)
{
    if (pEvent && pEvtHandler)
        wxQueueEvent(pEvtHandler, pEvent->Clone());
}

// One character that is already waiting, taken without waiting for it:
// 1 taken, 0 nothing there, -1 the port is closed or failed.
int DiscardWaitingCharacter(SerialPort& port)
{
    if (!port.IsOpen())
        return -1;
    char discarded;
    return port.Read(&discarded, 1, 0);
}
}

SerialPortInterface::SerialPortInterface()
    : m_eBaudRate(eBAUDRATE_9600), m_eDataBits(eDATABITS_8), m_eParity(ePARITY_NONE),
      m_eStopBits(eSTOPBITS_1), m_pSerialPort(nullptr)
{
}

SerialPortInterface::~SerialPortInterface()
{
    Close();
}

int SerialPortInterface::ScanForAvailableSerialPorts(bool selectFirst)
{
    m_aAvailableSerialPorts.Clear();
    std::vector<SerialPort::UnavailablePort> unavailable;
    // Linux device paths are case sensitive: kept exactly as found.
    for (const std::string& name : SerialPort::Scan(&unavailable))
        m_aAvailableSerialPorts.Add(wxString::FromUTF8(name.c_str()));
    m_strUnavailablePorts = DescribeUnavailable(unavailable);
    if (!m_aAvailableSerialPorts.IsEmpty() && selectFirst)
        m_strPortName = m_aAvailableSerialPorts[0];
    return static_cast<int>(m_aAvailableSerialPorts.GetCount());
}

int SerialPortInterface::GetNumberOfAvailableSerialPorts() const
{
    return static_cast<int>(m_aAvailableSerialPorts.GetCount());
}

bool SerialPortInterface::SetSerialPort(const wxString& name)
{
    if (name.empty() || m_aAvailableSerialPorts.Index(name, true) == wxNOT_FOUND)
        return false;
    m_strPortName = name;
    return true;
}

int SerialPortInterface::GetSerialPortIndex(const wxString& name) const
{
    const wxString& wanted = name.empty() ? m_strPortName : name;
    if (wanted.empty())
        return -1;
    int index = m_aAvailableSerialPorts.Index(wanted, true);
    return index == wxNOT_FOUND ? -1 : index;
}

wxString SerialPortInterface::GetSerialPortName(int index) const
{
    if (index == -1)
        return m_strPortName;
    if (index >= 0 && index < GetNumberOfAvailableSerialPorts() && index <= 254)
        return m_aAvailableSerialPorts[index];
    return wxString();
}

bool SerialPortInterface::SetBaudRateEnum(int value)
{
    if (value < 0 || value >= eBAUDRATE_COUNT)
        return false;
    m_eBaudRate = static_cast<BaudRateEnum>(value);
    return true;
}

bool SerialPortInterface::SetDataBitsEnum(int value)
{
    if (value < 0 || value >= eDATABITS_COUNT)
        return false;
    m_eDataBits = static_cast<DataBitsEnum>(value);
    return true;
}

bool SerialPortInterface::SetParityEnum(int value)
{
    if (value < 0 || value >= ePARITY_COUNT)
        return false;
    m_eParity = static_cast<ParityEnum>(value);
    return true;
}

bool SerialPortInterface::SetStopBitsEnum(int value)
{
    if (value < 0 || value >= eSTOPBITS_COUNT)
        return false;
    m_eStopBits = static_cast<StopBitsEnum>(value);
    return true;
}

wxString SerialPortInterface::GetBaudRateString(int value) const
{
    return TableText(s_baudRateTexts, eBAUDRATE_COUNT, value == -1 ? m_eBaudRate : value);
}

wxString SerialPortInterface::GetDataBitsString(int value) const
{
    return TableText(s_dataBitsTexts, eDATABITS_COUNT, value == -1 ? m_eDataBits : value);
}

wxString SerialPortInterface::GetParityString(int value) const
{
    return TableText(s_parityTexts, ePARITY_COUNT, value == -1 ? m_eParity : value);
}

wxString SerialPortInterface::GetStopBitsString(int value) const
{
    return TableText(s_stopBitsTexts, eSTOPBITS_COUNT, value == -1 ? m_eStopBits : value);
}

BaudRateEnum SerialPortInterface::GetBaudRateEnum(int number) const
{
    if (number == -1)
        return m_eBaudRate;
    return static_cast<BaudRateEnum>(FindByLeadingNumber(s_baudRateTexts, eBAUDRATE_COUNT, number));
}

DataBitsEnum SerialPortInterface::GetDataBitsEnum(int number) const
{
    if (number == -1)
        return m_eDataBits;
    return static_cast<DataBitsEnum>(FindByLeadingNumber(s_dataBitsTexts, eDATABITS_COUNT, number));
}

StopBitsEnum SerialPortInterface::GetStopBitsEnum(int number) const
{
    if (number == -1)
        return m_eStopBits;
    return static_cast<StopBitsEnum>(FindByLeadingNumber(s_stopBitsTexts, eSTOPBITS_COUNT, number));
}

ParityEnum SerialPortInterface::GetParityEnum(const wxString& text, bool caseSensitive) const
{
    if (text.empty())
        return m_eParity;
    for (int i = 0; i < ePARITY_COUNT; ++i)
    {
        wxString candidate = wxString::FromAscii(s_parityTexts[i]);
        if (candidate.length() == text.length() && candidate.IsSameAs(text, caseSensitive))
            return static_cast<ParityEnum>(i);
    }
    return ePARITY_UNDEFINED;
}

int SerialPortInterface::GetBaudRate(int value) const
{
    if (value == -1)
        value = m_eBaudRate;
    if (value < 0 || value >= eBAUDRATE_COUNT)
        return -1;
    return LeadingNumber(s_baudRateTexts[value]);
}

int SerialPortInterface::GetDataBits(int value) const
{
    return LeadingNumberOf(s_dataBitsTexts, eDATABITS_COUNT, value == -1 ? m_eDataBits : value);
}

int SerialPortInterface::GetStopBits(int value) const
{
    return LeadingNumberOf(s_stopBitsTexts, eSTOPBITS_COUNT, value == -1 ? m_eStopBits : value);
}

wxString SerialPortInterface::GetProtocolString(int dataBits, int parity, int stopBits) const
{
    wxString parityText = GetParityString(parity);
    // An out-of-range parity has no letter; leave it out rather than read past the text.
    if (parityText.empty())
        return wxString::Format("%d%d", GetDataBits(dataBits), GetStopBits(stopBits));
    return wxString::Format(_("%d%c%d"), GetDataBits(dataBits), parityText[0],
                            GetStopBits(stopBits));
}

bool SerialPortInterface::Open()
{
    if (m_pSerialPort)
        return false;
    m_pSerialPort = new SerialPort;
    std::string device(m_strPortName.utf8_str());
    std::string protocol = ToLatin1(GetProtocolString(-1, -1, -1));
    const int result = m_pSerialPort->Open(device, GetBaudRate(-1), protocol);
    if (result >= 0)
    {
        m_strOpenFailure.clear();
        return true;
    }
    // The port it tried, and no other. With none to try because the scan
    // listed none, the ports it found but could not open are why, in the
    // words the dialog's warning has for them.
    if (!device.empty())
        m_strOpenFailure = DescribeUnavailable({SerialPort::UnavailablePort{device, -result}});
    else if (m_aAvailableSerialPorts.IsEmpty() && !m_strUnavailablePorts.empty())
        m_strOpenFailure = m_strUnavailablePorts;
    else
        m_strOpenFailure = _("No serial port is selected.");
    Close();
    return false;
}

void SerialPortInterface::Close()
{
    if (!m_pSerialPort)
        return;
    m_pSerialPort->Close();
    TimeSeam::Sleep(10);
    delete m_pSerialPort;
    m_pSerialPort = nullptr;
}

bool SerialPortInterface::IsOpen() const
{
    return m_pSerialPort && m_pSerialPort->IsOpen();
}

bool SerialPortInterface::ChangeBaudRate(int rate)
{
    // Compared with the stored setting, not the port's current rate.
    if (!m_pSerialPort || rate == GetBaudRate(-1) || !m_pSerialPort->IsOpen())
        return false;
    return m_pSerialPort->SetBaudRate(rate) == 0;
}

int SerialPortInterface::Send(const wxString& text)
{
    if (text.empty())
        return -1;
    if (!m_pSerialPort)
        return -2;
    if (!m_pSerialPort->IsOpen())
        return -3;
    int timeoutMs =
        LineTiming::WriteTimeoutMs(GetDataBits(-1), GetStopBits(-1), GetBaudRate(-1), text.length());
    TimeSeam::Sleep(10);
    std::string bytes = ToLatin1(text);
    int written = m_pSerialPort->Write(bytes.data(), bytes.size(), timeoutMs);
    TimeSeam::Sleep(10);
    return written;
}

int SerialPortInterface::SendCommand(const wxString& text, const wxThreadEvent* pEvent,
                                     wxEvtHandler* pEvtHandler, wxThread* pThread, int tries)
{
    if (!m_pSerialPort)
        return -1;
    const int length = static_cast<int>(text.length());
    int result = -1;
    size_t sent = 0;
    for (;;)
    {
        // Tested once more after the last attempt, so a stop request during
        // a complete send still counts.
        if (StopRequested(pThread))
            return -2;
        if (tries <= 0 || result == length)
            return result;
        PostProgress(pEvent, pEvtHandler);
        // After a short write only the rest goes out: the clock must never
        // see a fragment followed by the whole command.
        int written = Send(text.Mid(sent));
        --tries;
        if (written > 0)
            sent += static_cast<size_t>(written);
        result = written >= 0 ? static_cast<int>(sent) : written;
    }
}

int SerialPortInterface::Receive(wxString& target, int timeoutMs, int expectedLength)
{
    if (!m_pSerialPort)
        return -1;
    if (!m_pSerialPort->IsOpen())
        return -2;

    if (expectedLength > 0)
    {
        // Unsigned on purpose: a target already longer asks for the cap.
        unsigned int count =
            static_cast<unsigned int>(expectedLength) - static_cast<unsigned int>(target.length());
        if (count > 1023)
            count = 1023;
        int fixedTimeoutMs =
            LineTiming::FixedReadTimeoutMs(GetDataBits(-1), GetStopBits(-1), GetBaudRate(-1), count);
        char buffer[1024] = {0};
        int received = m_pSerialPort->Read(buffer, count, fixedTimeoutMs);
        if (received <= 0)
            return -4;
        target += Trimmed(FromLatin1(buffer, static_cast<size_t>(received)));
        return received;
    }

    // A line that turns out to be noise takes with it what the target holds
    // of it, and the wait goes on for the next line until its deadline.
    const std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::string line;
    SerialPort::ReadUntilResult result;
    for (;;)
    {
        result = m_pSerialPort->ReadUntil("\r", MsUntil(deadline), line, s_maxLineLength);
        if (result != SerialPort::eREADUNTIL_DROPPED)
            break;
        target.clear();
    }
    // A partial line is kept in the target so that the next read completes
    // it. The line is trimmed as a whole: its start where it begins the
    // target, its end once its carriage return has come, so a blank at the
    // border of two pieces stays.
    if (!line.empty())
        target += Trimmed(FromLatin1(line.data(), line.size()), target.empty(), false);
    if (result == SerialPort::eREADUNTIL_FOUND)
        target = Trimmed(target, false, true);
    if (result == SerialPort::eREADUNTIL_TIMEOUT)
        return -4;
    // A broken line is not a line: the caller must not take it for an answer.
    if (result == SerialPort::eREADUNTIL_ERROR)
        return -3;
    return static_cast<int>(line.size());
}

int SerialPortInterface::ReceiveResponse(wxString& target, const wxThreadEvent* pEvent,
                                         wxEvtHandler* pEvtHandler, wxThread* pThread, int seconds)
{
    if (!m_pSerialPort)
        return -1;
    if (StopRequested(pThread))
        return -2;
    if (seconds <= 0)
        return 0;
    return ReceiveResponse(target, pEvent, pEvtHandler, pThread,
                           std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
}

int SerialPortInterface::ReceiveResponse(wxString& target, const wxThreadEvent* pEvent,
                                         wxEvtHandler* pEvtHandler, wxThread* pThread,
                                         std::chrono::steady_clock::time_point deadline)
{
    if (!m_pSerialPort)
        return -1;
    bool bAttempted = false;
    std::chrono::steady_clock::time_point sliceEnd;
    for (;;)
    {
        if (StopRequested(pThread))
            return -2;
        const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
        if (bAttempted && now >= deadline)
            return 0;
        // A read that wakes a little early goes on in the same slice.
        if (!bAttempted || now >= sliceEnd)
        {
            sliceEnd = std::min(now + std::chrono::milliseconds(500), deadline);
            PostProgress(pEvent, pEvtHandler);
        }
        bAttempted = true;
        const int result = Receive(target, MsUntil(sliceEnd), 0);
        if (result >= 0)
            return 1;
        if (result != -4)
            return -1;
    }
}

std::chrono::steady_clock::time_point SerialPortInterface::GetLastByteTime() const
{
    return m_pSerialPort ? m_pSerialPort->LastByteTime() : std::chrono::steady_clock::time_point();
}

int SerialPortInterface::ExchangeCommand(const wxString& description, const wxString& command,
                                         wxString& response, wxString& error,
                                         const wxThreadEvent* pEvent, wxEvtHandler* pEvtHandler,
                                         wxThread* pThread, const wxString& expected, int seconds)
{
    if (!m_pSerialPort)
    {
        error = s_serialPortProblem;
        return 0;
    }
    response.clear();
    error.clear();
    const wxString wanted = expected.empty() ? wxString(":R") : expected;

    // Waiting input goes one character at a time until the line has been
    // quiet for a one-character read's wait. That wait is a sleep through
    // the time seam followed by a look at what arrived meanwhile, so that
    // it costs the same on a real line and nothing on virtual time.
    const int discardWaitMs =
        LineTiming::FixedReadTimeoutMs(GetDataBits(-1), GetStopBits(-1), GetBaudRate(-1), 1);
    const std::chrono::steady_clock::time_point discardEnd =
        std::chrono::steady_clock::now() + s_discardLimit;
    for (;;)
    {
        if (StopRequested(pThread))
            return -1;
        int discarded = DiscardWaitingCharacter(*m_pSerialPort);
        if (discarded == 0)
        {
            TimeSeam::Sleep(discardWaitMs);
            discarded = DiscardWaitingCharacter(*m_pSerialPort);
        }
        if (discarded <= 0)
            break;
        if (std::chrono::steady_clock::now() >= discardEnd)
        {
            error = s_serialPortProblem;
            return 0;
        }
    }

    int sent = SendCommand(command, pEvent, pEvtHandler, pThread, 3);
    if (sent == -1)
    {
        error = s_serialPortProblem;
        return 0;
    }
    if (sent == -2)
        return -1;
    if (sent != static_cast<int>(command.length()))
    {
        if (description.empty())
            error = s_communicationProblem;
        else
            error = wxString::Format(_("Failed to send command: %s"), description);
        return -2;
    }

    int received = ReceiveResponse(response, pEvent, pEvtHandler, pThread, seconds);
    if (received == -1)
    {
        error = s_serialPortProblem;
        return 0;
    }
    if (received == -2)
        return -1;
    // A line whose carriage return was lost is as complete as it gets once
    // the wait is over, and is compared like a whole one.
    if (received == 0)
        response = Trimmed(response, false, true);

    if (response.empty())
    {
        if (description.empty())
            error = s_communicationProblem;
        else
            error = wxString::Format(_("No response to command: %s"), description);
        return -3;
    }
    if (response != wanted)
    {
        if (description.empty())
            error = wxString::Format(_("Unexpected response from the device [%s]"), response);
        else
            error = wxString::Format(_("Unexpected response to command: %s [%s]"), description,
                                     response);
        return -4;
    }
    return 1;
}
