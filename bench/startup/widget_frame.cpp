// A second yardstick for start-up time: a plain toolkit program that builds
// a window with the utility's widgets (the same kinds, counts and choice
// items per notebook page, the same menus, status fields and tools) and none
// of its logic. The utility against this program shows what the program's
// own work costs; against the empty frame, what its window costs in all.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <vector>

namespace
{
// Widgets per page as the utility's window holds them after start-up.
struct PageShape
{
    const char* label;
    int labels;
    int choices;
    int choiceItems;  // spread over the page's choices
    int spinControls;
    int timeFields;   // a panel holding a text control and a spin button
    int boxes;
    int radios;
};

// Each row gives, in field order, the tab label and then the counts of labels, choices, choice
// items, spin controls, time fields, boxes and radio buttons; e.g. Communication has 12 choices
// sharing 66 items.
const PageShape kPages[] = {
    {"System", 8, 6, 14, 2, 0, 4, 0},
    {"Communication", 12, 12, 66, 2, 0, 2, 2},
    {"Time", 11, 7, 53, 0, 6, 2, 0},
    {"IRIG", 4, 4, 8, 0, 0, 1, 0},
    {"Prog. Pulse A", 35, 6, 13, 7, 9, 2, 0},
    {"Prog. Pulse B", 35, 6, 19, 7, 9, 2, 0},
    {"Version", 2, 0, 0, 0, 0, 0, 0},
};

// Each static box gets its own grid, and place deals the widgets round-robin over the grids in the
// order labels, choices, spin controls, time fields, radios; with 2 boxes, widgets 0, 2, 4 go to
// the first grid and 1, 3, 5 to the second.
wxPanel* BuildPage(wxWindow* parent, const PageShape& shape)
{
    wxPanel* page = new wxPanel(parent, wxID_ANY);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    std::vector<wxFlexGridSizer*> grids;
    for (int i = 0; i < shape.boxes; ++i)
    {
        wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, page, "Box");
        // Four columns, with a gap of 2 pixels between rows and between columns.
        wxFlexGridSizer* grid = new wxFlexGridSizer(4, 2, 2);
        box->Add(grid, 0, wxALL, 3);
        top->Add(box, 0, wxALL, 3);
        grids.push_back(grid);
    }
    // A page with no boxes, such as Version, still needs one grid, since place takes its index
    // modulo the number of grids.
    if (grids.empty())
    {
        grids.push_back(new wxFlexGridSizer(4, 2, 2));
        top->Add(grids.back(), 0, wxALL, 3);
    }
    size_t next = 0;
    auto place = [&](wxWindow* window) {
        grids[next++ % grids.size()]->Add(window, 0, wxALL, 2);
    };

    for (int i = 0; i < shape.labels; ++i)
        place(new wxStaticText(page, wxID_ANY, "Label text:"));
    int itemsLeft = shape.choiceItems;
    for (int i = 0; i < shape.choices; ++i)
    {
        wxChoice* choice = new wxChoice(page, wxID_ANY);
        // Each choice gets its integer share of the items left over the choices left, so the
        // shares add up exactly; e.g. 14 items over 6 choices give 2, 2, 2, 2, 3, 3.
        const int items = itemsLeft / (shape.choices - i);
        itemsLeft -= items;
        for (int j = 0; j < items; ++j)
            choice->Append(wxString::Format("Item %d", j));
        place(choice);
    }
    for (int i = 0; i < shape.spinControls; ++i)
        place(new wxSpinCtrl(page, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                             wxSP_ARROW_KEYS, 0, 999, 0));
    for (int i = 0; i < shape.timeFields; ++i)
    {
        // The text control and spin button sit on their own panel, fitted to them, so the pair
        // takes a single cell of the grid.
        wxPanel* field = new wxPanel(page, wxID_ANY);
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxTextCtrl(field, wxID_ANY, "00"), 0, 0, 0);
        row->Add(new wxSpinButton(field, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxSP_VERTICAL),
                 0, 0, 0);
        field->SetSizerAndFit(row);
        place(field);
    }
    for (int i = 0; i < shape.radios; ++i)
        place(new wxRadioButton(page, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                i == 0 ? wxRB_GROUP : 0));
    page->SetSizerAndFit(top);
    return page;
}
}

class WidgetFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Widgets");
        wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
        wxNotebook* notebook = new wxNotebook(frame, wxID_ANY);
        std::vector<wxPanel*> pages;
        for (const PageShape& shape : kPages)
            pages.push_back(BuildPage(notebook, shape));
        // Every page is built before any is added, and each is added with select set to false.
        for (size_t i = 0; i < pages.size(); ++i)
            notebook->AddPage(pages[i], kPages[i].label, false);
        sizer->Add(notebook, 1, wxEXPAND, 0);
        frame->SetSizer(sizer);

        wxMenuBar* bar = new wxMenuBar;
        const char* menus[] = {"&File", "&Device", "&Settings", "Help"};
        // Item counts for the menus above, in the same order: 3 for File, 5 for Device, 1 each for
        // Settings and Help.
        const int itemsPerMenu[] = {3, 5, 1, 1};
        for (int m = 0; m < 4; ++m)
        {
            wxMenu* menu = new wxMenu;
            for (int i = 0; i < itemsPerMenu[m]; ++i)
                menu->Append(wxID_ANY, wxString::Format("Item %d", i), "Help text");
            bar->Append(menu, menus[m]);
        }
        frame->SetMenuBar(bar);

        wxStatusBar* status = new wxStatusBar(frame, wxID_ANY, 0);
        // The first field, at -1, takes whatever width the three fixed fields of 50, 40 and 30
        // pixels leave.
        const int widths[] = {-1, 50, 40, 30};
        status->SetFieldsCount(4, widths);
        frame->SetStatusBar(status);

        wxToolBar* tools = new wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxTB_HORIZONTAL | wxNO_BORDER);
        // One 32 by 32 bitmap is reused for all seven tools.
        const wxBitmap image(32, 32);
        for (int i = 0; i < 7; ++i)
            tools->AddTool(wxID_ANY, "Tool", image, "Tool");
        // The tools are added first and Realize comes after them, before the bar is handed to the
        // frame.
        tools->Realize();
        frame->SetToolBar(tools);

        // Fit sizes the frame to the notebook's needs, and SetSizeHints makes that the least size
        // the frame can take.
        sizer->Fit(frame);
        sizer->SetSizeHints(frame);
        frame->Centre();
        frame->Show();
        SetTopWindow(frame);
        return true;
    }
};

wxIMPLEMENT_APP(WidgetFrameApp);
