#include <wx/app.h>
#include <wx/debug.h>
#include <wx/log.h>

#include "wx7386UtilityApp.h"

wxIMPLEMENT_APP_NO_MAIN(wx7386UtilityApp);

int main(int argc, char** argv)
{
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    // Only the program name goes on: the command line is not read.
    int count = argc > 0 ? 1 : 0;
    return wxEntry(count, argv);
}
