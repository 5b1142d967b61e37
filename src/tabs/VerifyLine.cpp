/*
 * Builds tab-separated verification lines for settings that either side may lack, blanking the
 * column of any side that holds no value.
 */
#include "VerifyLine.h"

#include "SettingSpinCtrl.h"

#include <wx/arrstr.h>
#include <wx/tokenzr.h>

wxString WithoutMissingValues(const wxString& strLine, bool bProgramHasValue, bool bDeviceHasValue)
{
    wxArrayString fields = wxStringTokenize(strLine, wxT("\t"), wxTOKEN_RET_EMPTY_ALL);
    // wxTOKEN_RET_EMPTY_ALL keeps empty fields, so "a\t\tb" still counts three; any other count
    // returns the line untouched.
    if (fields.size() != 3)
        return strLine;
    if (!bProgramHasValue)
        fields[1].clear();
    if (!bDeviceHasValue)
        fields[2].clear();
    return fields[0] + wxT("\t") + fields[1] + wxT("\t") + fields[2];
}

void AddSpinCtrlDifference(wxArrayString& lines, const SettingSpinCtrl* pControl, int nDevice,
                           const std::function<wxString(int nProgram, int nDevice)>& format)
{
    const bool bProgramSet = !pControl->IsUnset();
    // Read even when unset; ValuesDiffer ignores it then.
    const int nProgram = pControl->GetValue();
    const bool bDeviceSet = pControl->IsInRange(nDevice);
    if (ValuesDiffer(bProgramSet, nProgram, bDeviceSet, nDevice))
        lines.Add(WithoutMissingValues(format(nProgram, nDevice), bProgramSet, bDeviceSet));
}
