// A long session through the window: 200 device commands of every kind
// against the simulated clock, with line faults (no answer, hang-up, noise,
// a late answer) and cancels at random points. A fixed seed, printed, makes
// a run repeatable; E2E_SOAK_SEED sets another one.

#include "GuiTest.h"

#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "EndToEndSupport.h"
#include "SystemTab.h"


using Frame = wx7386UtilityFrame;

namespace
{
const char* const kNoDifferences = "No Differences.\nDevice Settings match current program settings.";
const char* const kCommunicationProblem = "There was a problem communicating with the device.";
const char* const kClearQuestion = "Are you sure you want to clear the event buffer?";
const int kCommands = 200;
const int kWarmUp = 20;
const int kMidway = kWarmUp + (kCommands - kWarmUp) / 2;
// The program's three tries of a second for an answer.
const int kTriesMs = 3000;

enum class Command { Read, Verify, Write, ClearEvents };
enum class Trouble { None, NoAnswer, HangUp, GarbageLine, GarbageSameLine, PartialLine, LateAnswer, Cancel };

const char* Name(Command c)
{
    switch (c)
    {
    case Command::Read: return "Read";
    case Command::Verify: return "Verify";
    case Command::Write: return "Write";
    default: return "Clear Events";
    }
}

const char* Name(Trouble t)
{
    switch (t)
    {
    case Trouble::None: return "no fault";
    case Trouble::NoAnswer: return "no answer";
    case Trouble::HangUp: return "hang-up";
    case Trouble::GarbageLine: return "noise line";
    case Trouble::GarbageSameLine: return "noise before the answer";
    case Trouble::PartialLine: return "answer in two pieces";
    case Trouble::LateAnswer: return "late answer";
    default: return "cancel";
    }
}

long MenuId(Command c)
{
    switch (c)
    {
    case Command::Read: return Frame::ID_MENU_READ;
    case Command::Verify: return Frame::ID_MENU_VERIFY;
    case Command::Write: return Frame::ID_MENU_WRITE;
    default: return Frame::ID_MENU_CLEAR_EVENTS;
    }
}

unsigned SoakSeed()
{
    const char* text = std::getenv("E2E_SOAK_SEED");
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 7386u;
}

// One command of the session and what is done to it.
struct Step
{
    Command command = Command::Read;
    Trouble trouble = Trouble::None;
    int target = -1;            // the command of the exchange the fault hits
    int delayMs = 0;
    std::string text;           // a hang-up's half answer
    int cancelAt = 0;           // Cancel is pressed once this many commands went out
    bool cancelYes = false;
    int changedCableDelay = -1; // someone changes the clock before the command

    std::string Describe() const
    {
        std::ostringstream s;
        s << Name(command) << ", " << Name(trouble);
        if (target >= 0)
            s << " at command " << target;
        if (delayMs)
            s << ", " << delayMs << " ms";
        if (!text.empty())
            s << ", half answer \"" << text << "\"";
        if (trouble == Trouble::Cancel)
            s << " after " << cancelAt << " commands, answered " << (cancelYes ? "Yes" : "No");
        if (changedCableDelay >= 0)
            s << ", clock's cable delay changed to " << changedCableDelay;
        return s.str();
    }
};

// The commands and answers of one clean run of a command.
struct Profile
{
    std::vector<std::string> log;
    std::vector<std::string> answers;
    std::vector<int> answered;      // indexes of the commands that draw an answer
};

class EndToEndSoak : public gui::MainWindowTest
{
protected:
    unsigned Pick(unsigned n) { return n ? static_cast<unsigned>(m_random() % n) : 0; }

    bool ConfigurationCommandsEnabled()
    {
        wxMenuBar* bar = frame->GetMenuBar();
        return bar->IsEnabled(Frame::ID_MENU_SAVE) && bar->IsEnabled(Frame::ID_MENU_WRITE)
               && bar->IsEnabled(Frame::ID_MENU_VERIFY);
    }

    Step Plan()
    {
        Step step;
        const unsigned c = Pick(100);
        step.command = c < 30 ? Command::Read : c < 55 ? Command::Verify : c < 80 ? Command::Write : Command::ClearEvents;
        // Write and Verify are off until a read has filled the pages.
        if (!m_pagesLoaded && (step.command == Command::Write || step.command == Command::Verify))
            step.command = Command::Read;
        if (Pick(100) < 12)
            step.changedCableDelay = static_cast<int>(Pick(1000000));

        const Profile& profile = m_profiles[static_cast<int>(step.command)];
        const unsigned t = Pick(100);
        // A silent clock costs three seconds of tries: keep those few.
        step.trouble = t < 50 ? Trouble::None
                       : t < 53 ? Trouble::NoAnswer
                       : t < 61 ? Trouble::HangUp
                       : t < 69 ? Trouble::GarbageLine
                       : t < 75 ? Trouble::GarbageSameLine
                       : t < 81 ? Trouble::PartialLine
                       : t < 90 ? Trouble::LateAnswer
                                : Trouble::Cancel;
        const int answeredTarget = profile.answered[Pick(static_cast<unsigned>(profile.answered.size()))];
        switch (step.trouble)
        {
        case Trouble::NoAnswer:
        case Trouble::GarbageLine:
        case Trouble::GarbageSameLine:
            step.target = answeredTarget;
            break;
        case Trouble::PartialLine:
            step.target = answeredTarget;
            step.delayMs = 20 + static_cast<int>(Pick(300));
            break;
        case Trouble::LateAnswer:
        {
            // 1100 ms misses the first try's second; 4000 ms comes after
            // the last try, and the answer must not confuse the next command.
            static const int delays[] = {20, 80, 250, 600, 20, 80, 250, 1100, 4000};
            step.target = answeredTarget;
            step.delayMs = delays[Pick(9)];
            break;
        }
        case Trouble::HangUp:
        {
            // Up to the last command that waits for an answer: writes after
            // it go into the line's buffer faster than the clock reads them,
            // so the program could not see the line go down.
            step.target = static_cast<int>(Pick(static_cast<unsigned>(profile.answered.back() + 1)));
            const std::string& answer = profile.answers[static_cast<size_t>(step.target)];
            if (answer.size() > 2 && Pick(2))
                step.text = answer.substr(0, answer.size() / 2);
            break;
        }
        case Trouble::Cancel:
            step.cancelAt = 1 + static_cast<int>(Pick(static_cast<unsigned>(profile.log.size() - 1)));
            step.cancelYes = Pick(2) != 0;
            break;
        default:
            break;
        }
        return step;
    }

    void AddFault(const Step& step)
    {
        SimulatedClock::Fault fault;
        fault.first = step.target;
        fault.count = 1;
        switch (step.trouble)
        {
        case Trouble::NoAnswer:
            fault.kind = SimulatedClock::FaultKind::NoAnswer;
            break;
        case Trouble::HangUp:
            fault.kind = SimulatedClock::FaultKind::HangUp;
            fault.text = step.text;
            break;
        case Trouble::GarbageLine:
            fault.kind = SimulatedClock::FaultKind::GarbageBefore;
            fault.text = "#noise#\r";
            break;
        case Trouble::GarbageSameLine:
            fault.kind = SimulatedClock::FaultKind::GarbageBefore;
            fault.text = "~%~";
            break;
        case Trouble::PartialLine:
            fault.kind = SimulatedClock::FaultKind::PartialLine;
            fault.delayMs = step.delayMs;
            break;
        case Trouble::LateAnswer:
            fault.kind = SimulatedClock::FaultKind::LateAnswer;
            fault.delayMs = step.delayMs;
            break;
        default:
            return;
        }
        clock.AddFault(fault);
    }

    // The message a step must end with; empty when it must succeed. A noise
    // line is dropped wherever it comes, also before the model or the
    // processor answer, and the answer behind it is taken.
    std::string ExpectedMessage(const Step& step) const
    {
        switch (step.trouble)
        {
        case Trouble::NoAnswer:
        case Trouble::HangUp:
            return kCommunicationProblem;
        case Trouble::LateAnswer:
            return step.delayMs > kTriesMs ? kCommunicationProblem : std::string();
        default:
            return std::string();
        }
    }

    // Runs one step through the window and checks how it ended.
    void RunStep(int index, const Step& step)
    {
        gui::Dialogs().Reset();
        clock.ClearLog();
        clock.ClearFaults();
        if (step.changedCableDelay >= 0)
        {
            SimulatedClock::Settings s = clock.GetSettings();
            s.cableDelay = step.changedCableDelay;
            clock.SetSettings(s);
        }
        const SimulatedClock::Settings before = clock.GetSettings();
        const int clearedBefore = clock.EventsCleared();
        AddFault(step);

        if (!m_pagesLoaded)
        {
            EXPECT_FALSE(Menu(Frame::ID_MENU_WRITE)) << "Write is on without a read";
            EXPECT_FALSE(Menu(Frame::ID_MENU_VERIFY)) << "Verify is on without a read";
        }
        // Whatever comes up is answered as the user would; what came up is
        // checked below.
        const bool yes = step.cancelYes;
        for (int i = 0; i < 3; ++i)
            gui::Dialogs().Push([yes](wxDialog* dialog) -> int {
                wxMessageDialogBase* box = dynamic_cast<wxMessageDialogBase*>(dialog);
                const wxString text = box ? box->GetMessage() : wxString();
                if (text == kClearQuestion)
                    return wxID_YES;
                if (text.StartsWith("Are you sure you want to cancel the "))
                    return yes ? wxID_YES : wxID_NO;
                return wxID_OK;
            });
        // Cancel is pressed between two of the worker's reports, once the
        // clock has seen enough commands.
        bool cancelled = false;
        auto press = [&](wxThreadEvent& event) {
            event.Skip();
            if (!cancelled && Progress() && clock.CommandCount() >= static_cast<size_t>(step.cancelAt))
            {
                cancelled = true;
                ++m_cancelsPressed;
                PressCancel();
            }
        };
        if (step.trouble == Trouble::Cancel)
            frame->Bind(wxEVT_THREAD, press, Frame::ID_THREAD_UPDATE);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(Menu(MenuId(step.command))) << "the command is disabled";

        const bool ended = WaitIdle(std::chrono::seconds(30));
        if (step.trouble == Trouble::Cancel)
            frame->Unbind(wxEVT_THREAD, press, Frame::ID_THREAD_UPDATE);
        ASSERT_TRUE(ended) << "the command did not end";
        gui::Pump();

        // What came up, beside the questions we answered.
        std::vector<std::string> messages;
        bool question = false;
        bool verifyResults = false;
        for (const gui::ShownDialog& d : gui::Dialogs().shown)
        {
            const std::string text = d.message.ToStdString();
            if (text == kClearQuestion)
                continue;
            if (text.rfind("Are you sure you want to cancel the ", 0) == 0)
            {
                question = true;
                continue;
            }
            if (d.className == "VerifyResults")
                verifyResults = true;
            else
                messages.push_back(text);
        }
        EXPECT_EQ(question, cancelled) << "the cancel question";
        EXPECT_LE(gui::Dialogs().shown.size(), 2u);

        const bool stopped = cancelled && step.cancelYes;
        const std::string expected = stopped ? std::string() : ExpectedMessage(step);
        if (stopped)
        {
            EXPECT_TRUE(messages.empty()) << messages[0];
            if (step.command == Command::Read)
                m_pagesLoaded = false;
            ++m_outcomes[2];
        }
        else if (!expected.empty())
        {
            EXPECT_EQ(messages, std::vector<std::string>{expected});
            if (step.command == Command::Read)
                m_pagesLoaded = false;
            ++m_outcomes[1];
        }
        else
        {
            CheckResult(step.command, messages, verifyResults, before, clearedBefore);
            ++m_outcomes[0];
        }

        if (step.trouble == Trouble::LateAnswer && step.delayMs > kTriesMs)
        {
            // Let the answer that came too late reach the line.
            const auto sent = started + std::chrono::milliseconds(step.delayMs + 300);
            gui::PumpUntil([&] { return std::chrono::steady_clock::now() >= sent; });
        }
        if (step.trouble == Trouble::HangUp)
        {
            EXPECT_TRUE(clock.HungUp()) << "the hang-up did not happen";
            // A new line for the next command, holding what the clock held.
            const SimulatedClock::Settings kept = clock.GetSettings();
            clock.Stop();
            clock.SetSettings(kept);
            ASSERT_TRUE(clock.Start());
            ASSERT_TRUE(clock.CreateLink(std::string(portPath.utf8_str())));
        }

        // The window is usable again, nothing is left open.
        EXPECT_TRUE(Idle());
        EXPECT_EQ(Progress(), nullptr);
        EXPECT_TRUE(frame->IsEnabled()) << "the window still takes no input";
        EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u) << "a dialog is left";
        EXPECT_EQ(ConfigurationCommandsEnabled(), m_pagesLoaded) << "Save, Write and Verify";
        EXPECT_FALSE(frame->m_SerialPortInterface.IsOpen()) << "the port is left open";
        EXPECT_EQ(e2e::PtyDescriptors(), m_ptyDescriptors) << "a descriptor of the port is left open";
        if (index >= kWarmUp)
        {
            const int threads = gui::ProcessThreadCount();
            // The worker that just ended may take a moment to leave.
            EXPECT_LE(threads, m_threads + 1) << "threads pile up";
            m_maxThreads = std::max(m_maxThreads, threads);
        }
    }

    void CheckResult(Command command, const std::vector<std::string>& messages, bool verifyResults,
                     const SimulatedClock::Settings& before, int clearedBefore)
    {
        const size_t establish = static_cast<size_t>(MyDevice::GetCommandCount(eOPERATION_ESTABLISH));
        switch (command)
        {
        case Command::Read:
            EXPECT_TRUE(messages.empty()) << messages[0];
            EXPECT_TRUE(ConfigurationCommandsEnabled()) << "the read did not complete";
            EXPECT_EQ(frame->m_Device.GetCableDelay(), before.cableDelay);
            m_pages = before;
            m_pagesLoaded = true;
            break;
        case Command::Verify:
            if (before == m_pages)
            {
                EXPECT_FALSE(verifyResults);
                EXPECT_EQ(messages, std::vector<std::string>{kNoDifferences});
            }
            else
            {
                EXPECT_TRUE(verifyResults) << "the differences were not shown";
                EXPECT_TRUE(messages.empty()) << messages[0];
            }
            break;
        case Command::Write:
        {
            EXPECT_TRUE(messages.empty()) << messages[0];
            const size_t count = establish + static_cast<size_t>(MyDevice::GetCommandCount(eOPERATION_WRITE));
            EXPECT_TRUE(clock.WaitForCommands(count, std::chrono::seconds(5)));
            EXPECT_EQ(SettingFields(clock.GetSettings()), SettingFields(m_pages));
            break;
        }
        case Command::ClearEvents:
        {
            EXPECT_TRUE(messages.empty()) << messages[0];
            const size_t count = establish + static_cast<size_t>(MyDevice::GetCommandCount(eOPERATION_CLEAR_EVENTS));
            EXPECT_TRUE(clock.WaitForCommands(count, std::chrono::seconds(5)));
            EXPECT_EQ(clock.EventsCleared(), clearedBefore + 1);
            break;
        }
        }
    }

    void Calibrate(int index, Command command)
    {
        Step clean;
        clean.command = command;
        RunStep(index, clean);
        Profile& profile = m_profiles[static_cast<int>(command)];
        profile.log = clock.Log();
        profile.answers = clock.Answers();
        for (size_t i = 0; i < profile.answers.size(); ++i)
            if (!profile.answers[i].empty())
                profile.answered.push_back(static_cast<int>(i));
        ASSERT_FALSE(profile.answered.empty()) << Name(command);
        ASSERT_EQ(profile.log.size(), profile.answers.size());
    }

    std::mt19937 m_random;
    Profile m_profiles[4];
    SimulatedClock::Settings m_pages;   // what the pages hold after the last completed read
    bool m_pagesLoaded = false;
    int m_ptyDescriptors = 0;
    int m_threads = 0;
    int m_maxThreads = 0;
    int m_outcomes[3] = {0, 0, 0};      // results, messages, cancels
    int m_cancelsPressed = 0;
};

TEST_F(EndToEndSoak, TwoHundredCommandsWithFaultsEachEndAndLeaveTheWindowUsable)
{
    const unsigned seed = SoakSeed();
    std::printf("soak seed %u (repeat with E2E_SOAK_SEED=%u)\n", seed, seed);
    m_random.seed(seed);
    const auto start = std::chrono::steady_clock::now();

    clock.SetSettings(e2e::FirstClock(37, 1));
    ASSERT_NE(CreateFrame(), nullptr);
    m_ptyDescriptors = e2e::PtyDescriptors();

    int index = 0;
    long residentStart = 0;
    long heapStart = 0;
    long heapMidway = 0;
    for (Command command : {Command::Read, Command::Verify, Command::Write, Command::ClearEvents})
    {
        SCOPED_TRACE(std::string("clean ") + Name(command));
        Calibrate(index++, command);
        ASSERT_FALSE(HasFailure());
    }

    Step step;
    for (; index < kCommands - 1; ++index)
    {
        if (index == kWarmUp)
        {
            // The last worker may still be leaving.
            const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            gui::PumpUntil([&] { return std::chrono::steady_clock::now() >= settled; });
            m_threads = m_maxThreads = gui::ProcessThreadCount();
            residentStart = gui::ProcessResidentKb();
            heapStart = gui::HeapInUseKb();
        }
        if (index == kMidway)
        {
            gui::Pump();
            heapMidway = gui::HeapInUseKb();
        }
        step = Plan();
        SCOPED_TRACE("command " + std::to_string(index) + ": " + step.Describe());
        RunStep(index, step);
        if (HasFailure())
            break;
    }
    if (HasFailure())
    {
        ADD_FAILURE() << "stopped at command " << index << " (" << step.Describe() << "), seed " << seed;
        gui::Dialogs().Reset();
        return;
    }

    // The last command: a plain read still shows what the clock holds.
    {
        SCOPED_TRACE("the closing read");
        Step last;
        RunStep(index, last);
        wxWindow* delay = e2e::Find(frame->m_pSystemTab, "ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY");
        EXPECT_EQ(e2e::Shown(delay), std::to_string(clock.GetSettings().cableDelay));
    }

    gui::Dialogs().Reset();
    gui::Pump();
    gui::PumpUntil([this] { return gui::ProcessThreadCount() <= m_threads; }, std::chrono::seconds(5));
    const int threads = gui::ProcessThreadCount();
    const long residentGrowth = gui::ProcessResidentKb() - residentStart;
    const long heapEnd = gui::HeapInUseKb();
    const long heapGrowth = heapEnd - heapStart;
    std::printf("soak heap: +%ld kB over commands %d to %d, +%ld kB over %d to %d\n", heapMidway - heapStart, kWarmUp,
                kMidway, heapEnd - heapMidway, kMidway, kCommands);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    std::printf("soak: %d commands in %lld s: %d results, %d messages, %d stopped (of %d cancel presses); "
                "threads %d (at most %d), resident memory +%ld kB, heap +%ld kB\n",
                kCommands, static_cast<long long>(seconds.count()), m_outcomes[0], m_outcomes[1], m_outcomes[2],
                m_cancelsPressed, threads, m_maxThreads, residentGrowth, heapGrowth);
    EXPECT_LE(threads, m_threads) << "threads stayed behind";
    // With the toolkit's default settings GTK 3 keeps a picture of a
    // control's symbolic icons (spin arrows, choice arrows) for every colour
    // of the fade when the control is enabled or disabled, for the life of
    // the icon: the heap grows with the reads and resets of the soak, about
    // 10 kB a command under AddressSanitizer here, by allocation site all
    // the toolkit's (GDK pixbufs, GLib, cairo, HarfBuzz, FreeType; with its
    // animations off the growth is gone). It levels off only over many more
    // commands than these, and two halves of the soak differ by noise, so
    // that is bench/memory's to show (1,000 commands). Here the bound is
    // the rate: under 24 kB a command over the second half, which a leaked
    // dialog, model copy or port per command breaks. A leak smaller than the
    // toolkit's noise is caught exactly under the sanitizer: no block the
    // program allocated may be left unreachable. The resident size only
    // catches something gross (under AddressSanitizer it grows with the
    // quarantine of freed memory).
    const long half = kCommands - kMidway;
    EXPECT_LT(heapEnd - heapMidway, 24 * half) << "kB over the last " << half << " commands";
    EXPECT_FALSE(gui::LeakedBlocks()) << "blocks left unreachable: see LeakSanitizer's report above";
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(residentGrowth, 64 * 1024L);
#endif
}

} // namespace
