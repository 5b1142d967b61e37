#ifndef PASTEDNUMBER_H
#define PASTEDNUMBER_H

#include <wx/string.h>

// The whole number that a paste into a number field brings: the text on the
// clipboard without the blanks, tabs and line ends that a copy from a
// document takes along. False when the clipboard holds no text, or a text
// that is not one number (an optional sign and digits only): such a paste
// leaves the field as it is.
bool ClipboardNumber(wxString& strNumber);

#endif
