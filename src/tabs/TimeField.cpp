#include "TimeField.h"

#include <algorithm>
#include <map>
#include <utility>

namespace
{
// A text's extent depends only on the font and the text; the tabs measure the
// same few texts many times, and each toolkit measurement lays the text out.
wxSize TextExtent(const wxWindow* window, const wxFont& font, const wxString& text)
{
    static std::map<std::pair<wxString, wxString>, wxSize> cache;
    std::pair<wxString, wxString> key(font.GetNativeFontInfoDesc(), text);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    int width = 0;
    int height = 0;
    window->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    wxSize extent(width, height);
    cache.emplace(std::move(key), extent);
    return extent;
}
} // namespace

// ---------------------------------------------------------------------------
// TimeField

TimeField::TimeField(wxWindow* parent, wxWindowID id, const wxString& name,
                     wxWindowID textId, const wxString& textName,
                     wxWindowID spinId, const wxString& spinName,
                     int nMin, int nMax, const wxString& strFormat,
                     long textStyle, int nMaxLength)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      m_nMin(nMin), m_nMax(nMax), m_nMultiple(1), m_nMaxLength(nMaxLength),
      m_nPrevious(0), m_nCurrent(0), m_bUnset(false), m_strFormat(strFormat)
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

void TimeField::SetValue(int nValue)
{
    m_pSpin->SetValue(nValue);
    m_nCurrent = m_pSpin->GetValue();
    m_nPrevious = m_nCurrent;
    m_bUnset = nValue < m_nMin || nValue > m_nMax;
    SetText(FormatValue(nValue));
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
        SetValue(static_cast<int>(n));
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
    int nWidth = 0;
    int nHeight = 0;
    const wxFont font = m_pText->GetFont();
    for (const wxString& strText : texts)
    {
        wxSize extent = TextExtent(m_pText, font, strText);
        nWidth = std::max(nWidth, extent.x);
        nHeight = std::max(nHeight, extent.y);
    }
    wxSize size = m_pText->GetSizeFromTextSize(nWidth, nHeight);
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

void TimeField::OnSpinStep(wxSpinEvent& event)
{
    // Runs before the tab's handler, which may ask for the value before the step.
    m_nPrevious = m_nCurrent;
    m_nCurrent = event.GetPosition();
    m_bUnset = false;
    event.Skip();
}

// ---------------------------------------------------------------------------
// SettingSpinCtrl

SettingSpinCtrl::SettingSpinCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                 const wxPoint& pos, const wxSize& size, long style,
                                 int nMin, int nMax, int nInitial, const wxString& name)
    : wxSpinCtrl(parent, id, value, pos, size, style, nMin, nMax, nInitial, name),
      m_bUnset(false)
{
    Bind(wxEVT_SPINCTRL, &SettingSpinCtrl::OnSpin, this);
}

void SettingSpinCtrl::SetModelValue(int nValue)
{
    if (nValue >= GetMin() && nValue <= GetMax())
    {
        SetValue(nValue);
        return;
    }
    // The arrows then start from the lowest value; the empty text stays
    // until the user types or steps (the toolkit keeps a text it was given).
    wxSpinCtrl::SetValue(GetMin());
    wxSpinCtrl::SetValue(wxString());
    m_bUnset = true;
}

void SettingSpinCtrl::SetValue(int nValue)
{
    m_bUnset = false;
    wxSpinCtrl::SetValue(nValue);
}

void SettingSpinCtrl::SetValue(const wxString& strText)
{
    m_bUnset = false;
    wxSpinCtrl::SetValue(strText);
}

int SettingSpinCtrl::GetValue() const
{
    return wxSpinCtrl::GetValue();
}

void SettingSpinCtrl::SizeToRange(int nMin, int nMax, const wxString& strFormat)
{
    const wxFont font = GetFont();
    wxSize extentMin = TextExtent(this, font, wxString::Format(strFormat, nMin));
    wxSize extentMax = TextExtent(this, font, wxString::Format(strFormat, nMax));
    wxSize size = GetSizeFromTextSize(std::max(extentMin.x, extentMax.x),
                                      std::max(extentMin.y, extentMax.y));
    SetSize(size.x, GetSize().y);
    SetMinSize(GetSize());
    SetRange(nMin, nMax);
}

void SettingSpinCtrl::OnSpin(wxSpinEvent& event)
{
    m_bUnset = false;
    event.Skip();
}

// ---------------------------------------------------------------------------

void FillChoice(wxChoice* pChoice, const wxArrayString& items)
{
    int nWidth = 0;
    int nHeight = 0;
    const wxFont font = pChoice->GetFont();
    for (const wxString& strItem : items)
    {
        wxSize extent = TextExtent(pChoice, font, strItem);
        nWidth = std::max(nWidth, extent.x);
        nHeight = std::max(nHeight, extent.y);
    }
    pChoice->Append(items);
    pChoice->SetSize(pChoice->GetSizeFromTextSize(nWidth, nHeight));
    pChoice->SetMinSize(pChoice->GetSize());
}
