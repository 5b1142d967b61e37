#ifndef TIMEFIELD_H
#define TIMEFIELD_H

// The time field of the settings tabs: a short text with a spin button that
// holds the value.

#include <wx/panel.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/arrstr.h>

#include <functional>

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
    bool IsInRange(int nValue) const { return nValue >= m_nMin && nValue <= m_nMax; }
    // A typed value is accepted only when it is a multiple of this (1: any).
    void SetMultiple(int nMultiple) { m_nMultiple = nMultiple > 0 ? nMultiple : 1; }
    void SetFormat(const wxString& strFormat) { m_strFormat = strFormat; }
    wxString FormatValue(int nValue) const;

    // What the arrows and the Up and Down keys step from while the field
    // holds no value (by default the range's first value).
    void SetFillValue(int nFill);

    // The field's value is the spin button's.
    int GetValue() const;
    // Spin button and text. A value outside the range shows whole in the text
    // and marks the field unset until the user or the program gives it a value.
    void SetValue(int nValue);
    // No value: an empty text, and unset until the user or the program
    // gives it one.
    void SetNoValue();
    // Text only, in the field's format (the spin button keeps its value).
    void ShowValue(int nValue);
    // A text of the program's own, shown whole.
    void SetText(const wxString& strText);
    // True while the field holds an out-of-range value that nobody changed.
    bool IsUnset() const { return m_bUnset; }
    // The number the text shows when it is a value of the field, else
    // nFallback.
    int ShownValueOr(int nFallback) const;

    // Called after each value the user gives the field (an arrow step or an
    // accepted typed text), never for the program's own.
    void SetEditHandler(std::function<void()> handler) { m_onEdit = std::move(handler); }
    // For a tab that checks the field's typed text itself.
    void NotifyEdited();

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
    void OnTextPaste(wxClipboardTextEvent& event);
    void OnTextKey(wxKeyEvent& event);
    void OnSpinStep(wxSpinEvent& event);
    void StepFromKey(int nDelta);

    wxTextCtrl* m_pText;
    wxSpinButton* m_pSpin;
    int m_nMin;
    int m_nMax;
    int m_nMultiple;
    int m_nMaxLength;
    int m_nPrevious;
    int m_nCurrent;
    int m_nFill;
    bool m_bUnset;
    wxString m_strFormat;
    wxString m_strShown;    // the text as last set by the program or accepted
    wxString m_strLastText; // the text before the latest edit
    std::function<void()> m_onEdit;
};

#endif
