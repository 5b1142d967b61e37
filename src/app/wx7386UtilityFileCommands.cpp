// Configuration files, firmware file choice, serial port dialog and the
// persistent settings of the main window.

#include "wx7386UtilityMain.h"

#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <climits>

#include "FrameGeometry.h"
#include "SerialPortSettings.h"

namespace
{
// Each wildcard is a "description|pattern" pair, and index 0 is the .7386 files.
const wxString kConfigurationFilter = wxT("7386 Configuration Files (*.7386)|*.7386|All Files (*.*)|*.*");
// The filter indices are 0 for zip, 1 for hex and 2 for all files, which are the values
// FirmwareFilterIndex returns.
const wxString kFirmwareFilter =
    wxT("Firmware Zip Files (*.zip)|*.zip|Firmware Hex Files (*.hex)|*.hex|All Files (*.*)|*.*");
// OnSave appends this when the chosen name does not already end with it; the comparison is case
// sensitive.
const wxString kConfigurationExtension = wxT(".7386");

void ShowMessage(const wxString& text)
{
    wxMessageBox(text, wxT("Message"), wxOK | wxCENTRE);
}

// GTK's chooser reports its path only after it has been on screen; a dialog
// answered without showing it still holds the folder and the name.
wxString ChosenPath(const wxFileDialog& dialog)
{
    const wxString path = dialog.GetPath();
    // GetPath is returned when it is set, or when there is no file name to build from; in that
    // second case the result is empty.
    if (!path.empty() || dialog.GetFilename().empty())
        return path;
    return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}

// Blanks, a sign, the leading digits; no digits reads as 0.
long ReadLenientNumber(const wxString& text)
{
    // For example, " -12ab" reads as -12 and "abc" reads as 0.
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
        // Once the value reaches 100000000, further digits are skipped. "12345678901" therefore
        // reads as 123456789, and no result can exceed 999999999, so it always fits an int.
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
    // A negative stored value becomes 0, and a value at or above 0 is kept as it is.
    return value < 0 ? 0 : static_cast<int>(value);
}

// A stored number; text that is not a whole number counts as no key.
bool ReadNumber(wxConfigBase* config, const wxString& key, int& value)
{
    long number = 0;
    // The range check matters where long is wider than int; out-of-range numbers are treated like
    // a missing key.
    if (!config->Read(key, &number) || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

int FirmwareFilterIndex(const wxString& name)
{
    // AfterLast returns the whole name when there is no dot, and the comparison ignores case.
    // "fw.HEX" gives 1, while an empty name gives 2.
    const wxString extension = name.AfterLast('.');
    if (extension.IsSameAs(wxT("zip"), false))
        return 0;
    if (extension.IsSameAs(wxT("hex"), false))
        return 1;
    return 2;
}
}

void wx7386UtilityFrame::OnOpen(wxCommandEvent& WXUNUSED(event))
{
    wxFileDialog dialog(this, _("Open 7386 Configuration File"), m_strFileSavePath, m_strFileSaveName,
                        kConfigurationFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                        wxDefaultSize, wxT("filedlg"));
    if (dialog.ShowModal() != wxID_OK)
        return;

    const wxString path = ChosenPath(dialog);
    const wxFileName chosen(path);
    // The folder and name are remembered even if loading then fails.
    m_strFileSavePath = chosen.GetPath();
    m_strFileSaveName = chosen.GetFullName();

    // The tabs are reset and disabled before loading, so a failed load leaves them empty and
    // disabled.
    m_Device.ResetSettings();
    EnableAllControls(false);
    ResetAllControls();
    EnableConfigurationCommands(false);

    // -2, -1 and 0 are each reported and reset the device values; any value above 0 counts as
    // loaded.
    const int accepted = m_Device.LoadConfigurationFile(path);
    if (accepted == -2)
    {
        wxMessageBox(_("Incompatibale 7386 Configuration File Format"), wxEmptyString, wxICON_EXCLAMATION);
        m_Device.ResetSettings();
    }
    else if (accepted == -1)
    {
        wxMessageBox(_("There was an error opening the configuration file"), wxEmptyString, wxICON_ERROR);
        m_Device.ResetSettings();
    }
    else if (accepted == 0)
    {
        wxMessageBox(_("There was an error reading the configuration file"), wxEmptyString, wxICON_ERROR);
        m_Device.ResetSettings();
    }
    else
    {
        // A partial file as a complete one: the tabs enable what their
        // rules enable for the values shown, as after a Read of them.
        SetAllDialogValues();
        EnableConfigurationCommands(true);
    }
}

void wx7386UtilityFrame::OnSave(wxCommandEvent& WXUNUSED(event))
{
    const wxDateTime now = wxDateTime::Now();
    // The timestamp is written into the file, while the default name is built from the same local
    // time.
    const wxString timestamp = now.Format(_("%Y-%m-%d %H:%M:%S %Z"), wxDateTime::Local);
    const wxString defaultName = now.Format(_("%Y%m%d-%H%M%S.7386"), wxDateTime::Local);

    wxFileDialog dialog(this, _("Save 7386 Configuration File"), m_strFileSavePath, defaultName,
                        kConfigurationFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_PREVIEW,
                        wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
    if (dialog.ShowModal() != wxID_OK)
        return;

    wxString path = ChosenPath(dialog);
    // An empty path saves nothing.
    if (path.empty())
        return;
    // "x.7386" is kept as it is, while "x.txt" becomes "x.txt.7386".
    if (!path.EndsWith(kConfigurationExtension))
    {
        path += kConfigurationExtension;
        // The dialog asked about the name typed, not about this one.
        if (wxFileName::Exists(path)
            && wxMessageBox(wxString::Format(_("File '%s' already exists, do you really want to overwrite it?"),
                                             path),
                            _("Confirm"), wxYES_NO) != wxYES)
            return;
    }
    const wxFileName chosen(path);
    m_strFileSavePath = chosen.GetPath();
    m_strFileSaveName = chosen.GetFullName();

    // The tab values are copied into the device model first, because that model is what gets
    // saved.
    GetAllDialogValues();
    if (!m_Device.SaveConfigurationFile(path, wxString(PROGRAM_VERSION), timestamp))
    {
        // As a port that did not open: why, on a line of its own.
        const wxString message = _("There was an error saving the configuration file");
        const wxString why = m_Device.GetSaveFailure();
        ShowMessage(why.empty() ? message : message + wxT("\n") + why);
    }
}

// Returns true only when at least one image is loaded and the user confirmed; only then does
// OnDeviceCommand start the upload.
bool wx7386UtilityFrame::PrepareFirmwareUpload()
{
    // Emptied first, so that a cancelled choice leaves no image either.
    m_Device.ClearFirmwareImages();

    wxFileDialog dialog(this, _("Load 7386 Firmware File"), m_strFirmwarePath, m_strFirmwareName,
                        kFirmwareFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize,
                        wxT("filedlg"));
    // The filter is preselected from the extension of the last firmware name.
    dialog.SetFilterIndex(FirmwareFilterIndex(m_strFirmwareName));
    if (dialog.ShowModal() != wxID_OK)
        return false;

    const wxString path = ChosenPath(dialog);
    const wxFileName chosen(path);
    m_strFirmwarePath = chosen.GetPath();
    m_strFirmwareName = chosen.GetFullName();

    wxString error;
    // A failure is signalled by a non-empty error string.
    m_Device.LoadFirmwareFile(path, error);
    if (!error.empty())
    {
        ShowMessage(error);
        m_Device.ClearFirmwareImages();
        return false;
    }

    const size_t count = m_Device.m_aFirmwareImages.size();
    // "s" is appended when two or more images were loaded.
    wxString summary = wxString::Format(_("Successfully loaded firmware image%s\n"),
                                        count >= 2 ? wxT("s") : wxT(""));
    for (size_t i = 0; i < count; ++i)
    {
        const int index = static_cast<int>(i);
        // Images are numbered from 1 for display.
        summary += wxString::Format(_("%d: Version: %s, Size: %ld\n"), index + 1, m_Device.GetImageVersion(index),
                                    static_cast<long>(m_Device.GetImageLength(index)));
    }
    if (count >= 2)
        summary += wxT("\nNote: The program will automatically select the appropriate image to be uploaded to "
                       "the target device.\n");
    summary += wxT("\nContinue with Upload?");
    // Cancel empties the images, which makes the return value false.
    if (wxMessageBox(summary, wxT("Load Firmware Image File"), wxOK | wxCANCEL) != wxOK)
        m_Device.ClearFirmwareImages();
    return !m_Device.m_aFirmwareImages.empty();
}

void wx7386UtilityFrame::OnSerialPortSettings(wxCommandEvent& WXUNUSED(event))
{
    SerialPortSettings dialog(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    // The limit is set before SetSerialPortInterface, because the fill reads it. It matches the
    // 38400 limit that LoadLineSettings applies.
    dialog.m_eMaxBaudRate = eBAUDRATE_38400;
    dialog.SetSerialPortInterface(&m_SerialPortInterface);
    const wxString inUse = m_SerialPortInterface.GetSerialPortName(-1);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // OK with the port the dialog showed is no choice of another port.
    const wxString chosen = m_SerialPortInterface.GetSerialPortName(-1);
    // Only a port different from the one in use before the dialog replaces the remembered user
    // port; Cancel returns before this point.
    if (chosen != inUse)
        m_strUserSerialPort = chosen;

    // The status reflects whether any port is present after the dialog's rescan.
    ShowSerialPortStatus(m_SerialPortInterface.GetNumberOfAvailableSerialPorts() > 0);
}

bool wx7386UtilityFrame::LoadSettings()
{
    // A missing config returns false before anything is read; otherwise the remembered port is
    // applied after the line settings.
    if (!LoadLineSettings())
        return false;
    m_SerialPortInterface.SetSerialPort(m_strUserSerialPort);

    // Missing keys give empty strings.
    m_strFileSavePath = m_pConfig->Read(_("FileSavePath"), wxEmptyString);
    m_strFileSaveName = m_pConfig->Read(_("FileSaveName"), wxEmptyString);
    m_strFirmwarePath = m_pConfig->Read(_("FirmwarePath"), wxEmptyString);
    m_strFirmwareName = m_pConfig->Read(_("FirmwareName"), wxEmptyString);
    return LoadWindowGeometry();
}

bool wx7386UtilityFrame::LoadWindowGeometry()
{
    if (!m_pConfig)
        return false;
    // A missing key leaves -1 in the field.
    m_nWindowWidth = ReadWindowValue(m_pConfig, _("WindowWidth"));
    m_nWindowHeight = ReadWindowValue(m_pConfig, _("WindowHeight"));
    m_nWindowXPosition = ReadWindowValue(m_pConfig, _("WindowXPosition"));
    m_nWindowYPosition = ReadWindowValue(m_pConfig, _("WindowYPosition"));
    return true;
}

bool wx7386UtilityFrame::LoadLineSettings()
{
    if (!m_pConfig)
        return false;

    wxString text;
    int number = 0;
    // Kept even when the port is not there now, as an unplugged adapter.
    if (m_pConfig->Read(_("SerialPort"), &text))
        m_strUserSerialPort = text;
    // An undefined stored rate, or one whose enum comes after eBAUDRATE_38400, leaves the current
    // rate unchanged.
    if (ReadNumber(m_pConfig, _("BaudRate"), number))
    {
        // The PC's own port runs at 38400 at most.
        const BaudRateEnum rate = m_SerialPortInterface.GetBaudRateEnum(number);
        if (rate != eBAUDRATE_UNDEFINED && rate <= eBAUDRATE_38400)
            m_SerialPortInterface.SetBaudRateEnum(rate);
    }
    if (ReadNumber(m_pConfig, _("DataBits"), number))
        m_SerialPortInterface.SetDataBitsEnum(m_SerialPortInterface.GetDataBitsEnum(number));
    // Parity is stored as text, the same string SaveSettings writes.
    if (m_pConfig->Read(_("Parity"), &text))
        m_SerialPortInterface.SetParityEnum(m_SerialPortInterface.GetParityEnum(text, true));
    if (ReadNumber(m_pConfig, _("StopBits"), number))
        m_SerialPortInterface.SetStopBitsEnum(m_SerialPortInterface.GetStopBitsEnum(number));
    return true;
}

bool wx7386UtilityFrame::SaveSettings()
{
    if (!m_pConfig)
        return false;

    m_pConfig->Write(_("Version"), wxString(PROGRAM_VERSION));
    // Line settings are written only while a port is present, so a session with no port leaves the
    // stored ones untouched.
    if (m_SerialPortInterface.GetNumberOfAvailableSerialPorts() != 0)
    {
        // The port the user picked is preferred over the one currently in use.
        m_pConfig->Write(_("SerialPort"), m_strUserSerialPort.empty() ? m_SerialPortInterface.GetSerialPortName(-1)
                                                                      : m_strUserSerialPort);
        // The actual values are stored (a baud rate, for example) and are turned back into enums
        // when LoadLineSettings reads them.
        m_pConfig->Write(_("BaudRate"), static_cast<long>(m_SerialPortInterface.GetBaudRate(-1)));
        m_pConfig->Write(_("DataBits"), static_cast<long>(m_SerialPortInterface.GetDataBits(-1)));
        m_pConfig->Write(_("Parity"), m_SerialPortInterface.GetParityString(-1));
        m_pConfig->Write(_("StopBits"), static_cast<long>(m_SerialPortInterface.GetStopBits(-1)));
    }
    // Empty strings are not written, so an earlier stored value remains.
    if (!m_strFileSavePath.IsEmpty())
        m_pConfig->Write(_("FileSavePath"), m_strFileSavePath);
    if (!m_strFileSaveName.IsEmpty())
        m_pConfig->Write(_("FileSaveName"), m_strFileSaveName);
    if (!m_strFirmwarePath.IsEmpty())
        m_pConfig->Write(_("FirmwarePath"), m_strFirmwarePath);
    if (!m_strFirmwareName.IsEmpty())
        m_pConfig->Write(_("FirmwareName"), m_strFirmwareName);

    // The frame as the window manager has it, and of a maximised window
    // the frame it had before, so that the next start shows it there.
    const wxRect geometry = IsMaximized() ? m_normalGeometry : OuterFrameRect(this);
    // The sizes are stored as decimal text, which ReadWindowValue reads back leniently.
    m_pConfig->Write(_("WindowWidth"), wxString::Format(_("%d"), geometry.width));
    m_pConfig->Write(_("WindowHeight"), wxString::Format(_("%d"), geometry.height));
    m_pConfig->Write(_("WindowXPosition"), wxString::Format(_("%d"), geometry.x));
    m_pConfig->Write(_("WindowYPosition"), wxString::Format(_("%d"), geometry.y));
    return true;
}
