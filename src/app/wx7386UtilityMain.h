#ifndef WX7386UTILITYMAIN_H
#define WX7386UTILITYMAIN_H

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/config.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/thread.h>
#include <wx/toolbar.h>

#include <memory>
#include <vector>

#include "CloseRequestWatch.h"
#include "Device.h"
#include "Notifier.h"
#include "serial_interface.h"

class SystemTab;
class CommunicationTab;
class TimeTab;
class IRIGTab;
class ProgrammablePulseTab;
class VersionTab;

// The main window: menus, toolbar, status bar and the notebook of the seven
// settings pages. It owns the device model and the serial port interface and
// runs every device operation on one worker thread while a progress dialog
// shows its progress.
class wx7386UtilityFrame : public wxFrame, public wxThreadHelper
{
public:
    wx7386UtilityFrame(wxWindow* parent, wxWindowID id = -1);
    virtual ~wx7386UtilityFrame();

    void EnableConfigurationCommands(bool enable);
    void SetAllDialogValues();
    void GetAllDialogValues();
    void EnableAllControls(bool enable);
    void ResetAllControls();

    // A toolbar image embedded at build time, found by name ignoring case;
    // the caller owns the result. Null when there is no such image.
    wxBitmap* LoadPngResourceBitmap(const wxString& name);

    // Status fields 1 to 3 as wide as the longest port name, rate and format.
    // Status fields 1 to 3: port, baud rate and line format, or empty.
    void ShowSerialPortStatus(bool portsFound);
    void UpdateStatusFieldWidths();

    // Shown in the about box and written into files and the settings store.
    static constexpr const char* PROGRAM_VERSION = "1.4";

    static const long ID_PANEL_SYSTEM;
    static const long ID_PANEL_COMMUNICATION;
    static const long ID_PANEL_TIME;
    static const long ID_PANEL_IRIG;
    static const long ID_PANEL_PROGRAMMABLEPULSEA;
    static const long ID_PANEL_PROGRAMMABLEPULSEB;
    static const long ID_PANEL_VERSION;
    static const long ID_NOTEBOOK1;
    static const long ID_MENU_OPEN;
    static const long ID_MENU_SAVE;
    static const long ID_MENU_QUIT;
    static const long ID_MENU_READ;
    static const long ID_MENU_WRITE;
    static const long ID_MENU_VERIFY;
    static const long ID_MENU_CLEAR_EVENTS;
    static const long ID_MENU_UPLOAD_FIRMWARE;
    static const long ID_MENU_SERIAL_PORT;
    static const long ID_MENU_ABOUT;
    static const long ID_STATUSBAR1;
    static const long ID_TOOL_OPEN;
    static const long ID_TOOL_SAVE;
    static const long ID_TOOL_READ;
    static const long ID_TOOL_WRITE;
    static const long ID_TOOL_VERIFY;
    static const long ID_TOOL_CLEAR_EVENTS;
    static const long ID_TOOL_UPLOAD_FIRMWARE;
    static const long ID_TOOLBAR1;
    // Window id of the worker's thread events.
    static const long ID_THREAD_UPDATE;

    wxConfigBase* m_pConfig;
    MyDevice m_Device;
    SerialPortInterface m_SerialPortInterface;
    wxProgressDialog* m_pProgressDialog;
    wxString m_strFileSavePath;
    wxString m_strFileSaveName;
    wxString m_strFirmwarePath;
    wxString m_strFirmwareName;
    DeviceOperation m_eOperation;
    int m_nWindowWidth;
    int m_nWindowHeight;
    int m_nWindowXPosition;
    int m_nWindowYPosition;

    SystemTab* m_pSystemTab;
    CommunicationTab* m_pCommunicationTab;
    TimeTab* m_pTimeTab;
    IRIGTab* m_pIRIGTab;
    ProgrammablePulseTab* m_pProgrammablePulseTabA;
    ProgrammablePulseTab* m_pProgrammablePulseTabB;
    VersionTab* m_pVersionTab;
    wxNotebook* m_pNotebook;
    wxBoxSizer* m_pBoxSizer;
    wxMenuBar* m_pMenuBar;
    wxMenu* m_pFileMenu;
    wxMenu* m_pDeviceMenu;
    wxMenu* m_pSettingsMenu;
    wxMenu* m_pHelpMenu;
    wxStatusBar* m_pStatusBar;
    wxToolBar* m_pToolBar;
    wxMenuItem* m_pMenuItemOpen;
    wxMenuItem* m_pMenuItemSave;
    wxMenuItem* m_pMenuItemWrite;
    wxMenuItem* m_pMenuItemVerify;
    wxMenuItem* m_pMenuItemClearEvents;
    wxMenuItem* m_pMenuItemUploadFirmware;
    wxToolBarToolBase* m_pToolOpen;
    wxToolBarToolBase* m_pToolSave;
    wxToolBarToolBase* m_pToolRead;
    wxToolBarToolBase* m_pToolWrite;
    wxToolBarToolBase* m_pToolVerify;
    wxToolBarToolBase* m_pToolClearEvents;
    wxToolBarToolBase* m_pToolUploadFirmware;

protected:
    // The worker thread's body: establish communications, then the operation.
    virtual wxThread::ExitCode Entry() wxOVERRIDE;
    // The minimum is kept as the inside every page needs (see the source).
    virtual void DoSetSizeHints(int minW, int minH, int maxW, int maxH, int incW, int incH) wxOVERRIDE;

private:
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnDeviceCommand(wxCommandEvent& event);
    void OnSerialPortSettings(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnThreadUpdate(wxThreadEvent& event);

    bool LoadSettings();
    bool LoadLineSettings();
    bool LoadWindowGeometry();
    bool SaveSettings();
    bool PrepareFirmwareUpload();

    void ApplyGeometry();
    // What the frame and the bars add to the inside, as last seen while shown.
    wxSize FrameChrome() const;
    void PlaceWindow();
    void OnFrameSize(wxSizeEvent& event);
    void OnFrameMove(wxMoveEvent& event);
    void RememberNormalGeometry();
    wxIcon LoadProgramIcon();
    wxString OperationWord() const;
    void HandleWorkerEvent(const wxString& message, int percentage, long status);
    void RunClosingSteps();
    // A close request that the progress dialog kept from the window.
    void OnCloseRequestWhileBusy();
    void CloseIfRequested();
    void ResetAfterFailure();
    void RestoreProgramValues();
    // Joins and frees a worker thread that has ended; false while one runs.
    bool ReleaseFinishedThread();

    // While the cancel question is open, worker events wait here.
    struct HeldEvent
    {
        wxString message;
        int percentage;
        long status;
    };
    // The port the store held, or the one the user last chose in the
    // dialog: what is stored at the end, whichever port this session used.
    wxString m_strUserSerialPort;
    bool m_bAskingCancel;
    std::vector<HeldEvent> m_aHeldEvents;
    // The program's values while a Verify reads the clock's into the model
    // for the comparison; they are put back when the Verify ends.
    MyDeviceValues m_ProgramValues;
    bool m_bClosing;
    // The user asked to close while a command ran: the window closes once
    // it has ended.
    bool m_bCloseWhenDone;
    std::unique_ptr<CloseRequestWatch> m_pCloseRequestWatch;
    // The geometry as the store gave it, the client area that every page
    // needs, and what the window adds around it (bars and the window
    // manager's frame, as far as it is known yet).
    wxRect m_storedGeometry;
    wxSize m_minimumClientSize;
    wxSize m_chrome;
    bool m_bPlacedWithFrame;
    // The frame's place and size while the window was last neither
    // maximised nor minimised: what a start brings back.
    wxRect m_normalGeometry;
    // The device library's messages go to message boxes while we exist.
    MessageNotifier m_previousNotifier;

    DECLARE_EVENT_TABLE()
};

#endif // WX7386UTILITYMAIN_H
