#include "SettingSpinCtrl.h"

#include "PastedNumber.h"
#include "TextExtent.h"

#include <algorithm>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

SettingSpinCtrl::SettingSpinCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                 const wxPoint& pos, const wxSize& size, long style,
                                 int nMin, int nMax, int nInitial, const wxString& name)
    : wxSpinCtrl(parent, id, value, pos, size, style, nMin, nMax, nInitial, name),
      m_bUnset(false), m_bSetting(false)
{
    Bind(wxEVT_SPINCTRL, &SettingSpinCtrl::OnSpin, this);
    Bind(wxEVT_TEXT, &SettingSpinCtrl::OnText, this);
#ifdef __WXGTK__
    // Ctrl+V, Shift+Insert and the text's menu all paste through this signal.
    g_signal_connect(GetHandle(), "paste-clipboard", G_CALLBACK(OnPasteClipboard), this);
#endif
}

#ifdef __WXGTK__
void SettingSpinCtrl::OnPasteClipboard(GtkEntry* pEntry, SettingSpinCtrl* pSelf)
{
    g_signal_stop_emission_by_name(pEntry, "paste-clipboard");
    pSelf->PasteNumber();
}
#endif

void SettingSpinCtrl::PasteNumber()
{
    wxString strNumber;
    if (!ClipboardNumber(strNumber))
        return;
#ifdef __WXGTK__
    // Over the selection, as a paste goes: an edit like a typed one.
    GtkEditable* pEditable = GTK_EDITABLE(GetHandle());
    gtk_editable_delete_selection(pEditable);
    gint nPosition = gtk_editable_get_position(pEditable);
    gtk_editable_insert_text(pEditable, strNumber.utf8_str(), -1, &nPosition);
    gtk_editable_set_position(pEditable, nPosition);
#endif
}

void SettingSpinCtrl::SetModelValue(int nValue)
{
    if (IsInRange(nValue))
    {
        SetValue(nValue);
        return;
    }
    // The arrows then start from the lowest value; the empty text stays
    // until the user types or steps (the toolkit keeps a text it was given).
    m_bSetting = true;
    wxSpinCtrl::SetValue(GetMin());
    wxSpinCtrl::SetValue(wxString());
    m_bSetting = false;
    m_bUnset = true;
}

void SettingSpinCtrl::SetValue(int nValue)
{
    m_bUnset = false;
    m_bSetting = true;
    wxSpinCtrl::SetValue(nValue);
    m_bSetting = false;
}

void SettingSpinCtrl::SetValue(const wxString& strText)
{
    m_bUnset = false;
    m_bSetting = true;
    wxSpinCtrl::SetValue(strText);
    m_bSetting = false;
}

int SettingSpinCtrl::GetValue() const
{
    return wxSpinCtrl::GetValue();
}

int SettingSpinCtrl::ShownValueOrMin() const
{
    long n = 0;
    if (wxSpinCtrl::GetTextValue().ToLong(&n, 10) && IsInRange(static_cast<int>(n)))
        return static_cast<int>(n);
    return GetMin();
}

void SettingSpinCtrl::SizeToRange(int nMin, int nMax, const wxString& strFormat)
{
    wxArrayString texts;
    texts.Add(wxString::Format(strFormat, nMin));
    texts.Add(wxString::Format(strFormat, nMax));
    const wxSize extent = LargestTextExtent(this, texts);
    wxSize size = GetSizeFromTextSize(extent.x, extent.y);
    SetSize(size.x, GetSize().y);
    SetMinSize(GetSize());
    m_bSetting = true;
    SetRange(nMin, nMax);
    m_bSetting = false;
}

void SettingSpinCtrl::OnSpin(wxSpinEvent& event)
{
    m_bUnset = false;
    NotifyEdited();
    event.Skip();
}

void SettingSpinCtrl::OnText(wxCommandEvent& event)
{
    if (!m_bSetting)
    {
        // An emptied text is an edit too: what the control reads for it
        // (its fall-back value) is what a command would take, so it is
        // shown. Not from inside the toolkit's change: a selected text
        // typed over empties it first, and then gets the new digit.
        m_bUnset = false;
        if (wxSpinCtrl::GetTextValue().empty())
            CallAfter(&SettingSpinCtrl::ShowFallbackIfEmpty);
        NotifyEdited();
    }
    event.Skip();
}

void SettingSpinCtrl::ShowFallbackIfEmpty()
{
    if (!wxSpinCtrl::GetTextValue().empty())
        return;
    SetValue(wxSpinCtrl::GetValue());
    // Selected, so that the next digit typed replaces it.
    SetSelection(-1, -1);
}

void SettingSpinCtrl::NotifyEdited()
{
    if (!m_bSetting && m_onEdit)
        m_onEdit();
}
