// The main window on a desktop with a window manager: where a start puts
// it, what size it gets, and what its minimum size shows. Each start is a
// process of its own, as the user's starts are: the toolkit learns the
// window manager's frame anew in every process.

#include "GuiTest.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/notebook.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cstdio>
#include <gtk/gtk.h>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "ProgrammablePulseTab.h"
#include "SerialPort.h"
#include "TimeSeam.h"
#include "UnprivilegedUser.h"
#include "WindowTestSupport.h"

using Frame = wx7386UtilityFrame;

namespace
{
// What one start showed, and the minimum size it applied; after a session
// that maximised and restored the window, what it came back to and where a
// shrink to the smallest size stopped.
struct Placement
{
    int x = -1, y = -1, width = -1, height = -1, minWidth = -1, minHeight = -1;
    int restoredWidth = -1, restoredHeight = -1, restoredMinWidth = -1, restoredMinHeight = -1;
    int shrunkWidth = -1, shrunkHeight = -1;
    int unshownMinWidth = -1, unshownMinHeight = -1, minimisedMinWidth = -1, minimisedMinHeight = -1;
    std::vector<std::string> messages;      // the message boxes the session showed
};

const char* const kChildHome = "PLACEMENT_HOME";
const char* const kChildPort = "PLACEMENT_PORT";
const char* const kChildMove = "PLACEMENT_MOVE";
const char* const kChildSession = "PLACEMENT_SESSION";
const char* const kChildMinimised = "PLACEMENT_MINIMISED";
const char* const kChildUnprivileged = "PLACEMENT_UNPRIVILEGED";

// Pumps until the window manager has (un)maximised the window and its size
// has stayed put for a moment.
bool WaitForMaximized(wxTopLevelWindow* window, bool maximized)
{
    wxSize last;
    auto since = std::chrono::steady_clock::now();
    return gui::PumpUntil([&] {
        const auto now = std::chrono::steady_clock::now();
        if (window->IsMaximized() != maximized || window->GetSize() != last)
        {
            last = window->GetSize();
            since = now;
            return false;
        }
        return now - since >= std::chrono::milliseconds(300);
    }, std::chrono::seconds(5));
}

// What a session does between its start and its end, as a user would.
void RunSession(Frame* frame, const std::string& session)
{
    if (session == "verify")
    {
        // Its dialogs really show: the progress dialogs and the message.
        // The prescribed pauses take no time, as in the other window tests.
        TimeSeam::SetSleepFunction([](unsigned long) {});
        EXPECT_TRUE(gui::RunMenuCommand(frame, Frame::ID_MENU_READ));
        gui::Dialogs().Push(gui::AnswerOnScreen(wxID_OK));
        EXPECT_TRUE(gui::RunMenuCommand(frame, Frame::ID_MENU_VERIFY));
        ASSERT_EQ(gui::Dialogs().shown.size(), 1u);
        EXPECT_EQ(gui::Dialogs().shown[0].message.ToStdString(),
                  "No Differences.\nDevice Settings match current program settings.");
    }
    else if (session == "read")
    {
        // A Read that may fail: the message it shows, on one line.
        gui::Dialogs().Push(gui::AnswerOnScreen(wxID_OK));
        EXPECT_TRUE(gui::RunMenuCommand(frame, Frame::ID_MENU_READ));
        for (const gui::ShownDialog& shown : gui::Dialogs().shown)
        {
            wxString text = shown.message;
            text.Replace("\n", "\\n");
            std::printf("message %s\n", text.utf8_str().data());
        }
    }
    else if (session == "maximise")
    {
        frame->Maximize(true);
        EXPECT_TRUE(WaitForMaximized(frame, true));
    }
    else if (session == "maximise-restore")
    {
        frame->Maximize(true);
        EXPECT_TRUE(WaitForMaximized(frame, true));
        frame->Maximize(false);
        EXPECT_TRUE(WaitForMaximized(frame, false));
        EXPECT_TRUE(gui::WaitForPlacement(frame));
        std::printf("restored %d %d %d %d\n", frame->GetSize().x, frame->GetSize().y, frame->GetMinSize().x,
                    frame->GetMinSize().y);
        // Then as small as the window manager lets the user make it.
        gtk_window_resize(GTK_WINDOW(frame->GetHandle()), 1, 1);
        EXPECT_TRUE(gui::WaitForPlacement(frame));
        std::printf("shrunk %d %d\n", frame->GetSize().x, frame->GetSize().y);
    }
    else
        ADD_FAILURE() << "unknown session " << session;
}

// One start of the program in this process: the settings store and the port
// come from the parent test; the window is placed, optionally moved and
// resized as the user would, used for a session, and closed (which stores
// its geometry).
TEST(WindowPlacementChild, DISABLED_OneStart)
{
    const char* home = std::getenv(kChildHome);
    const char* port = std::getenv(kChildPort);
    if (!home || !port)
        GTEST_SKIP() << "started by WindowPlacementTest only";
    setenv("HOME", home, 1);
    SerialPort::SetScanCandidates({std::string(port)});
    std::string why;
    if (std::getenv(kChildUnprivileged) && !UnprivilegedUser::BecomeForGood(why))
        FAIL() << why;
    Frame* frame = new Frame(nullptr, wxID_ANY);
    if (std::getenv(kChildMinimised))
    {
        // Started minimised (as a launcher or the window manager may ask):
        // the window manager maps it as an icon; then the user restores it.
        std::printf("unshown %d %d\n", frame->GetMinSize().x, frame->GetMinSize().y);
        frame->Iconize(true);
        frame->Show();
        wxTheApp->SetTopWindow(frame);
        EXPECT_TRUE(gui::PumpUntil([frame] { return frame->IsIconized(); }, std::chrono::seconds(5)));
        gui::PumpUntil([] { return false; }, std::chrono::milliseconds(500));
        std::printf("minimised %d %d\n", frame->GetMinSize().x, frame->GetMinSize().y);
        frame->Iconize(false);
    }
    else
    {
        frame->Show();
        wxTheApp->SetTopWindow(frame);
    }
    EXPECT_TRUE(gui::WaitForPlacement(frame));
    if (const char* move = std::getenv(kChildMove))
    {
        int x = 0, y = 0, width = 0, height = 0;
        if (std::sscanf(move, "%d,%d,%d,%d", &x, &y, &width, &height) == 4)
        {
            frame->SetSize(x, y, width, height);
            EXPECT_TRUE(gui::WaitForPlacement(frame));
        }
    }
    std::printf("placement %d %d %d %d %d %d\n", frame->GetPosition().x, frame->GetPosition().y,
                frame->GetSize().x, frame->GetSize().y, frame->GetMinSize().x, frame->GetMinSize().y);
    std::fflush(stdout);
    if (const char* session = std::getenv(kChildSession))
        RunSession(frame, session);
    std::fflush(stdout);
    frame->Close();
    EXPECT_TRUE(gui::PumpUntil([frame] { return !wxTopLevelWindows.Find(frame); }));
    SerialPort::ResetScanCandidates();
}

class WindowPlacementTest : public gui::MainWindowTest
{
protected:
    void SetUp() override
    {
        gui::MainWindowTest::SetUp();
        ASSERT_TRUE(gui::WindowManagerRunning())
            << "no window manager on the display: run under scripts/with-wm.sh (see scripts/test.sh)";
        ASSERT_TRUE(clock.Start());
        portPath = home + wxT("/ttyUSB0");
        ASSERT_TRUE(clock.CreateLink(std::string(portPath.utf8_str())));
    }

    // Starts the program in a process of its own; move is "x,y,w,h": the
    // user puts the window at x, y and gives it that size; session is what
    // the user then does (see RunSession).
    // unprivileged: the program runs as a user without the serial group.
    Placement StartProgram(const std::string& move = std::string(), const std::string& session = std::string(),
                           bool minimised = false, bool unprivileged = false)
    {
        std::vector<std::pair<std::string, std::string>> env = {
            {kChildHome, home.utf8_str().data()}, {kChildPort, portPath.utf8_str().data()}};
        if (minimised)
            env.emplace_back(kChildMinimised, "1");
        if (unprivileged)
            env.emplace_back(kChildUnprivileged, "1");
        if (!move.empty())
            env.emplace_back(kChildMove, move);
        if (!session.empty())
            env.emplace_back(kChildSession, session);
        std::string output;
        const int status = gui::RunTestInOwnProcess("WindowPlacementChild.DISABLED_OneStart", env, output);
        Placement p;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
        {
            std::sscanf(line.c_str(), "placement %d %d %d %d %d %d", &p.x, &p.y, &p.width, &p.height,
                        &p.minWidth, &p.minHeight);
            std::sscanf(line.c_str(), "restored %d %d %d %d", &p.restoredWidth, &p.restoredHeight,
                        &p.restoredMinWidth, &p.restoredMinHeight);
            std::sscanf(line.c_str(), "shrunk %d %d", &p.shrunkWidth, &p.shrunkHeight);
            std::sscanf(line.c_str(), "unshown %d %d", &p.unshownMinWidth, &p.unshownMinHeight);
            std::sscanf(line.c_str(), "minimised %d %d", &p.minimisedMinWidth, &p.minimisedMinHeight);
            if (line.rfind("message ", 0) == 0)
                p.messages.push_back(line.substr(8));
        }
        EXPECT_EQ(status, 0) << output;
        EXPECT_GE(p.width, 0) << output;
        return p;
    }

    std::string Stored(const char* key)
    {
        wxFileConfig store(wxT("7386Utility"), wxT("Quorvex"), wxEmptyString, wxEmptyString,
                           wxCONFIG_USE_LOCAL_FILE);
        return store.Read(key, wxString()).ToStdString();
    }
};

TEST_F(WindowPlacementTest, ASecondStartPutsTheWindowWhereTheFirstLeftIt)
{
    const wxSize display = wxGetDisplaySize();
    const Placement first = StartProgram();
    // A first start centres the window.
    EXPECT_NEAR(first.x, (display.x - first.width) / 2, 2);
    EXPECT_NEAR(first.y, (display.y - first.height) / 2, 2);
    EXPECT_EQ(first.width, first.minWidth);
    EXPECT_EQ(first.height, first.minHeight);

    struct Row
    {
        const char* name;
        int x, y, dw, dh;       // where the user leaves the window, how much above the minimum
        const char* session;    // what each of the sessions after that does
        int sessions;
    } rows[] = {
        {"at the minimum size", 100, 80, 0, 0, "", 0},
        {"larger than the minimum", 140, 60, 90, 70, "", 0},
        {"at the minimum size again", 30, 200, 0, 0, "", 0},
        {"sessions that each end a Verify with No Differences", 120, 90, 40, 30, "verify", 3},
        {"a session quit while maximised", 60, 70, 50, 20, "maximise", 1},
        {"a session that maximises and restores at the minimum size", 200, 100, 0, 0, "maximise-restore", 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string move = std::to_string(row.x) + "," + std::to_string(row.y) + ","
                                 + std::to_string(first.minWidth + row.dw) + ","
                                 + std::to_string(first.minHeight + row.dh);
        // The session in which the user moves and resizes the window...
        const Placement left = StartProgram(move);
        EXPECT_EQ(left.x, row.x);
        EXPECT_EQ(left.y, row.y);
        EXPECT_EQ(left.width, first.minWidth + row.dw);
        EXPECT_EQ(left.height, first.minHeight + row.dh);
        // ...then the sessions of the row, and a plain start: each start
        // must show the window as the one before left it.
        for (int i = 0; i <= row.sessions; ++i)
        {
            SCOPED_TRACE(i < row.sessions ? "start of session " + std::to_string(i + 1) : "the start after them");
            EXPECT_EQ(Stored("WindowXPosition"), std::to_string(row.x));
            EXPECT_EQ(Stored("WindowYPosition"), std::to_string(row.y));
            EXPECT_EQ(Stored("WindowWidth"), std::to_string(left.width));
            EXPECT_EQ(Stored("WindowHeight"), std::to_string(left.height));
            const Placement next = StartProgram(std::string(), i < row.sessions ? row.session : "");
            EXPECT_EQ(next.x, row.x);
            EXPECT_EQ(next.y, row.y);
            EXPECT_EQ(next.width, left.width);
            EXPECT_EQ(next.height, left.height);
            EXPECT_EQ(next.minWidth, first.minWidth);
            EXPECT_EQ(next.minHeight, first.minHeight);
            if (i < row.sessions && std::string(row.session) == "maximise-restore")
            {
                // Restored, it has its size and minimum again, and a shrink
                // stops at that minimum.
                EXPECT_EQ(next.restoredWidth, left.width);
                EXPECT_EQ(next.restoredHeight, left.height);
                EXPECT_EQ(next.restoredMinWidth, first.minWidth);
                EXPECT_EQ(next.restoredMinHeight, first.minHeight);
                EXPECT_EQ(next.shrunkWidth, first.minWidth);
                EXPECT_EQ(next.shrunkHeight, first.minHeight);
            }
        }
    }
}
}

// The commonest first start: the only port's device is there, but the user
// may not open it (root's own, or its group's while the user is not yet in
// the group). A command names the port, why and what helps, as the serial
// port dialog does, and the quit keeps the window where the user left it,
// for these starts and for the one after the user got in.
struct UnusablePortCase
{
    const char* name;
    const char* group;      // null: the device stays root's, mode 600
};

void PrintTo(const UnusablePortCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnusablePortPlacementTest : public WindowPlacementTest,
                                  public ::testing::WithParamInterface<UnusablePortCase>
{
};

TEST_P(UnusablePortPlacementTest, ACommandNamesThePortAndTheQuitKeepsTheStoredGeometry)
{
    const UnusablePortCase& c = GetParam();
    if (c.group && geteuid() != 0)
        GTEST_SKIP() << "giving a device another group needs root";
    const std::string slave = clock.SlavePath();
    std::string why;
    ASSERT_TRUE(UnprivilegedUser::ForbidDevice(slave, c.group, why)) << why;
    StoreSettings({{"WindowXPosition", "200"}, {"WindowYPosition", "150"}, {"WindowWidth", "900"},
                   {"WindowHeight", "600"}});
    if (geteuid() == 0)
    {
        // The user's own home and store.
        const std::string store = std::string(home.utf8_str()) + "/.7386Utility";
        ASSERT_EQ(0, chown(home.utf8_str(), 65534, 65534));
        ASSERT_EQ(0, chown(store.c_str(), 65534, 65534));
    }
    const std::string expected = "Failed to open serial port\\n" + std::string(portPath.utf8_str())
                                 + UnprivilegedUser::PermissionDenied(slave, c.group);

    auto expectStored = [this] {
        EXPECT_EQ(Stored("WindowXPosition"), "200");
        EXPECT_EQ(Stored("WindowYPosition"), "150");
        EXPECT_EQ(Stored("WindowWidth"), "900");
        EXPECT_EQ(Stored("WindowHeight"), "600");
    };
    for (int start = 1; start <= 3; ++start)
    {
        SCOPED_TRACE("start without a usable port " + std::to_string(start));
        const Placement p = StartProgram(std::string(), "read", false, true);
        EXPECT_EQ(p.messages, std::vector<std::string>{expected});
        EXPECT_EQ(p.x, 200);
        EXPECT_EQ(p.y, 150);
        EXPECT_EQ(p.width, 900);
        EXPECT_EQ(p.height, 600);
        expectStored();
    }

    // The user got in: the port opens, and the window is where it was.
    ASSERT_EQ(0, chmod(slave.c_str(), 0600));
    const Placement in = StartProgram();
    EXPECT_EQ(in.x, 200);
    EXPECT_EQ(in.y, 150);
    EXPECT_EQ(in.width, 900);
    EXPECT_EQ(in.height, 600);
    expectStored();
}

INSTANTIATE_TEST_SUITE_P(Modes, UnusablePortPlacementTest,
                         ::testing::Values(UnusablePortCase{"OwnerOnly", nullptr},
                                           UnusablePortCase{"Dialout", "dialout"}),
                         [](const ::testing::TestParamInfo<UnusablePortCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WindowPlacementTest, AStartWhileMinimisedKeepsTheMinimumOfTheWindowWhenShown)
{
    const Placement first = StartProgram();
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE("minimised start " + std::to_string(start + 1));
        const Placement minimised = StartProgram(std::string(), std::string(), true);
        // An icon has no inside: while minimised the minimum stays the last
        // one (what the pages need plus the bars, the frame being unknown
        // before the first show), and once restored it is what every start
        // shows.
        EXPECT_GT(minimised.unshownMinWidth, 0);
        EXPECT_EQ(minimised.minimisedMinWidth, minimised.unshownMinWidth);
        EXPECT_EQ(minimised.minimisedMinHeight, minimised.unshownMinHeight);
        EXPECT_EQ(minimised.minWidth, first.minWidth);
        EXPECT_EQ(minimised.minHeight, first.minHeight);
        EXPECT_EQ(minimised.width, first.width);
        EXPECT_EQ(minimised.height, first.height);
        EXPECT_EQ(Stored("WindowWidth"), std::to_string(first.width));
        EXPECT_EQ(Stored("WindowHeight"), std::to_string(first.height));
    }
}

namespace
{
// Every shown control of the page that is squeezed below the size it asks
// for, or reaches past the page or its parent: "name (case): why".
void FindCutControls(wxWindow* page, wxWindow* parent, const std::string& where,
                     std::vector<std::string>& cuts)
{
    const wxRect pageArea(wxPoint(0, 0), page->GetClientSize());
    const wxRect parentArea(page->ScreenToClient(parent->ClientToScreen(wxPoint(0, 0))), parent->GetClientSize());
    for (wxWindow* child : parent->GetChildren())
    {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        const wxRect rect(page->ScreenToClient(child->GetScreenPosition()), child->GetSize());
        const wxSize wanted = child->GetEffectiveMinSize();
        std::ostringstream why;
        if (rect.width < wanted.x || rect.height < wanted.y)
            why << "is " << rect.width << "x" << rect.height << " but needs " << wanted.x << "x" << wanted.y;
        else if (!pageArea.Contains(rect))
            why << "at " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height
                << " reaches past the page's " << pageArea.width << "x" << pageArea.height;
        else if (!parentArea.Contains(rect))
            why << "reaches past " << parent->GetName().utf8_str().data();
        if (!why.str().empty())
        {
            const wxString label = child->GetLabel();
            cuts.push_back(std::string(child->GetName().utf8_str().data())
                           + (label.empty() ? "" : " \"" + std::string(label.utf8_str().data()) + "\"") + " ("
                           + where + ") " + why.str());
        }
        FindCutControls(page, child, where, cuts);
    }
}
}

TEST_F(WindowPlacementTest, AtTheMinimumSizeEveryControlOfEveryPageIsWhole)
{
    // A start with a stored geometry, as every start after the first.
    StoreSettings({{"WindowWidth", "900"}, {"WindowHeight", "600"}, {"WindowXPosition", "50"},
                   {"WindowYPosition", "40"}});
    ASSERT_NE(CreateFrame(), nullptr);
    ASSERT_TRUE(gui::WaitForPlacement(frame));
    // Then the user makes it as small as the window manager lets them.
    gtk_window_resize(GTK_WINDOW(frame->GetHandle()), 1, 1);
    ASSERT_TRUE(gui::WaitForPlacement(frame));
    EXPECT_EQ(frame->GetSize(), frame->GetMinSize());

    wxNotebook* notebook = frame->m_pNotebook;
    // The window's part: every page gets at least the size it asks for.
    // The page's part: inside that size no control of it is squeezed.
    std::vector<std::string> smallPages, cuts;
    auto check = [&](wxWindow* page, const std::string& where) {
        // GTK lays the page out again on a later frame after a pick shows
        // or hides fields, and a loaded display draws later still: a cut
        // counts when it stays.
        std::vector<std::string> small, cut;
        gui::PumpUntil([&] {
            small.clear();
            cut.clear();
            const wxSize size = page->GetSize();
            const wxSize wanted = page->GetEffectiveMinSize();
            if (size.x < wanted.x || size.y < wanted.y)
                small.push_back(where + ": " + std::to_string(size.x) + "x" + std::to_string(size.y) + " of "
                                + std::to_string(wanted.x) + "x" + std::to_string(wanted.y));
            FindCutControls(page, page, where, cut);
            return small.empty() && cut.empty();
        }, std::chrono::seconds(2));
        smallPages.insert(smallPages.end(), small.begin(), small.end());
        cuts.insert(cuts.end(), cut.begin(), cut.end());
    };
    for (size_t i = 0; i < notebook->GetPageCount(); ++i)
    {
        wxWindow* page = notebook->GetPage(i);
        notebook->SetSelection(i);
        const std::string name(notebook->GetPageText(i).utf8_str().data());
        auto* pulse = dynamic_cast<ProgrammablePulseTab*>(page);
        if (!pulse)
        {
            check(page, name);
            continue;
        }
        // Every mode, and in each mode that shows the type every pulse
        // type: the page shows other fields and labels for each.
        for (unsigned mode = 0; mode < pulse->m_pModeChoice->GetCount(); ++mode)
        {
            gui::Select(pulse->m_pModeChoice, static_cast<int>(mode));
            const std::string modeName(pulse->m_pModeChoice->GetString(mode).utf8_str().data());
            if (!pulse->m_pTypeChoice->IsShown())
            {
                check(page, name + ", " + modeName);
                continue;
            }
            for (unsigned type = 0; type < pulse->m_pTypeChoice->GetCount(); ++type)
            {
                gui::Select(pulse->m_pTypeChoice, static_cast<int>(type));
                check(page, name + ", " + modeName + ", "
                                + std::string(pulse->m_pTypeChoice->GetString(type).utf8_str().data()));
            }
        }
    }
    auto list = [](const std::vector<std::string>& lines) {
        std::ostringstream all;
        for (const std::string& line : lines)
            all << "\n  " << line;
        return all.str();
    };
    EXPECT_TRUE(smallPages.empty()) << "pages smaller than they need at the window's minimum size "
                                    << frame->GetSize().x << "x" << frame->GetSize().y << ":" << list(smallPages);
    EXPECT_TRUE(cuts.empty()) << "controls cut at the window's minimum size:" << list(cuts);
}
