#include "wx7386UtilityApp.h"

#include <wx/image.h>

#include "RegularFile.h"
#include "wx7386UtilityMain.h"

bool wx7386UtilityApp::OnInit()
{
    // A write past the user's file-size limit fails and is reported, as a
    // full disk is; the signal would end the program with its values lost.
    IgnoreFileSizeSignal();
    // The command line is not parsed: the program has no options.
    wxInitAllImageHandlers();
    wx7386UtilityFrame* frame = new wx7386UtilityFrame(nullptr, wxID_ANY);
    frame->Show();
    SetTopWindow(frame);
    return true;
}
