#ifndef SERIALPORTSETTINGS_H
#define SERIALPORTSETTINGS_H

#include <wx/dialog.h>

#include <cstdint>

class SerialPortInterface;
class wxBoxSizer;
class wxButton;
class wxChoice;

// Modal dialog for the PC's serial port and its line settings. It edits the
// interface it is given directly: opening rescans the ports, OK stores the
// selections.
class SerialPortSettings : public wxDialog
{
public:
    SerialPortSettings(wxWindow* parent, wxWindowID id = wxID_ANY,
                       const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize);
    virtual ~SerialPortSettings();

    // Stores the interface and fills the dialog from it at once.
    void SetSerialPortInterface(SerialPortInterface* pSerialPortInterface);

    void OnRefreshClick(wxCommandEvent& event);
    void OnOKClick(wxCommandEvent& event);

    wxChoice* m_pChoiceSerialPorts;
    wxChoice* m_pChoiceDataBits;
    wxChoice* m_pChoiceStopBits;
    wxChoice* m_pChoiceBaudRate;
    wxChoice* m_pChoiceParity;
    wxButton* m_pButtonRefresh;
    wxBoxSizer* m_pTopSizer;

    SerialPortInterface* m_pSerialPortInterface;
    // Highest baud rate offered (a BaudRateEnum value).
    int32_t m_eMaxBaudRate;

    static const long ID_CHOICE_SERIALPORTS;
    static const long ID_CHOICE_DATABITS;
    static const long ID_CHOICE_STOPBITS;
    static const long ID_CHOICE_BAUDRATE;
    static const long ID_CHOICE_PARITY;
    static const long ID_BTN_REFRESH;

private:
    DECLARE_EVENT_TABLE()
};

#endif
