#ifndef SERIAL_INTERFACE_H
#define SERIAL_INTERFACE_H

#include "LineSettings.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <chrono>

class wxEvtHandler;
class wxThread;
class wxThreadEvent;
class SerialPort;

// The program's one access object to the PC's serial ports: the port list,
// the selected port, the PC-side line settings and the open port. The list
// and the settings belong to the GUI thread; the port is opened, used and
// closed by a worker thread. There is no lock: the object is handed over.
//
// The event, handler and thread arguments of the retrying calls may be null
// (no progress is posted, no stop request is watched).
class SerialPortInterface
{
public:
    SerialPortInterface();
    ~SerialPortInterface();

    SerialPortInterface(const SerialPortInterface&) = delete;
    SerialPortInterface& operator=(const SerialPortInterface&) = delete;

    // Port list. Names are device paths, kept exactly as the scan found them.
    int ScanForAvailableSerialPorts(bool selectFirst);
    // The ports the last scan found there but could not open, with the
    // system's reason, one line per explanation ("name, name: reason."),
    // and where a permission is missing what fits the device (the group to
    // join, or its owner, group and mode); empty when there were none.
    wxString GetUnavailablePortsText() const { return m_strUnavailablePorts; }
    int GetNumberOfAvailableSerialPorts() const;
    bool SetSerialPort(const wxString& name);
    // An empty name stands for the selected port; -1 when absent.
    int GetSerialPortIndex(const wxString& name = wxEmptyString) const;
    // -1 gives the selected name; an unknown index gives an empty text.
    wxString GetSerialPortName(int index = -1) const;

    // Line settings. Setters refuse values outside 0..count-1.
    bool SetBaudRateEnum(int value);
    bool SetDataBitsEnum(int value);
    bool SetParityEnum(int value);
    bool SetStopBitsEnum(int value);

    // -1 stands for the stored value; empty text outside the range.
    wxString GetBaudRateString(int value = -1) const;
    wxString GetDataBitsString(int value = -1) const;
    wxString GetParityString(int value = -1) const;
    wxString GetStopBitsString(int value = -1) const;

    // From a number (9600, 8, 2) to the value; -1 gives the stored value;
    // the UNDEFINED value when nothing matches.
    BaudRateEnum GetBaudRateEnum(int number = -1) const;
    DataBitsEnum GetDataBitsEnum(int number = -1) const;
    StopBitsEnum GetStopBitsEnum(int number = -1) const;
    // An empty text gives the stored value.
    ParityEnum GetParityEnum(const wxString& text = wxEmptyString, bool caseSensitive = true) const;

    // Value (-1: stored) to number; baud rate -1 and the others 0 when out of range.
    int GetBaudRate(int value = -1) const;
    int GetDataBits(int value = -1) const;
    int GetStopBits(int value = -1) const;

    // Line format such as "8N1"; each argument -1 stands for the stored value.
    wxString GetProtocolString(int dataBits = -1, int parity = -1, int stopBits = -1) const;

    // Port use (worker thread).
    bool Open();
    // Why the last Open failed, in the same words, naming the port it tried;
    // with none selected and none listed, the ports the last scan could not
    // open as GetUnavailablePortsText gives them; otherwise that none is
    // selected. Empty after an Open that succeeded.
    wxString GetOpenFailure() const { return m_strOpenFailure; }
    void Close();
    bool IsOpen() const;
    // Switches the open port to the rate without changing the stored setting;
    // true when the port was asked to switch and did.
    bool ChangeBaudRate(int rate);

    // Characters written, or -1 empty text, -2 no port object, -3 port not open.
    int Send(const wxString& text);
    // Last Send result, or -1 no port object, -2 stop requested.
    int SendCommand(const wxString& text, const wxThreadEvent* pEvent, wxEvtHandler* pEvtHandler,
                    wxThread* pThread, int tries);
    // expectedLength > 0: fixed-count read (timeoutMs unused); 0: one line up
    // to a carriage return within timeoutMs. Appends to target (a partial
    // line too, so that the next read completes it; a line is trimmed as a
    // whole, not piece by piece). A line longer than 4096 bytes is noise:
    // target, which holds the line being read, is emptied of it and the
    // rest of it is dropped as it comes. Count read, or -1 no
    // port object, -2 port not open, -3 the line failed (hang-up) before a
    // carriage return, -4 nothing complete in time.
    int Receive(wxString& target, int timeoutMs, int expectedLength);
    // One line within the given seconds: 1 a line ended by its carriage
    // return arrived, 0 none in time, -1 no port / not open / the line
    // failed, -2 stop requested. target keeps partial text; it is an answer
    // only when the result is 1.
    int ReceiveResponse(wxString& target, const wxThreadEvent* pEvent, wxEvtHandler* pEvtHandler,
                        wxThread* pThread, int seconds);
    // The same up to a deadline, in slices of at most 500 ms, each shown
    // first. What is already waiting is taken even at a deadline that has
    // passed.
    int ReceiveResponse(wxString& target, const wxThreadEvent* pEvent, wxEvtHandler* pEvtHandler,
                        wxThread* pThread, std::chrono::steady_clock::time_point deadline);
    // When the last byte came from the open port, a part of a line or noise
    // too; the steady clock's epoch without a port or before any came.
    std::chrono::steady_clock::time_point GetLastByteTime() const;
    // One command and its answer (empty expected means ":R"): 1 expected
    // answer, 0 serial port problem, -1 stop requested, -2 not sent whole,
    // -3 no answer, -4 a different answer. error holds the message. An
    // answer whose carriage return never came is compared as it stands.
    int ExchangeCommand(const wxString& description, const wxString& command, wxString& response,
                        wxString& error, const wxThreadEvent* pEvent, wxEvtHandler* pEvtHandler,
                        wxThread* pThread, const wxString& expected = wxEmptyString,
                        int seconds = 1);

private:
    wxArrayString m_aAvailableSerialPorts;
    wxString m_strPortName;
    BaudRateEnum m_eBaudRate;
    DataBitsEnum m_eDataBits;
    ParityEnum m_eParity;
    StopBitsEnum m_eStopBits;
    SerialPort* m_pSerialPort;
    wxString m_strUnavailablePorts;
    wxString m_strOpenFailure;
};

#endif
