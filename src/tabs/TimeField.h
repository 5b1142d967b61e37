#ifndef TIMEFIELD_H
#define TIMEFIELD_H

// Value fields shared by the settings tabs: the time field (a short text with a
// spin button that holds the value), a spin control that keeps a setting the
// device model never received, and the sizing rules for choices and spin controls.

#include <wx/panel.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/choice.h>
#include <wx/arrstr.h>

class TimeField : public wxPanel
{
public:
    // textStyle is the text control's style (wxTE_RIGHT for a signed field);
    // nMaxLength limits what the user types, never the program's own texts.
    TimeField(wxWindow* parent, wxWindowID id, const wxString& name,
              wxWindowID textId, const wxString& textName,
              wxWindowID spinId, const wxString& spinName,
              int nMin, int nMax, const wxString& strFormat = wxT("%02d"),
              long textStyle = 0, int nMaxLength = 2);

    wxTextCtrl* GetTextCtrl() const { return m_pText; }
    wxSpinButton* GetSpinButton() const { return m_pSpin; }

    void SetRange(int nMin, int nMax);
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    // A typed value is accepted only when it is a multiple of this (1: any).
    void SetMultiple(int nMultiple) { m_nMultiple = nMultiple > 0 ? nMultiple : 1; }
    void SetFormat(const wxString& strFormat) { m_strFormat = strFormat; }
    wxString FormatValue(int nValue) const;

    // The field's value is the spin button's.
    int GetValue() const;
    // Spin button and text. A value outside the range shows whole in the text
    // and marks the field unset until the user or the program gives it a value.
    void SetValue(int nValue);
    // Text only, in the field's format (the spin button keeps its value).
    void ShowValue(int nValue);
    // A text of the program's own, shown whole.
    void SetText(const wxString& strText);
    // True while the field holds an out-of-range value that nobody changed.
    bool IsUnset() const { return m_bUnset; }

    // Accept-or-restore: a typed whole number within the range (and a multiple)
    // goes to the spin button and is shown in the format; anything else puts
    // the previous value back. Returns true when the text was accepted.
    bool AcceptText();
    // The previous value the spin button held before its latest arrow step.
    int GetPreviousValue() const { return m_nPrevious; }

    // Size the text for the widest of the given texts, put the spin button at
    // its right edge and fit the panel around both.
    void SizeToTexts(const wxArrayString& texts);
    // Put the spin button at the text's right edge and fit the panel.
    void PlaceSpinButton();
    // Enables or disables the text and the spin button; the panel stays as it is.
    void EnableField(bool bEnable);

private:
    void OnText(wxCommandEvent& event);
    void OnSpinStep(wxSpinEvent& event);

    wxTextCtrl* m_pText;
    wxSpinButton* m_pSpin;
    int m_nMin;
    int m_nMax;
    int m_nMultiple;
    int m_nMaxLength;
    int m_nPrevious;
    int m_nCurrent;
    bool m_bUnset;
    wxString m_strFormat;
    wxString m_strShown;    // the text as last set by the program or accepted
    wxString m_strLastText; // the text before the latest edit
};

// A spin control that can hold "no value": given an out-of-range value it
// shows an empty text and reports IsUnset() until it shows a number again
// (typed, stepped or set by the program).
class SettingSpinCtrl : public wxSpinCtrl
{
public:
    SettingSpinCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                    const wxPoint& pos, const wxSize& size, long style,
                    int nMin, int nMax, int nInitial, const wxString& name);

    // The model's value: within the range it is shown, outside it the control
    // shows an empty text and stays unset.
    void SetModelValue(int nValue);
    void SetValue(int nValue);
    void SetValue(const wxString& strText);
    // The value shown (a typed text read within the range).
    int GetValue() const;
    // True while it shows no number because the model had none.
    bool IsUnset() const { return m_bUnset && wxSpinCtrl::GetTextValue().empty(); }

    // Spin sizing: width for the wider of the two numbers in the format, then
    // the range.
    void SizeToRange(int nMin, int nMax, const wxString& strFormat = wxT("%d"));

private:
    void OnSpin(wxSpinEvent& event);

    bool m_bUnset;
};

// Choice sizing: appends the texts and sizes the choice for the largest one.
void FillChoice(wxChoice* pChoice, const wxArrayString& items);

#endif
