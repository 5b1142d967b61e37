#include "wx7386UtilityApp.h"

#include <wx/image.h>

#include "wx7386UtilityMain.h"

bool wx7386UtilityApp::OnInit()
{
    // The command line is not parsed: the program has no options.
    wxInitAllImageHandlers();
    wx7386UtilityFrame* frame = new wx7386UtilityFrame(nullptr, wxID_ANY);
    frame->Show();
    SetTopWindow(frame);
    return true;
}
