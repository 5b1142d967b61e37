/*
 * Declares the panel that edits a clock's daylight-saving settings and local-time offset. It holds
 * a mode choice, two rules each picked by week, day of week and month, and six numeric time fields
 * addressed by TimeFieldIndex. SetDialogValues and GetDialogValues move values between the
 * controls and the device set through SetDeviceInterface. The spin and focus handlers map a
 * control's id back to its field through FieldOfSpinId and FieldOfTextId.
 */
#ifndef TIMETAB_H
#define TIMETAB_H

#include <wx/panel.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/arrstr.h>

#include "SettingGroup.h"

class MyDevice;
class TimeField;

class TimeTab : public wxPanel
{
public:
    TimeTab(wxWindow* parent, wxWindowID id = wxID_ANY,
            const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize,
            long style = wxTAB_TRAVERSAL,
            const wxString& name = wxT("wxID_ANY"));

    void SetDeviceInterface(MyDevice* pDevice);
    void EnableControls(bool bEnable);
    void ResetControls();
    void SetDialogValues();
    void GetDialogValues();
    void CompareControlValues(wxArrayString& lines);

    void OnDstModeSelect(wxCommandEvent& event);
    void OnTimeSpin(wxSpinEvent& event);
    void OnTimeTextKillFocus(wxFocusEvent& event);
    void PlaceSpinButton(wxSpinButton* pSpin, wxTextCtrl* pText);

    // Fields, in the order of their bindings.
    enum TimeFieldIndex
    {
        // Starting at zero lets each index serve directly as a position in m_pField.
        eFIELD_START_HOUR = 0,
        eFIELD_START_MINUTE,
        eFIELD_STOP_HOUR,
        eFIELD_STOP_MINUTE,
        eFIELD_OFFSET_HOURS,
        eFIELD_OFFSET_MINUTES,
        // Sizes m_pField, so a field added before it grows the array without other changes.
        eFIELD_COUNT
    };
    TimeField* GetTimeField(int nIndex) const;

    // Static identifiers, so every TimeTab instance shares the same ids for its controls.
    static const long ID_STATICTEXT1;
    static const long ID_CHOICE1;
    static const long ID_STATICTEXT11;
    static const long ID_STATICTEXT2;
    static const long ID_PANEL2;
    static const long ID_TEXT_DSTSTART_HOUR;
    static const long ID_SPINBUTTON_DSTSTARTHOUR;
    static const long ID_STATICTEXT5;
    static const long ID_PANEL3;
    static const long ID_TEXT_DSTSTART_MINUTE;
    static const long ID_SPINBUTTON_DSTSTARTMINUTES;
    static const long ID_STATICTEXT8;
    static const long ID_PANEL4;
    static const long ID_TEXT_DSTSTOP_HOUR;
    static const long ID_SPINBUTTON_DSTSTOPHOUR;
    static const long ID_STATICTEXT6;
    static const long ID_PANEL5;
    static const long ID_TEXT_DSTSTOP_MINUTE;
    static const long ID_SPINBUTTON_DSTSTOPMINUTES;
    static const long ID_STATICTEXT10;
    static const long ID_CHOICE2;
    static const long ID_CHOICE5;
    static const long ID_STATICTEXT9;
    static const long ID_CHOICE3;
    static const long ID_CHOICE6;
    static const long ID_STATICTEXT7;
    static const long ID_CHOICE4;
    static const long ID_CHOICE7;
    static const long ID_PANEL6;
    static const long ID_TEXT_LOCALTIMEOFFSET_HOURS;
    static const long ID_SPINBUTTON_LOCALTIMEOFFSETHOURS;
    static const long ID_STATICTEXT3;
    static const long ID_PANEL1;
    static const long ID_TEXT_LOCALTIMEOFFSET_MINUTES;
    static const long ID_SPINBUTTON_LOCALTIMEOFFSETMINUTES;
    static const long ID_STATICTEXT4;

private:
    int FieldOfSpinId(int nId) const;
    int FieldOfTextId(int nId) const;
    void AcceptAllTexts();

    MyDevice* m_pDevice;

    wxChoice* m_pDstMode;
    // Each rule array has two entries, one per daylight-saving rule, matching the two entries of
    // m_ruleGroup.
    wxChoice* m_pDstWeek[2];
    wxChoice* m_pDstDayOfWeek[2];
    wxChoice* m_pDstMonth[2];

    // Indexed by TimeFieldIndex; GetTimeField and the id-mapping helpers reach fields through this
    // array.
    TimeField* m_pField[eFIELD_COUNT];
    // Eleven entries, as many as the ID_STATICTEXT identifiers declared above.
    wxStaticText* m_pLabels[11];

    wxBoxSizer* m_pTopSizer;
    wxBoxSizer* m_pTimeColumnSizer;

    // One write command each: a daylight-saving rule, the local offset.
    SettingGroup m_ruleGroup[2];
    SettingGroup m_offsetGroup;
};

#endif
