/*
 * Builds a modal dialog holding a read-only three-column grid with no rows, a total label and an
 * OK button. SetGridText then appends one row per tab-separated line and sets the total to the
 * line count. It also widens the columns to their content and refits and recentres the dialog,
 * which is why the frame calls it before ShowModal.
 */
#include "VerifyResults.h"

#include <wx/intl.h>
#include <wx/tokenzr.h>

const long VerifyResults::ID_TOTAL_DIFFERENCES = wxNewId();
const long VerifyResults::ID_GRID1 = wxNewId();

BEGIN_EVENT_TABLE(VerifyResults, wxDialog)
END_EVENT_TABLE()

VerifyResults::VerifyResults(wxWindow* parent, wxWindowID id, const wxPoint& WXUNUSED(pos),
                             const wxSize& WXUNUSED(size))
{
    Create(parent, id, _("Verify Configuration Results"), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE, wxT("id"));

    m_pTopSizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* gridSizer = new wxBoxSizer(wxHORIZONTAL);
    m_pGrid = new wxGrid(this, ID_GRID1, wxDefaultPosition, wxDefaultSize, 0, wxT("ID_GRID1"));
    // The grid starts with zero rows and three columns; rows are appended only by SetGridText.
    m_pGrid->CreateGrid(0, 3, wxGrid::wxGridSelectCells);
    m_pGrid->EnableEditing(false);
    m_pGrid->EnableGridLines(true);
    m_pGrid->SetColLabelValue(0, _("Setting"));
    m_pGrid->SetColLabelValue(1, _("Program Value"));
    m_pGrid->SetColLabelValue(2, _("Device Value"));
    // Cell text takes the grid window's own font and foreground colour instead of the grid's
    // separate cell defaults.
    m_pGrid->SetDefaultCellFont(m_pGrid->GetFont());
    m_pGrid->SetDefaultCellTextColour(m_pGrid->GetForegroundColour());
    gridSizer->Add(m_pGrid, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pTopSizer->Add(gridSizer, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    wxBoxSizer* totalSizer = new wxBoxSizer(wxHORIZONTAL);
    // SetGridText replaces this label text, but an empty list returns before reaching that point.
    m_pTotalText = new wxStaticText(this, ID_TOTAL_DIFFERENCES, _("Replace Me"), wxDefaultPosition,
                                    wxDefaultSize, 0, wxT("ID_TOTAL_DIFFERENCES"));
    totalSizer->Add(m_pTotalText, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pTopSizer->Add(totalSizer, 0, wxALL | wxALIGN_RIGHT, 5);

    m_pTopSizer->Add(-1, -1, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    wxBoxSizer* buttonSizer = new wxBoxSizer(wxHORIZONTAL);
    m_pOKButton = new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, wxT("wxID_OK"));
    // Focus goes to OK, so Enter closes the dialog.
    m_pOKButton->SetFocus();
    buttonSizer->Add(m_pOKButton, 0, wxALL | wxALIGN_BOTTOM, 5);
    m_pTopSizer->Add(buttonSizer, 0, wxALIGN_RIGHT, 0);

    SetSizer(m_pTopSizer);
    m_pTopSizer->Fit(this);
    m_pTopSizer->SetSizeHints(this);
    Center(wxBOTH);

    // Editing, dragging and resizing are all turned off, so the column widths set by SetGridText
    // are the ones shown.
    m_pGrid->EnableEditing(false);
    m_pGrid->EnableDragCell(false);
    m_pGrid->EnableDragColMove(false);
    m_pGrid->EnableDragColSize(false);
    m_pGrid->EnableDragGridSize(false);
    m_pGrid->EnableDragRowSize(false);
}

VerifyResults::~VerifyResults()
{
}

void VerifyResults::SetGridText(wxArrayString lines)
{
    const size_t count = lines.GetCount();
    if (count == 0)
        return;

    // All rows are added in a single call and then filled by index.
    m_pGrid->AppendRows(static_cast<int>(count), true);
    for (size_t i = 0; i < count; ++i)
    {
        // Empty fields count: "a\t\tb" is three fields, the middle one empty.
        const wxArrayString fields = wxSplit(lines[i], wxT('\t'), wxT('\0'));
        // Fields past the third are dropped and missing ones leave empty cells. For example,
        // "a\tb" fills only the first two columns.
        for (size_t column = 0; column < 3 && column < fields.GetCount(); ++column)
            m_pGrid->SetCellValue(static_cast<int>(i), static_cast<int>(column), fields[column]);
    }

    // The total counts lines, one per difference, not fields.
    m_pTotalText->SetLabelText(wxString::Format(_("Total Differences: %d"), static_cast<int>(count)));

    for (int column = 0; column < 3; ++column)
        m_pGrid->AutoSizeColumn(column, true);
    m_pGrid->ClearSelection();

    // SetSizeHints recomputes the minimum size for the grown grid and fits the dialog to it; the
    // size changes, so the dialog is centred again.
    m_pTopSizer->SetSizeHints(this);
    Center(wxBOTH);
}
