// Memory and threads of the whole program over many device commands: the
// real main window against the simulated clock, Read and Write in turn and
// a moment apart as a user gives them, with the toolkit's default settings.
// The same run with the toolkit's animations off is the yardstick: what
// grows only with them grows inside the toolkit.
//
// Usage (an X display with a window manager, as scripts/test.sh makes one):
//   xvfb-run -a -s "-screen 0 1280x1024x24" scripts/with-wm.sh
//     build/bench/memory/bench_memory [commands] [--animations-off]

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <gtk/gtk.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "ProcessStatus.h"
#include "SerialPort.h"
#include "SimulatedClock.h"
#include "TimeSeam.h"
#include "wx7386UtilityMain.h"

namespace
{
const int kPauseMs = 300;

class BenchApp : public wxApp
{
public:
    bool OnInit() wxOVERRIDE
    {
        wxInitAllImageHandlers();
        SetExitOnFrameDelete(false);
        return true;
    }
};

long HeapKb()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

void Pump()
{
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_ALL);
}

void PumpFor(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until)
    {
        Pump();
        wxMilliSleep(2);
    }
}

bool Idle(wx7386UtilityFrame* frame)
{
    if (frame->m_pProgressDialog || frame->m_eOperation != eOPERATION_NONE)
        return false;
    wxThread* thread = frame->GetThread();
    return !thread || !thread->IsAlive();
}

void NoSleep(unsigned long)
{
}

void AnimationsOff()
{
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-enable-animations", FALSE, nullptr);
}
}

int main(int argc, char** argv)
{
    // GLib's slice allocator would hold freed blocks and blur the heap.
    if (!getenv("G_SLICE"))
    {
        setenv("G_SLICE", "always-malloc", 1);
        execv("/proc/self/exe", argv);
    }
    int commands = 1000;
    bool animations = true;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--animations-off") == 0)
            animations = false;
        else
            commands = std::atoi(argv[i]);
    }
    char home[] = "/tmp/bench-memory-XXXXXX";
    if (!mkdtemp(home))
        return 1;
    setenv("HOME", home, 1);

    wxApp::SetInstance(new BenchApp);
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(toolkitArgc, toolkitArgv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "the toolkit did not start (no display?)\n");
        return 1;
    }
    if (!animations)
        AnimationsOff();
    // The 500 ms and 125 ms pauses of a completion would only stretch the run.
    TimeSeam::SetSleepFunction(&NoSleep);

    SimulatedClock clock;
    const std::string port = std::string(home) + "/ttyUSB0";
    if (!clock.Start() || !clock.CreateLink(port))
        return 1;
    SerialPort::SetScanCandidates({port});

    int status = 0;
    {
        wxEventLoop loop;
        wxEventLoopActivator activate(&loop);
        auto* frame = new wx7386UtilityFrame(nullptr, wxID_ANY);
        frame->Show();
        PumpFor(1000);
        std::printf("%d device commands (Read and Write in turn, %d ms apart), toolkit animations %s\n", commands,
                    kPauseMs, animations ? "on (the default)" : "off");
        std::printf("%8s %10s %10s %8s\n", "commands", "heap kB", "RSS kB", "threads");
        const long heap0 = HeapKb();
        const long rss0 = ProcessStatusField("VmRSS");
        long heapAt[2] = {0, 0};
        for (int i = 0; i <= commands; ++i)
        {
            if (i % 100 == 0 || i == 50)
            {
                PumpFor(300);
                std::printf("%8d %10ld %10ld %8ld\n", i, HeapKb(), ProcessStatusField("VmRSS"), ProcessStatusField("Threads"));
                std::fflush(stdout);
                if (i == commands / 2)
                    heapAt[0] = HeapKb();
                if (i == commands)
                    heapAt[1] = HeapKb();
            }
            if (i == commands)
                break;
            const long id = i % 2 == 0 ? wx7386UtilityFrame::ID_MENU_READ : wx7386UtilityFrame::ID_MENU_WRITE;
            if (id == wx7386UtilityFrame::ID_MENU_WRITE && !frame->GetMenuBar()->IsEnabled(id))
                continue;
            // The clock's log of commands is ours, not the program's.
            clock.ClearLog();
            wxCommandEvent event(wxEVT_MENU, id);
            event.SetEventObject(frame);
            frame->GetEventHandler()->ProcessEvent(event);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!Idle(frame) && std::chrono::steady_clock::now() < deadline)
            {
                Pump();
                wxMilliSleep(1);
            }
            if (!Idle(frame))
            {
                std::fprintf(stderr, "command %d did not end\n", i);
                status = 1;
                break;
            }
            // As a user clicks: the controls' fades run to their end.
            PumpFor(kPauseMs);
        }
        const double half = commands / 2.0;
        std::printf("heap growth: %.1f kB per command over the first half, %.1f kB over the second "
                    "(ratio %.2f); total heap %+ld kB, RSS %+ld kB\n",
                    (heapAt[0] - heap0) / half, (heapAt[1] - heapAt[0]) / half,
                    heapAt[0] > heap0 ? double(heapAt[1] - heapAt[0]) / double(heapAt[0] - heap0) : 0.0,
                    HeapKb() - heap0, ProcessStatusField("VmRSS") - rss0);
        frame->Close();
        PumpFor(500);
    }
    clock.Stop();
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::string cleanup = std::string("rm -rf '") + home + "'";
    if (std::system(cleanup.c_str()) != 0)
        status = status ? status : 0;
    return status;
}
