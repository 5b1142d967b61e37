#ifndef WX7386UTILITYAPP_H
#define WX7386UTILITYAPP_H

#include <wx/app.h>

class wx7386UtilityApp : public wxApp
{
public:
    virtual bool OnInit() wxOVERRIDE;

    // From here on the process ignores SIGXFSZ (unless it has a handler of
    // its own), so that a write past the user's file-size limit fails and
    // is reported, as a full disk is, where the signal would end the
    // program with the tabs' values lost. Run once, at start-up.
    static void IgnoreFileSizeSignal();
};

#endif // WX7386UTILITYAPP_H
