#ifndef VERIFYLINE_H
#define VERIFYLINE_H

// Verification lines ("setting\tprogram value\tdevice value") of settings
// that either side may hold no value for.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

class SettingSpinCtrl;

// A side without a value equals only the other side without one.
inline bool ValuesDiffer(bool bProgramHasValue, int nProgram, bool bDeviceHasValue, int nDevice)
{
    return bProgramHasValue != bDeviceHasValue || (bProgramHasValue && nProgram != nDevice);
}

// The line with the field of each side that holds no value emptied.
wxString WithoutMissingValues(const wxString& strLine, bool bProgramHasValue, bool bDeviceHasValue);

// Appends the line of a spin control and the device's number when they
// differ. A control that shows no value, or a number it cannot show, is a
// side without value: never the other side's value standing in for it.
void AddSpinCtrlDifference(wxArrayString& lines, const SettingSpinCtrl* pControl, int nDevice,
                           const std::function<wxString(int nProgram, int nDevice)>& format);

#endif
