#ifndef VERIFYRESULTS_H
#define VERIFYRESULTS_H

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// Lists the differences a verify run found: one grid row per verification
// line (setting, program value, device value, separated by tabs).
class VerifyResults : public wxDialog
{
public:
    VerifyResults(wxWindow* parent, wxWindowID id = wxID_ANY,
                  const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    virtual ~VerifyResults();

    void SetGridText(wxArrayString lines);

    wxButton* m_pOKButton;
    wxStaticText* m_pTotalText;
    wxGrid* m_pGrid;

    static const long ID_TOTAL_DIFFERENCES;
    static const long ID_GRID1;

private:
    wxBoxSizer* m_pTopSizer;

    DECLARE_EVENT_TABLE()
};

#endif // VERIFYRESULTS_H
