/*
 * Starts the GUI: SIGXFSZ is handled first, then the image handlers are registered, and the main
 * frame is created and shown as the top window.
 */
#include "wx7386UtilityApp.h"

#include <wx/image.h>

#include <csignal>

#include "wx7386UtilityMain.h"

bool wx7386UtilityApp::OnInit()
{
    IgnoreFileSizeSignal();
    // The command line is not parsed: the program has no options.
    wxInitAllImageHandlers();
    wx7386UtilityFrame* frame = new wx7386UtilityFrame(nullptr, wxID_ANY);
    frame->Show();
    SetTopWindow(frame);
    return true;
}

void wx7386UtilityApp::IgnoreFileSizeSignal()
{
    struct sigaction current = {};
    if (sigaction(SIGXFSZ, nullptr, &current) != 0)
        return;
    // Only a default disposition is replaced. A handler, or an ignore already set, stays as it is,
    // and a failed query changes nothing.
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}
