/*
 * Declares a panel with a mode choice and a time-reference choice for each of two IRIG channels,
 * plus their labels, headings and window IDs. Its entry points are much like the programmable
 * pulse tab's: take a device, enable, reset, load, store and list differences. SetChannelBValues
 * sets the channel-B pair directly.
 */
#ifndef IRIGTAB_H
#define IRIGTAB_H

#include <wx/panel.h>
#include <wx/arrstr.h>

#include "SettingGroup.h"

// Forward declarations let includers use the pointer members without pulling in the wx control
// headers.
class wxChoice;
class wxStaticText;
class wxBoxSizer;
class MyDevice;

// The "IRIG" page: IEEE P1344 mode and time reference of both IRIG-B channels.
// Channel A is edited here; channel B is edited on pulse tab B and only shown.
class IRIGTab : public wxPanel
{
public:
    IRIGTab(wxWindow* parent, wxWindowID id = wxID_ANY,
            const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize,
            long style = wxTAB_TRAVERSAL,
            const wxString& name = wxT("id"));
    virtual ~IRIGTab();

    void SetDeviceInterface(MyDevice* device);
    void EnableControls(bool enable);
    void ResetControls();
    void SetDialogValues();
    void GetDialogValues();
    bool SetChannelBValues(int mode, int timeReference);
    void CompareControlValues(wxArrayString& lines);

    wxStaticText* m_pModeHeading;
    wxStaticText* m_pChannelALabel;
    wxChoice* m_pChannelAModeChoice;
    wxStaticText* m_pChannelBLabel;
    wxChoice* m_pChannelBModeChoice;
    wxStaticText* m_pTimeReferenceHeading;
    wxChoice* m_pChannelATimeReferenceChoice;
    wxChoice* m_pChannelBTimeReferenceChoice;

protected:
    static const long ID_STATICTEXT1;
    static const long ID_STATICTEXT3;
    static const long ID_CHOICE2;
    static const long ID_STATICTEXT4;
    static const long ID_CHOICE1;
    static const long ID_STATICTEXT2;
    static const long ID_CHOICE3;
    static const long ID_CHOICE4;

private:
    MyDevice* m_pDevice;
    wxBoxSizer* m_pTopSizer;
    // Collects controls for joint handling, as the pulse tab's SettingGroup members do for each
    // time value.
    SettingGroup m_channelAGroup;

    wxDECLARE_EVENT_TABLE();
};

#endif
