// The simulated clock as a program, to try the utility without a clock:
//   clocksim [--link PATH] [options]
// prints the pseudo-terminal to open and serves until SIGINT or SIGTERM.
#include "SimulatedClock.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <signal.h>
#include <time.h>

namespace {

void Usage()
{
    std::fprintf(stderr,
                 "usage: clocksim [options]\n"
                 "  --link PATH        make PATH a symbolic link to the clock's port\n"
                 "                     (the utility lists e.g. /dev/ttyUSB-sim0; /dev needs root)\n"
                 "  --port A|B         clock port the PC is wired to (default A)\n"
                 "  --model TEXT       model answer (default 7386)\n"
                 "  --processor TEXT   processor answer (default Atmel)\n"
                 "  --date TEXT        firmware date answer (default \"14 Aug 2013\")\n"
                 "  --old-loader | --new-loader   loader age (default from the date)\n"
                 "  --erase-ms N       time each flash erase takes (default 0)\n"
                 "  --answer-delay-ms N   the clock's own answer time (default 0)\n"
                 "  --clear-events N   the number Clear Events must send (default 738)\n"
                 "  --pace             pace the line at the port's baud rate\n"
                 "  --verbose          print every command received\n");
}

} // namespace

int main(int argc, char** argv)
{
    // The defaults come from a fresh SimulatedClock, so only the options given change the identity
    // and the loader settings. Both are applied once, after parsing.
    SimulatedClock clock;
    SimulatedClock::Identity identity = clock.GetIdentity();
    SimulatedClock::LoaderConfig loader = clock.GetLoaderConfig();
    std::string link;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Consumes the next argument as the option's value. A missing value prints the usage and
        // exits with status 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--link")
            link = value();
        else if (arg == "--port")
            identity.connectedPort = value() == "B" ? 1 : 0;
        else if (arg == "--model")
            identity.model = value();
        else if (arg == "--processor")
            identity.processor = value();
        else if (arg == "--date")
            identity.firmwareDate = value();
        else if (arg == "--old-loader")
            loader.age = SimulatedClock::LoaderAge::Old;
        else if (arg == "--new-loader")
            loader.age = SimulatedClock::LoaderAge::New;
        else if (arg == "--erase-ms")
            loader.bank0EraseMs = loader.banksEraseMs = std::atoi(value().c_str());
        else if (arg == "--answer-delay-ms")
            clock.SetAnswerDelayMs(std::atoi(value().c_str()));
        else if (arg == "--clear-events")
            clock.SetClearEventsConfirmation(std::atoi(value().c_str()));
        else if (arg == "--pace")
            clock.SetPacing(true);
        else if (arg == "--verbose")
            verbose = true;
        else {
            Usage();
            return 2;
        }
    }
    clock.SetIdentity(identity);
    clock.SetLoaderConfig(loader);

    // Blocked before the serving thread starts, so only sigtimedwait sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // SIGHUP also ends the program, though the usage text does not name it.
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    if (!clock.Start()) {
        std::perror("clocksim: cannot open a pseudo-terminal");
        return 1;
    }
    // The pseudo-terminal is already open when the link fails, and the program exits with status 1
    // without stopping the clock.
    if (!link.empty() && !clock.CreateLink(link)) {
        std::fprintf(stderr, "clocksim: cannot create %s: %s\n", link.c_str(), std::strerror(errno));
        return 1;
    }
    // The link is printed when one was asked for, otherwise the pseudo-terminal path. The flush
    // lets a reader on a pipe see it at once.
    std::printf("%s\n", link.empty() ? clock.SlavePath().c_str() : link.c_str());
    std::fflush(stdout);

    std::size_t printed = 0;
    for (;;) {
        // The 200 ms limit bounds how late new log lines and a hang-up are noticed.
        timespec wait{0, 200 * 1000 * 1000};
        int sig = sigtimedwait(&signals, nullptr, &wait);
        if (verbose) {
            std::vector<std::string> log = clock.Log();
            // `printed` counts the log entries already written, so each command is printed once
            // even though the whole log is fetched every time.
            for (; printed < log.size(); ++printed)
                std::printf("%s\n", log[printed].c_str());
            std::fflush(stdout);
        }
        // The loop ends on any of the blocked signals or once the clock has hung up. Either way,
        // Stop runs before exit.
        if (sig > 0 || clock.HungUp())
            break;
    }
    clock.Stop();
    return 0;
}
