// Start-up time of the utility against a minimal toolkit program: each run
// starts the program, waits for the X server to report a new top-level
// window mapped, and stops the program. A third program, a plain window with
// the utility's widgets, shows how much of the difference is the toolkit's
// cost of those widgets. Runs alternate between the programs so that all see
// the same machine state; one round before them warms the disk and font
// caches and is not counted. All get the same empty HOME (no settings file).
// Needs a display (xvfb-run -a). Exit status 0 when the ratio of the medians
// of the utility and the minimal program is within the target.
// STARTUP_UTILITY, STARTUP_MINIMAL and STARTUP_WIDGETS name other programs to
// compare (another build, say).
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// Milliseconds from fork to the first top-level map, or -1 on failure.
double TimeToWindow(Display* display, const char* program, const char* home)
{
    XSync(display, True);
    while (XPending(display))
    {
        XEvent discard;
        XNextEvent(display, &discard);
    }
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv("HOME", home, 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return -1;

    double result = -1;
    const int fd = ConnectionNumber(display);
    const Clock::time_point deadline = start + std::chrono::seconds(30);
    while (result < 0 && Clock::now() < deadline)
    {
        while (XPending(display) && result < 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                result = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        if (result >= 0)
            break;
        pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, 100);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return -1;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return result;
}

const double kTargetRatio = 1.5;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The utility reads its settings from HOME; a file left there would make it
// do more than a first start.
bool HomeIsEmpty(const char* home)
{
    std::error_code error;
    return std::filesystem::is_empty(home, error) && !error;
}

void PrintRow(const char* name, const std::vector<double>& values)
{
    std::printf("  %-14s %8.1f ms   (min %7.1f, max %7.1f)\n", name, Median(values),
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}
}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "no display: run under xvfb-run -a\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    char home[] = "/tmp/bench-startup-XXXXXX";
    if (!mkdtemp(home))
        return 1;

    const char* utilityPath = std::getenv("STARTUP_UTILITY") ? std::getenv("STARTUP_UTILITY") : UTILITY_PATH;
    const char* minimalPath = std::getenv("STARTUP_MINIMAL") ? std::getenv("STARTUP_MINIMAL") : MINIMAL_PATH;
    const char* widgetsPath = std::getenv("STARTUP_WIDGETS") ? std::getenv("STARTUP_WIDGETS") : WIDGETS_PATH;
    std::vector<double> utility, minimal, widgets;
    bool failed = false;
    for (int i = -1; i < runs && !failed; ++i)
    {
        if (!HomeIsEmpty(home))
        {
            std::fprintf(stderr, "run %d: %s is no longer empty\n", i, home);
            failed = true;
            break;
        }
        const double m = TimeToWindow(display, minimalPath, home);
        const double u = TimeToWindow(display, utilityPath, home);
        const double w = TimeToWindow(display, widgetsPath, home);
        if (m < 0 || u < 0 || w < 0)
        {
            std::fprintf(stderr, "run %d: a program showed no window\n", i);
            failed = true;
        }
        else if (i >= 0)
        {
            minimal.push_back(m);
            utility.push_back(u);
            widgets.push_back(w);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    XCloseDisplay(display);
    if (failed)
        return 1;

    const double ratio = Median(utility) / Median(minimal);
    std::printf("start-up to main window shown, median of %d runs each (after 1 warm-up)\n", runs);
    PrintRow("utility:", utility);
    PrintRow("minimal frame:", minimal);
    PrintRow("same widgets:", widgets);
    std::printf("  ratio:         %8.2f      utility / minimal frame (target at most %.2f: %s)\n",
                ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "not met");
    std::printf("  ratio:         %8.2f      same widgets / minimal frame\n",
                Median(widgets) / Median(minimal));
    std::printf("  ratio:         %8.2f      utility / same widgets\n",
                Median(utility) / Median(widgets));
    return ratio <= kTargetRatio ? 0 : 2;
}
