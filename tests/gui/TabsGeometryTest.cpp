// The settings pages at their own minimum size in the main window: no
// control is cut, whatever label the pulse type rule shows and whatever text
// the program puts into a field, the "-999" of an offset never received
// included.

#include "GuiTest.h"
#include "WindowTestSupport.h"

#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <sstream>
#include <string>

#include "ProgrammablePulseTab.h"
#include "TimeTab.h"

namespace
{
using gui::Select;

std::string Describe(const wxWindow* window)
{
    std::ostringstream out;
    out << window->GetName().ToStdString() << " at " << window->GetRect().x << "," << window->GetRect().y << " "
        << window->GetSize().x << "x" << window->GetSize().y;
    return out.str();
}

// The width a text control gives besides its text: the horizontal border and
// padding of its style.
int TextMargins(wxTextCtrl* text)
{
    GtkStyleContext* style = gtk_widget_get_style_context(text->GetHandle());
    GtkBorder p{}, b{};
    gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &p);
    gtk_style_context_get_border(style, gtk_style_context_get_state(style), &b);
    return p.left + p.right + b.left + b.right;
}

// Every shown child lies inside its parent's client area, a label is as wide
// as its text needs and a text control as wide as the text it shows.
void ExpectNothingCut(wxWindow* parent)
{
    const wxSize client = parent->GetClientSize();
    for (wxWindow* child : parent->GetChildren())
    {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        const wxRect rect = child->GetRect();
        EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.GetRight() < client.x && rect.GetBottom() < client.y)
            << Describe(child) << " outside " << Describe(parent);
        if (auto* label = dynamic_cast<wxStaticText*>(child))
        {
            EXPECT_GE(label->GetSize().x, label->GetBestSize().x) << Describe(label) << " \""
                                                                  << label->GetLabelText().ToStdString() << "\"";
        }
        auto* text = dynamic_cast<wxTextCtrl*>(child);
        if (text)
        {
            // A text's advance ends in the blank side bearing of its last
            // glyph: one pixel of it may fall on the padding unseen.
            const int needed = text->GetTextExtent(text->GetValue()).x + TextMargins(text) - 1;
            EXPECT_GE(text->GetSize().x, needed) << Describe(text) << " \"" << text->GetValue().ToStdString() << "\"";
        }
        ExpectNothingCut(child);
    }
}

// The page laid out at the minimum size it asks for.
void ExpectFitsItsMinimumSize(wxWindow* page)
{
    const wxSize minimum = page->GetMinSize();
    const wxSize needed = page->GetSizer()->CalcMin();
    EXPECT_TRUE(needed.x <= minimum.x && needed.y <= minimum.y)
        << "needs " << needed.x << "x" << needed.y << ", asks for " << minimum.x << "x" << minimum.y;
    page->SetSize(minimum);
    page->Layout();
    ExpectNothingCut(page);
}

class TabsGeometryTest : public gui::MainWindowTest
{
protected:
    void SetUp() override
    {
        gui::MainWindowTest::SetUp();
        ASSERT_NE(CreateFrame(), nullptr);
    }
};

TEST_F(TabsGeometryTest, EveryPageFitsWithEverySettingUnset)
{
    // What a configuration file without any of the pages' lines leaves.
    frame->m_Device.ResetSettings();
    frame->SetAllDialogValues();
    EXPECT_EQ(gui::Shown(gui::Find(frame->m_pTimeTab, "ID_TEXT_LOCALTIMEOFFSET_HOURS")), "-999");
    EXPECT_EQ(gui::Shown(gui::Find(frame->m_pTimeTab, "ID_TEXT_LOCALTIMEOFFSET_MINUTES")), "-999");
    for (size_t i = 0; i < frame->m_pNotebook->GetPageCount(); ++i)
    {
        SCOPED_TRACE(frame->m_pNotebook->GetPageText(i).ToStdString());
        ExpectFitsItsMinimumSize(frame->m_pNotebook->GetPage(i));
    }
}

TEST_F(TabsGeometryTest, PulsePagesFitEveryModeAndType)
{
    frame->EnableAllControls(true);
    for (ProgrammablePulseTab* page : { frame->m_pProgrammablePulseTabA, frame->m_pProgrammablePulseTabB })
    {
        for (unsigned mode = 0; mode < page->m_pModeChoice->GetCount(); ++mode)
        {
            Select(page->m_pModeChoice, static_cast<int>(mode));
            // The type rule applies in the pulse mode ("On" on A, "Pulse" on B).
            const unsigned types = mode == 1 ? page->m_pTypeChoice->GetCount() : 1;
            for (unsigned type = 0; type < types; ++type)
            {
                SCOPED_TRACE(testing::Message() << (page == frame->m_pProgrammablePulseTabA ? "A" : "B") << " mode "
                                                << mode << " type " << type);
                if (mode == 1)
                    Select(page->m_pTypeChoice, static_cast<int>(type));
                ExpectFitsItsMinimumSize(page);
            }
        }
    }
}

} // namespace
