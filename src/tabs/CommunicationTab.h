/*
 * Declares the panel for the two COM ports' line and broadcast settings. SetDeviceInterface gives
 * it the device, and the value methods do nothing until then.
 */
#ifndef COMMUNICATIONTAB_H
#define COMMUNICATIONTAB_H

#include <wx/panel.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/arrstr.h>

#include "SettingGroup.h"

class MyDevice;
class SettingSpinCtrl;

class CommunicationTab : public wxPanel
{
public:
    // Of these arguments, only parent is used by the definition.
    CommunicationTab(wxWindow* parent, wxWindowID id = wxID_ANY,
                     const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize,
                     long style = wxTAB_TRAVERSAL,
                     const wxString& name = wxT("wxID_ANY"));

    void SetDeviceInterface(MyDevice* pDevice);
    void EnableControls(bool bEnable);
    void ResetControls();
    void SetDialogValues();
    void GetDialogValues();
    void CompareControlValues(wxArrayString& lines);

    // Bound to both broadcast type choices, and also called directly from SetDialogValues.
    void OnBroadcastTypeSelect(wxCommandEvent& event);

    static const long ID_STATICTEXT7;
    static const long ID_RADIOBUTTON1;
    static const long ID_RADIOBUTTON2;
    static const long ID_STATICTEXT1;
    static const long ID_STATICTEXT5;
    static const long ID_CHOICE1;
    static const long ID_STATICTEXT6;
    static const long ID_CHOICE5;
    static const long ID_STATICTEXT2;
    static const long ID_CHOICE2;
    static const long ID_CHOICE6;
    static const long ID_STATICTEXT3;
    static const long ID_CHOICE3;
    static const long ID_CHOICE7;
    static const long ID_STATICTEXT4;
    static const long ID_CHOICE4;
    static const long ID_CHOICE8;
    static const long ID_STATICTEXT12;
    static const long ID_STATICTEXT15;
    static const long ID_CHOICE_COMPORT1BROADCASTTYPE;
    static const long ID_STATICTEXT16;
    static const long ID_CHOICE_COMPORT2BROADCASTTYPE;
    static const long ID_STATICTEXT13;
    static const long ID_SPINCTRL3;
    static const long ID_SPINCTRL4;
    static const long ID_STATICTEXT14;
    static const long ID_CHOICE13;
    static const long ID_CHOICE16;

private:
    // Not owned: the class never deletes it.
    MyDevice* m_pDevice;

    // Per port (index 0 = COM 1, 1 = COM 2).
    wxChoice* m_pBaudRate[2];
    wxChoice* m_pDataBits[2];
    wxChoice* m_pParity[2];
    wxChoice* m_pStopBits[2];
    wxChoice* m_pBroadcastType[2];
    SettingSpinCtrl* m_pBroadcastRate[2];
    wxChoice* m_pBroadcastTimeReference[2];

    wxStaticText* m_pConnectedPortLabel;
    // Display only: both buttons are disabled, and the one for the connected port is set on.
    wxRadioButton* m_pConnectedPort[2];
    // Slots: 0 is the baud rate header and 1 and 2 its COM labels; 3 to 5 are the data bits,
    // parity and stop bits headers; 6 is the message type header and 7 and 8 its COM labels; 9 is
    // the rate header and 10 the time reference header.
    wxStaticText* m_pLabels[11];

    // The connected-port column, shown or hidden as a whole.
    wxBoxSizer* m_pConnectedPortSizer;
    wxBoxSizer* m_pTopSizer;

    // One write command each: a port's line settings, its broadcast.
    SettingGroup m_lineGroup[2];
    SettingGroup m_broadcastGroup[2];
};

#endif
