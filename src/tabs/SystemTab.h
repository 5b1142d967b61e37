/*
 * Declares the system settings panel, its window ids, and pointers to the child controls that the
 * panel creates in its constructor. The device pointer is stored but never deleted by the panel.
 */
#ifndef SYSTEMTAB_H
#define SYSTEMTAB_H

#include <wx/panel.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/arrstr.h>

#include "SettingGroup.h"

class MyDevice;
class SettingSpinCtrl;

class SystemTab : public wxPanel
{
public:
    SystemTab(wxWindow* parent, wxWindowID id = wxID_ANY,
              const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize,
              long style = wxTAB_TRAVERSAL,
              const wxString& name = wxT("wxID_ANY"));

    // Must run before the value methods, because it fills the choices and sets the spins' ranges.
    void SetDeviceInterface(MyDevice* pDevice);
    void EnableControls(bool bEnable);
    void ResetControls();
    void SetControlValues();
    void GetControlValues();
    void CompareControlValues(wxArrayString& lines);

    // Public because the constructor connects them by id on the panel.
    void OnChoiceSelect(wxCommandEvent& event);
    void OnSpinCtrlChange(wxSpinEvent& event);

    // Each id gets its value from wxNewId during static initialisation, so the values differ from
    // run to run.
    static const long ID_CHOICE_EVENT_MODE;
    static const long ID_CHOICE_EVENT_TIMEREF;
    static const long ID_CHOICE_GPSCONFIGURATION_SURVEYMODE;
    static const long ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY;
    static const long ID_CHOICE_FRONTPANEL_BACKLIGHT;
    static const long ID_CHOICE_FRONTPANEL_KEYBOARD;
    static const long ID_CHOICE_OUTOFLOCK_MODE;
    static const long ID_SPINCTRL_OUTOFLOCK_UNLOCK;

private:
    // Null until SetDeviceInterface gets a device; SetControlValues, GetControlValues and
    // CompareControlValues do nothing while it is null.
    MyDevice* m_pDevice;

    wxChoice* m_pEventMode;
    wxChoice* m_pEventTimeReference;
    wxChoice* m_pFrontPanelBacklight;
    wxChoice* m_pFrontPanelKeypad;
    wxChoice* m_pSurveyMode;
    SettingSpinCtrl* m_pCableDelay;
    wxChoice* m_pOutOfLockMode;
    SettingSpinCtrl* m_pUnlockDelay;

    wxBoxSizer* m_pTopSizer;

    // One write command each: the front panel, the out-of-lock mode with
    // its delay.
    SettingGroup m_frontPanelGroup;
    SettingGroup m_outOfLockGroup;
};

#endif
