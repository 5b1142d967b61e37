/*
 * Sizes a choice to fit the largest extent of its new texts and keeps that as its minimum.
 */
#include "ChoiceSizing.h"

#include "TextExtent.h"

void FillChoice(wxChoice* pChoice, const wxArrayString& items)
{
    const wxSize extent = LargestTextExtent(pChoice, items);
    pChoice->Append(items);
    pChoice->SetSize(pChoice->GetSizeFromTextSize(extent.x, extent.y));
    pChoice->SetMinSize(pChoice->GetSize());
}
