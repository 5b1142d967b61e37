/*
 * Builds an IRIG-B panel with a mode choice and a time reference choice for channels A and B; each
 * choice holds the device's two texts, for values 0 and 1. SetDeviceInterface must come first, and
 * without a device the value methods do nothing. Only channel A is edited here. Channel B's
 * choices stay disabled and are set from the device by SetDialogValues or from outside by
 * SetChannelBValues. GetDialogValues writes, and CompareControlValues checks, only channel A.
 */
#include "IRIGTab.h"

#include <wx/choice.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "Device.h"
#include "ChoiceSizing.h"

const long IRIGTab::ID_STATICTEXT1 = wxNewId();
const long IRIGTab::ID_STATICTEXT3 = wxNewId();
const long IRIGTab::ID_CHOICE2 = wxNewId();
const long IRIGTab::ID_STATICTEXT4 = wxNewId();
const long IRIGTab::ID_CHOICE1 = wxNewId();
const long IRIGTab::ID_STATICTEXT2 = wxNewId();
const long IRIGTab::ID_CHOICE3 = wxNewId();
const long IRIGTab::ID_CHOICE4 = wxNewId();

wxBEGIN_EVENT_TABLE(IRIGTab, wxPanel)
wxEND_EVENT_TABLE()

namespace
{
// Channel indices passed to every IRIG getter and setter of the device.
const int kChannelA = 0;
const int kChannelB = 1;

wxFont HeadingFont()
{
    return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
}

// Every choice here holds exactly two items, for values 0 and 1.
wxArrayString TwoTexts(const wxString& first, const wxString& second)
{
    wxArrayString texts;
    texts.Add(first);
    texts.Add(second);
    return texts;
}

// The text of a choice value for a verification line; no selection is empty.
template <typename TextOf>
wxString VerifyText(int value, TextOf textOf)
{
    return value < 0 ? wxString() : textOf(value);
}
} // namespace

// The given id is used; the position, size, style and name arguments are ignored.
IRIGTab::IRIGTab(wxWindow* parent, wxWindowID id, const wxPoint&, const wxSize&, long, const wxString&)
    : m_pDevice(nullptr)
{
    Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("id"));

    m_pTopSizer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxHORIZONTAL, this, _("IRIG-B Channel Configuration"));
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);

    wxBoxSizer* modeColumn = new wxBoxSizer(wxVERTICAL);
    m_pModeHeading = new wxStaticText(this, ID_STATICTEXT1, _("IEEE P1344 Mode"), wxDefaultPosition,
                                      wxDefaultSize, 0, wxT("ID_STATICTEXT1"));
    m_pModeHeading->SetFont(HeadingFont());
    modeColumn->Add(m_pModeHeading, 0, wxALIGN_RIGHT, 0);

    wxBoxSizer* channelARow = new wxBoxSizer(wxHORIZONTAL);
    m_pChannelALabel = new wxStaticText(this, ID_STATICTEXT3, _("Channel A:"), wxDefaultPosition,
                                        wxDefaultSize, 0, wxT("ID_STATICTEXT3"));
    channelARow->Add(m_pChannelALabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Starts 20 wide; FillChoice later sizes it to fit its texts.
    m_pChannelAModeChoice = new wxChoice(this, ID_CHOICE2, wxDefaultPosition, wxSize(20, -1), 0, nullptr, 0,
                                         wxDefaultValidator, wxT("ID_CHOICE2"));
    channelARow->Add(m_pChannelAModeChoice, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    modeColumn->Add(channelARow, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    wxBoxSizer* channelBRow = new wxBoxSizer(wxHORIZONTAL);
    m_pChannelBLabel = new wxStaticText(this, ID_STATICTEXT4, _("Channel B:"), wxDefaultPosition,
                                        wxDefaultSize, 0, wxT("ID_STATICTEXT4"));
    channelBRow->Add(m_pChannelBLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pChannelBModeChoice = new wxChoice(this, ID_CHOICE1, wxDefaultPosition, wxSize(20, -1), 0, nullptr, 0,
                                         wxDefaultValidator, wxT("ID_CHOICE1"));
    // Channel B's choices are never enabled by this panel.
    m_pChannelBModeChoice->Disable();
    channelBRow->Add(m_pChannelBModeChoice, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    modeColumn->Add(channelBRow, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    row->Add(modeColumn, 0, wxALIGN_CENTER_VERTICAL, 0);

    wxBoxSizer* timeReferenceColumn = new wxBoxSizer(wxVERTICAL);
    m_pTimeReferenceHeading = new wxStaticText(this, ID_STATICTEXT2, _("Time Reference"), wxDefaultPosition,
                                               wxDefaultSize, 0, wxT("ID_STATICTEXT2"));
    m_pTimeReferenceHeading->SetFont(HeadingFont());
    timeReferenceColumn->Add(m_pTimeReferenceHeading, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    m_pChannelATimeReferenceChoice = new wxChoice(this, ID_CHOICE3, wxDefaultPosition, wxDefaultSize, 0,
                                                  nullptr, 0, wxDefaultValidator, wxT("ID_CHOICE3"));
    timeReferenceColumn->Add(m_pChannelATimeReferenceChoice, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    m_pChannelBTimeReferenceChoice = new wxChoice(this, ID_CHOICE4, wxDefaultPosition, wxDefaultSize, 0,
                                                  nullptr, 0, wxDefaultValidator, wxT("ID_CHOICE4"));
    m_pChannelBTimeReferenceChoice->Disable();
    timeReferenceColumn->Add(m_pChannelBTimeReferenceChoice, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    row->Add(timeReferenceColumn, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    box->Add(row, 0, wxALIGN_CENTER_VERTICAL, 0);
    m_pTopSizer->Add(box, 0, wxALL | wxEXPAND, 5);

    SetSizer(m_pTopSizer);
    m_pTopSizer->Fit(this);
    m_pTopSizer->SetSizeHints(this);

    // Only channel A's two controls join the group.
    m_channelAGroup.Add(m_pChannelAModeChoice).Add(m_pChannelATimeReferenceChoice);
}

// The child windows are destroyed by wxWidgets along with the panel.
IRIGTab::~IRIGTab()
{
}

// A null device only renews the layout. Otherwise each choice gets the device's texts for values 0
// and 1, and all four are disabled and set to their first item until SetDialogValues runs.
void IRIGTab::SetDeviceInterface(MyDevice* device)
{
    if (device)
    {
        m_pDevice = device;
        MyDevice* d = m_pDevice;
        FillChoice(m_pChannelAModeChoice, TwoTexts(d->GetIrigModeString(kChannelA, 0), d->GetIrigModeString(kChannelA, 1)));
        FillChoice(m_pChannelATimeReferenceChoice, TwoTexts(d->GetIrigTimeReferenceString(kChannelA, 0),
                                                            d->GetIrigTimeReferenceString(kChannelA, 1)));
        FillChoice(m_pChannelBModeChoice, TwoTexts(d->GetIrigModeString(kChannelB, 0), d->GetIrigModeString(kChannelB, 1)));
        FillChoice(m_pChannelBTimeReferenceChoice, TwoTexts(d->GetIrigTimeReferenceString(kChannelB, 0),
                                                            d->GetIrigTimeReferenceString(kChannelB, 1)));
        EnableControls(false);
        ResetControls();
    }
    Layout();
    m_pTopSizer->SetSizeHints(this);
}

// Channel B stays disabled whatever the value of enable.
void IRIGTab::EnableControls(bool enable)
{
    m_pChannelAModeChoice->Enable(enable);
    m_pChannelATimeReferenceChoice->Enable(enable);
    m_pChannelBModeChoice->Disable();
    m_pChannelBTimeReferenceChoice->Disable();
}

// Puts both channels' choices on their first item without reading the device.
void IRIGTab::ResetControls()
{
    m_pChannelAModeChoice->SetSelection(0);
    m_pChannelATimeReferenceChoice->SetSelection(0);
    m_pChannelBModeChoice->SetSelection(0);
    m_pChannelBTimeReferenceChoice->SetSelection(0);
}

// Shows both channels' device values, asked with -1 as the getters' second argument, then enables
// channel A.
void IRIGTab::SetDialogValues()
{
    if (!m_pDevice)
        return;
    m_pChannelAModeChoice->SetSelection(m_pDevice->GetIrigMode(kChannelA, -1));
    m_pChannelATimeReferenceChoice->SetSelection(m_pDevice->GetIrigTimeReference(kChannelA, -1));
    m_pChannelBModeChoice->SetSelection(m_pDevice->GetIrigMode(kChannelB, -1));
    m_pChannelBTimeReferenceChoice->SetSelection(m_pDevice->GetIrigTimeReference(kChannelB, -1));
    EnableControls(true);
}

void IRIGTab::GetDialogValues()
{
    if (!m_pDevice)
        return;
    // Channel B is stored by pulse tab B from its own IRIG choices.
    m_pDevice->SetIrigMode(kChannelA, m_pChannelAModeChoice->GetSelection());
    m_pDevice->SetIrigTimeReference(kChannelA, m_pChannelATimeReferenceChoice->GetSelection());
}

// Accepts only 0 or 1 for each value, matching the two items of each choice. Example: (1, 2)
// returns false and changes neither choice. The device is not touched.
bool IRIGTab::SetChannelBValues(int mode, int timeReference)
{
    if (mode < 0 || mode > 1 || timeReference < 0 || timeReference > 1)
        return false;
    m_pChannelBModeChoice->SetSelection(mode);
    m_pChannelBTimeReferenceChoice->SetSelection(timeReference);
    return true;
}

// Adds up to two lines, for channel A only: mode, then time reference. Each line is the name, the
// program text and the device text, separated by tabs.
void IRIGTab::CompareControlValues(wxArrayString& lines)
{
    if (!m_pDevice)
        return;

    auto modeText = [&](int v) { return m_pDevice->GetIrigModeString(kChannelA, v); };
    int program = m_pChannelAModeChoice->GetSelection();
    int device = m_pDevice->GetIrigMode(kChannelA, -1);
    if (program != device)
        lines.Add(wxString::Format(_("IRIG Channel A Mode\t%s\t%s"), VerifyText(program, modeText),
                                   VerifyText(device, modeText)));

    auto timeReferenceText = [&](int v) { return m_pDevice->GetIrigTimeReferenceString(kChannelA, v); };
    program = m_pChannelATimeReferenceChoice->GetSelection();
    device = m_pDevice->GetIrigTimeReference(kChannelA, -1);
    if (program != device)
        lines.Add(wxString::Format(_("IRIG Channel A Time Reference\t%s\t%s"), VerifyText(program, timeReferenceText),
                                   VerifyText(device, timeReferenceText)));
}
