// The main window on a desktop with a window manager: where a start puts
// it, what size it gets, and what its minimum size shows. Each start is a
// process of its own, as the user's starts are: the toolkit learns the
// window manager's frame anew in every process.

#include "GuiTest.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/notebook.h>
#include <wx/utils.h>

#include <cstdio>
#include <dlfcn.h>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ProgrammablePulseTab.h"
#include "SerialPort.h"
#include "WindowTestSupport.h"

using Frame = wx7386UtilityFrame;

namespace
{
// What one start showed, and the minimum size it applied.
struct Placement
{
    int x = -1, y = -1, width = -1, height = -1, minWidth = -1, minHeight = -1;
};

const char* const kChildHome = "PLACEMENT_HOME";
const char* const kChildPort = "PLACEMENT_PORT";
const char* const kChildMove = "PLACEMENT_MOVE";

// One start of the program in this process: the settings store and the port
// come from the parent test; the window is placed, optionally moved and
// resized as the user would, and closed (which stores its geometry).
TEST(WindowPlacementChild, DISABLED_OneStart)
{
    const char* home = std::getenv(kChildHome);
    const char* port = std::getenv(kChildPort);
    if (!home || !port)
        GTEST_SKIP() << "started by WindowPlacementTest only";
    setenv("HOME", home, 1);
    SerialPort::SetScanCandidates({std::string(port)});
    Frame* frame = new Frame(nullptr, wxID_ANY);
    frame->Show();
    wxTheApp->SetTopWindow(frame);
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
    // user puts the window at x, y and gives it that size.
    Placement StartProgram(const std::string& move = std::string())
    {
        std::ostringstream command;
        command << kChildHome << "='" << home.utf8_str().data() << "' " << kChildPort << "='"
                << portPath.utf8_str().data() << "' ";
        if (!move.empty())
            command << kChildMove << "='" << move << "' ";
        command << "/proc/" << getpid() << "/exe --gtest_also_run_disabled_tests"
                << " --gtest_filter=WindowPlacementChild.DISABLED_OneStart 2>&1";
        Placement p;
        FILE* child = popen(command.str().c_str(), "r");
        if (!child)
        {
            ADD_FAILURE() << "could not start " << command.str();
            return p;
        }
        std::string output;
        char line[512];
        while (std::fgets(line, sizeof line, child))
        {
            output += line;
            std::sscanf(line, "placement %d %d %d %d %d %d", &p.x, &p.y, &p.width, &p.height, &p.minWidth,
                        &p.minHeight);
        }
        const int status = pclose(child);
        EXPECT_EQ(status, 0) << output;
        EXPECT_GE(p.width, 0) << output;
        return p;
    }

    wxString Stored(const char* key)
    {
        wxFileConfig store(wxT("7386Utility"), wxT("Quorvex"), wxEmptyString, wxEmptyString,
                           wxCONFIG_USE_LOCAL_FILE);
        return store.Read(key, wxString());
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
        int x, y, dw, dh;   // where the user leaves the window, how much above the minimum
    } rows[] = {
        {"at the minimum size", 100, 80, 0, 0},
        {"larger than the minimum", 140, 60, 90, 70},
        {"at the minimum size again", 30, 200, 0, 0},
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
        EXPECT_EQ(Stored("WindowXPosition"), wxString::Format("%d", row.x));
        EXPECT_EQ(Stored("WindowYPosition"), wxString::Format("%d", row.y));
        // ...and the next start, which must show it as it was left.
        const Placement next = StartProgram();
        EXPECT_EQ(next.x, row.x);
        EXPECT_EQ(next.y, row.y);
        EXPECT_EQ(next.width, left.width);
        EXPECT_EQ(next.height, left.height);
        EXPECT_EQ(next.minWidth, first.minWidth);
        EXPECT_EQ(next.minHeight, first.minHeight);
    }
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
    using ResizeFn = void (*)(void*, int, int);
    auto resize = reinterpret_cast<ResizeFn>(dlsym(RTLD_DEFAULT, "gtk_window_resize"));
    ASSERT_NE(resize, nullptr);
    resize(frame->GetHandle(), 1, 1);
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
