// GoogleTest main of the window tests: starts the toolkit with a test
// application, turns the toolkit's assertion failures into test failures and
// answers modal dialogs through the script of GuiTest.h. Listing the tests
// needs no display.

#include "GuiTest.h"
#include "wx7386UtilityApp.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
class GuiTestApp : public wxApp
{
public:
    bool OnInit() wxOVERRIDE
    {
        // As the program's own start-up does; the tests build the window.
        wx7386UtilityApp::IgnoreFileSizeSignal();
        wxInitAllImageHandlers();
        SetExitOnFrameDelete(false);
        return true;
    }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion in " << func.utf8_str().data() << "(): " << cond.utf8_str().data()
        << (msg.empty() ? "" : " - ") << msg.utf8_str().data();
}

bool ListingOnly()
{
#ifdef GTEST_FLAG_GET
    return GTEST_FLAG_GET(list_tests);
#else
    return ::testing::GTEST_FLAG(list_tests);
#endif
}
}

int main(int argc, char** argv)
{
    // GLib's slice allocator keeps freed blocks and gives them back on a
    // 15 s clock, which blurs the heap figures of the tests. It reads its
    // setting when the library loads, so the process starts once more.
    if (!std::getenv("G_SLICE"))
    {
        setenv("G_SLICE", "always-malloc", 1);
        execv("/proc/self/exe", argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (ListingOnly())
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new GuiTestApp);
    // The toolkit gets no options of ours (gtest has taken its own).
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    bool started = false;
    {
#if defined(__SANITIZE_ADDRESS__)
        // GTK's start loads the accessibility bridge, which keeps copies of
        // its bus's address and name and the read buffer of its D-Bus
        // connection where nothing points at them: the only blocks the
        // leak check finds lost outside fontconfig. Nothing of the
        // program's runs here.
        __lsan::ScopedDisabler toolkitStart;
#endif
        started = wxEntryStart(toolkitArgc, toolkitArgv);
    }
    if (!started)
    {
        std::fprintf(stderr, "The toolkit did not start (is there a display? run under xvfb-run -a)\n");
        return 1;
    }
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    if (!wxTheApp->CallOnInit())
    {
        wxEntryCleanup();
        return 1;
    }
    gui::Dialogs();     // registers the dialog script

    int result = 0;
    {
        // Modal loops and progress dialogs expect an active event loop.
        wxEventLoop loop;
        wxEventLoopActivator activate(&loop);
        result = RUN_ALL_TESTS();
        gui::Pump();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
