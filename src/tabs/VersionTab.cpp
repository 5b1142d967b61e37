/*
 * Implements the panel that shows the clock's firmware version as a centred label under a caption.
 * SetDeviceInterface stores the device, then disables and resets the label. SetDialogValues copies
 * the device's version into the label, showing dashes when it is empty, and enables it.
 * GetDialogValues writes the label text back to the device. Both do nothing until a device has
 * been set.
 */
#include "VersionTab.h"

#include "Device.h"

#include <wx/intl.h>

const long VersionTab::ID_STATICTEXT1 = wxNewId();

wxBEGIN_EVENT_TABLE(VersionTab, wxPanel)
wxEND_EVENT_TABLE()

VersionTab::VersionTab(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&, long,
                       const wxString&)
    : m_pVersionText(nullptr), m_pTopSizer(nullptr), m_pDevice(nullptr)
{
    // The constructor's own id, position, size, style and name arguments are ignored; the panel is
    // always created with these defaults.
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("wxID_ANY"));

    m_pTopSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* pOuter = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* pInner = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* pColumn = new wxBoxSizer(wxVERTICAL);

    wxStaticText* pCaption = new wxStaticText(this, wxID_ANY, _("Firmware Version:"),
                                              wxDefaultPosition, wxDefaultSize, 0,
                                              wxT("wxID_ANY"));
    pColumn->Add(pCaption, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    m_pVersionText = new wxStaticText(this, ID_STATICTEXT1, _("------------"),
                                      wxDefaultPosition, wxDefaultSize, 0,
                                      wxT("ID_STATICTEXT1"));
    pColumn->Add(m_pVersionText, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    pInner->Add(pColumn, 1, wxALIGN_CENTER_VERTICAL, 0);
    pOuter->Add(pInner, 1, wxEXPAND, 0);
    m_pTopSizer->Add(pOuter, 1, wxALIGN_CENTER_HORIZONTAL, 0);

    SetSizer(m_pTopSizer);
    // Fit sizes the panel to its content and SetSizeHints makes that its minimum size.
    m_pTopSizer->Fit(this);
    m_pTopSizer->SetSizeHints(this);
}

VersionTab::~VersionTab()
{
}

void VersionTab::SetDeviceInterface(MyDevice* pDevice)
{
    // A null pointer keeps the earlier device and control state; layout is still refreshed.
    if (pDevice)
    {
        m_pDevice = pDevice;
        EnableControls(false);
        ResetControls();
    }
    Layout();
    m_pTopSizer->SetSizeHints(this);
}

void VersionTab::CentreVersionText()
{
    // Re-centred after each label or enable change because the label's width follows its text.
    m_pVersionText->CentreOnParent(wxHORIZONTAL);
}

void VersionTab::EnableControls(bool bEnable)
{
    m_pVersionText->Enable(bEnable);
    CentreVersionText();
}

void VersionTab::ResetControls()
{
    m_pVersionText->SetLabelText(_("------------"));
    CentreVersionText();
}

void VersionTab::SetDialogValues()
{
    if (!m_pDevice)
        return;
    const wxString strVersion = m_pDevice->GetFirmwareVersion();
    // Plain text: an ampersand is shown, not taken as a mnemonic.
    m_pVersionText->SetLabelText(strVersion.empty() ? wxString(_("------------")) : strVersion);
    EnableControls(true);
}

void VersionTab::GetDialogValues()
{
    if (!m_pDevice)
        return;
    // Whatever the label shows is stored, including the dash placeholder after a reset or an empty
    // version.
    m_pDevice->SetFirmwareVersion(m_pVersionText->GetLabelText());
}
