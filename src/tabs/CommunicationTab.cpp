/*
 * Builds a settings panel for two COM ports: each port's line settings (baud rate, data bits,
 * parity, stop bits) above its broadcast settings (type, rate, time reference). SetDeviceInterface
 * must run first. It stores the MyDevice pointer, fills every choice with the device's texts, and
 * leaves the controls disabled at their first item. Until it gets a non-null device, the value
 * methods do nothing. SetDialogValues copies the device's values in and enables the controls,
 * GetDialogValues writes them back, and CompareControlValues lists each difference.
 * OnBroadcastTypeSelect keeps a port's rate and time reference disabled while its type is the
 * first item.
 */
#include "CommunicationTab.h"

#include "Device.h"
#include "SettingSpinCtrl.h"
#include "ChoiceSizing.h"
#include "VerifyLine.h"

#include <wx/font.h>
#include <wx/intl.h>
#include <wx/statbox.h>

// Window ids, in the order the constructor creates the windows.
const long CommunicationTab::ID_STATICTEXT7 = wxNewId();
const long CommunicationTab::ID_RADIOBUTTON1 = wxNewId();
const long CommunicationTab::ID_RADIOBUTTON2 = wxNewId();
const long CommunicationTab::ID_STATICTEXT1 = wxNewId();
const long CommunicationTab::ID_STATICTEXT5 = wxNewId();
const long CommunicationTab::ID_CHOICE1 = wxNewId();
const long CommunicationTab::ID_STATICTEXT6 = wxNewId();
const long CommunicationTab::ID_CHOICE5 = wxNewId();
const long CommunicationTab::ID_STATICTEXT2 = wxNewId();
const long CommunicationTab::ID_CHOICE2 = wxNewId();
const long CommunicationTab::ID_CHOICE6 = wxNewId();
const long CommunicationTab::ID_STATICTEXT3 = wxNewId();
const long CommunicationTab::ID_CHOICE3 = wxNewId();
const long CommunicationTab::ID_CHOICE7 = wxNewId();
const long CommunicationTab::ID_STATICTEXT4 = wxNewId();
const long CommunicationTab::ID_CHOICE4 = wxNewId();
const long CommunicationTab::ID_CHOICE8 = wxNewId();
const long CommunicationTab::ID_STATICTEXT12 = wxNewId();
const long CommunicationTab::ID_STATICTEXT15 = wxNewId();
const long CommunicationTab::ID_CHOICE_COMPORT1BROADCASTTYPE = wxNewId();
const long CommunicationTab::ID_STATICTEXT16 = wxNewId();
const long CommunicationTab::ID_CHOICE_COMPORT2BROADCASTTYPE = wxNewId();
const long CommunicationTab::ID_STATICTEXT13 = wxNewId();
const long CommunicationTab::ID_SPINCTRL3 = wxNewId();
const long CommunicationTab::ID_SPINCTRL4 = wxNewId();
const long CommunicationTab::ID_STATICTEXT14 = wxNewId();
const long CommunicationTab::ID_CHOICE13 = wxNewId();
const long CommunicationTab::ID_CHOICE16 = wxNewId();

namespace
{
// Creates an empty choice at default size; its items and final size come from FillChoice in
// SetDeviceInterface.
wxChoice* NewChoice(wxWindow* parent, long id, const char* name)
{
    return new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                        wxDefaultValidator, name);
}

// Creates a plain label whose window name is the given name string.
wxStaticText* NewLabel(wxWindow* parent, long id, const wxString& text, const char* name)
{
    return new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, 0, name);
}

// The text of a choice value, empty for "no selection".
wxString ChoiceText(int nValue, const wxString& strText)
{
    return nValue < 0 ? wxString() : strText;
}
}

// The id, position, size, style and name arguments are ignored: the panel is created with
// wxID_ANY, default geometry and wxTAB_TRAVERSAL.
CommunicationTab::CommunicationTab(wxWindow* parent, wxWindowID, const wxPoint&,
                                   const wxSize&, long, const wxString&)
    : m_pDevice(nullptr)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("wxID_ANY"));

    // Font for the column headers, applied once every column exists; the connected-port label gets
    // its own Swiss font below.
    const wxFont headerFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                            false, wxEmptyString);
    // Items of the COM 1 rows have no border on top, so that the rows sit close.
    const int nRow1Flags = wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL;
    // COM 2 row items have a border on every side, which also spaces them from the COM 1 row
    // above.
    const int nRow2Flags = wxALL | wxALIGN_CENTER_HORIZONTAL;
    // Headers have no top or bottom border, so they sit right above the COM 1 row.
    const int nHeaderFlags = wxLEFT | wxRIGHT | wxALIGN_CENTER_HORIZONTAL;

    // Holds the two static boxes, port configuration over broadcast configuration, each added with
    // proportion 1.
    m_pTopSizer = new wxBoxSizer(wxVERTICAL);

    // COM port line settings.
    wxStaticBoxSizer* pPortBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("COM Port Configuration"));
    wxBoxSizer* pPortRow = new wxBoxSizer(wxHORIZONTAL);

    // Column of the connected-port marker: an empty label, then one radio button per port. It
    // stays hidden until SetDialogValues sees a connected port of 0 or 1.
    m_pConnectedPortSizer = new wxBoxSizer(wxVERTICAL);
    m_pConnectedPortLabel = NewLabel(this, ID_STATICTEXT7, wxEmptyString, "ID_STATICTEXT7");
    m_pConnectedPortLabel->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                                          wxFONTWEIGHT_NORMAL, false, wxT("Sans")));
    m_pConnectedPortSizer->Add(m_pConnectedPortLabel, 0, nHeaderFlags, 5);
    // One group: on this toolkit a radio button goes off only when another of
    // its group goes on.
    m_pConnectedPort[0] = new wxRadioButton(this, ID_RADIOBUTTON1, wxEmptyString, wxDefaultPosition,
                                            wxDefaultSize, wxRB_GROUP, wxDefaultValidator,
                                            "ID_RADIOBUTTON1");
    // Both buttons are disabled: they only show which port is connected, and the user cannot pick
    // one.
    m_pConnectedPort[0]->Disable();
    m_pConnectedPortSizer->Add(m_pConnectedPort[0], 0, nRow1Flags, 5);
    m_pConnectedPort[1] = new wxRadioButton(this, ID_RADIOBUTTON2, wxEmptyString, wxDefaultPosition,
                                            wxDefaultSize, 0, wxDefaultValidator,
                                            "ID_RADIOBUTTON2");
    m_pConnectedPort[1]->Disable();
    m_pConnectedPortSizer->Add(m_pConnectedPort[1], 0, nRow2Flags, 5);
    pPortRow->Add(m_pConnectedPortSizer, 0, wxALIGN_CENTER_VERTICAL, 5);

    // Baud rate and message type: a header set off by a spacer over two rows,
    // each a port label and its choice.
    struct LabelledColumn
    {
        int nHeader;  // the header's index in m_pLabels; the row labels follow it
        long nHeaderId;
        const char* pszHeaderName;
        wxString strHeader;
        long nLabelId[2];
        const char* pszLabelName[2];
        // The two-element member array, such as m_pBaudRate, that receives the COM 1 and COM 2
        // choices.
        wxChoice** ppChoices;
        long nChoiceId[2];
        const char* pszChoiceName[2];
    };
    // Builds one column: a header row, then one line per port with a "COM n:" label and a new
    // choice. The header goes to m_pLabels[nHeader] and the two row labels to the next two slots,
    // so the caller must leave those three slots free.
    auto addLabelledColumn = [this](wxBoxSizer* pRow, const LabelledColumn& column) {
        const wxString strPortLabels[2] = { _("COM 1:"), _("COM 2:") };
        // Items of the COM 1 row have no border on top, as in the other columns.
        const int nItemFlags[2] = { wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_VERTICAL,
                                    wxALL | wxALIGN_CENTER_VERTICAL };
        wxBoxSizer* pColumn = new wxBoxSizer(wxVERTICAL);
        wxBoxSizer* pHeader = new wxBoxSizer(wxHORIZONTAL);
        // A 50 by 5 spacer to the left of the header pushes it right, away from the side of the
        // row labels.
        pHeader->Add(50, 5, 0, 0, 5);
        m_pLabels[column.nHeader] = NewLabel(this, column.nHeaderId, column.strHeader,
                                             column.pszHeaderName);
        pHeader->Add(m_pLabels[column.nHeader], 0, wxLEFT | wxRIGHT | wxALIGN_BOTTOM, 5);
        pColumn->Add(pHeader, 0, wxALIGN_CENTER_HORIZONTAL, 5);
        for (int i = 0; i < 2; ++i)
        {
            wxBoxSizer* pLine = new wxBoxSizer(wxHORIZONTAL);
            // A reference into m_pLabels, so the array itself receives the new label. For example,
            // nHeader 0 fills slots 1 and 2, and nHeader 6 fills slots 7 and 8.
            wxStaticText*& pLabel = m_pLabels[column.nHeader + 1 + i];
            pLabel = NewLabel(this, column.nLabelId[i], strPortLabels[i], column.pszLabelName[i]);
            pLine->Add(pLabel, 0, nItemFlags[i], 5);
            // Writes through ppChoices, so the member array (m_pBaudRate or m_pBroadcastType)
            // holds the choice afterwards.
            column.ppChoices[i] = NewChoice(this, column.nChoiceId[i], column.pszChoiceName[i]);
            pLine->Add(column.ppChoices[i], 0, nItemFlags[i], 5);
            pColumn->Add(pLine, 0, wxALIGN_CENTER_HORIZONTAL, 5);
        }
        pRow->Add(pColumn, 0, wxALIGN_CENTER_VERTICAL, 5);
    };

    // Baud rate takes m_pLabels 0 to 2; the next three columns use slots 3 to 5 for their headers.
    addLabelledColumn(pPortRow, { 0, ID_STATICTEXT1, "ID_STATICTEXT1", _("Baud Rate"),
                                  { ID_STATICTEXT5, ID_STATICTEXT6 },
                                  { "ID_STATICTEXT5", "ID_STATICTEXT6" },
                                  m_pBaudRate,
                                  { ID_CHOICE1, ID_CHOICE5 },
                                  { "ID_CHOICE1", "ID_CHOICE5" } });

    // Data bits, parity and stop bits: a header over the two ports' choices.
    struct Column
    {
        long nHeaderId;
        const char* pszHeaderName;
        wxString strHeader;
        wxStaticText** ppHeader;
        long nId1;
        const char* pszName1;
        wxChoice** ppChoice1;
        long nId2;
        const char* pszName2;
        wxChoice** ppChoice2;
    };
    // These columns have no "COM n:" labels of their own: the baud rate column's labels mark both
    // rows. Their choices use the same row flags as that column so that they stay level with it.
    const Column portColumns[] = {
        { ID_STATICTEXT2, "ID_STATICTEXT2", _("Data Bits"), &m_pLabels[3],
          ID_CHOICE2, "ID_CHOICE2", &m_pDataBits[0], ID_CHOICE6, "ID_CHOICE6", &m_pDataBits[1] },
        { ID_STATICTEXT3, "ID_STATICTEXT3", _("Parity"), &m_pLabels[4],
          ID_CHOICE3, "ID_CHOICE3", &m_pParity[0], ID_CHOICE7, "ID_CHOICE7", &m_pParity[1] },
        { ID_STATICTEXT4, "ID_STATICTEXT4", _("Stop Bits"), &m_pLabels[5],
          ID_CHOICE4, "ID_CHOICE4", &m_pStopBits[0], ID_CHOICE8, "ID_CHOICE8", &m_pStopBits[1] },
    };
    // Each column stores its header and both choices through the pointers in its entry.
    for (const Column& column : portColumns)
    {
        wxBoxSizer* pColumn = new wxBoxSizer(wxVERTICAL);
        *column.ppHeader = NewLabel(this, column.nHeaderId, column.strHeader, column.pszHeaderName);
        pColumn->Add(*column.ppHeader, 0, nHeaderFlags, 5);
        *column.ppChoice1 = NewChoice(this, column.nId1, column.pszName1);
        pColumn->Add(*column.ppChoice1, 0, nRow1Flags, 5);
        *column.ppChoice2 = NewChoice(this, column.nId2, column.pszName2);
        pColumn->Add(*column.ppChoice2, 0, nRow2Flags, 5);
        pPortRow->Add(pColumn, 0, wxALIGN_CENTER_VERTICAL, 5);
    }
    // Proportion 1 lets the row fill the box along its horizontal direction.
    pPortBox->Add(pPortRow, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pTopSizer->Add(pPortBox, 1, wxALL | wxEXPAND, 5);

    // Broadcast messages.
    wxStaticBoxSizer* pBroadcastBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Broadcast Configuration"));
    wxBoxSizer* pBroadcastRow = new wxBoxSizer(wxHORIZONTAL);

    // Message type takes m_pLabels 6 to 8. The rate and time reference headers then fill 9 and 10,
    // so all 11 slots are set.
    addLabelledColumn(pBroadcastRow, { 6, ID_STATICTEXT12, "ID_STATICTEXT12", _("Message Type"),
                                       { ID_STATICTEXT15, ID_STATICTEXT16 },
                                       { "ID_STATICTEXT15", "ID_STATICTEXT16" },
                                       m_pBroadcastType,
                                       { ID_CHOICE_COMPORT1BROADCASTTYPE, ID_CHOICE_COMPORT2BROADCASTTYPE },
                                       { "ID_CHOICE_COMPORT1BROADCASTTYPE",
                                         "ID_CHOICE_COMPORT2BROADCASTTYPE" } });

    wxBoxSizer* pRateColumn = new wxBoxSizer(wxVERTICAL);
    m_pLabels[9] = NewLabel(this, ID_STATICTEXT13, _("Rate (sec)"), "ID_STATICTEXT13");
    pRateColumn->Add(m_pLabels[9], 0, nHeaderFlags, 5);
    // The rate control's bounds are set again in SetDeviceInterface, by SizeToRange with the
    // device's broadcast rate limits.
    m_pBroadcastRate[0] = new SettingSpinCtrl(this, ID_SPINCTRL3, wxT("0"), wxDefaultPosition,
                                              wxDefaultSize, 0, 0, 100, 0, "ID_SPINCTRL3");
    m_pBroadcastRate[0]->SetValue(wxT("0"));
    pRateColumn->Add(m_pBroadcastRate[0], 0, nRow1Flags, 5);
    m_pBroadcastRate[1] = new SettingSpinCtrl(this, ID_SPINCTRL4, wxT("0"), wxDefaultPosition,
                                              wxDefaultSize, 0, 0, 100, 0, "ID_SPINCTRL4");
    m_pBroadcastRate[1]->SetValue(wxT("0"));
    pRateColumn->Add(m_pBroadcastRate[1], 0, nRow2Flags, 5);
    pBroadcastRow->Add(pRateColumn, 0, wxALIGN_CENTER_VERTICAL, 5);

    wxBoxSizer* pReferenceColumn = new wxBoxSizer(wxVERTICAL);
    m_pLabels[10] = NewLabel(this, ID_STATICTEXT14, _("Time Reference"), "ID_STATICTEXT14");
    pReferenceColumn->Add(m_pLabels[10], 0, nHeaderFlags, 5);
    m_pBroadcastTimeReference[0] = NewChoice(this, ID_CHOICE13, "ID_CHOICE13");
    pReferenceColumn->Add(m_pBroadcastTimeReference[0], 0, nRow1Flags, 5);
    m_pBroadcastTimeReference[1] = NewChoice(this, ID_CHOICE16, "ID_CHOICE16");
    pReferenceColumn->Add(m_pBroadcastTimeReference[1], 0, nRow2Flags, 5);
    pBroadcastRow->Add(pReferenceColumn, 0, wxALIGN_CENTER_VERTICAL, 5);

    pBroadcastBox->Add(pBroadcastRow, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pTopSizer->Add(pBroadcastBox, 1, wxALL | wxEXPAND, 5);

    // Column headers in the small font; the row labels keep the panel's.
    for (int i : { 0, 3, 4, 5, 6, 9, 10 })
        m_pLabels[i]->SetFont(headerFont);

    // Fitting sets the panel's size now, and the size hints set its minimum, so a parent cannot
    // shrink it below its content.
    SetSizer(m_pTopSizer);
    m_pTopSizer->Fit(this);
    m_pTopSizer->SetSizeHints(this);

    // Both broadcast type choices go to one handler, which tells the ports apart by the event id.
    Connect(ID_CHOICE_COMPORT1BROADCASTTYPE, wxEVT_CHOICE,
            wxCommandEventHandler(CommunicationTab::OnBroadcastTypeSelect));
    Connect(ID_CHOICE_COMPORT2BROADCASTTYPE, wxEVT_CHOICE,
            wxCommandEventHandler(CommunicationTab::OnBroadcastTypeSelect));

    // Hidden from the start; SetDialogValues shows it only when the device reports a connected
    // port.
    m_pConnectedPortSizer->ShowItems(false);
    // Keeps each radio button level with its port's row.
    int nSide = m_pBaudRate[0]->GetSize().y - m_pConnectedPort[0]->GetSize().y;
    // Example: a choice 25 high and a radio button 15 high give a 10 by 10 spacer. A taller button
    // gives a spacer of 0 instead of a negative size.
    if (nSide < 0)
        nSide = 0;
    // The column holds the label and two buttons, so the count is 3 and the spacer goes in at
    // index 2, between the COM 1 and COM 2 buttons.
    m_pConnectedPortSizer->Insert(m_pConnectedPortSizer->GetItemCount() - 1, nSide, nSide);

    // Tab order runs through each port's line settings as a row, then each port's broadcast
    // settings, with COM 1 before COM 2.
    wxWindow* order[] = {
        m_pBaudRate[0], m_pDataBits[0], m_pParity[0], m_pStopBits[0],
        m_pBaudRate[1], m_pDataBits[1], m_pParity[1], m_pStopBits[1],
        m_pBroadcastType[0], m_pBroadcastRate[0], m_pBroadcastTimeReference[0],
        m_pBroadcastType[1], m_pBroadcastRate[1], m_pBroadcastTimeReference[1],
    };
    // Starts at 1: the first control keeps its place, and each later one is moved right after the
    // one before it.
    for (size_t i = 1; i < WXSIZEOF(order); ++i)
        order[i]->MoveAfterInTabOrder(order[i - 1]);

    for (int nPort = 0; nPort < 2; ++nPort)
    {
        // Each port's four line choices form one group, and its three broadcast controls form
        // another.
        m_lineGroup[nPort].Add(m_pBaudRate[nPort]).Add(m_pDataBits[nPort]).Add(m_pParity[nPort])
            .Add(m_pStopBits[nPort]);
        // The first type after "Interrogate" is the first that sends at a rate.
        m_broadcastGroup[nPort].Add(m_pBroadcastType[nPort], 1).Add(m_pBroadcastRate[nPort])
            .Add(m_pBroadcastTimeReference[nPort]);
    }
}

// A null device changes nothing but the layout; any device stored before stays in use.
void CommunicationTab::SetDeviceInterface(MyDevice* pDevice)
{
    if (pDevice)
    {
        m_pDevice = pDevice;
        // For each port, item i of a choice is the device's text for value i, so a selection index
        // equals the device's value.
        for (int nPort = 0; nPort < 2; ++nPort)
        {
            wxArrayString items;
            for (int i = 0; i < MyDevice::COMBAUDRATE_COUNT; ++i)
                items.Add(m_pDevice->GetComBaudRateString(nPort, i));
            FillChoice(m_pBaudRate[nPort], items);
            items.Clear();
            for (int i = 0; i < MyDevice::COMDATABITS_COUNT; ++i)
                items.Add(m_pDevice->GetComDataBitsString(nPort, i));
            FillChoice(m_pDataBits[nPort], items);
            items.Clear();
            for (int i = 0; i < MyDevice::COMPARITY_COUNT; ++i)
                items.Add(m_pDevice->GetComParityString(nPort, i));
            FillChoice(m_pParity[nPort], items);
            items.Clear();
            for (int i = 0; i < MyDevice::COMSTOPBITS_COUNT; ++i)
                items.Add(m_pDevice->GetComStopBitsString(nPort, i));
            FillChoice(m_pStopBits[nPort], items);
        }
        for (int nPort = 0; nPort < 2; ++nPort)
        {
            wxArrayString items;
            for (int i = 0; i < MyDevice::BROADCASTTYPE_COUNT; ++i)
                items.Add(m_pDevice->GetBroadcastTypeString(nPort, i));
            FillChoice(m_pBroadcastType[nPort], items);
            // The rate control is sized for the device's rate bounds, with %d as its number
            // format.
            m_pBroadcastRate[nPort]->SizeToRange(MyDevice::BROADCASTRATE_MIN,
                                                 MyDevice::BROADCASTRATE_MAX, _("%d"));
            items.Clear();
            for (int i = 0; i < MyDevice::BROADCASTTIMEREFERENCE_COUNT; ++i)
                items.Add(m_pDevice->GetBroadcastTimeReferenceString(nPort, i));
            FillChoice(m_pBroadcastTimeReference[nPort], items);
        }
        // New controls start disabled at their first item; SetDialogValues later loads the
        // device's values and enables them.
        EnableControls(false);
        ResetControls();
    }
    // The choices' minimum sizes have just changed, so the layout and size hints are renewed.
    Layout();
    m_pTopSizer->SetSizeHints(this);
}

// Enables or disables every control of both ports alike. This includes the rate and time reference
// that OnBroadcastTypeSelect disables for the first broadcast type.
void CommunicationTab::EnableControls(bool bEnable)
{
    for (int nPort = 0; nPort < 2; ++nPort)
    {
        m_pBaudRate[nPort]->Enable(bEnable);
        m_pDataBits[nPort]->Enable(bEnable);
        m_pParity[nPort]->Enable(bEnable);
        m_pStopBits[nPort]->Enable(bEnable);
    }
    for (int nPort = 0; nPort < 2; ++nPort)
    {
        m_pBroadcastType[nPort]->Enable(bEnable);
        m_pBroadcastRate[nPort]->Enable(bEnable);
        m_pBroadcastTimeReference[nPort]->Enable(bEnable);
    }
}

// Puts every choice on its first item and each rate at 0 without reading the device; the
// connected-port buttons are left as they are.
void CommunicationTab::ResetControls()
{
    for (int nPort = 0; nPort < 2; ++nPort)
    {
        m_pBaudRate[nPort]->SetSelection(0);
        m_pDataBits[nPort]->SetSelection(0);
        m_pParity[nPort]->SetSelection(0);
        m_pStopBits[nPort]->SetSelection(0);
    }
    for (int nPort = 0; nPort < 2; ++nPort)
    {
        m_pBroadcastType[nPort]->SetSelection(0);
        m_pBroadcastRate[nPort]->SetValue(0);
        m_pBroadcastTimeReference[nPort]->SetSelection(0);
    }
}

// Does nothing without a device. Freeze and Thaw hold off redrawing until every control is set.
void CommunicationTab::SetDialogValues()
{
    if (!m_pDevice)
        return;
    Freeze();
    for (int nPort = 0; nPort < 2; ++nPort)
    {
        m_pBaudRate[nPort]->SetSelection(m_pDevice->GetComBaudRate(nPort));
        m_pDataBits[nPort]->SetSelection(m_pDevice->GetComDataBits(nPort));
        m_pParity[nPort]->SetSelection(m_pDevice->GetComParity(nPort));
        m_pStopBits[nPort]->SetSelection(m_pDevice->GetComStopBits(nPort));
    }

    // Read straight from the device's member; any value other than 0 or 1 hides the marker column.
    const int nConnectedPort = m_pDevice->m_nConnectedPort;
    if (nConnectedPort == 0 || nConnectedPort == 1)
    {
        // Setting the one button on turns the other off.
        m_pConnectedPort[nConnectedPort]->SetValue(true);
        m_pConnectedPortSizer->ShowItems(true);
    }
    else
    {
        m_pConnectedPortSizer->ShowItems(false);
    }
    // Showing or hiding the marker column changes the panel's width, so the panel is laid out
    // again.
    Layout();
    m_pTopSizer->SetSizeHints(this);

    for (int nPort = 0; nPort < 2; ++nPort)
    {
        m_pBroadcastType[nPort]->SetSelection(m_pDevice->GetBroadcastType(nPort));
        m_pBroadcastRate[nPort]->SetModelValue(m_pDevice->GetBroadcastRate(nPort));
        m_pBroadcastTimeReference[nPort]->SetSelection(m_pDevice->GetBroadcastTimeReference(nPort));
    }

    // All controls are enabled first, and the two synthetic type events below then disable the
    // rate and time reference of any port whose type is the first item. In the reverse order,
    // those controls would be left enabled.
    EnableControls(true);

    // The handler reads the port from the event id and the selection from the event object, so
    // both are set for each port.
    wxCommandEvent event(wxEVT_CHOICE, ID_CHOICE_COMPORT1BROADCASTTYPE);
    event.SetEventObject(m_pBroadcastType[0]);
    OnBroadcastTypeSelect(event);
    event.SetId(ID_CHOICE_COMPORT2BROADCASTTYPE);
    event.SetEventObject(m_pBroadcastType[1]);
    OnBroadcastTypeSelect(event);

    Thaw();
}

// Does nothing without a device. Otherwise it writes each choice's selection index back to the
// device as the value of that setting.
void CommunicationTab::GetDialogValues()
{
    if (!m_pDevice)
        return;
    for (int nPort = 0; nPort < 2; ++nPort)
    {
        m_pDevice->SetComBaudRate(nPort, m_pBaudRate[nPort]->GetSelection());
        m_pDevice->SetComDataBits(nPort, m_pDataBits[nPort]->GetSelection());
        m_pDevice->SetComParity(nPort, m_pParity[nPort]->GetSelection());
        m_pDevice->SetComStopBits(nPort, m_pStopBits[nPort]->GetSelection());
    }
    for (int nPort = 0; nPort < 2; ++nPort)
    {
        m_pDevice->SetBroadcastType(nPort, m_pBroadcastType[nPort]->GetSelection());
        // An unset rate that nobody changed stays unset in the model.
        if (!m_pBroadcastRate[nPort]->IsUnset())
            m_pDevice->SetBroadcastRate(nPort, m_pBroadcastRate[nPort]->GetValue());
        m_pDevice->SetBroadcastTimeReference(nPort, m_pBroadcastTimeReference[nPort]->GetSelection());
    }
}

// Finds the port by event id: the COM 1 type id gives 0, and any other id gives 1. Selection 0
// disables that port's rate and time reference; any other selection, including -1 for none,
// enables them. An event whose object is not a wxChoice is ignored.
void CommunicationTab::OnBroadcastTypeSelect(wxCommandEvent& event)
{
    wxChoice* pChoice = wxDynamicCast(event.GetEventObject(), wxChoice);
    if (!pChoice)
        return;
    const int nSelection = pChoice->GetSelection();
    const int nPort = event.GetId() == ID_CHOICE_COMPORT1BROADCASTTYPE ? 0 : 1;
    const bool bEnable = nSelection != 0;
    m_pBroadcastRate[nPort]->Enable(bEnable);
    m_pBroadcastTimeReference[nPort]->Enable(bEnable);
}

// Without a device, nothing is added. Each differing setting adds one tab-separated line: the name
// with its port number, the program value, then the device value. The lines come in this order:
// COM 1 line settings, COM 2 line settings, then each port's broadcast type, rate and time
// reference.
void CommunicationTab::CompareControlValues(wxArrayString& lines)
{
    if (!m_pDevice)
        return;

    // Ties a control to its line format and to the device's getter and text members, which are
    // called through member pointers.
    struct ChoiceSetting
    {
        const char* pszFormat;
        wxChoice* pControl;
        int (MyDevice::*pGetter)(int, int) const;
        wxString (MyDevice::*pText)(int, int) const;
    };
    // Compares the control's index with the getter's value for the port, asked with -1 as the
    // getter's second argument. Example: COM 2 baud rate at index 3 in the control and 5 in the
    // device adds "COM 2 Baud Rate", the text for 3 and the text for 5, separated by tabs. A side
    // at -1 shows as empty text.
    auto compareChoice = [&](int nPort, const ChoiceSetting& setting) {
        const int nProgram = setting.pControl->GetSelection();
        const int nDevice = (m_pDevice->*setting.pGetter)(nPort, -1);
        if (nProgram == nDevice)
            return;
        // The format is translated here at run time, because the literals in the table are plain
        // strings.
        lines.Add(wxString::Format(wxGetTranslation(setting.pszFormat), nPort + 1,
                                   ChoiceText(nProgram, (m_pDevice->*setting.pText)(nPort, nProgram)),
                                   ChoiceText(nDevice, (m_pDevice->*setting.pText)(nPort, nDevice))));
    };

    for (int nPort = 0; nPort < 2; ++nPort)
    {
        const ChoiceSetting lineSettings[] = {
            { "COM %d Baud Rate\t%s\t%s", m_pBaudRate[nPort],
              &MyDevice::GetComBaudRate, &MyDevice::GetComBaudRateString },
            { "COM %d Data Bits\t%s\t%s", m_pDataBits[nPort],
              &MyDevice::GetComDataBits, &MyDevice::GetComDataBitsString },
            { "COM %d Parity\t%s\t%s", m_pParity[nPort],
              &MyDevice::GetComParity, &MyDevice::GetComParityString },
            { "COM %d Stop Bits\t%s\t%s", m_pStopBits[nPort],
              &MyDevice::GetComStopBits, &MyDevice::GetComStopBitsString },
        };
        for (const ChoiceSetting& setting : lineSettings)
            compareChoice(nPort, setting);
    }
    for (int nPort = 0; nPort < 2; ++nPort)
    {
        compareChoice(nPort, { "COM %d Broadcast Type\t%s\t%s", m_pBroadcastType[nPort],
                               &MyDevice::GetBroadcastType, &MyDevice::GetBroadcastTypeString });

        // The rate is compared through AddSpinCtrlDifference against the device's rate; the lambda
        // builds its line from the two numbers.
        AddSpinCtrlDifference(lines, m_pBroadcastRate[nPort], m_pDevice->GetBroadcastRate(nPort),
                              [nPort](int nProgram, int nDevice) {
                                  return wxString::Format(_("COM %d Broadcast Rate\t%d\t%d"), nPort + 1,
                                                          nProgram, nDevice);
                              });

        compareChoice(nPort, { "COM %d Broadcast Time Reference\t%s\t%s",
                               m_pBroadcastTimeReference[nPort],
                               &MyDevice::GetBroadcastTimeReference,
                               &MyDevice::GetBroadcastTimeReferenceString });
    }
}
