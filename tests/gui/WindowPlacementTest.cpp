// The main window on a desktop with a window manager: where a start puts
// it, what size it gets, and what its minimum size shows. Each start is a
// process of its own, as the user's starts are: the toolkit learns the
// window manager's frame anew in every process.

#include "GuiTest.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "SerialPort.h"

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
