/*
 * Reads clipboard text and accepts it only when, once trimmed, it is a single run of digits with
 * an optional sign.
 */
#include "PastedNumber.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace
{
bool WholeNumber(wxString strText, wxString& strNumber)
{
    strText.Trim(true).Trim(false);
    size_t nDigits = 0;
    for (size_t i = 0; i < strText.length(); ++i)
    {
        const wxUniChar c = strText[i];
        if (c >= '0' && c <= '9')
            ++nDigits;
        else if (i != 0 || (c != '-' && c != '+'))
            return false;
    }
    if (nDigits == 0)
        return false;
    strNumber = strText;
    return true;
}
}

bool ClipboardNumber(wxString& strNumber)
{
    wxClipboardLocker locker;
    if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
        return false;
    wxTextDataObject text;
    return wxTheClipboard->GetData(text) && WholeNumber(text.GetText(), strNumber);
}
