#include "GuiTest.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <cstdint>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (gcc installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#include <sanitizer/lsan_interface.h>

// Fontconfig's own blocks, which nothing points at once Pango has used
// them: the font sets and patterns it builds when the window's fonts are
// listed (a face name is checked), matched and laid out, and the parse of
// its configuration. The program never calls fontconfig. A block that GLib
// allocates is no line here: under the sanitizer's quick unwinder it
// records no caller beyond g_malloc (the system's libraries keep no frame
// pointers), so no line could tell the toolkit's from the program's; the
// toolkit's start ignores its own instead (the test main).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#else
#include <malloc.h>
#endif

#include "ProcessStatus.h"
#include "SerialPort.h"
#include "TimeSeam.h"

namespace gui
{

// ---- dialog script ----

void DialogScript::Push(int id)
{
    m_answers.push_back([id](wxDialog*) { return id; });
}

void DialogScript::Push(Answer answer)
{
    m_answers.push_back(std::move(answer));
}

void DialogScript::ExpectAllUsed()
{
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted dialog answer(s) left unused";
}

void DialogScript::Reset()
{
    m_answers.clear();
    shown.clear();
}

int DialogScript::Enter(wxDialog* dialog)
{
    ShownDialog record;
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*dialog).name(), nullptr, nullptr, &status);
    record.className = wxString::FromUTF8(status == 0 && name ? name : typeid(*dialog).name());
    std::free(name);
    record.title = dialog->GetTitle();
    if (wxMessageDialogBase* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        record.message = box->GetMessage();

    if (m_answers.empty())
    {
        ADD_FAILURE() << "unexpected modal dialog " << record.className.utf8_str().data() << " \""
                      << record.title.utf8_str().data() << "\": " << record.message.utf8_str().data();
        record.answer = wxID_CANCEL;
    }
    else
    {
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        record.answer = answer(dialog);
    }
    shown.push_back(record);
    return record.answer;
}

void DialogScript::Exit(wxDialog* WXUNUSED(dialog))
{
}

DialogScript& Dialogs()
{
    static DialogScript* script = [] {
        DialogScript* s = new DialogScript;
        s->Register();
        return s;
    }();
    return *script;
}

DialogScript::Answer AnswerOnScreen(int id)
{
    return [id](wxDialog* dialog) -> int {
        dialog->CallAfter([dialog, id] {
            // Runs inside the dialog's own loop, once that has started.
            const bool shown = PumpUntil([dialog] { return gtk_widget_get_mapped(dialog->GetHandle()); },
                                         std::chrono::seconds(5));
            EXPECT_TRUE(shown) << "the dialog did not come up on the screen";
            // Let the window manager frame and place it as for the user.
            PumpUntil([] { return false; }, std::chrono::milliseconds(200));
            if (dynamic_cast<wxMessageDialogBase*>(dialog))
            {
                // A message box is the toolkit's native dialog: its button.
                gtk_dialog_response(GTK_DIALOG(dialog->GetHandle()),
                                    id == wxID_YES ? GTK_RESPONSE_YES : id == wxID_NO ? GTK_RESPONSE_NO
                                    : id == wxID_CANCEL ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK);
            }
            else if (dialog->IsModal())
                dialog->EndModal(id);
        });
        return wxID_NONE;     // the toolkit shows it
    };
}

// ---- event pumping ----

void Pump()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop)
        return;
    for (int i = 0; i < 3; ++i)
        loop->YieldFor(wxEVT_CATEGORY_ALL);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        Pump();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        wxMilliSleep(2);
    }
}

// ---- window manager ----

void AskToActivate(wxTopLevelWindow* window)
{
    GtkWidget* widget = window->GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow)
        return;
    // With the server's time, so that the window manager's focus-stealing
    // rule counts it as the newest request.
    const guint32 time = GDK_IS_X11_WINDOW(gdkWindow) ? gdk_x11_get_server_time(gdkWindow) : GDK_CURRENT_TIME;
    gtk_window_present_with_time(GTK_WINDOW(widget), time);
}

namespace
{
// Where the X server has the window's frame (the window manager's
// decoration around it included) and its inner window.
bool FrameAndWindow(wxWindow* window, GdkRectangle& frame, GdkRectangle& inner)
{
    GdkWindow* gdkWindow = window ? gtk_widget_get_window(window->GetHandle()) : nullptr;
    if (!gdkWindow)
        return false;
    gdk_window_get_frame_extents(gdkWindow, &frame);
    gdk_window_get_origin(gdkWindow, &inner.x, &inner.y);
    inner.width = gdk_window_get_width(gdkWindow);
    inner.height = gdk_window_get_height(gdkWindow);
    return true;
}
}

bool WindowManagerRunning()
{
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen || !GDK_IS_X11_SCREEN(screen))
        return false;
    const char* wm = gdk_x11_screen_get_window_manager_name(screen);
    return wm && std::string(wm) != "unknown";
}

bool WaitForPlacement(wxWindow* window, std::chrono::milliseconds timeout)
{
    // The window manager maps, frames and moves the window in steps, and
    // the toolkit learns of the frame only after that: wait until the
    // toolkit's idea of the window matches the frame on the screen, then
    // for nothing to change for a while.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto quiet = std::chrono::milliseconds(300);
    auto since = std::chrono::steady_clock::now();
    wxRect last;
    wxSize lastClient;
    for (;;)
    {
        Pump();
        GdkRectangle frame{}, inner{};
        const wxRect now(window->GetPosition(), window->GetSize());
        // Framed, and the toolkit counts the frame: the window's outer
        // rectangle is the frame's on the screen.
        const bool framed = window->IsShownOnScreen() && FrameAndWindow(window, frame, inner)
                            && frame.width > inner.width && frame.height > inner.height
                            && now == wxRect(frame.x, frame.y, frame.width, frame.height);
        const auto clock = std::chrono::steady_clock::now();
        if (!framed || now != last || window->GetClientSize() != lastClient)
        {
            last = now;
            lastClient = window->GetClientSize();
            since = clock;
        }
        else if (clock - since >= quiet)
            return true;
        if (clock >= deadline)
        {
            std::fprintf(stderr, "window %d,%d %dx%d, frame on the screen %d,%d %dx%d (inner %d,%d %dx%d)\n",
                         now.x, now.y, now.width, now.height, frame.x, frame.y, frame.width, frame.height,
                         inner.x, inner.y, inner.width, inner.height);
            return false;
        }
        wxMilliSleep(10);
    }
}

// ---- screenshots ----

namespace
{
// The toolkit draws the widget into an image of our own, so what is on the
// X screen (stale pixels, other windows) does not matter.
wxImage RenderWindow(wxWindow* window)
{
    // A top-level window's size counts the window manager's frame, which
    // the toolkit does not draw: take what the toolkit has laid out.
    wxSize size = window->GetSize();
    if (window->IsTopLevel())
        size = wxSize(gtk_widget_get_allocated_width(window->GetHandle()),
                      gtk_widget_get_allocated_height(window->GetHandle()));
    if (size.x <= 0 || size.y <= 0)
        return wxImage();

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(window->GetHandle(), cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    wxImage image(size.x, size.y);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int rowBytes = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size.y; ++y)
    {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels + y * rowBytes);
        for (int x = 0; x < size.x; ++x)
        {
            // Premultiplied ARGB over a white background.
            const uint32_t p = row[x];
            const unsigned a = p >> 24;
            const unsigned r = ((p >> 16) & 0xFF) + (255 - a);
            const unsigned g = ((p >> 8) & 0xFF) + (255 - a);
            const unsigned b = (p & 0xFF) + (255 - a);
            image.SetRGB(x, y, r > 255 ? 255 : r, g > 255 ? 255 : g, b > 255 ? 255 : b);
        }
    }
    cairo_surface_destroy(surface);
    return image;
}
}

wxString SaveScreenshot(wxWindow* window, const wxString& name)
{
    if (!window)
        return wxString();
    if (wxNotebook* notebook = dynamic_cast<wxNotebook*>(window->GetParent()))
    {
        const int page = notebook->FindPage(window);
        if (page != wxNOT_FOUND)
            notebook->SetSelection(page);
    }
    wxWindow* top = wxGetTopLevelParent(window);
    if (top)
    {
        top->Show();
        top->Raise();
    }
    // Give the X server time to map and paint.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < until)
    {
        window->Refresh();
        window->Update();
        Pump();
        wxMilliSleep(20);
    }

    wxImage image = RenderWindow(window);
    if (!image.IsOk())
        return wxString();
    if (!wxFileName::Mkdir(wxT(SCREENSHOT_DIR), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return wxString();
    const wxString path = wxString(wxT(SCREENSHOT_DIR)) + wxT("/") + name + wxT(".png");
    if (!image.SaveFile(path, wxBITMAP_TYPE_PNG))
        return wxString();
    return path;
}

// ---- process figures ----

namespace
{
void NoSleep(unsigned long)
{
}
}

int ProcessThreadCount()
{
    return static_cast<int>(ProcessStatusField("Threads"));
}

long ProcessResidentKb()
{
    return ProcessStatusField("VmRSS");
}

long HeapInUseKb()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

bool LeakedBlocks()
{
#if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

// ---- fixture ----

void MainWindowTest::SetUp()
{
    Dialogs().Reset();

    const char* oldHome = std::getenv("HOME");
    m_hadHome = oldHome != nullptr;
    if (oldHome)
        m_oldHome = wxString::FromUTF8(oldHome);
    char pattern[] = "/tmp/gui-test-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home = wxString::FromUTF8(pattern);
    setenv("HOME", pattern, 1);

    if (fastPauses)
        TimeSeam::SetSleepFunction(&NoSleep);
}

void MainWindowTest::TearDown()
{
    if (frame)
        CloseFrame();
    Pump();
    Dialogs().ExpectAllUsed();
    Dialogs().Reset();

    TimeSeam::SetSleepFunction(nullptr);
    SerialPort::ResetScanCandidates();
    clock.Stop();
    if (m_hadHome)
        setenv("HOME", m_oldHome.utf8_str(), 1);
    else
        unsetenv("HOME");
    if (!home.empty())
        wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
}

wx7386UtilityFrame* MainWindowTest::CreateFrame()
{
    if (withClock)
    {
        if (portPath.empty())
        {
            EXPECT_TRUE(clock.Start());
            // A name like the ones the scan lists, pointing at the pseudo-terminal.
            portPath = home + wxT("/ttyUSB0");
            EXPECT_TRUE(clock.CreateLink(std::string(portPath.utf8_str())));
        }
        SerialPort::SetScanCandidates({std::string(portPath.utf8_str())});
    }
    else
        SerialPort::SetScanCandidates({std::string((home + wxT("/ttyUSB9")).utf8_str())});

    frame = new wx7386UtilityFrame(nullptr, wxID_ANY);
    frame->Show();
    wxTheApp->SetTopWindow(frame);
    Pump();
    return frame;
}

void MainWindowTest::StoreSettings(const std::vector<std::pair<wxString, wxString>>& keys)
{
    wxFileConfig store(wxT("7386Utility"), wxT("Quorvex"), wxEmptyString, wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE);
    for (const auto& key : keys)
        store.Write(key.first, key.second);
    store.Flush();
}

bool SendMenuCommand(wx7386UtilityFrame* frame, long id)
{
    wxMenuBar* bar = frame->GetMenuBar();
    if (!bar || !bar->FindItem(id) || !bar->IsEnabled(id))
        return false;
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
    return true;
}

bool FrameIdle(const wx7386UtilityFrame* frame)
{
    if (!frame || frame->m_pProgressDialog || frame->m_eOperation != eOPERATION_NONE)
        return false;
    wxThread* thread = frame->GetThread();
    return !thread || !thread->IsAlive();
}

bool RunMenuCommand(wx7386UtilityFrame* frame, long id, std::chrono::milliseconds timeout)
{
    return SendMenuCommand(frame, id) && PumpUntil([frame] { return FrameIdle(frame); }, timeout);
}

int RunTestInOwnProcess(const std::string& test, const std::vector<std::pair<std::string, std::string>>& env,
                        std::string& output)
{
    std::ostringstream command;
    for (const auto& variable : env)
        command << variable.first << "='" << variable.second << "' ";
    command << "/proc/" << getpid() << "/exe --gtest_also_run_disabled_tests --gtest_filter=" << test << " 2>&1";
    output.clear();
    FILE* child = popen(command.str().c_str(), "r");
    if (!child)
        return -1;
    char line[512];
    while (std::fgets(line, sizeof line, child))
        output += line;
    return pclose(child);
}

bool MainWindowTest::Menu(long id)
{
    return SendMenuCommand(frame, id);
}

bool MainWindowTest::Tool(long id)
{
    wxToolBar* bar = frame->GetToolBar();
    if (!bar || !bar->FindById(id) || !bar->GetToolEnabled(id))
        return false;
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(event);
    return true;
}

bool MainWindowTest::Idle() const
{
    return FrameIdle(frame);
}

bool MainWindowTest::WaitIdle(std::chrono::milliseconds timeout)
{
    return PumpUntil([this] { return Idle(); }, timeout);
}

bool MainWindowTest::Run(long menuId)
{
    return RunMenuCommand(frame, menuId);
}

void MainWindowTest::CloseFrame()
{
    wx7386UtilityFrame* closing = frame;
    frame = nullptr;
    closing->Close();
    const bool gone = PumpUntil([closing] { return !wxTopLevelWindows.Find(closing); },
                                std::chrono::seconds(60));
    EXPECT_TRUE(gone) << "the main window was not destroyed";
}

wxProgressDialog* MainWindowTest::Progress() const
{
    return frame ? frame->m_pProgressDialog : nullptr;
}

void MainWindowTest::PressCancel()
{
    wxProgressDialog* dialog = Progress();
    ASSERT_NE(dialog, nullptr);
    wxWindow* button = dialog->FindWindow(wxID_CANCEL);
    ASSERT_NE(button, nullptr) << "the progress dialog has no Cancel button";
    wxCommandEvent event(wxEVT_BUTTON, wxID_CANCEL);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

} // namespace gui
