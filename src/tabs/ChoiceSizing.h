#ifndef CHOICESIZING_H
#define CHOICESIZING_H

// Choice sizing of the settings tabs.

#include <wx/arrstr.h>
#include <wx/choice.h>

// Appends the texts and sizes the choice for the largest of them; that size
// becomes its minimum size.
void FillChoice(wxChoice* pChoice, const wxArrayString& items);

#endif
