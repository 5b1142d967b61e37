/*
 * Measures texts through a process-wide cache keyed by the font's native description and the text.
 * LargestTextExtent reduces a list of texts to the largest width and, separately, the largest
 * height, using the window's font.
 */
#include "TextExtent.h"

#include <algorithm>
#include <map>
#include <utility>

wxSize TextExtent(const wxWindow* window, const wxFont& font, const wxString& text)
{
    // Entries are never removed, so the cache grows by one entry for each new pair of font and
    // text.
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

wxSize LargestTextExtent(const wxWindow* window, const wxArrayString& texts)
{
    wxSize largest(0, 0);
    const wxFont font = window->GetFont();
    for (const wxString& text : texts)
    {
        // The font is read once before the loop, so every text is measured in the same font.
        const wxSize extent = TextExtent(window, font, text);
        largest.x = std::max(largest.x, extent.x);
        largest.y = std::max(largest.y, extent.y);
    }
    return largest;
}
