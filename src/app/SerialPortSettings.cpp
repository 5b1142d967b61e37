/*
 * Builds a modal dialog with five choice lists (port, baud rate, data bits, parity, stop bits)
 * plus Refresh, Cancel and OK, and ties it to a SerialPortInterface handed over after
 * construction. SetSerialPortInterface stores the interface and fills every list at once through
 * OnRefreshClick. That fill rescans the ports, rebuilds each list from the interface's strings and
 * selects its current values. m_eMaxBaudRate is read during that fill, so it has to be set before
 * the interface is given. OnOKClick writes the selected port name and indices back into the
 * interface; Cancel writes nothing back.
 */
#include "SerialPortSettings.h"

#include "serial_interface.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// Each ID is drawn once from wxNewId at static initialisation, so no two of them are equal.
const long SerialPortSettings::ID_CHOICE_SERIALPORTS = wxNewId();
const long SerialPortSettings::ID_CHOICE_DATABITS = wxNewId();
const long SerialPortSettings::ID_CHOICE_STOPBITS = wxNewId();
const long SerialPortSettings::ID_CHOICE_BAUDRATE = wxNewId();
const long SerialPortSettings::ID_CHOICE_PARITY = wxNewId();
const long SerialPortSettings::ID_BTN_REFRESH = wxNewId();

// The table stays empty because both handlers are attached with Connect in the constructor.
BEGIN_EVENT_TABLE(SerialPortSettings, wxDialog)
END_EVENT_TABLE()

namespace
{
// One row: an 80 pixel label, then the control that stretches.
wxBoxSizer* AddRow(wxWindow* parent, wxBoxSizer* top, const wxString& label, wxChoice*& choice,
                   long id, const wxString& name)
{
    // The row sizer is returned so the caller can add more controls to the same row, as the
    // constructor does with Refresh.
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* text = new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition,
                                          wxSize(80, -1), 0, _T("wxID_ANY"));
    row->Add(text, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The list is created empty and assigned through the reference, so the member pointer the
    // caller passed is set when AddRow returns.
    choice = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                          wxDefaultValidator, name);
    row->Add(choice, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(row, 0, 0, 0);
    return row;
}
}

// The position and size arguments are ignored because the dialog sizes itself from its sizer.
// m_eMaxBaudRate starts at eBAUDRATE_COUNT, so until it is changed the fill loop offers every
// rate.
SerialPortSettings::SerialPortSettings(wxWindow* parent, wxWindowID id, const wxPoint&, const wxSize&)
    : m_pSerialPortInterface(nullptr), m_eMaxBaudRate(eBAUDRATE_COUNT)
{
    Create(parent, id, _("Serial Port Settings..."), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE, _T("id"));
    m_pTopSizer = new wxBoxSizer(wxVERTICAL);

    // Created in tab order: port, Refresh, baud rate, data bits, parity, stop bits.
    wxBoxSizer* portRow = AddRow(this, m_pTopSizer, _("Serial Port"), m_pChoiceSerialPorts,
                                 ID_CHOICE_SERIALPORTS, _T("ID_CHOICE_SERIALPORTS"));
    m_pButtonRefresh = new wxButton(this, ID_BTN_REFRESH, _("Refresh"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, _T("ID_BTN_REFRESH"));
    portRow->Add(m_pButtonRefresh, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    AddRow(this, m_pTopSizer, _("Baud Rate"), m_pChoiceBaudRate, ID_CHOICE_BAUDRATE,
           _T("ID_CHOICE_BAUDRATE"));
    AddRow(this, m_pTopSizer, _("Data Bits"), m_pChoiceDataBits, ID_CHOICE_DATABITS,
           _T("ID_CHOICE_DATABITS"));
    AddRow(this, m_pTopSizer, _("Parity"), m_pChoiceParity, ID_CHOICE_PARITY,
           _T("ID_CHOICE_PARITY"));
    AddRow(this, m_pTopSizer, _("Stop Bits"), m_pChoiceStopBits, ID_CHOICE_STOPBITS,
           _T("ID_CHOICE_STOPBITS"));

    // This spacer has proportion 1, so it takes any extra height and keeps the buttons at the
    // bottom.
    m_pTopSizer->Add(-1, -1, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    wxButton* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, _T("wxID_CANCEL"));
    buttons->Add(cancel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    wxButton* ok = new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, _T("wxID_OK"));
    buttons->Add(ok, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pTopSizer->Add(buttons, 0, wxALIGN_RIGHT, 0);

    SetSizer(m_pTopSizer);
    // Fit shrinks the dialog to the sizer's minimum; SetSizeHints then keeps it from being made
    // smaller than that.
    m_pTopSizer->Fit(this);
    m_pTopSizer->SetSizeHints(this);
    Centre(wxBOTH);

    Connect(ID_BTN_REFRESH, wxEVT_COMMAND_BUTTON_CLICKED,
            wxCommandEventHandler(SerialPortSettings::OnRefreshClick));
    // OK gets its own handler, which stores the selections and ends the dialog itself; Cancel
    // keeps the dialog's default wxID_CANCEL handling.
    Connect(wxID_OK, wxEVT_COMMAND_BUTTON_CLICKED,
            wxCommandEventHandler(SerialPortSettings::OnOKClick));
}

SerialPortSettings::~SerialPortSettings()
{
}

void SerialPortSettings::SetSerialPortInterface(SerialPortInterface* pSerialPortInterface)
{
    m_pSerialPortInterface = pSerialPortInterface;
    wxCommandEvent event;
    // A dummy event is passed so the lists are filled from the new interface straight away.
    OnRefreshClick(event);
}

void SerialPortSettings::OnRefreshClick(wxCommandEvent&)
{
    // Without an interface the lists are left as they are, which is empty when the dialog is new.
    if (!m_pSerialPortInterface)
        return;
    SerialPortInterface& port = *m_pSerialPortInterface;
    const int count = port.ScanForAvailableSerialPorts(false);

    wxChoice* choices[] = {m_pChoiceSerialPorts, m_pChoiceBaudRate, m_pChoiceDataBits,
                           m_pChoiceParity, m_pChoiceStopBits};
    // All five lists are emptied first, so pressing Refresh again does not append duplicates.
    for (wxChoice* choice : choices)
        choice->Clear();

    for (int i = 0; i < count; ++i)
        m_pChoiceSerialPorts->Append(port.GetSerialPortName(i));
    // Linux port names are case sensitive, so the selected one is matched exactly.
    const wxString selected = port.GetSerialPortName(-1);
    const int index = selected.empty() ? wxNOT_FOUND : m_pChoiceSerialPorts->FindString(selected, true);
    // An empty or unlisted current port selects the first port found. With no ports at all nothing
    // is selected.
    if (count > 0)
        m_pChoiceSerialPorts->SetSelection(index == wxNOT_FOUND ? 0 : index);

    // The line settings show also without a port, as they stand.
    for (int i = 0; i <= m_eMaxBaudRate && i < eBAUDRATE_COUNT; ++i)
        m_pChoiceBaudRate->Append(port.GetBaudRateString(i));
    const int rate = port.GetBaudRateEnum(-1);
    // A current rate past the end of the shortened list leaves nothing selected, instead of
    // passing an index the list does not have.
    m_pChoiceBaudRate->SetSelection(rate < static_cast<int>(m_pChoiceBaudRate->GetCount()) ? rate : wxNOT_FOUND);

    for (int i = 0; i < eDATABITS_COUNT; ++i)
        m_pChoiceDataBits->Append(port.GetDataBitsString(i));
    m_pChoiceDataBits->SetSelection(port.GetDataBitsEnum(-1));

    for (int i = 0; i < ePARITY_COUNT; ++i)
        m_pChoiceParity->Append(port.GetParityString(i));
    m_pChoiceParity->SetSelection(port.GetParityEnum(wxEmptyString, true));

    for (int i = 0; i < eSTOPBITS_COUNT; ++i)
        m_pChoiceStopBits->Append(port.GetStopBitsString(i));
    m_pChoiceStopBits->SetSelection(port.GetStopBitsEnum(-1));

    // Without a port nothing can be chosen: a line setting changed then
    // would be kept for no port and lost at the end.
    for (wxChoice* choice : choices)
        choice->Enable(count > 0);

    if (count == 0)
    {
        // A port that is there but may not be opened is named, with why.
        wxString message = _("No Serial Ports Found!");
        const wxString unavailable = port.GetUnavailablePortsText();
        if (!unavailable.empty())
            message += wxT("\n") + unavailable;
        wxMessageBox(message, _("Warning"), wxOK | wxICON_EXCLAMATION, this);
    }
    // The new strings can change the widths of the lists, so the dialog is refitted.
    m_pTopSizer->Fit(this);
}

void SerialPortSettings::OnOKClick(wxCommandEvent&)
{
    if (m_pSerialPortInterface)
    {
        SerialPortInterface& port = *m_pSerialPortInterface;
        // With nothing selected, GetStringSelection gives an empty name and GetSelection gives
        // wxNOT_FOUND, and these are passed on unchanged.
        port.SetSerialPort(m_pChoiceSerialPorts->GetStringSelection());
        port.SetBaudRateEnum(m_pChoiceBaudRate->GetSelection());
        port.SetDataBitsEnum(m_pChoiceDataBits->GetSelection());
        port.SetParityEnum(m_pChoiceParity->GetSelection());
        port.SetStopBitsEnum(m_pChoiceStopBits->GetSelection());
    }
    // The dialog ends with wxID_OK even when no interface was set.
    EndModal(wxID_OK);
}
