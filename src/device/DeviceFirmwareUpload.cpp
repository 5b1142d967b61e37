// Firmware upload through the clock's loader.

#include "Device.h"
#include "LoaderConfig.h"
#include "TimeSeam.h"
#include "WorkerEvent.h"
#include "serial_interface.h"

#include <wx/datetime.h>
#include <wx/debug.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/thread.h>

#include <string>

namespace
{
// Image addresses below this form bank 0, which is erased and written before the switch to banks
// 1-4; the second programming loop starts its addresses here.
const int BANK0_END = 0x2000;
// Data bytes per 'p' record and the step of both programming loops, so bank 0 takes 0x2000 / 16 =
// 512 records.
const int RECORD_BYTES = 16;
const int FAST_RATE = 115200;
const int FAST_MODE_TRIES = 3;
const int SEND_TRIES = 3;

// Waits in milliseconds and answer time-outs in seconds.
const unsigned long PAUSE_BEFORE_LOAD_MODE = 1000;
const unsigned long PAUSE_AROUND_RATE_SWITCH = 125;
const int RECORD_TIMEOUT = 1;
const int ERASE_BANK0_TIMEOUT = 20;     // the user is told "up to 20 seconds"
const int ERASE_BANKS_TIMEOUT = 60;

// The clock's loader from 30 Jul 2013 on takes the fast mode.
bool HasNewLoader(const wxString& firmwareVersion)
{
    // A version whose date does not parse counts as the old loader; a parsed date on or after the
    // cut-off counts as new.
    wxDateTime date;
    return MyDevice::ParseFirmwareDate(firmwareVersion, date)
           && !date.IsEarlierThan(wxDateTime(30, wxDateTime::Jul, 2013));
}

// One loader exchange at a time; keeps what the last one left.
class LoaderLink
{
public:
    // The link keeps the worker's pointers without owning them and lives only as a local of
    // UploadWorker.
    LoaderLink(SerialPortInterface* pInterface, wxThreadEvent* pEvent, wxEvtHandler* pEvtHandler,
               wxThread* pThread)
        : m_pInterface(pInterface), m_pEvent(pEvent), m_pEvtHandler(pEvtHandler), m_pThread(pThread)
    {
    }

    // True only when ExchangeCommand returns a positive value; the response and error members go
    // to it with each call, and whatever it leaves there is what SetFailure later reads.
    bool Exchange(const wxString& description, const wxString& record, const wxString& expected,
                  int seconds)
    {
        return m_pInterface->ExchangeCommand(description, record, m_strResponse, m_strError, m_pEvent,
                                             m_pEvtHandler, m_pThread, expected, seconds) > 0;
    }

    // A send without an answer: true when the whole text went out.
    bool Send(const wxString& text)
    {
        // Cleared first so that, after a failed send, SetFailure finds both empty and reports a
        // communication problem rather than an earlier exchange's answer.
        m_strResponse.clear();
        m_strError.clear();
        return m_pInterface->SendCommand(text, m_pEvent, m_pEvtHandler, m_pThread, SEND_TRIES)
               == int(text.length());
    }

    // The failure as the user sees it, from what the last step left.
    void SetFailure() const
    {
        // Error text from the interface wins and marks a loader failure; otherwise a known
        // one-letter reply gives its message as a command failure, any other reply is an invalid
        // response, and no reply at all is a communication problem.
        wxString message;
        long status = eWORKERSTATUS_COMMAND_FAILED;
        if (!m_strError.empty())
        {
            message = m_strError;
            status = eWORKERSTATUS_LOADER_FAILED;
        }
        else if (m_strResponse == wxS(":E"))
            message = wxS("The device reports a hardware error");
        else if (m_strResponse == wxS(":F"))
            message = wxS("The device failed to process the message");
        else if (m_strResponse == wxS(":C"))
            message = wxS("The device reports a checksum error");
        else if (m_strResponse == wxS(":I"))
            message = wxS("The device reports an illegal message value");
        else if (m_strResponse == wxS(":?"))
            message = wxS("The device didn't recognize a message");
        else if (!m_strResponse.empty())
        {
            message = wxS("Unknown response from device");
            status = eWORKERSTATUS_NO_VALID_RESPONSE;
        }
        else
            message = MyDevice::COMMUNICATION_PROBLEM;
        // Only fills the event; UploadWorker posts it once at the end.
        SetWorkerPayload(m_pEvent, message, 0, status);
    }

private:
    SerialPortInterface* m_pInterface;
    wxThreadEvent* m_pEvent;
    wxEvtHandler* m_pEvtHandler;
    wxThread* m_pThread;
    wxString m_strResponse;
    wxString m_strError;
};
}

// Builds ':' + letter + hex digits + checksum + CR. With no data, 'e' gives sum 0x65 and checksum
// (0x100 - 0x65) & 0xFF = 0x9B, so ":e9B\r"; a 'p' record at 0x2010 carries "2010", then 32 digits
// for 16 bytes, then the checksum.
wxString MyDevice::BuildLoaderRecord(wxChar cLetter, int nAddress, int nCount, const FirmwareImage* pImage)
{
    // A negative address, zero count or null image makes a record of letter and checksum only.
    const bool withData = nAddress >= 0 && nCount > 0 && pImage != nullptr;
    // Widened so a large address plus count cannot overflow int; a range past the image's end
    // gives an empty string.
    if (withData && static_cast<long long>(nAddress) + nCount > FirmwareImage::IMAGE_SIZE)
        return wxString();

    // Digits from a table rather than a format call each: a whole image is
    // thousands of records, and the upload builds one per exchange.
    static const char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    digits.reserve(withData ? 4 + 2 * size_t(nCount) + 2 : 2);
    const auto append = [&digits](unsigned byte) {
        digits += kDigits[(byte >> 4) & 0xF];
        digits += kDigits[byte & 0xF];
    };
    // The checksum covers the letter, both address bytes and every data byte, reduced to its low
    // byte only at the end.
    unsigned int sum = static_cast<unsigned int>(cLetter) & 0xFF;
    if (withData)
    {
        // An address below the image's size: four digits.
        append((unsigned(nAddress) >> 8) & 0xFF);
        append(unsigned(nAddress) & 0xFF);
        sum += (unsigned(nAddress) >> 8) & 0xFF;
        sum += unsigned(nAddress) & 0xFF;
        for (int i = 0; i < nCount; ++i)
        {
            const unsigned char byte = pImage->m_aData[nAddress + i];
            append(byte);
            sum += byte;
        }
    }
    // Two's complement of the low byte, so letter, address, data and checksum add up to a multiple
    // of 0x100; a sum whose low byte is 0 gives 00.
    append((0x100 - (sum & 0xFF)) & 0xFF);

    wxString record = wxS(":");
    record += cLetter;
    record += wxString::FromAscii(digits.data(), digits.size());
    record += wxS("\r");
    return record;
}

bool MyDevice::UploadWorker(SerialPortInterface* pInterface, wxThreadEvent* pEvent,
                            wxEvtHandler* pEvtHandler, wxThread* pThread)
{
    wxASSERT(pInterface != nullptr);
    wxASSERT(pEvent != nullptr);
    wxASSERT(pEvtHandler != nullptr);
    wxASSERT(pThread != nullptr);

    // Read before Open so the rate can be put back after the fast-mode switch changes it.
    const int storedRate = pInterface->GetBaudRateEnum(-1);
    if (!pInterface->Open())
    {
        SetWorkerPayload(pEvent, _("Failed to open serial port"), -1, eWORKERSTATUS_CANNOT_START);
        PostWorkerEvent(pEvent, pEvtHandler);
        return false;
    }

    const FirmwareImage* pImage = nullptr;
    // The first image whose processor and model match the device's, ignoring case, is used.
    for (const std::unique_ptr<FirmwareImage>& pCandidate : m_aFirmwareImages)
    {
        if (pCandidate->m_strProcessor.IsSameAs(m_strProcessor, false)
            && pCandidate->m_strModel.IsSameAs(m_strModel, false))
        {
            pImage = pCandidate.get();
            break;
        }
    }
    if (pImage == nullptr)
    {
        const bool none = m_aFirmwareImages.empty();
        // With no images at all the message is singular; with some but none matching it is plural.
        SetWorkerPayload(pEvent,
                 wxString::Format(_("The firmware image%s %s not compatible with the connected device."),
                                  none ? wxS("") : wxS("s"), none ? wxS("is") : wxS("are")),
                 -1, eWORKERSTATUS_CANNOT_START);
        PostWorkerEvent(pEvent, pEvtHandler);
        pInterface->Close();
        return false;
    }

    TimeSeam::Sleep(PAUSE_BEFORE_LOAD_MODE);
    const bool newLoader = HasNewLoader(m_strFirmwareVersion);
    const bool atmel = m_strProcessor.IsSameAs(wxS("Atmel"), false);
    // The command depends on the processor test just above and on the loader kind, and comes from
    // the stored loader settings.
    const wxString loadMode = LoaderConfig::FromSettings().GetLoadModeCommand(atmel, newLoader);

    LoaderLink link(pInterface, pEvent, pEvtHandler, pThread);
    const int length = pImage->m_nLength;
    bool result = false;
    // Each step runs only when every one before it succeeded.
    bool ok = true;

    SetWorkerPayload(pEvent, wxS("Setting device to Load Mode"), 0, eWORKERSTATUS_STEP);
    if (!newLoader)
    {
        ok = link.Exchange(wxS("Device Load Mode"), loadMode, wxS(":R"), RECORD_TIMEOUT);
    }
    else
    {
        // The new loader's load-mode command gets no answer; success means every character went
        // out, after which the port moves to the fast rate.
        ok = link.Send(loadMode);
        if (ok)
        {
            SetWorkerPayload(pEvent, wxS("Switching to Fast Mode"), 0, eWORKERSTATUS_STEP);
            PostWorkerEvent(pEvent, pEvtHandler);
            TimeSeam::Sleep(PAUSE_AROUND_RATE_SWITCH);
            pInterface->ChangeBaudRate(FAST_RATE);
            TimeSeam::Sleep(PAUSE_AROUND_RATE_SWITCH);
            ok = false;
            // Up to three 's' records; the first exchange that matches ":?" ends the loop, and
            // three failures leave ok false for SetFailure.
            for (int attempt = 0; attempt < FAST_MODE_TRIES && !ok; ++attempt)
                ok = link.Exchange(wxS("Switch to Fast Mode"), BuildLoaderRecord('s', -1, 0, nullptr),
                                   wxS(":?"), RECORD_TIMEOUT);
        }
    }

    if (ok)
    {
        SetWorkerPayload(pEvent, wxS("Erasing Flash Bank 0\nNote: This can take up to 20 seconds"), 0,
                 eWORKERSTATUS_STEP);
        ok = link.Exchange(wxS("Erase Bank 0"), BuildLoaderRecord('e', -1, 0, nullptr), wxS(":R"),
                           ERASE_BANK0_TIMEOUT);
    }
    // Bank 0 is always written whole: bytes past the image's records are 0xFF.
    for (int address = 0; ok && address < BANK0_END; address += RECORD_BYTES)
    {
        // Taken before each record, so at address 4096 it shows 4096 * 100 / 8192 = 50 and the
        // last record shows 99.
        const int percent = address * 100 / BANK0_END;
        SetWorkerPayload(pEvent, wxString::Format(_("Programming Bank 0... %d%%"), percent), percent,
                 eWORKERSTATUS_PROGRESS);
        ok = link.Exchange(wxS("Program Bank 0"), BuildLoaderRecord('p', address, RECORD_BYTES, pImage),
                           wxS(":R"), RECORD_TIMEOUT);
    }
    if (ok)
    {
        pEvent->SetString(wxS("Switching to Banks 1-4"));
        pEvent->SetExtraLong(eWORKERSTATUS_STEP);
        ok = link.Exchange(wxS("Switch to Banks 1-4"), BuildLoaderRecord('q', -1, 0, nullptr), wxS(":R"),
                           RECORD_TIMEOUT);
    }
    if (ok)
    {
        pEvent->SetString(wxS("Erasing Flash Banks 1-4\nNote: This can take up to 1 minute"));
        pEvent->SetExtraLong(eWORKERSTATUS_STEP);
        ok = link.Exchange(wxS("Erase Banks 1-4"), BuildLoaderRecord('e', -1, 0, nullptr), wxS(":R"),
                           ERASE_BANKS_TIMEOUT);
    }
    // With an image length at or below BANK0_END this loop never runs, so the percent line never
    // divides by zero.
    for (int address = BANK0_END; ok && address < length; address += RECORD_BYTES)
    {
        // In long long so the multiplication by 100 cannot overflow; with length 0x12000, address
        // 0xA000 gives 0x8000 * 100 / 0x10000 = 50.
        const int percent = int(static_cast<long long>(address - BANK0_END) * 100 / (length - BANK0_END));
        SetWorkerPayload(pEvent, wxString::Format(_("Programming Banks 1-4... %d%%"), percent), percent,
                 eWORKERSTATUS_PROGRESS);
        ok = link.Exchange(wxS("Program Banks 1-4"), BuildLoaderRecord('p', address, RECORD_BYTES, pImage),
                           wxS(":R"), RECORD_TIMEOUT);
    }

    if (ok)
    {
        // The last record ends loading; the loader does not answer it.
        if (link.Send(BuildLoaderRecord('q', -1, 0, nullptr)))
        {
            // The only place 100 is reported, after the closing record went out whole.
            SetWorkerPayload(pEvent, wxS("Successfully uploaded firmware image"), 100, eWORKERSTATUS_PROGRESS);
            result = true;
        }
        else
        {
            SetWorkerPayload(pEvent, MyDevice::COMMUNICATION_PROBLEM, 0, eWORKERSTATUS_COMMAND_FAILED);
        }
    }
    else
    {
        link.SetFailure();
    }

    // One post covers success and failure alike, with whatever text, percent and status were set
    // last.
    PostWorkerEvent(pEvent, pEvtHandler);
    pInterface->Close();
    // The fast rate belonged to the port just closed.
    if (newLoader)
        pInterface->SetBaudRateEnum(storedRate);
    return result;
}
