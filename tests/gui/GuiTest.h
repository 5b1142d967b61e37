// Window test harness: the toolkit runs for real (under xvfb-run), the main
// window is built as the program builds it, commands arrive as the same menu
// events its menus and tools raise, and modal dialogs are answered by a
// script instead of a person.
#ifndef GUITEST_H
#define GUITEST_H

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/string.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SimulatedClock.h"
#include "wx7386UtilityMain.h"

namespace gui
{

// One modal dialog that came up during a test.
struct ShownDialog
{
    wxString className;     // e.g. "wxMessageDialog", "VerifyResults"
    wxString title;
    wxString message;       // a message box's text; empty for other dialogs
    int answer;             // what ShowModal returned
};

// Answers modal dialogs in order instead of showing them. An answer is a
// button id (wxID_OK, wxID_YES, wxID_NO, wxID_CANCEL) or a function that may
// look at the dialog (and fill a file dialog's path) and returns the id.
// A dialog with no answer left fails the test and gets wxID_CANCEL, so a
// test never hangs on a dialog.
class DialogScript : public wxModalDialogHook
{
public:
    using Answer = std::function<int(wxDialog*)>;

    void Push(int id);
    void Push(Answer answer);
    // Unused answers (a dialog that did not come up) are a test failure.
    void ExpectAllUsed();
    void Reset();

    std::vector<ShownDialog> shown;

protected:
    int Enter(wxDialog* dialog) wxOVERRIDE;
    void Exit(wxDialog* dialog) wxOVERRIDE;

private:
    std::deque<Answer> m_answers;
};

// The one script of the test process (registered by the test main).
DialogScript& Dialogs();

// An answer that lets the dialog come up on the screen as the user sees it
// (under the window manager, which frames and places it) and presses the
// button with this id once it is there: for a session whose dialogs must
// really show.
DialogScript::Answer AnswerOnScreen(int id);

// Handles everything the toolkit has waiting: native events, queued events
// (the worker's among them), idle processing and delayed deletions.
void Pump();
// Pumps until done() holds or the time is up; returns done().
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Asks the window manager to activate the window, as a click into it does.
void AskToActivate(wxTopLevelWindow* window);

// True when a window manager runs on the display (the tests that place,
// size and frame windows need one: scripts/with-wm.sh starts openbox).
bool WindowManagerRunning();
// The main window has no operation running: no progress dialog, no live
// worker.
bool FrameIdle(const wx7386UtilityFrame* frame);
// Sends the command like a menu click; false (and nothing sent) when that
// item is disabled.
bool SendMenuCommand(wx7386UtilityFrame* frame, long id);
// A command from the menu, run to its end; false when it was disabled or
// did not end within the bound.
bool RunMenuCommand(wx7386UtilityFrame* frame, long id,
                    std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Runs one (disabled) test of this test program in a process of its own,
// with the given environment variables ("NAME", "value"); what it printed
// goes to output. Returns its exit status as pclose gives it, -1 when it
// could not be started.
int RunTestInOwnProcess(const std::string& test, const std::vector<std::pair<std::string, std::string>>& env,
                        std::string& output);

// Pumps until the window manager has mapped and framed the window and its
// position and size have stayed put for a moment; false after the bound.
bool WaitForPlacement(wxWindow* window, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Saves what the window shows as SCREENSHOT_DIR/<name>.png and returns the
// path (empty on failure). A notebook page is selected first.
wxString SaveScreenshot(wxWindow* window, const wxString& name);

// Count of the process's threads, its resident memory in kB, and the heap
// memory in use in kB (live allocations; also right under AddressSanitizer,
// whose quarantine makes the resident size grow).
int ProcessThreadCount();
long ProcessResidentKb();
long HeapInUseKb();
// Under the sanitizer: whether blocks the program allocated are left
// unreachable now (LeakSanitizer reports them); elsewhere always false.
bool LeakedBlocks();

// Fixture: HOME in a fresh temporary folder (the settings store lives
// there), a simulated clock on a pseudo-terminal that the port scan lists
// as its only port, the prescribed pauses taking no real time, and the main
// window. Set withClock = false before CreateFrame for a PC without ports.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the clock (unless withClock is false), then builds and shows
    // the main window; set up the store and the clock's state first.
    wx7386UtilityFrame* CreateFrame();
    // Writes keys into the settings store file before the window reads it.
    void StoreSettings(const std::vector<std::pair<wxString, wxString>>& keys);

    // Sends the command like a menu click or a tool click; false (and
    // nothing sent) when that item is disabled.
    bool Menu(long id);
    bool Tool(long id);
    // True when no operation runs: no progress dialog, no live worker.
    bool Idle() const;
    // Pumps until the window is idle again.
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // A command from the menu, run to its end.
    bool Run(long menuId);
    // Closes the window as the close box does and pumps until it is gone.
    void CloseFrame();

    // The progress dialog of the running operation, or null.
    wxProgressDialog* Progress() const;
    // Presses its Cancel button.
    void PressCancel();

    bool withClock = true;
    bool fastPauses = true;
    SimulatedClock clock;
    wxString home;
    wxString portPath;
    wx7386UtilityFrame* frame = nullptr;

private:
    wxString m_oldHome;
    bool m_hadHome = false;
};

} // namespace gui

#endif // GUITEST_H
