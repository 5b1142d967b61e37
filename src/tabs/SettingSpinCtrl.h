#ifndef SETTINGSPINCTRL_H
#define SETTINGSPINCTRL_H

#include <wx/spinctrl.h>

#include <functional>

#ifdef __WXGTK__
typedef struct _GtkEntry GtkEntry;
#endif

// A spin control that can hold "no value": given an out-of-range value it
// shows an empty text and reports IsUnset() until the user edits it or the
// program sets a value. Once edited it always has a value: a text the user
// empties shows the value the control falls back to.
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
    // True while it shows no number because the model had none and the
    // user has not edited it since.
    bool IsUnset() const { return m_bUnset && wxSpinCtrl::GetTextValue().empty(); }
    // True when the control can show this value of the model.
    bool IsInRange(int nValue) const { return nValue >= GetMin() && nValue <= GetMax(); }
    // The number the text shows when it lies in the range, else the range's
    // first value.
    int ShownValueOrMin() const;

    // Called after each change the user makes (arrow or typed text), never
    // for the program's own.
    void SetEditHandler(std::function<void()> handler) { m_onEdit = std::move(handler); }

    // Spin sizing: width for the wider of the two numbers in the format, then
    // the range.
    void SizeToRange(int nMin, int nMax, const wxString& strFormat = wxT("%d"));

private:
    void OnSpin(wxSpinEvent& event);
    void OnText(wxCommandEvent& event);
    void NotifyEdited();
    void ShowFallbackIfEmpty();
    // In place of the toolkit's paste, which refuses a number with blanks
    // around it whole and leaves the field emptied.
    void PasteNumber();
#ifdef __WXGTK__
    static void OnPasteClipboard(GtkEntry* pEntry, SettingSpinCtrl* pSelf);
#endif

    bool m_bUnset;
    bool m_bSetting;
    std::function<void()> m_onEdit;
};

#endif
