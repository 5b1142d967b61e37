/*
 * Builds the system settings panel: four titled boxes of labelled choices plus two spin controls,
 * with values moved to and from a MyDevice. SetDeviceInterface has to come first, because it fills
 * the choices' items and sizes the spins from the device's counts and ranges, then disables and
 * resets everything. SetControlValues copies the device's values in and enables the controls.
 * GetControlValues writes them back, skipping any spin still unset. CompareControlValues lists
 * each setting where the panel and the device differ. The out-of-lock mode decides whether the
 * unlock delay is enabled, and two SettingGroups keep the front panel and out-of-lock commands
 * whole.
 */
#include "SystemTab.h"

#include "Device.h"
#include "SettingSpinCtrl.h"
#include "ChoiceSizing.h"
#include "VerifyLine.h"

#include <wx/intl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <functional>

// Window ids, in the order the constructor creates the controls.
const long SystemTab::ID_CHOICE_EVENT_MODE = wxNewId();
const long SystemTab::ID_CHOICE_EVENT_TIMEREF = wxNewId();
const long SystemTab::ID_CHOICE_GPSCONFIGURATION_SURVEYMODE = wxNewId();
const long SystemTab::ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY = wxNewId();
const long SystemTab::ID_CHOICE_FRONTPANEL_BACKLIGHT = wxNewId();
const long SystemTab::ID_CHOICE_FRONTPANEL_KEYBOARD = wxNewId();
const long SystemTab::ID_CHOICE_OUTOFLOCK_MODE = wxNewId();
const long SystemTab::ID_SPINCTRL_OUTOFLOCK_UNLOCK = wxNewId();

namespace
{
// Created with no items; SetDeviceInterface fills them from the device's strings.
wxChoice* NewChoice(wxWindow* parent, long id, const char* name)
{
    return new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                        wxDefaultValidator, name);
}

// The 0 to 100 range only holds until SizeToRange replaces it with the device's own range.
SettingSpinCtrl* NewSpin(wxWindow* parent, long id, const char* name)
{
    SettingSpinCtrl* pSpin = new SettingSpinCtrl(parent, id, wxT("0"), wxDefaultPosition,
                                                 wxDefaultSize, 0, 0, 100, 0, name);
    pSpin->SetValue(wxT("0"));
    return pSpin;
}

// One box of the tab: a vertical list of label and control lines.
wxBoxSizer* AddLine(wxWindow* parent, wxSizer* pLines, const wxString& strLabel,
                    wxWindow* pControl)
{
    // The label and control each get a 5-pixel border and are centred vertically; wxEXPAND
    // stretches the line across its box.
    wxBoxSizer* pLine = new wxBoxSizer(wxHORIZONTAL);
    pLine->Add(new wxStaticText(parent, wxID_ANY, strLabel, wxDefaultPosition, wxDefaultSize,
                                0, wxT("wxID_ANY")),
               0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pLine->Add(pControl, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pLines->Add(pLine, 0, wxEXPAND, 5);
    return pLine;
}

wxString ChoiceText(int nValue, const wxString& strText)
{
    // A negative value, such as wxNOT_FOUND (-1) for no selection, prints as an empty text, so a
    // missing selection shows as a blank in the comparison line.
    return nValue < 0 ? wxString() : strText;
}

wxArrayString ChoiceItems(int nCount, const std::function<wxString(int)>& text)
{
    // Item i holds the text for value i, so a choice's selection index is the device value itself;
    // a count of 0 gives an empty list.
    wxArrayString items;
    for (int i = 0; i < nCount; ++i)
        items.Add(text(i));
    return items;
}
}

SystemTab::SystemTab(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&, long,
                     const wxString&)
    : m_pDevice(nullptr)
{
    // The constructor's id, position, size, style and name arguments are ignored; the panel is
    // always created with these defaults.
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("wxID_ANY"));

    m_pTopSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* pRow1 = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* pRow2 = new wxBoxSizer(wxHORIZONTAL);

    // Each box has proportion 1, so the two boxes in a row share its width equally.
    auto newBox = [this](wxBoxSizer* pRow, const wxString& strTitle) {
        wxStaticBoxSizer* pBox = new wxStaticBoxSizer(wxVERTICAL, this, strTitle);
        wxBoxSizer* pLines = new wxBoxSizer(wxVERTICAL);
        pBox->Add(pLines, 0, 0, 5);
        pRow->Add(pBox, 1, wxALL | wxEXPAND, 5);
        return pLines;
    };

    // Created in layout order, which gives the keyboard order as well.
    wxSizer* pEvent = newBox(pRow1, _("Event"));
    m_pEventMode = NewChoice(this, ID_CHOICE_EVENT_MODE, "ID_CHOICE_EVENT_MODE");
    AddLine(this, pEvent, _("Mode:"), m_pEventMode);
    m_pEventTimeReference = NewChoice(this, ID_CHOICE_EVENT_TIMEREF, "ID_CHOICE_EVENT_TIMEREF");
    AddLine(this, pEvent, _("Time Reference:"), m_pEventTimeReference);

    wxSizer* pGps = newBox(pRow1, _("GPS Configuration"));
    m_pSurveyMode = NewChoice(this, ID_CHOICE_GPSCONFIGURATION_SURVEYMODE,
                              "ID_CHOICE_GPSCONFIGURATION_SURVEYMODE");
    AddLine(this, pGps, _("Survey Mode:"), m_pSurveyMode);
    m_pCableDelay = NewSpin(this, ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY,
                            "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY");
    AddLine(this, pGps, _("Cable Delay:"), m_pCableDelay);

    wxSizer* pFrontPanel = newBox(pRow2, _("Front Panel"));
    m_pFrontPanelBacklight = NewChoice(this, ID_CHOICE_FRONTPANEL_BACKLIGHT,
                                       "ID_CHOICE_FRONTPANEL_BACKLIGHT");
    AddLine(this, pFrontPanel, _("Backlight:"), m_pFrontPanelBacklight);
    m_pFrontPanelKeypad = NewChoice(this, ID_CHOICE_FRONTPANEL_KEYBOARD,
                                    "ID_CHOICE_FRONTPANEL_KEYBOARD");
    AddLine(this, pFrontPanel, _("Keypad:"), m_pFrontPanelKeypad);

    wxSizer* pOutOfLock = newBox(pRow2, _("Out of Lock"));
    m_pOutOfLockMode = NewChoice(this, ID_CHOICE_OUTOFLOCK_MODE, "ID_CHOICE_OUTOFLOCK_MODE");
    AddLine(this, pOutOfLock, _("Mode:"), m_pOutOfLockMode);
    m_pUnlockDelay = NewSpin(this, ID_SPINCTRL_OUTOFLOCK_UNLOCK, "ID_SPINCTRL_OUTOFLOCK_UNLOCK");
    // Starts disabled; OnChoiceSelect turns it on only when the out-of-lock mode calls for a
    // delay.
    m_pUnlockDelay->Disable();
    AddLine(this, pOutOfLock, _("Unlock (min):"), m_pUnlockDelay);

    m_pTopSizer->Add(pRow1, 0, wxEXPAND, 5);
    m_pTopSizer->Add(pRow2, 0, wxEXPAND, 5);

    // The fit made here is taken before any choice has items; SetDeviceInterface lays out again
    // once the texts are known.
    SetSizer(m_pTopSizer);
    m_pTopSizer->Fit(this);
    m_pTopSizer->SetSizeHints(this);

    // All six choices reach OnChoiceSelect, but only the out-of-lock mode changes anything there.
    for (long nId : { ID_CHOICE_EVENT_MODE, ID_CHOICE_EVENT_TIMEREF,
                      ID_CHOICE_GPSCONFIGURATION_SURVEYMODE, ID_CHOICE_FRONTPANEL_BACKLIGHT,
                      ID_CHOICE_FRONTPANEL_KEYBOARD, ID_CHOICE_OUTOFLOCK_MODE })
        Connect(nId, wxEVT_CHOICE, wxCommandEventHandler(SystemTab::OnChoiceSelect));
    Connect(ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY, wxEVT_SPINCTRL,
            wxSpinEventHandler(SystemTab::OnSpinCtrlChange));
    Connect(ID_SPINCTRL_OUTOFLOCK_UNLOCK, wxEVT_SPINCTRL,
            wxSpinEventHandler(SystemTab::OnSpinCtrlChange));

    // Backlight and keypad fill with item 0. The out-of-lock mode fills with the unlock-delay
    // item, so editing the delay first leaves the delay enabled. The groups bind on the choices
    // themselves, so they run before these Connect handlers on the panel.
    m_frontPanelGroup.Add(m_pFrontPanelKeypad).Add(m_pFrontPanelBacklight);
    m_outOfLockGroup.Add(m_pOutOfLockMode, eOUTOFLOCK_UNLOCK_DELAY).Add(m_pUnlockDelay);
}

// With a null device the previous one is kept and only the layout is redone.
void SystemTab::SetDeviceInterface(MyDevice* pDevice)
{
    if (pDevice)
    {
        m_pDevice = pDevice;
        MyDevice* d = m_pDevice;
        // The lambdas are used only inside ChoiceItems, which builds all items at once, so
        // capturing the raw pointer d is enough.
        FillChoice(m_pEventMode, ChoiceItems(MyDevice::EVENTMODE_COUNT,
                   [d](int i) { return d->GetEventModeString(i); }));
        FillChoice(m_pEventTimeReference, ChoiceItems(MyDevice::EVENTTIMEREFERENCE_COUNT,
                   [d](int i) { return d->GetEventTimeReferenceString(i); }));
        FillChoice(m_pFrontPanelBacklight, ChoiceItems(MyDevice::FRONTPANELBACKLIGHT_COUNT,
                   [d](int i) { return d->GetFrontPanelBacklightString(i); }));
        FillChoice(m_pFrontPanelKeypad, ChoiceItems(MyDevice::FRONTPANELKEYPAD_COUNT,
                   [d](int i) { return d->GetFrontPanelKeypadString(i); }));
        FillChoice(m_pSurveyMode, ChoiceItems(MyDevice::SURVEYMODE_COUNT,
                   [d](int i) { return d->GetSurveyModeString(i); }));
        m_pCableDelay->SizeToRange(MyDevice::CABLEDELAY_MIN, MyDevice::CABLEDELAY_MAX, _("%d"));
        FillChoice(m_pOutOfLockMode, ChoiceItems(MyDevice::OUTOFLOCKMODE_COUNT,
                   [d](int i) { return d->GetOutOfLockModeString(i); }));
        m_pUnlockDelay->SizeToRange(MyDevice::UNLOCKDELAY_MIN, MyDevice::UNLOCKDELAY_MAX, _("%d"));
        // Disabled and at defaults until SetControlValues brings in the device's values.
        EnableControls(false);
        ResetControls();
    }
    Layout();
    m_pTopSizer->SetSizeHints(this);
}

void SystemTab::EnableControls(bool bEnable)
{
    m_pEventMode->Enable(bEnable);
    m_pEventTimeReference->Enable(bEnable);
    m_pFrontPanelBacklight->Enable(bEnable);
    m_pFrontPanelKeypad->Enable(bEnable);
    m_pSurveyMode->Enable(bEnable);
    m_pCableDelay->Enable(bEnable);
    m_pOutOfLockMode->Enable(bEnable);
    m_pUnlockDelay->Enable(bEnable);
}

void SystemTab::ResetControls()
{
    m_pEventMode->SetSelection(0);
    m_pEventTimeReference->SetSelection(0);
    m_pFrontPanelBacklight->SetSelection(0);
    m_pFrontPanelKeypad->SetSelection(0);
    m_pSurveyMode->SetSelection(0);
    m_pCableDelay->SetValue(0);
    m_pOutOfLockMode->SetSelection(0);
    // Both spins use the int SetValue, which clears any unset state left by an earlier
    // SetModelValue.
    m_pUnlockDelay->SetValue(1);
}

void SystemTab::SetControlValues()
{
    if (!m_pDevice)
        return;
    // Freeze and Thaw hold off repainting while eight controls change, so the panel redraws once.
    Freeze();
    m_pEventMode->SetSelection(m_pDevice->GetEventMode());
    m_pEventTimeReference->SetSelection(m_pDevice->GetEventTimeReference());
    m_pFrontPanelBacklight->SetSelection(m_pDevice->GetFrontPanelBacklight());
    m_pFrontPanelKeypad->SetSelection(m_pDevice->GetFrontPanelKeypad());
    m_pSurveyMode->SetSelection(m_pDevice->GetSurveyMode());
    // An out-of-range delay from the device leaves the spin empty and unset instead of clamped.
    m_pCableDelay->SetModelValue(m_pDevice->GetCableDelay());
    m_pOutOfLockMode->SetSelection(m_pDevice->GetOutOfLockMode());
    m_pUnlockDelay->SetModelValue(m_pDevice->GetUnlockDelay());

    // This enables the unlock delay unconditionally, so the synthetic event below must follow to
    // apply the mode's rule again.
    EnableControls(true);

    wxCommandEvent event(wxEVT_CHOICE, ID_CHOICE_OUTOFLOCK_MODE);
    event.SetEventObject(m_pOutOfLockMode);
    // Called directly rather than processed, so SettingGroup's handler on the choice never runs
    // and nothing is filled in here.
    OnChoiceSelect(event);
    Thaw();
}

void SystemTab::GetControlValues()
{
    if (!m_pDevice)
        return;
    // A choice with no selection passes wxNOT_FOUND (-1) to the device setter.
    m_pDevice->SetEventMode(m_pEventMode->GetSelection());
    m_pDevice->SetEventTimeReference(m_pEventTimeReference->GetSelection());
    m_pDevice->SetFrontPanelBacklight(m_pFrontPanelBacklight->GetSelection());
    m_pDevice->SetFrontPanelKeypad(m_pFrontPanelKeypad->GetSelection());
    m_pDevice->SetSurveyMode(m_pSurveyMode->GetSelection());
    // A delay nobody set stays unset in the model.
    if (!m_pCableDelay->IsUnset())
        m_pDevice->SetCableDelay(m_pCableDelay->GetValue());
    m_pDevice->SetOutOfLockMode(m_pOutOfLockMode->GetSelection());
    if (!m_pUnlockDelay->IsUnset())
        m_pDevice->SetUnlockDelay(m_pUnlockDelay->GetValue());
}

void SystemTab::OnChoiceSelect(wxCommandEvent& event)
{
    // Only the out-of-lock mode drives another control; every other choice returns here.
    if (event.GetId() != ID_CHOICE_OUTOFLOCK_MODE)
        return;
    wxChoice* pChoice = wxDynamicCast(event.GetEventObject(), wxChoice);
    if (!pChoice)
        return;
    // No selection (-1) counts as above "Zero Delay" and enables the delay.
    const unsigned nSelection = static_cast<unsigned>(pChoice->GetSelection());
    // For example, any selection from 0 up to eOUTOFLOCK_ZERO_DELAY disables the delay, and any
    // later item enables it.
    m_pUnlockDelay->Enable(nSelection > eOUTOFLOCK_ZERO_DELAY);
}

void SystemTab::OnSpinCtrlChange(wxSpinEvent& event)
{
    // The value reaches the model only through GetControlValues.
    event.Skip();
}

void SystemTab::CompareControlValues(wxArrayString& lines)
{
    if (!m_pDevice)
        return;

    // Adds one tab-separated line per differing choice: the label, then the panel's text, then the
    // device's. The format is translated when the line is built.
    auto compareChoice = [&](const char* pszFormat, wxChoice* pControl, int nDevice,
                             const std::function<wxString(int)>& text) {
        const int nProgram = pControl->GetSelection();
        if (nProgram != nDevice)
            lines.Add(wxString::Format(wxGetTranslation(pszFormat),
                                       ChoiceText(nProgram, text(nProgram)),
                                       ChoiceText(nDevice, text(nDevice))));
    };
    // Whether a spin differs from the device is decided by AddSpinCtrlDifference; this lambda only
    // supplies the line's translated format.
    auto compareNumber = [&](const char* pszFormat, SettingSpinCtrl* pControl, int nDevice) {
        AddSpinCtrlDifference(lines, pControl, nDevice, [pszFormat](int nProgram, int nDeviceValue) {
            return wxString::Format(wxGetTranslation(pszFormat), nProgram, nDeviceValue);
        });
    };
    MyDevice* d = m_pDevice;

    compareChoice("Event Mode\t%s\t%s", m_pEventMode, d->GetEventMode(),
                  [d](int i) { return d->GetEventModeString(i); });
    compareChoice("Event Time Reference\t%s\t%s", m_pEventTimeReference,
                  d->GetEventTimeReference(),
                  [d](int i) { return d->GetEventTimeReferenceString(i); });
    compareChoice("GPS Configuration Survey Mode\t%s\t%s", m_pSurveyMode, d->GetSurveyMode(),
                  [d](int i) { return d->GetSurveyModeString(i); });
    compareNumber("GPS Configuration Cable Delay\t%d\t%d", m_pCableDelay, d->GetCableDelay());
    compareChoice("Front Panel Backlight\t%s\t%s", m_pFrontPanelBacklight,
                  d->GetFrontPanelBacklight(),
                  [d](int i) { return d->GetFrontPanelBacklightString(i); });
    compareChoice("Front Panel Keypad\t%s\t%s", m_pFrontPanelKeypad, d->GetFrontPanelKeypad(),
                  [d](int i) { return d->GetFrontPanelKeypadString(i); });
    compareChoice("Out of Lock Mode\t%s\t%s", m_pOutOfLockMode, d->GetOutOfLockMode(),
                  [d](int i) { return d->GetOutOfLockModeString(i); });
    // The clock reports a delay only in the "Unlock Delay" mode.
    if (m_pOutOfLockMode->GetSelection() == eOUTOFLOCK_UNLOCK_DELAY
        && d->GetOutOfLockMode() == eOUTOFLOCK_UNLOCK_DELAY)
        compareNumber("Out of Lock Unlock Delay\t%d\t%d", m_pUnlockDelay, d->GetUnlockDelay());
}
