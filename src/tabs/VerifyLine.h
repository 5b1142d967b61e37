#ifndef VERIFYLINE_H
#define VERIFYLINE_H

// Verification lines ("setting\tprogram value\tdevice value") of settings
// that either side may hold no value for.

#include <wx/string.h>

// A side without a value equals only the other side without one.
inline bool ValuesDiffer(bool bProgramHasValue, int nProgram, bool bDeviceHasValue, int nDevice)
{
    return bProgramHasValue != bDeviceHasValue || (bProgramHasValue && nProgram != nDevice);
}

// The line with the field of each side that holds no value emptied.
wxString WithoutMissingValues(const wxString& strLine, bool bProgramHasValue, bool bDeviceHasValue);

#endif
