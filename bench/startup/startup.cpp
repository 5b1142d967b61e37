// Start-up time of the utility against a minimal toolkit program: each run
// starts the program, waits for the X server to report a new top-level
// window mapped, and stops the program. Runs alternate between the two so
// that both see the same machine state. Needs a display (xvfb-run -a).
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

    std::vector<double> utility, minimal;
    for (int i = 0; i < runs; ++i)
    {
        const double m = TimeToWindow(display, MINIMAL_PATH, home);
        const double u = TimeToWindow(display, UTILITY_PATH, home);
        if (m < 0 || u < 0)
        {
            std::fprintf(stderr, "run %d: a program showed no window\n", i);
            return 1;
        }
        minimal.push_back(m);
        utility.push_back(u);
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);

    const double mu = Median(utility), mm = Median(minimal);
    std::printf("start-up to main window shown, median of %d runs each\n", runs);
    std::printf("  utility:          %8.1f ms\n", mu);
    std::printf("  minimal frame:    %8.1f ms\n", mm);
    std::printf("  ratio:            %8.2f (target at most 1.50)\n", mu / mm);
    XCloseDisplay(display);
    return 0;
}
