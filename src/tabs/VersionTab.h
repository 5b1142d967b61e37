/*
 * Declares the panel that shows a clock's firmware version, with calls to set the device, enable,
 * reset, fill from the device and store back.
 */
#ifndef VERSIONTAB_H
#define VERSIONTAB_H

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

class MyDevice;

class VersionTab : public wxPanel
{
public:
    VersionTab(wxWindow* parent, wxWindowID id = wxID_ANY,
               const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize,
               long style = wxTAB_TRAVERSAL,
               const wxString& name = wxT("wxID_ANY"));
    virtual ~VersionTab();

    void SetDeviceInterface(MyDevice* pDevice);
    void EnableControls(bool bEnable);
    void ResetControls();
    void SetDialogValues();
    void GetDialogValues();

    static const long ID_STATICTEXT1;

private:
    void CentreVersionText();

    wxStaticText* m_pVersionText;
    wxBoxSizer* m_pTopSizer;
    /* Not deleted by the empty destructor; set only through SetDeviceInterface. */
    MyDevice* m_pDevice;

    wxDECLARE_EVENT_TABLE();
};

#endif
