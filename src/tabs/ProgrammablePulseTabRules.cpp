// The rules that keep a pulse page consistent: mode, type, the width and delay
// totals, the typed time texts and the IRIG mirror of output B.

#include "ProgrammablePulseTab.h"

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "IRIGTab.h"
#include "TimeField.h"
#include "SettingSpinCtrl.h"

namespace
{
const unsigned int kPulseChoices =
    ePULSECONTROL_MODE | ePULSECONTROL_TYPE | ePULSECONTROL_POLARITY | ePULSECONTROL_TIMEREFERENCE;

struct TypeRule
{
    unsigned int enableMask;
    unsigned int resetMask;
    long long delayMaximum; // hundredths of a second
};

// Indexed by the pulse type, "Pulse Per Second" to "Seconds Per Pulse".
const TypeRule kTypeRules[] = {
    {0x420F, 0x3DE0, 99},
    {0x630F, 0x1CE0, 5999},
    {0x738F, 0x0C60, 359999},
    {0x7B8F, 0x0460, 8639999},
    {0xFFFF839F, 0x0060, 0},
    {0x000F, 0, 0},
    {0xFFF03B9F, 0x0060, 6000000},
};
const int kTypeCount = WXSIZEOF(kTypeRules);

const unsigned int kWidthControls = ePULSECONTROL_WIDTH_DAYS | ePULSECONTROL_WIDTH_HOURS | ePULSECONTROL_WIDTH_MINUTES
                                    | ePULSECONTROL_WIDTH_SECONDS | ePULSECONTROL_WIDTH_HUNDREDTHS;
const unsigned int kDelayControls = ePULSECONTROL_DELAY_DAYS | ePULSECONTROL_DELAY_HOURS | ePULSECONTROL_DELAY_MINUTES
                                    | ePULSECONTROL_DELAY_SECONDS | ePULSECONTROL_DELAY_HUNDREDTHS;
const unsigned int kAlarmControls = ePULSECONTROL_ALARM_DAYS | ePULSECONTROL_ALARM_HOURS | ePULSECONTROL_ALARM_MINUTES
                                    | ePULSECONTROL_ALARM_SECONDS | ePULSECONTROL_ALARM_HUNDREDTHS;

int SelectionOf(const wxEvent& event)
{
    wxChoice* choice = wxDynamicCast(event.GetEventObject(), wxChoice);
    return choice ? choice->GetSelection() : wxNOT_FOUND;
}

// Leading blanks, a sign and the digits up to the first other character; no
// digits read as 0. Kept far below the range where the totals could overflow.
long long LeadingNumber(const wxString& text)
{
    size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = wxMin(value * 10 + (text[i] - '0'), 1000000000LL);
    return negative ? -value : value;
}

wxString TwoDigits(long value)
{
    return wxString::Format(wxT("%02d"), static_cast<int>(value));
}
} // namespace

unsigned int ProgrammablePulseTab::TimesWithoutValue() const
{
    unsigned int mask = 0;
    if (m_widthGroup.LacksValue())
        mask |= kWidthControls;
    if (m_delayGroup.LacksValue())
        mask |= kDelayControls;
    if (m_alarmGroup.LacksValue())
        mask |= kAlarmControls;
    return mask;
}

void ProgrammablePulseTab::OnModeSelect(wxCommandEvent& event)
{
    const int mode = SelectionOf(event);
    wxCommandEvent typeEvent(wxEVT_CHOICE, 0);
    typeEvent.SetEventObject(m_pTypeChoice);

    if (m_eOutputChannel == eOUTPUTCHANNEL_A)
    {
        if (mode == ePULSEMODE_OFF)
            ApplyEnableMask(ePULSECONTROL_MODE);
        else
            OnTypeSelect(typeEvent);
        return;
    }

    m_pPulseGroupSizer->ShowItems(mode != ePULSEMODE_FREQUENCY && mode != ePULSEMODE_IRIGB);
    m_pFrequencyGroupSizer->ShowItems(mode == ePULSEMODE_FREQUENCY);
    m_pIrigGroupSizer->ShowItems(mode == ePULSEMODE_IRIGB);
    if (mode == ePULSEMODE_FREQUENCY)
        ApplyEnableMask(ePULSECONTROL_MODE | ePULSECONTROL_FREQUENCY);
    else if (mode == ePULSEMODE_IRIGB)
        ApplyEnableMask(ePULSECONTROL_MODE | ePULSECONTROL_IRIGMODE | ePULSECONTROL_IRIGTIMEREFERENCE);
    else if (mode == ePULSEMODE_OFF)
        ApplyEnableMask(ePULSECONTROL_MODE);
    else
        OnTypeSelect(typeEvent);
    Layout();
}

void ProgrammablePulseTab::OnTypeSelect(wxCommandEvent& event)
{
    const int type = SelectionOf(event);
    if (type < 0 || type >= kTypeCount)
    {
        // No type yet (a file without the type line): let the user pick one.
        ApplyEnableMask(kPulseChoices);
        return;
    }

    // The parts a type does not use go to 0, but a time without value
    // keeps none: only the user's edit gives its group one.
    const TypeRule& rule = kTypeRules[type];
    const unsigned int resetMask = rule.resetMask & ~TimesWithoutValue();
    if (type == ePULSETYPE_SECONDS_PER_PULSE)
    {
        m_pPulseDelayLabel->SetLabel(PulsePeriodLabel());
        ApplyEnableMask(rule.enableMask);
        ResetControls(resetMask);
        // Clamp the delay already shown to the period's maximum.
        wxSpinEvent spinEvent(wxEVT_SPINCTRL, m_pDelayHoursSpin->GetId());
        spinEvent.SetEventObject(m_pDelayHoursSpin);
        spinEvent.SetPosition(m_pDelayHoursSpin->GetValue());
        OnTimeSpin(spinEvent);
        return;
    }

    ApplyEnableMask(rule.enableMask);
    if (resetMask != 0)
        ResetControls(resetMask);
    if (!m_strPulseDelayLabel.empty())
        m_pPulseDelayLabel->SetLabel(m_strPulseDelayLabel);
}

void ProgrammablePulseTab::OnTimeSpin(wxSpinEvent& event)
{
    const int id = event.GetId();
    const long long position = event.GetPosition();

    // The user's edit has filled the group before it gets here; a clamp of
    // the program's own leaves a time without value as it is.
    if (id == ID_SPINBUTTON_PULSEWIDTH_MINUTES || id == ID_SPINBUTTON_PULSEWIDTH_SECONDS ||
        id == ID_SPINBUTTON_PULSEWIDTH_HUNDREDTHS)
    {
        if (m_widthGroup.LacksValue())
            return;
        long long minutes = LeadingNumber(m_pWidthMinutes->GetTextCtrl()->GetValue());
        long long seconds = LeadingNumber(m_pWidthSeconds->GetTextCtrl()->GetValue());
        long long hundredths = LeadingNumber(m_pWidthHundredths->GetTextCtrl()->GetValue());
        if (id == ID_SPINBUTTON_PULSEWIDTH_MINUTES)
            minutes = position;
        else if (id == ID_SPINBUTTON_PULSEWIDTH_SECONDS)
            seconds = position;
        else
            hundredths = position;

        long long total = minutes * 6000 + seconds * 100 + hundredths;
        if (total > 59999)
            total = 60000;
        else if (total <= 0)
            total = 0;
        const int wholeMinutes = static_cast<int>(total / 6000);
        const int rest = static_cast<int>(total - wholeMinutes * 6000LL);
        m_pWidthMinutes->SetValue(wholeMinutes);
        m_pWidthSeconds->SetValue(rest / 100);
        m_pWidthHundredths->SetValue(rest % 100);
        return;
    }

    if (id == ID_SPINCTRL_PULSEDELAY_HOURS || id == ID_SPINBUTTON_PULSEDELAY_MINUTES ||
        id == ID_SPINBUTTON_PULSEDELAY_SECONDS || id == ID_SPINBUTTON_PULSEDELAY_HUNDREDTHS)
    {
        if (m_delayGroup.LacksValue())
            return;
        long long hours = m_pDelayHoursSpin->GetValue();
        long long minutes = LeadingNumber(m_pDelayMinutes->GetTextCtrl()->GetValue());
        long long seconds = LeadingNumber(m_pDelaySeconds->GetTextCtrl()->GetValue());
        long long hundredths = LeadingNumber(m_pDelayHundredths->GetTextCtrl()->GetValue());
        if (id == ID_SPINCTRL_PULSEDELAY_HOURS)
            hours = position;
        else if (id == ID_SPINBUTTON_PULSEDELAY_MINUTES)
            minutes = position;
        else if (id == ID_SPINBUTTON_PULSEDELAY_SECONDS)
            seconds = position;
        else
            hundredths = position;

        long long total = hours * 360000 + minutes * 6000 + seconds * 100 + hundredths;
        const int type = m_pTypeChoice->GetSelection();
        long long maximum = 0;
        if (type == wxNOT_FOUND)
            maximum = kTypeRules[ePULSETYPE_PPS].delayMaximum;
        else if (type >= 0 && type < kTypeCount)
            maximum = kTypeRules[type].delayMaximum;
        if (total > maximum)
            total = maximum;
        if (total <= 0)
            total = 0;

        const int wholeHours = static_cast<int>(total / 360000);
        int rest = static_cast<int>(total - wholeHours * 360000LL);
        m_pDelayHoursSpin->SetValue(wholeHours);
        m_pDelayMinutes->SetValue(rest / 6000);
        rest %= 6000;
        m_pDelaySeconds->SetValue(rest / 100);
        m_pDelayHundredths->SetValue(rest % 100);
        return;
    }

    if (id == ID_SPINBUTTON_ALARMTIME_MINUTES)
        m_pAlarmMinutes->ShowValue(static_cast<int>(position));
    else if (id == ID_SPINBUTTON_ALARMTIME_SECONDS)
        m_pAlarmSeconds->ShowValue(static_cast<int>(position));
    else if (id == ID_SPINBUTTON_ALARMTIME_HUNDREDTHS)
        m_pAlarmHundredths->ShowValue(static_cast<int>(position));
}

void ProgrammablePulseTab::OnTimeTextKillFocus(wxFocusEvent& event)
{
    // The focus also leaves when the page goes away, with its fields half gone.
    if (!IsBeingDeleted())
        CheckTimeText(event.GetId());
    event.Skip();
}

// Accept-or-restore of one time text; false for an id that is no time text.
bool ProgrammablePulseTab::CheckTimeText(int textId)
{
    struct Check
    {
        TimeField* field;
        long maximum;
        bool recompute;
    };
    const Check checks[] = {
        {m_pWidthMinutes, 59, true},  {m_pWidthSeconds, 59, true},  {m_pWidthHundredths, 99, true},
        {m_pDelayMinutes, 59, true},  {m_pDelaySeconds, 59, true},  {m_pDelayHundredths, 99, true},
        {m_pAlarmMinutes, 59, false}, {m_pAlarmSeconds, 59, false}, {m_pAlarmHundredths, 99, false},
    };
    for (const Check& check : checks)
    {
        wxTextCtrl* text = check.field->GetTextCtrl();
        if (text->GetId() != textId)
            continue;
        wxSpinButton* button = check.field->GetSpinButton();
        long value = 0;
        if (text->GetValue().ToLong(&value, 10) && value >= 0 && value <= check.maximum)
        {
            const bool edited = check.field->IsUnset() || text->GetValue() != TwoDigits(button->GetValue());
            check.field->SetText(TwoDigits(value));
            button->SetValue(static_cast<int>(value));
            if (edited)
                check.field->NotifyEdited();
            if (check.recompute)
            {
                wxSpinEvent spinEvent(wxEVT_SPINCTRL, button->GetId());
                spinEvent.SetEventObject(button);
                spinEvent.SetPosition(button->GetValue());
                OnTimeSpin(spinEvent);
            }
        }
        else if (check.field->IsUnset())
        {
            // Nothing was given yet: the field shows no value again.
            check.field->SetNoValue();
        }
        else
        {
            check.field->SetText(TwoDigits(button->GetValue()));
        }
        return true;
    }
    return false;
}

// Toolbar tools take no focus, so a text typed last has not been checked yet.
void ProgrammablePulseTab::CommitTypedValues()
{
    for (TimeField* field : {m_pWidthMinutes, m_pWidthSeconds, m_pWidthHundredths, m_pDelayMinutes, m_pDelaySeconds,
                             m_pDelayHundredths, m_pAlarmMinutes, m_pAlarmSeconds, m_pAlarmHundredths})
    {
        wxTextCtrl* text = field->GetTextCtrl();
        if (text->GetValue() != TwoDigits(field->GetSpinButton()->GetValue()))
            CheckTimeText(text->GetId());
    }

    // A delay the user can edit is held to the limit of the current type (a
    // typed delay hour included); a disabled delay is kept as loaded.
    if (m_pDelayHoursSpin->IsThisEnabled() || m_pDelayMinutes->GetTextCtrl()->IsThisEnabled() ||
        m_pDelaySeconds->GetTextCtrl()->IsThisEnabled() || m_pDelayHundredths->GetTextCtrl()->IsThisEnabled())
    {
        wxSpinEvent spinEvent(wxEVT_SPINCTRL, m_pDelayHoursSpin->GetId());
        spinEvent.SetEventObject(m_pDelayHoursSpin);
        spinEvent.SetPosition(m_pDelayHoursSpin->GetValue());
        OnTimeSpin(spinEvent);
    }
}

void ProgrammablePulseTab::OnIRIGSelect(wxCommandEvent& event)
{
    if (!m_pIRIGTab)
        return;
    if (event.GetId() != ID_IRIGMODE_SELECT && event.GetId() != ID_IRIGTIMEMODE_SELECT)
        return;
    m_pIRIGTab->SetChannelBValues(m_pIrigModeChoice->GetSelection(), m_pIrigTimeReferenceChoice->GetSelection());
}
