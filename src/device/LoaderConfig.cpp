/*
 * Builds the loader's load-mode command from six numbers and holds the clear-events confirmation
 * number, starting from the built-in values and overlaying each key found under the settings
 * store's loader group. Read parses most keys as whole decimal numbers, and the confirmation key
 * as exactly three digits. A key that is absent or does not parse leaves its current value.
 * GetLoadModeCommand chooses the fifth number by processor family and the sixth by family and
 * loader age.
 */
#include "LoaderConfig.h"

#include "Device.h"

#include <wx/config.h>

const wxString LoaderConfig::GROUP = wxS("/Loader");

namespace
{
// The stored text without its surrounding blanks; false when the key is absent.
bool ReadText(const wxConfigBase* pConfig, const wxString& key, wxString& text)
{
    if (!pConfig->Read(LoaderConfig::GROUP + wxS("/") + key, &text))
        return false;
    // Trim(true) strips the right end and Trim(false) the left, so " 12 " is read as 12.
    text.Trim(true).Trim(false);
    return true;
}

void ReadNumber(const wxConfigBase* pConfig, const wxString& key, long& value)
{
    wxString text;
    long number = 0;
    // ToLong fails on text such as "12a", and a failed parse leaves value untouched, so the
    // built-in value stays.
    if (ReadText(pConfig, key, text) && text.ToLong(&number))
        value = number;
}

// The clock takes the number as exactly three digits.
void ReadThreeDigits(const wxConfigBase* pConfig, const wxString& key, long& value)
{
    wxString text;
    if (!ReadText(pConfig, key, text) || text.length() != 3)
        return;
    long number = 0;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return;
        // For "042" the number runs 0, 4, 42; the leading zero is kept because the length check
        // counts it.
        number = number * 10 + static_cast<long>(c.GetValue() - '0');
    }
    value = number;
}
}

// Placeholders only: a real clock's values belong in the settings store.
LoaderConfig::LoaderConfig()
    : m_aFixed{0, 0, 0, 0},
      m_nFifthAtmel(1),
      m_nFifthOther(0),
      m_aSixth{{0, 1}, {2, 3}},
      m_nClearEventsConfirmation(MyDevice::CLEAREVENTS_CONFIRMATION)
{
}

void LoaderConfig::Read(const wxConfigBase* pConfig)
{
    if (pConfig == nullptr)
        return;
    for (int i = 0; i < 4; ++i)
        ReadNumber(pConfig, wxString::Format(wxS("LoadMode%d"), i + 1), m_aFixed[i]);
    ReadNumber(pConfig, wxS("LoadMode5Atmel"), m_nFifthAtmel);
    ReadNumber(pConfig, wxS("LoadMode5Other"), m_nFifthOther);
    ReadNumber(pConfig, wxS("LoadMode6OtherOld"), m_aSixth[0][0]);
    ReadNumber(pConfig, wxS("LoadMode6OtherNew"), m_aSixth[0][1]);
    ReadNumber(pConfig, wxS("LoadMode6AtmelOld"), m_aSixth[1][0]);
    ReadNumber(pConfig, wxS("LoadMode6AtmelNew"), m_aSixth[1][1]);
    ReadThreeDigits(pConfig, wxS("ClearEventsConfirmation"), m_nClearEventsConfirmation);
}

LoaderConfig LoaderConfig::FromSettings()
{
    LoaderConfig config;
    // Never create a store here: the application owns it.
    config.Read(wxConfigBase::Get(false));
    return config;
}

wxString LoaderConfig::GetLoadModeCommand(bool bAtmel, bool bNewLoader) const
{
    // With the built-in values, bAtmel true and bNewLoader false pick m_nFifthAtmel 1 and
    // m_aSixth[1][0] 2, giving "0,0,0,0,1,2ZU".
    return wxString::Format(wxS("%ld,%ld,%ld,%ld,%ld,%ldZU"), m_aFixed[0], m_aFixed[1], m_aFixed[2],
                            m_aFixed[3], bAtmel ? m_nFifthAtmel : m_nFifthOther,
                            m_aSixth[bAtmel ? 1 : 0][bNewLoader ? 1 : 0]);
}
