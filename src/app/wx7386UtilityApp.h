#ifndef WX7386UTILITYAPP_H
#define WX7386UTILITYAPP_H

#include <wx/app.h>

class wx7386UtilityApp : public wxApp
{
public:
    virtual bool OnInit() wxOVERRIDE;
};

#endif // WX7386UTILITYAPP_H
