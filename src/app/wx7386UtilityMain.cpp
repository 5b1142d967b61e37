#include "wx7386UtilityMain.h"

#include <wx/aboutdlg.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/fs_arc.h>
#include <wx/filesys.h>
#include <wx/fileconf.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

#include "CommunicationTab.h"
#include "FrameGeometry.h"
#include "IRIGTab.h"
#include "ProgrammablePulseTab.h"
#include "Resources.h"
#include "SystemTab.h"
#include "TimeTab.h"
#include "VerifyResults.h"
#include "VersionTab.h"

const long wx7386UtilityFrame::ID_PANEL_SYSTEM = wxNewId();
const long wx7386UtilityFrame::ID_PANEL_COMMUNICATION = wxNewId();
const long wx7386UtilityFrame::ID_PANEL_TIME = wxNewId();
const long wx7386UtilityFrame::ID_PANEL_IRIG = wxNewId();
const long wx7386UtilityFrame::ID_PANEL_PROGRAMMABLEPULSEA = wxNewId();
const long wx7386UtilityFrame::ID_PANEL_PROGRAMMABLEPULSEB = wxNewId();
const long wx7386UtilityFrame::ID_PANEL_VERSION = wxNewId();
const long wx7386UtilityFrame::ID_NOTEBOOK1 = wxNewId();
const long wx7386UtilityFrame::ID_MENU_OPEN = wxNewId();
const long wx7386UtilityFrame::ID_MENU_SAVE = wxNewId();
const long wx7386UtilityFrame::ID_MENU_QUIT = wxNewId();
const long wx7386UtilityFrame::ID_MENU_READ = wxNewId();
const long wx7386UtilityFrame::ID_MENU_WRITE = wxNewId();
const long wx7386UtilityFrame::ID_MENU_VERIFY = wxNewId();
const long wx7386UtilityFrame::ID_MENU_CLEAR_EVENTS = wxNewId();
const long wx7386UtilityFrame::ID_MENU_UPLOAD_FIRMWARE = wxNewId();
const long wx7386UtilityFrame::ID_MENU_SERIAL_PORT = wxNewId();
const long wx7386UtilityFrame::ID_MENU_ABOUT = wxNewId();
const long wx7386UtilityFrame::ID_STATUSBAR1 = wxNewId();
const long wx7386UtilityFrame::ID_TOOL_OPEN = wxNewId();
const long wx7386UtilityFrame::ID_TOOL_SAVE = wxNewId();
const long wx7386UtilityFrame::ID_TOOL_READ = wxNewId();
const long wx7386UtilityFrame::ID_TOOL_WRITE = wxNewId();
const long wx7386UtilityFrame::ID_TOOL_VERIFY = wxNewId();
const long wx7386UtilityFrame::ID_TOOL_CLEAR_EVENTS = wxNewId();
const long wx7386UtilityFrame::ID_TOOL_UPLOAD_FIRMWARE = wxNewId();
const long wx7386UtilityFrame::ID_TOOLBAR1 = wxNewId();
const long wx7386UtilityFrame::ID_THREAD_UPDATE = wxNewEventType();

BEGIN_EVENT_TABLE(wx7386UtilityFrame, wxFrame)
    EVT_THREAD(wx7386UtilityFrame::ID_THREAD_UPDATE, wx7386UtilityFrame::OnThreadUpdate)
    EVT_CLOSE(wx7386UtilityFrame::OnClose)
END_EVENT_TABLE()

namespace
{
const unsigned int kAllPulseControls = 0xFFFFFFFF;
const int kToolImageSize = 32;
// About forty characters: a /dev name fits whole, a by-id name shows its tail.
const wxString kPortFieldBound(wxT('0'), 40);

// The widest of the texts in the status bar's font, plus the field's frame.
int StatusFieldWidth(wxWindow* statusBar, const wxArrayString& texts, int minimum)
{
    wxClientDC dc(statusBar);
    dc.SetFont(statusBar->GetFont());
    int width = minimum;
    for (const wxString& text : texts)
        width = std::max(width, dc.GetTextExtent(text).GetWidth() + 16);
    return width;
}
}

wx7386UtilityFrame::wx7386UtilityFrame(wxWindow* WXUNUSED(parent), wxWindowID WXUNUSED(id))
    : wxFrame(),
      wxThreadHelper(wxTHREAD_JOINABLE),
      m_pConfig(nullptr),
      m_pProgressDialog(nullptr),
      m_eOperation(eOPERATION_NONE),
      m_nWindowWidth(0),
      m_nWindowHeight(0),
      m_nWindowXPosition(0),
      m_nWindowYPosition(0),
      m_bAskingCancel(false),
      m_bClosing(false),
      m_bCloseWhenDone(false),
      m_bPlacedWithFrame(false)
{
    // The store reads the machine-wide file when the user has none.
    m_pConfig = new wxFileConfig(wxT("7386Utility"), _("Quorvex"), wxEmptyString, wxEmptyString,
                                 wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
    // Stored folders are paths as the user chose them: a "$" in one must not
    // be read back as an environment variable.
    m_pConfig->SetExpandEnvVars(false);
    // The upload reads its loader values through the global store.
    wxConfigBase::Set(m_pConfig);

    m_previousNotifier = SetMessageNotifier([](const wxString& message, const wxString& caption) {
        wxMessageBox(message, caption, wxOK | wxCENTRE);
    });

    Create(nullptr, wxID_ANY, wxT("7386 Utility"), wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxMINIMIZE_BOX,
           wxT("wxID_ANY"));
    SetIcon(LoadProgramIcon());
    m_pCloseRequestWatch.reset(new CloseRequestWatch(this, [this] { OnCloseRequestWhileBusy(); }));

    m_pBoxSizer = new wxBoxSizer(wxHORIZONTAL);
    m_pNotebook = new wxNotebook(this, ID_NOTEBOOK1, wxDefaultPosition, wxDefaultSize, 0, wxT("ID_NOTEBOOK1"));
    m_pSystemTab = new SystemTab(m_pNotebook, ID_PANEL_SYSTEM, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL, wxT("ID_PANEL_SYSTEM"));
    m_pCommunicationTab = new CommunicationTab(m_pNotebook, ID_PANEL_COMMUNICATION, wxDefaultPosition,
                                               wxDefaultSize, wxTAB_TRAVERSAL, wxT("ID_PANEL_COMMUNICATION"));
    m_pTimeTab = new TimeTab(m_pNotebook, ID_PANEL_TIME, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL, wxT("ID_PANEL_TIME"));
    m_pIRIGTab = new IRIGTab(m_pNotebook, ID_PANEL_IRIG, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL, wxT("ID_PANEL_IRIG"));
    m_pProgrammablePulseTabA = new ProgrammablePulseTab(m_pNotebook, ID_PANEL_PROGRAMMABLEPULSEA,
                                                        wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                                        wxT("ID_PANEL_PROGRAMMABLEPULSEA"));
    m_pProgrammablePulseTabB = new ProgrammablePulseTab(m_pNotebook, ID_PANEL_PROGRAMMABLEPULSEB,
                                                        wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                                        wxT("ID_PANEL_PROGRAMMABLEPULSEB"));
    m_pVersionTab = new VersionTab(m_pNotebook, ID_PANEL_VERSION, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL, wxT("ID_PANEL_VERSION"));
    m_pNotebook->AddPage(m_pSystemTab, _("System"), false);
    m_pNotebook->AddPage(m_pCommunicationTab, _("Communication"), false);
    m_pNotebook->AddPage(m_pTimeTab, _("Time"), false);
    m_pNotebook->AddPage(m_pIRIGTab, _("IRIG"), false);
    m_pNotebook->AddPage(m_pProgrammablePulseTabA, _("Prog. Pulse A"), false);
    m_pNotebook->AddPage(m_pProgrammablePulseTabB, _("Prog. Pulse B"), false);
    m_pNotebook->AddPage(m_pVersionTab, _("Version"), false);
    // wxALIGN_CENTER is ignored beside wxEXPAND (and asserted on), so it is left out.
    m_pBoxSizer->Add(m_pNotebook, 1, wxEXPAND, 0);
    SetSizer(m_pBoxSizer);

    m_pMenuBar = new wxMenuBar();
    m_pFileMenu = new wxMenu();
    m_pMenuItemOpen = new wxMenuItem(m_pFileMenu, ID_MENU_OPEN, _("&Open"), _("Open 7386 Configuration File"),
                                     wxITEM_NORMAL);
    m_pFileMenu->Append(m_pMenuItemOpen);
    m_pMenuItemSave = new wxMenuItem(m_pFileMenu, ID_MENU_SAVE, _("&Save"), _("Save 7386 Configuration File"),
                                     wxITEM_NORMAL);
    m_pFileMenu->Append(m_pMenuItemSave);
    m_pFileMenu->Append(new wxMenuItem(m_pFileMenu, ID_MENU_QUIT, _("Quit\tAlt-F4"), _("Quit the application"),
                                       wxITEM_NORMAL));
    m_pMenuBar->Append(m_pFileMenu, _("&File"));

    m_pDeviceMenu = new wxMenu();
    m_pDeviceMenu->Append(new wxMenuItem(m_pDeviceMenu, ID_MENU_READ, _("Read"), _("Read Device Configuration"),
                                         wxITEM_NORMAL));
    m_pMenuItemWrite = new wxMenuItem(m_pDeviceMenu, ID_MENU_WRITE, _("Write"), _("Write Device Configuration"),
                                      wxITEM_NORMAL);
    m_pDeviceMenu->Append(m_pMenuItemWrite);
    m_pMenuItemVerify = new wxMenuItem(m_pDeviceMenu, ID_MENU_VERIFY, _("Verify"), _("Verify Device Configuration"),
                                       wxITEM_NORMAL);
    m_pDeviceMenu->Append(m_pMenuItemVerify);
    m_pDeviceMenu->AppendSeparator();
    m_pMenuItemClearEvents = new wxMenuItem(m_pDeviceMenu, ID_MENU_CLEAR_EVENTS, _("Clear Events"),
                                            _("Clear Event Buffer"), wxITEM_NORMAL);
    m_pDeviceMenu->Append(m_pMenuItemClearEvents);
    m_pMenuItemUploadFirmware = new wxMenuItem(m_pDeviceMenu, ID_MENU_UPLOAD_FIRMWARE, _("Upload Firmware"),
                                               _("Upload Firmware"), wxITEM_NORMAL);
    m_pDeviceMenu->Append(m_pMenuItemUploadFirmware);
    m_pMenuBar->Append(m_pDeviceMenu, _("&Device"));

    m_pSettingsMenu = new wxMenu();
    m_pSettingsMenu->Append(new wxMenuItem(m_pSettingsMenu, ID_MENU_SERIAL_PORT, _("Serial Port"),
                                           _("Serial Port Settings"), wxITEM_NORMAL));
    m_pMenuBar->Append(m_pSettingsMenu, _("&Settings"));

    m_pHelpMenu = new wxMenu();
    m_pHelpMenu->Append(new wxMenuItem(m_pHelpMenu, ID_MENU_ABOUT, _("About\tF1"),
                                       _("Show info about this application"), wxITEM_NORMAL));
    m_pMenuBar->Append(m_pHelpMenu, _("Help"));
    SetMenuBar(m_pMenuBar);

    // Still no size grip. A port name too long for its field loses its
    // start, not its end: the end is what tells by-id names apart.
    m_pStatusBar = new wxStatusBar(this, ID_STATUSBAR1, wxSTB_ELLIPSIZE_START | wxSTB_SHOW_TIPS,
                                   wxT("ID_STATUSBAR1"));
    const int widths[4] = {-1, 50, 40, 30};
    const int styles[4] = {wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL};
    m_pStatusBar->SetFieldsCount(4, widths);
    m_pStatusBar->SetStatusStyles(4, styles);
    SetStatusBar(m_pStatusBar);

    m_pToolBar = new wxToolBar(this, ID_TOOLBAR1, wxDefaultPosition, wxDefaultSize,
                               wxTB_HORIZONTAL | wxNO_BORDER, wxT("ID_TOOLBAR1"));
    m_pToolBar->SetToolBitmapSize(wxSize(kToolImageSize, kToolImageSize));
    struct ToolEntry
    {
        wxToolBarToolBase** tool;
        long id;
        const char* image;
        const char* label;
        const char* shortHelp;
        const char* longHelp;
        bool separatorBefore;
    };
    const ToolEntry tools[] = {
        {&m_pToolOpen, ID_TOOL_OPEN, "file_open", "Open", "Open", "Open 7386 Configuration File", false},
        {&m_pToolSave, ID_TOOL_SAVE, "file_save", "Save", "Save", "Save 7386 Configuration File", false},
        {&m_pToolRead, ID_TOOL_READ, "device_read", "Read", "Device Read", "Read Device Configuration", true},
        {&m_pToolWrite, ID_TOOL_WRITE, "device_write", "Write", "Write", "Write Device Configuration", false},
        {&m_pToolVerify, ID_TOOL_VERIFY, "device_verify", "Verify", "Verify", "Verify Device Configuration", false},
        {&m_pToolClearEvents, ID_TOOL_CLEAR_EVENTS, "clear_events", "Clear Events", "Clear Events",
         "Clear Event Buffer", true},
        {&m_pToolUploadFirmware, ID_TOOL_UPLOAD_FIRMWARE, "upload_firmware", "Upload Firmware",
         "Upload Firmware", "Upload Firmware", false},
    };
    for (const ToolEntry& entry : tools)
    {
        if (entry.separatorBefore)
            m_pToolBar->AddSeparator();
        std::unique_ptr<wxBitmap> image(LoadPngResourceBitmap(wxGetTranslation(entry.image)));
        wxBitmap bitmap;
        if (image)
            bitmap = *image;
        else
        {
            // A tool without its image stays usable, blank.
            wxImage blank(kToolImageSize, kToolImageSize);
            blank.InitAlpha();
            std::fill(blank.GetAlpha(), blank.GetAlpha() + kToolImageSize * kToolImageSize, 0);
            bitmap = wxBitmap(blank);
        }
        *entry.tool = m_pToolBar->AddTool(entry.id, wxGetTranslation(entry.label), bitmap, wxNullBitmap,
                                          wxITEM_NORMAL, wxGetTranslation(entry.shortHelp),
                                          wxGetTranslation(entry.longHelp));
    }
    m_pToolBar->Realize();
    SetToolBar(m_pToolBar);

    m_pBoxSizer->Fit(this);
    m_pBoxSizer->SetSizeHints(this);
    Center(wxBOTH);

    const wxObjectEventFunction onDevice = wxCommandEventHandler(wx7386UtilityFrame::OnDeviceCommand);
    Connect(ID_MENU_OPEN, wxEVT_MENU, wxCommandEventHandler(wx7386UtilityFrame::OnOpen));
    Connect(ID_MENU_SAVE, wxEVT_MENU, wxCommandEventHandler(wx7386UtilityFrame::OnSave));
    Connect(ID_MENU_QUIT, wxEVT_MENU, wxCommandEventHandler(wx7386UtilityFrame::OnQuit));
    Connect(ID_MENU_READ, wxEVT_MENU, onDevice);
    Connect(ID_MENU_WRITE, wxEVT_MENU, onDevice);
    Connect(ID_MENU_VERIFY, wxEVT_MENU, onDevice);
    Connect(ID_MENU_CLEAR_EVENTS, wxEVT_MENU, onDevice);
    Connect(ID_MENU_UPLOAD_FIRMWARE, wxEVT_MENU, onDevice);
    Connect(ID_MENU_SERIAL_PORT, wxEVT_MENU, wxCommandEventHandler(wx7386UtilityFrame::OnSerialPortSettings));
    Connect(ID_MENU_ABOUT, wxEVT_MENU, wxCommandEventHandler(wx7386UtilityFrame::OnAbout));
    Connect(ID_TOOL_OPEN, wxEVT_MENU, wxCommandEventHandler(wx7386UtilityFrame::OnOpen));
    Connect(ID_TOOL_SAVE, wxEVT_MENU, wxCommandEventHandler(wx7386UtilityFrame::OnSave));
    Connect(ID_TOOL_READ, wxEVT_MENU, onDevice);
    Connect(ID_TOOL_WRITE, wxEVT_MENU, onDevice);
    Connect(ID_TOOL_VERIFY, wxEVT_MENU, onDevice);
    Connect(ID_TOOL_CLEAR_EVENTS, wxEVT_MENU, onDevice);
    Connect(ID_TOOL_UPLOAD_FIRMWARE, wxEVT_MENU, onDevice);

    EnableConfigurationCommands(false);

    const bool portsFound = m_SerialPortInterface.ScanForAvailableSerialPorts(true) > 0;
    // Without a port the folders and file names are left unread, but the
    // line settings and the user's port are kept for a port that a Refresh
    // finds, and the quit that then stores them; and the window opens where
    // the user left it, since the quit stores where it is.
    if (portsFound)
        LoadSettings();
    else
    {
        LoadLineSettings();
        LoadWindowGeometry();
    }
    ShowSerialPortStatus(portsFound);

    m_pSystemTab->SetDeviceInterface(&m_Device);
    m_pCommunicationTab->SetDeviceInterface(&m_Device);
    m_pTimeTab->SetDeviceInterface(&m_Device);
    m_pIRIGTab->SetDeviceInterface(&m_Device);
    m_pProgrammablePulseTabA->SetOutputChannel(eOUTPUTCHANNEL_A);
    m_pProgrammablePulseTabA->SetDeviceInterface(&m_Device);
    m_pProgrammablePulseTabB->SetOutputChannel(eOUTPUTCHANNEL_B);
    m_pProgrammablePulseTabB->SetDeviceInterface(&m_Device);
    m_pProgrammablePulseTabB->m_pIRIGTab = m_pIRIGTab;
    m_pVersionTab->SetDeviceInterface(&m_Device);

    ApplyGeometry();

    wxFileSystem::AddHandler(new wxArchiveFSHandler);
}

wx7386UtilityFrame::~wx7386UtilityFrame()
{
    m_pCloseRequestWatch.reset();
    // Normally OnClose has done this; a live worker is waited for, never killed.
    wxThread* thread = GetThread();
    if (thread)
    {
        if (thread->IsPaused())
            thread->Resume();
        thread->Wait();
        wxCriticalSectionLocker lock(m_critSection);
        delete m_thread;
        m_thread = nullptr;
    }
    if (m_pConfig)
    {
        if (wxConfigBase::Get(false) == m_pConfig)
            wxConfigBase::Set(nullptr);
        delete m_pConfig;
        m_pConfig = nullptr;
    }
    SetMessageNotifier(m_previousNotifier);
}

void wx7386UtilityFrame::ShowSerialPortStatus(bool portsFound)
{
    SetStatusText(portsFound ? m_SerialPortInterface.GetSerialPortName(-1) : wxString(), 1);
    SetStatusText(portsFound ? m_SerialPortInterface.GetBaudRateString(-1) : wxString(), 2);
    SetStatusText(portsFound ? m_SerialPortInterface.GetProtocolString(-1, -1, -1) : wxString(), 3);
    UpdateStatusFieldWidths();
}

void wx7386UtilityFrame::UpdateStatusFieldWidths()
{
    wxArrayString ports;
    for (int i = 0; i < m_SerialPortInterface.GetNumberOfAvailableSerialPorts(); ++i)
        ports.Add(m_SerialPortInterface.GetSerialPortName(i));
    ports.Add(m_SerialPortInterface.GetSerialPortName(-1));
    wxArrayString rates;
    for (int i = 0; i < eBAUDRATE_COUNT; ++i)
        rates.Add(m_SerialPortInterface.GetBaudRateString(i));
    wxArrayString formats;
    formats.Add(wxT("8N1"));
    formats.Add(m_SerialPortInterface.GetProtocolString(-1, -1, -1));
    // The port field is bounded so that a long name never pushes the rate
    // and the format out of the window.
    const int portBound = StatusFieldWidth(m_pStatusBar, wxArrayString(1, &kPortFieldBound), 50);
    const int widths[4] = {-1, std::min(portBound, StatusFieldWidth(m_pStatusBar, ports, 50)),
                           StatusFieldWidth(m_pStatusBar, rates, 40),
                           StatusFieldWidth(m_pStatusBar, formats, 30)};
    m_pStatusBar->SetStatusWidths(4, widths);
}

void wx7386UtilityFrame::ApplyGeometry()
{
    m_pBoxSizer->SetSizeHints(this);
    m_minimumClientSize = GetClientSize();
    m_storedGeometry = wxRect(m_nWindowXPosition, m_nWindowYPosition, m_nWindowWidth, m_nWindowHeight);
    PlaceWindow();
    Bind(wxEVT_SIZE, &wx7386UtilityFrame::OnFrameSize, this);
    Bind(wxEVT_MOVE, &wx7386UtilityFrame::OnFrameMove, this);
}

void wx7386UtilityFrame::OnFrameSize(wxSizeEvent& event)
{
    event.Skip();
    RememberNormalGeometry();
    const wxSize chrome = FrameChrome();
    if (chrome == m_chrome)
        return;
    m_chrome = chrome;
    if (m_bPlacedWithFrame)
        return;
    // A reparenting window manager reports its frame only after the window
    // is mapped, and the toolkit counted the window without it until then:
    // the stored size would gain the frame. So the placement is made again
    // with the frame, once the toolkit has finished the layout it is in (a
    // resize asked for from within it is dropped). A frame that is never
    // reported, as with no window manager, changes nothing.
    m_bPlacedWithFrame = true;
    CallAfter(&wx7386UtilityFrame::PlaceWindow);
}

void wx7386UtilityFrame::DoSetSizeHints(int minW, int minH, int maxW, int maxH, int incW, int incH)
{
    // The toolkit keeps the minimum as the whole window's and gives the
    // window manager that less the frame as it is at the time. The frame
    // changes (a maximised window loses its borders, a restored one gets
    // them back), and the toolkit then hands on the old minimum with the
    // new frame: the inside would be held larger than what the pages need
    // while maximised, so that the restored window comes back larger, or
    // let it shrink below that. So the minimum is always what every page
    // needs inside plus the frame and bars as they are now.
    if (m_minimumClientSize.x > 0 && m_minimumClientSize.y > 0)
    {
        const wxSize minimum = m_minimumClientSize + FrameChrome();
        minW = minimum.x;
        minH = minimum.y;
    }
    wxFrame::DoSetSizeHints(minW, minH, maxW, maxH, incW, incH);
}

void wx7386UtilityFrame::OnFrameMove(wxMoveEvent& event)
{
    event.Skip();
    RememberNormalGeometry();
}

void wx7386UtilityFrame::RememberNormalGeometry()
{
    if (IsShownOnScreen() && !IsMaximized() && !IsIconized())
        m_normalGeometry = OuterFrameRect(this);
}

wxSize wx7386UtilityFrame::FrameChrome() const
{
    // A minimised window has no inside (the toolkit gives it 0 x 0), so the
    // whole window would count as frame and double the minimum: the frame
    // and bars are the last ones it had when shown.
    const wxSize client = GetClientSize();
    if (IsIconized() || client.x <= 0 || client.y <= 0)
        return m_chrome;
    return GetSize() - client;
}

void wx7386UtilityFrame::PlaceWindow()
{
    m_chrome = FrameChrome();
    const wxSize minimum = m_minimumClientSize + m_chrome;
    SetMinSize(minimum);

    const wxSize display = wxGetDisplaySize();
    const int width = std::min(display.GetWidth(), std::max(m_storedGeometry.width, minimum.GetWidth()));
    const int height = std::min(display.GetHeight(), std::max(m_storedGeometry.height, minimum.GetHeight()));
    // Before the first show, set through the client size: the toolkit then
    // shows the window at once instead of holding the show back for the
    // frame's extents, a path on which it loses the position given before.
    if (IsShown())
        SetSize(width, height);
    else
        SetClientSize(width - m_chrome.x, height - m_chrome.y);
    m_nWindowWidth = width;
    m_nWindowHeight = height;

    if (m_storedGeometry.x == -1 || m_storedGeometry.y == -1)
    {
        Centre(wxBOTH);
        const wxPoint position = GetPosition();
        m_nWindowXPosition = position.x;
        m_nWindowYPosition = position.y;
    }
    else
    {
        const int x = m_storedGeometry.x + width > display.GetWidth() ? display.GetWidth() - width
                                                                      : m_storedGeometry.x;
        const int y = m_storedGeometry.y + height > display.GetHeight() ? display.GetHeight() - height
                                                                        : m_storedGeometry.y;
        Move(x, y);
        m_nWindowXPosition = x;
        m_nWindowYPosition = y;
    }
    m_normalGeometry = wxRect(m_nWindowXPosition, m_nWindowYPosition, width, height);
}

void wx7386UtilityFrame::EnableConfigurationCommands(bool enable)
{
    m_pMenuBar->Enable(ID_MENU_SAVE, enable);
    m_pMenuBar->Enable(ID_MENU_WRITE, enable);
    m_pMenuBar->Enable(ID_MENU_VERIFY, enable);
    m_pToolBar->EnableTool(ID_TOOL_SAVE, enable);
    m_pToolBar->EnableTool(ID_TOOL_WRITE, enable);
    m_pToolBar->EnableTool(ID_TOOL_VERIFY, enable);

    m_pMenuBar->Enable(ID_MENU_CLEAR_EVENTS, true);
    m_pMenuBar->Enable(ID_MENU_UPLOAD_FIRMWARE, true);
    m_pToolBar->EnableTool(ID_TOOL_CLEAR_EVENTS, true);
    m_pToolBar->EnableTool(ID_TOOL_UPLOAD_FIRMWARE, true);
}

void wx7386UtilityFrame::SetAllDialogValues()
{
    m_pSystemTab->SetControlValues();
    m_pCommunicationTab->SetDialogValues();
    m_pTimeTab->SetDialogValues();
    m_pIRIGTab->SetDialogValues();
    m_pProgrammablePulseTabA->SetDialogValues();
    m_pProgrammablePulseTabB->SetDialogValues();
    m_pVersionTab->SetDialogValues();
}

void wx7386UtilityFrame::GetAllDialogValues()
{
    m_pSystemTab->GetControlValues();
    m_pCommunicationTab->GetDialogValues();
    m_pTimeTab->GetDialogValues();
    m_pIRIGTab->GetDialogValues();
    m_pProgrammablePulseTabA->GetDialogValues();
    m_pProgrammablePulseTabB->GetDialogValues();
    m_pVersionTab->GetDialogValues();
}

void wx7386UtilityFrame::EnableAllControls(bool enable)
{
    m_pSystemTab->EnableControls(enable);
    m_pCommunicationTab->EnableControls(enable);
    m_pTimeTab->EnableControls(enable);
    m_pIRIGTab->EnableControls(enable);
    // The flag is the pulse tabs' mask: true enables their Mode choice only.
    m_pProgrammablePulseTabA->EnableControls(enable ? 1u : 0u);
    m_pProgrammablePulseTabB->EnableControls(enable ? 1u : 0u);
    m_pVersionTab->EnableControls(enable);
}

void wx7386UtilityFrame::ResetAllControls()
{
    m_pSystemTab->ResetControls();
    m_pCommunicationTab->ResetControls();
    m_pTimeTab->ResetControls();
    m_pIRIGTab->ResetControls();
    m_pProgrammablePulseTabA->ResetControls(kAllPulseControls);
    m_pProgrammablePulseTabB->ResetControls(kAllPulseControls);
    m_pVersionTab->ResetControls();
}

void wx7386UtilityFrame::OnQuit(wxCommandEvent& WXUNUSED(event))
{
    Close(false);
}

wxIcon wx7386UtilityFrame::LoadProgramIcon()
{
    wxIcon icon;
    std::unique_ptr<wxBitmap> bitmap(LoadPngResourceBitmap(wxT("quorvex_logo")));
    if (bitmap)
        icon.CopyFromBitmap(*bitmap);
    return icon;
}

void wx7386UtilityFrame::OnAbout(wxCommandEvent& WXUNUSED(event))
{
    wxAboutDialogInfo info;
    const wxIcon icon = LoadProgramIcon();
    if (icon.IsOk())
        info.SetIcon(icon);
    info.SetName(wxT("Quorvex 7386 Utility"));
    info.SetVersion(wxString(PROGRAM_VERSION));
    info.SetDescription(wxT("Quorvex 7386 Configuration Utility"));
    info.SetCopyright(wxT("(C) Quorvex"));
    info.SetWebSite(wxT("https://www.quorvex.example"), wxT("https://www.quorvex.example"));
    wxAboutBox(info);
}

void wx7386UtilityFrame::OnClose(wxCloseEvent& WXUNUSED(event))
{
    // A close arriving while we wait below or after Destroy is ignored.
    if (m_bClosing)
        return;
    m_bClosing = true;

    // A running operation may finish; events keep flowing meanwhile.
    for (;;)
    {
        wxThread* thread = GetThread();
        if (!thread || !thread->IsAlive())
            break;
        if (thread->IsPaused())
            thread->Resume();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        wxMilliSleep(10);
    }
    ReleaseFinishedThread();

    SaveSettings();
    if (m_pConfig)
    {
        if (wxConfigBase::Get(false) == m_pConfig)
            wxConfigBase::Set(nullptr);
        delete m_pConfig;
        m_pConfig = nullptr;
    }
    Destroy();
}

wxBitmap* wx7386UtilityFrame::LoadPngResourceBitmap(const wxString& name)
{
    for (const EmbeddedResource* resource = g_aEmbeddedResources; resource->name; ++resource)
    {
        if (!name.IsSameAs(wxString::FromUTF8(resource->name), false))
            continue;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxMemoryInputStream stream(resource->data, resource->size);
        wxImage image;
        if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
            return nullptr;
        return new wxBitmap(image);
    }
    return nullptr;
}
