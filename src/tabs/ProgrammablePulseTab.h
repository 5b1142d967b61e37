#ifndef PROGRAMMABLEPULSETAB_H
#define PROGRAMMABLEPULSETAB_H

#include <wx/panel.h>
#include <wx/arrstr.h>
#include <wx/event.h>

#include "Device.h"
#include "SettingGroup.h"

class wxChoice;
class wxStaticText;
class wxSpinCtrl;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;
class wxBoxSizer;
class IRIGTab;
class TimeField;
class SettingSpinCtrl;

// One bit per value control of a pulse page; a time field's bit covers its
// text and its spin button.
enum PulseControlEnum : unsigned int
{
    ePULSECONTROL_MODE              = 0x1,
    ePULSECONTROL_TYPE              = 0x2,
    ePULSECONTROL_POLARITY          = 0x4,
    ePULSECONTROL_TIMEREFERENCE     = 0x8,
    ePULSECONTROL_FREQUENCY         = 0x10,
    ePULSECONTROL_WIDTH_DAYS        = 0x20,
    ePULSECONTROL_WIDTH_HOURS       = 0x40,
    ePULSECONTROL_WIDTH_MINUTES     = 0x80,
    ePULSECONTROL_WIDTH_SECONDS     = 0x100,
    ePULSECONTROL_WIDTH_HUNDREDTHS  = 0x200,
    ePULSECONTROL_DELAY_DAYS        = 0x400,
    ePULSECONTROL_DELAY_HOURS       = 0x800,
    ePULSECONTROL_DELAY_MINUTES     = 0x1000,
    ePULSECONTROL_DELAY_SECONDS     = 0x2000,
    ePULSECONTROL_DELAY_HUNDREDTHS  = 0x4000,
    ePULSECONTROL_ALARM_DAYS        = 0x8000,
    ePULSECONTROL_ALARM_HOURS       = 0x10000,
    ePULSECONTROL_ALARM_MINUTES     = 0x20000,
    ePULSECONTROL_ALARM_SECONDS     = 0x40000,
    ePULSECONTROL_ALARM_HUNDREDTHS  = 0x80000,
    ePULSECONTROL_IRIGMODE          = 0x100000,
    ePULSECONTROL_IRIGTIMEREFERENCE = 0x200000
};

// The page of one programmable pulse output; one class for outputs A and B.
class ProgrammablePulseTab : public wxPanel
{
public:
    ProgrammablePulseTab(wxWindow* parent, wxWindowID id = wxID_ANY,
                         const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize,
                         long style = wxTAB_TRAVERSAL,
                         const wxString& name = wxT("wxID_ANY"));
    virtual ~ProgrammablePulseTab();

    void SetOutputChannel(OutputChannelEnum channel);
    void SetDeviceInterface(MyDevice* device);
    // The mask states the enabled set, but for the main window's enable flag
    // (the Mode bit alone), which enables what the mode and type rules allow.
    void EnableControls(unsigned int mask);
    void ResetControls(unsigned int mask);
    void SetDialogValues();
    void GetDialogValues();
    void CompareControlValues(wxArrayString& lines);

    // Set by the main window on the output B page only; not owned.
    IRIGTab* m_pIRIGTab;

    // Value controls.
    wxChoice* m_pModeChoice;
    wxChoice* m_pTypeChoice;
    wxChoice* m_pPolarityChoice;
    wxChoice* m_pTimeReferenceChoice;
    SettingSpinCtrl* m_pFrequencySpin;
    wxChoice* m_pIrigModeChoice;
    wxChoice* m_pIrigTimeReferenceChoice;
    SettingSpinCtrl* m_pWidthDaysSpin;
    SettingSpinCtrl* m_pWidthHoursSpin;
    TimeField* m_pWidthMinutes;
    TimeField* m_pWidthSeconds;
    TimeField* m_pWidthHundredths;
    SettingSpinCtrl* m_pDelayDaysSpin;
    SettingSpinCtrl* m_pDelayHoursSpin;
    TimeField* m_pDelayMinutes;
    TimeField* m_pDelaySeconds;
    TimeField* m_pDelayHundredths;
    SettingSpinCtrl* m_pAlarmDaySpin;
    SettingSpinCtrl* m_pAlarmHoursSpin;
    TimeField* m_pAlarmMinutes;
    TimeField* m_pAlarmSeconds;
    TimeField* m_pAlarmHundredths;

    // The delay row label ("Pulse Delay:" or "Pulse Period:").
    wxStaticText* m_pPulseDelayLabel;

    // The groups of the first row that the mode rule shows and hides.
    wxBoxSizer* m_pPulseGroupSizer;
    wxBoxSizer* m_pFrequencyGroupSizer;
    wxBoxSizer* m_pIrigGroupSizer;

protected:
    // Window ids, shared by both pages.
    static const long ID_STATICTEXT1;
    static const long ID_CHOICE1;
    static const long ID_STATICTEXT2;
    static const long ID_CHOICE2;
    static const long ID_STATICTEXT3;
    static const long ID_CHOICE3;
    static const long ID_STATICTEXT4;
    static const long ID_CHOICE4;
    static const long ID_STATICTEXT28;
    static const long ID_SPINCTRL7;
    static const long ID_STATICTEXT29;
    static const long ID_STATICTEXT30;
    static const long ID_STATICTEXT32;
    static const long ID_IRIGMODE_SELECT;
    static const long ID_STATICTEXT31;
    static const long ID_IRIGTIMEMODE_SELECT;
    static const long ID_STATICTEXT9;
    static const long ID_STATICTEXT10;
    static const long ID_STATICTEXT18;
    static const long ID_STATICTEXT11;
    static const long ID_SPINCTRL1;
    static const long ID_SPINCTRL3;
    static const long ID_STATICTEXT12;
    static const long ID_SPINCTRL2;
    static const long ID_SPINCTRL_PULSEDELAY_HOURS;
    static const long ID_STATICTEXT13;
    static const long ID_STATICTEXT6;
    static const long ID_STATICTEXT14;
    static const long ID_PANEL2;
    static const long ID_TEXT_PULSEWIDTH_MINUTES;
    static const long ID_SPINBUTTON_PULSEWIDTH_MINUTES;
    static const long ID_PANEL4;
    static const long ID_TEXT_PULSEDELAY_MINUTES;
    static const long ID_SPINBUTTON_PULSEDELAY_MINUTES;
    static const long ID_STATICTEXT15;
    static const long ID_STATICTEXT7;
    static const long ID_STATICTEXT16;
    static const long ID_PANEL1;
    static const long ID_TEXT_PULSEWIDTH_SECONDS;
    static const long ID_SPINBUTTON_PULSEWIDTH_SECONDS;
    static const long ID_PANEL5;
    static const long ID_TEXT_PULSEDELAY_SECONDS;
    static const long ID_SPINBUTTON_PULSEDELAY_SECONDS;
    static const long ID_STATICTEXT8;
    static const long ID_PANEL3;
    static const long ID_TEXT_PULSEWIDTH_HUNDREDTHS;
    static const long ID_SPINBUTTON_PULSEWIDTH_HUNDREDTHS;
    static const long ID_PANEL6;
    static const long ID_TEXT_PULSEDELAY_HUNDREDTHS;
    static const long ID_SPINBUTTON_PULSEDELAY_HUNDREDTHS;
    static const long ID_STATICTEXT17;
    static const long ID_STATICTEXT5;
    static const long ID_STATICTEXT19;
    static const long ID_SPINCTRL5;
    static const long ID_STATICTEXT20;
    static const long ID_SPINCTRL6;
    static const long ID_STATICTEXT21;
    static const long ID_STATICTEXT22;
    static const long ID_STATICTEXT23;
    static const long ID_PANEL7;
    static const long ID_TEXT_ALARMTIME_MINUTES;
    static const long ID_SPINBUTTON_ALARMTIME_MINUTES;
    static const long ID_STATICTEXT24;
    static const long ID_STATICTEXT25;
    static const long ID_STATICTEXT26;
    static const long ID_PANEL8;
    static const long ID_TEXT_ALARMTIME_SECONDS;
    static const long ID_SPINBUTTON_ALARMTIME_SECONDS;
    static const long ID_STATICTEXT27;
    static const long ID_PANEL9;
    static const long ID_TEXT_ALARMTIME_HUNDREDTHS;
    static const long ID_SPINBUTTON_ALARMTIME_HUNDREDTHS;

    void OnModeSelect(wxCommandEvent& event);
    void OnTypeSelect(wxCommandEvent& event);
    void OnTimeSpin(wxSpinEvent& event);
    void OnTimeTextKillFocus(wxFocusEvent& event);
    void OnIRIGSelect(wxCommandEvent& event);

private:
    void SizeSpinButtonToText(wxSpinButton* button, wxTextCtrl* text);
    void InsertRowSpacer(wxWindow* label, wxBoxSizer* column);
    void SizeTimeField(TimeField* field, int maximum);
    bool CheckTimeText(int textId);
    void CommitTypedValues();
    void ApplyEnableMask(unsigned int mask);
    void ApplyModeRule();
    // The mask bits of the times that have no value, which no rule gives one.
    unsigned int TimesWithoutValue() const;
    // The delay row label while the type is Seconds Per Pulse.
    static wxString PulsePeriodLabel() { return wxT("Pulse Period:"); }

    MyDevice* m_pDevice;
    OutputChannelEnum m_eOutputChannel;
    wxString m_strPulseDelayLabel;

    wxBoxSizer* m_pTopSizer;
    // Columns of the second row that receive row spacers.
    wxBoxSizer* m_pRowLabelColumn;
    wxBoxSizer* m_pFirstColonColumn;
    wxBoxSizer* m_pSecondColonColumn;
    wxBoxSizer* m_pPointColumn;

    // One write command each: output B's IRIG mode and time reference, the
    // pulse width, the pulse delay, the alarm time mark.
    SettingGroup m_irigGroup;
    SettingGroup m_widthGroup;
    SettingGroup m_delayGroup;
    SettingGroup m_alarmGroup;

    wxDECLARE_EVENT_TABLE();
};

#endif
