// Configuration files, firmware file choice, serial port dialog and the
// persistent settings of the main window.

#include "wx7386UtilityMain.h"

#include <wx/intl.h>

namespace
{
// Blanks, a sign, the leading digits; no digits reads as 0.
long ReadLenientNumber(const wxString& text)
{
    size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        if (value < 100000000L)
            value = value * 10 + (text[i].GetValue() - '0');
    }
    return negative ? -value : value;
}

// A window value: -1 when the key is missing, never below 0 otherwise.
int ReadWindowValue(wxConfigBase* config, const wxString& key)
{
    wxString text;
    if (!config->Read(key, &text))
        return -1;
    const long value = ReadLenientNumber(text);
    return value < 0 ? 0 : static_cast<int>(value);
}
}

void wx7386UtilityFrame::OnOpen(wxCommandEvent& WXUNUSED(event))
{
}

void wx7386UtilityFrame::OnSave(wxCommandEvent& WXUNUSED(event))
{
}

void wx7386UtilityFrame::OnSerialPortSettings(wxCommandEvent& WXUNUSED(event))
{
}

bool wx7386UtilityFrame::PrepareFirmwareUpload()
{
    // No firmware file can be chosen yet, so no image is loaded.
    m_Device.ClearFirmwareImages();
    return false;
}

bool wx7386UtilityFrame::LoadSettings()
{
    if (!m_pConfig)
        return false;

    wxString text;
    long number = 0;
    if (m_pConfig->Read(_("SerialPort"), &text))
        m_SerialPortInterface.SetSerialPort(text);
    if (m_pConfig->Read(_("BaudRate"), &number))
    {
        const BaudRateEnum rate = m_SerialPortInterface.GetBaudRateEnum(static_cast<int>(number));
        if (rate != eBAUDRATE_UNDEFINED && rate <= eBAUDRATE_38400)
            m_SerialPortInterface.SetBaudRateEnum(rate);
    }
    if (m_pConfig->Read(_("DataBits"), &number))
        m_SerialPortInterface.SetDataBitsEnum(m_SerialPortInterface.GetDataBitsEnum(static_cast<int>(number)));
    if (m_pConfig->Read(_("Parity"), &text))
        m_SerialPortInterface.SetParityEnum(m_SerialPortInterface.GetParityEnum(text, true));
    if (m_pConfig->Read(_("StopBits"), &number))
        m_SerialPortInterface.SetStopBitsEnum(m_SerialPortInterface.GetStopBitsEnum(static_cast<int>(number)));

    m_strFileSavePath = m_pConfig->Read(_("FileSavePath"), wxEmptyString);
    m_strFileSaveName = m_pConfig->Read(_("FileSaveName"), wxEmptyString);
    m_strFirmwarePath = m_pConfig->Read(_("FirmwarePath"), wxEmptyString);
    m_strFirmwareName = m_pConfig->Read(_("FirmwareName"), wxEmptyString);

    m_nWindowWidth = ReadWindowValue(m_pConfig, _("WindowWidth"));
    m_nWindowHeight = ReadWindowValue(m_pConfig, _("WindowHeight"));
    m_nWindowXPosition = ReadWindowValue(m_pConfig, _("WindowXPosition"));
    m_nWindowYPosition = ReadWindowValue(m_pConfig, _("WindowYPosition"));
    return true;
}

bool wx7386UtilityFrame::SaveSettings()
{
    if (!m_pConfig)
        return false;

    m_pConfig->Write(_("Version"), wxString(PROGRAM_VERSION));
    if (m_SerialPortInterface.GetNumberOfAvailableSerialPorts() != 0)
    {
        m_pConfig->Write(_("SerialPort"), m_SerialPortInterface.GetSerialPortName(-1));
        m_pConfig->Write(_("BaudRate"), static_cast<long>(m_SerialPortInterface.GetBaudRate(-1)));
        m_pConfig->Write(_("DataBits"), static_cast<long>(m_SerialPortInterface.GetDataBits(-1)));
        m_pConfig->Write(_("Parity"), m_SerialPortInterface.GetParityString(-1));
        m_pConfig->Write(_("StopBits"), static_cast<long>(m_SerialPortInterface.GetStopBits(-1)));
    }
    if (!m_strFileSavePath.IsEmpty())
        m_pConfig->Write(_("FileSavePath"), m_strFileSavePath);
    if (!m_strFileSaveName.IsEmpty())
        m_pConfig->Write(_("FileSaveName"), m_strFileSaveName);
    if (!m_strFirmwarePath.IsEmpty())
        m_pConfig->Write(_("FirmwarePath"), m_strFirmwarePath);
    if (!m_strFirmwareName.IsEmpty())
        m_pConfig->Write(_("FirmwareName"), m_strFirmwareName);

    const wxSize size = GetSize();
    const wxPoint position = GetPosition();
    m_pConfig->Write(_("WindowWidth"), wxString::Format(_("%d"), size.GetWidth()));
    m_pConfig->Write(_("WindowHeight"), wxString::Format(_("%d"), size.GetHeight()));
    m_pConfig->Write(_("WindowXPosition"), wxString::Format(_("%d"), position.x));
    m_pConfig->Write(_("WindowYPosition"), wxString::Format(_("%d"), position.y));
    return true;
}
