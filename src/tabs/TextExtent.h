#ifndef TEXTEXTENT_H
#define TEXTEXTENT_H

// Text measurement for the tabs' sizing rules.

#include <wx/arrstr.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

// A text's extent in a font, measured once per font and text: the tabs
// measure the same few texts many times, and each measurement lays the text out.
wxSize TextExtent(const wxWindow* window, const wxFont& font, const wxString& text);

// The largest width and, separately, the largest height of the texts in the
// window's own font (0 by 0 for no texts).
wxSize LargestTextExtent(const wxWindow* window, const wxArrayString& texts);

#endif
