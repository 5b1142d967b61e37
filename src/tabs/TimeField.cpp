#include "TimeField.h"

#include "PastedNumber.h"
#include "TextExtent.h"

#include <algorithm>

TimeField::TimeField(wxWindow* parent, wxWindowID id, const wxString& name,
                     wxWindowID textId, const wxString& textName,
                     wxWindowID spinId, const wxString& spinName,
                     int nMin, int nMax, const wxString& strFormat,
                     long textStyle, int nMaxLength)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      m_nMin(nMin), m_nMax(nMax), m_nMultiple(1), m_nMaxLength(nMaxLength),
      m_nPrevious(0), m_nCurrent(0), m_nFill(nMin), m_bUnset(false), m_strFormat(strFormat)
{
    m_pText = new wxTextCtrl(this, textId, _("Text"), wxPoint(0, 0), wxSize(10, -1),
                             textStyle, wxDefaultValidator, textName);
    // No SetMaxLength: the toolkit's limit would also cut the program's own
    // texts; OnText limits what the user types.
    m_pSpin = new wxSpinButton(this, spinId, wxDefaultPosition, wxDefaultSize,
                               wxSP_VERTICAL | wxSP_ARROW_KEYS, spinName);
    m_pSpin->SetRange(nMin, nMax);
    m_nCurrent = m_pSpin->GetValue();
    m_nPrevious = m_nCurrent;
    m_strShown = m_pText->GetValue();
    m_strLastText = m_strShown;

    m_pText->Bind(wxEVT_TEXT, &TimeField::OnText, this);
    m_pText->Bind(wxEVT_TEXT_PASTE, &TimeField::OnTextPaste, this);
    m_pText->Bind(wxEVT_KEY_DOWN, &TimeField::OnTextKey, this);
    m_pSpin->Bind(wxEVT_SPIN, &TimeField::OnSpinStep, this);
    PlaceSpinButton();
}

void TimeField::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    m_pSpin->SetRange(nMin, nMax);
    m_nCurrent = m_pSpin->GetValue();
    m_nPrevious = m_nCurrent;
}

wxString TimeField::FormatValue(int nValue) const
{
    return wxString::Format(m_strFormat, nValue);
}

int TimeField::GetValue() const
{
    return m_pSpin->GetValue();
}

void TimeField::SetFillValue(int nFill)
{
    m_nFill = nFill;
    if (m_bUnset)
    {
        m_pSpin->SetValue(nFill);
        m_nCurrent = m_pSpin->GetValue();
        m_nPrevious = m_nCurrent;
    }
}

void TimeField::SetValue(int nValue)
{
    m_bUnset = nValue < m_nMin || nValue > m_nMax;
    // Without a value the arrows start from the fill value, not from the
    // end of the range that the value lies beyond.
    m_pSpin->SetValue(m_bUnset ? m_nFill : nValue);
    m_nCurrent = m_pSpin->GetValue();
    m_nPrevious = m_nCurrent;
    SetText(FormatValue(nValue));
}

void TimeField::SetNoValue()
{
    // A value below the range marks the field unset, as one from the model.
    SetValue(m_nMin - 1);
    SetText(wxString());
}

void TimeField::ShowValue(int nValue)
{
    SetText(FormatValue(nValue));
}

void TimeField::SetText(const wxString& strText)
{
    m_strShown = strText;
    m_strLastText = strText;
    m_pText->ChangeValue(strText);
}

bool TimeField::AcceptText()
{
    long n = 0;
    const wxString strText = m_pText->GetValue();
    bool bAccepted = strText.ToLong(&n, 10) && n >= m_nMin && n <= m_nMax
                     && n % m_nMultiple == 0;
    if (bAccepted)
    {
        const bool bEdited = strText != m_strShown;
        SetValue(static_cast<int>(n));
        if (bEdited)
            NotifyEdited();
    }
    else if (m_bUnset)
    {
        // Nothing was chosen yet: show the program's text again.
        SetText(m_strShown);
    }
    else
    {
        SetText(FormatValue(m_pSpin->GetValue()));
    }
    return bAccepted;
}

void TimeField::SizeToTexts(const wxArrayString& texts)
{
    const wxSize extent = LargestTextExtent(m_pText, texts);
    wxSize size = m_pText->GetSizeFromTextSize(extent.x, extent.y);
    m_pText->SetSize(size.x, m_pText->GetSize().y);
    m_pText->SetMinSize(m_pText->GetSize());
    PlaceSpinButton();
}

void TimeField::PlaceSpinButton()
{
    // The spin button keeps its own best size (a pair of buttons side by side
    // on some toolkits), so the panel is fitted around what both really need.
    wxSize textSize = m_pText->GetSize();
    wxSize spinSize = m_pSpin->GetBestSize();
    int nHeight = std::max(textSize.y, spinSize.y);
    m_pText->SetSize(0, (nHeight - textSize.y) / 2, textSize.x, textSize.y);
    m_pSpin->SetSize(textSize.x, (nHeight - spinSize.y) / 2, spinSize.x, spinSize.y);
    wxSize panelSize(textSize.x + spinSize.x, nHeight);
    SetMinSize(panelSize);
    SetSize(panelSize);
}

void TimeField::EnableField(bool bEnable)
{
    m_pText->Enable(bEnable);
    m_pSpin->Enable(bEnable);
}

void TimeField::OnText(wxCommandEvent& event)
{
    // Only the user's edits arrive here (the program uses ChangeValue). An
    // insertion that would pass the length limit is cut to what still fits.
    const wxString strNew = m_pText->GetValue();
    const wxString& strOld = m_strLastText;
    if (m_nMaxLength > 0 && strNew.length() > strOld.length()
        && strNew.length() > static_cast<size_t>(m_nMaxLength))
    {
        size_t nPrefix = 0;
        while (nPrefix < strOld.length() && strOld[nPrefix] == strNew[nPrefix])
            ++nPrefix;
        size_t nSuffix = 0;
        while (nSuffix < strOld.length() - nPrefix
               && strOld[strOld.length() - 1 - nSuffix] == strNew[strNew.length() - 1 - nSuffix])
            ++nSuffix;
        const size_t nKept = nPrefix + nSuffix;
        const size_t nInserted = strNew.length() - nKept;
        const size_t nRoom = nKept < static_cast<size_t>(m_nMaxLength)
                             ? m_nMaxLength - nKept : 0;
        const size_t nTaken = std::min(nRoom, nInserted);
        wxString strCut = strNew.Left(nPrefix) + strNew.Mid(nPrefix, nTaken)
                          + strNew.Right(nSuffix);
        m_strLastText = strCut;
        m_pText->ChangeValue(strCut);
        m_pText->SetInsertionPoint(static_cast<long>(nPrefix + nTaken));
        return;
    }
    m_strLastText = strNew;
    event.Skip();
}

void TimeField::OnTextPaste(wxClipboardTextEvent& WXUNUSED(event))
{
    // Not skipped: the toolkit's own paste would take the blanks around the
    // number too, and cut it to the field's length.
    wxString strNumber;
    if (ClipboardNumber(strNumber))
        m_pText->WriteText(strNumber);
}

void TimeField::OnTextKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        StepFromKey(1);
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        StepFromKey(-1);
        break;
    default:
        event.Skip();
    }
}

void TimeField::StepFromKey(int nDelta)
{
    // As in a spin control: a typed text counts first, then one step, raised
    // as the spin button's own arrow raises it; at an end of the range
    // nothing happens.
    if (m_pText->GetValue() != m_strShown)
        AcceptText();
    const int nPosition = m_pSpin->GetValue() + nDelta;
    if (nPosition < m_pSpin->GetMin() || nPosition > m_pSpin->GetMax())
        return;
    m_pSpin->SetValue(nPosition);
    wxSpinEvent event(wxEVT_SPIN, m_pSpin->GetId());
    event.SetEventObject(m_pSpin);
    event.SetPosition(nPosition);
    m_pSpin->ProcessWindowEvent(event);
}

void TimeField::OnSpinStep(wxSpinEvent& event)
{
    // Runs before the tab's handler, which may ask for the value before the step.
    m_nPrevious = m_nCurrent;
    m_nCurrent = event.GetPosition();
    m_bUnset = false;
    NotifyEdited();
    event.Skip();
}

int TimeField::ShownValueOr(int nFallback) const
{
    long n = 0;
    if (m_pText->GetValue().ToLong(&n, 10) && IsInRange(static_cast<int>(n)) && n % m_nMultiple == 0)
        return static_cast<int>(n);
    return nFallback;
}

void TimeField::NotifyEdited()
{
    if (m_onEdit)
        m_onEdit();
}
