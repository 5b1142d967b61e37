// Device commands through the window against the simulated clock: results,
// command traffic, failures, cancelling, closing, and resource use.

#include "GuiTest.h"

#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "SystemTab.h"
#include "TimeSeam.h"
#include "VerifyResults.h"
#include "WindowManagerRequest.h"

using gui::MainWindowTest;
using Frame = wx7386UtilityFrame;

namespace
{
SimulatedClock::Settings SampleSettings()
{
    SimulatedClock::Settings s;
    s.cableDelay = 1234;
    s.surveyMode = 1;
    s.eventMode = 1;
    s.frontPanelBacklight = 2;
    s.port[0].baudRate = 4;
    s.port[1].parity = 2;
    s.dstMode = 1;
    s.localOffset = -300;
    s.outOfLock = 15;
    return s;
}

std::vector<std::string> Commands(const MyDevice& device, int kind)
{
    std::vector<std::string> commands;
    for (int i = 0; i < MyDevice::GetCommandCount(kind); ++i)
        commands.push_back(std::string(device.GetCommand(i, kind).utf8_str()));
    return commands;
}

// The log without the establish run in front.
std::vector<std::string> AfterEstablish(const std::vector<std::string>& log)
{
    const size_t establish = static_cast<size_t>(MyDevice::GetCommandCount(eOPERATION_ESTABLISH));
    if (log.size() < establish)
        return {};
    return std::vector<std::string>(log.begin() + establish, log.end());
}

wxThreadEvent WorkerEvent(const wxString& message, int percentage, long status)
{
    wxThreadEvent event(wxEVT_THREAD, Frame::ID_THREAD_UPDATE);
    event.SetString(message);
    event.SetInt(percentage);
    event.SetExtraLong(status);
    return event;
}

bool ConfigurationCommandsEnabled(Frame* frame)
{
    wxMenuBar* bar = frame->GetMenuBar();
    wxToolBar* tools = frame->GetToolBar();
    const bool menus = bar->IsEnabled(Frame::ID_MENU_SAVE) && bar->IsEnabled(Frame::ID_MENU_WRITE)
                       && bar->IsEnabled(Frame::ID_MENU_VERIFY);
    const bool anyMenu = bar->IsEnabled(Frame::ID_MENU_SAVE) || bar->IsEnabled(Frame::ID_MENU_WRITE)
                         || bar->IsEnabled(Frame::ID_MENU_VERIFY);
    const bool toolsOn = tools->GetToolEnabled(Frame::ID_TOOL_SAVE) && tools->GetToolEnabled(Frame::ID_TOOL_WRITE)
                         && tools->GetToolEnabled(Frame::ID_TOOL_VERIFY);
    EXPECT_EQ(menus, anyMenu) << "Save, Write and Verify differ";
    EXPECT_EQ(menus, toolsOn) << "menu items and tools differ";
    return menus;
}

class CommandTest : public MainWindowTest
{
protected:
    void StartWith(const SimulatedClock::Settings& settings)
    {
        clock.SetSettings(settings);
        CreateFrame();
    }

    void ReadOk()
    {
        ASSERT_TRUE(Run(Frame::ID_MENU_READ));
        ASSERT_TRUE(ConfigurationCommandsEnabled(frame)) << "the read did not complete";
    }

    // The last message box's text, or "".
    wxString LastMessage() const
    {
        for (auto it = gui::Dialogs().shown.rbegin(); it != gui::Dialogs().shown.rend(); ++it)
            if (it->className == "wxMessageDialog")
                return it->message;
        return wxString();
    }
};
}

TEST_F(CommandTest, ReadFillsTheModelAndEnablesSaveWriteVerify)
{
    StartWith(SampleSettings());
    ASSERT_FALSE(ConfigurationCommandsEnabled(frame));
    ReadOk();

    const MyDevice& device = frame->m_Device;
    EXPECT_EQ(device.GetModel(), "7386");
    EXPECT_EQ(device.GetProcessor(), "Atmel");
    EXPECT_EQ(device.GetFirmwareVersion(), "14 Aug 2013");
    EXPECT_EQ(device.m_nConnectedPort, 0);
    EXPECT_EQ(device.GetCableDelay(), 1234);
    EXPECT_EQ(device.GetSurveyMode(), 1);
    EXPECT_EQ(device.GetEventMode(), 1);
    EXPECT_EQ(device.GetFrontPanelBacklight(), 2);
    EXPECT_EQ(device.GetComBaudRate(0), 4);
    EXPECT_EQ(device.GetComParity(1), 2);
    EXPECT_EQ(device.GetUnlockDelay(), 15);

    // Exactly the read table after the establish run.
    EXPECT_EQ(AfterEstablish(clock.Log()), Commands(device, eOPERATION_READ));
    EXPECT_TRUE(gui::Dialogs().shown.empty());
}

TEST_F(CommandTest, TheToolReadsLikeTheMenu)
{
    StartWith(SampleSettings());
    ASSERT_TRUE(Tool(Frame::ID_TOOL_READ));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(ConfigurationCommandsEnabled(frame));
    EXPECT_EQ(frame->m_Device.GetCableDelay(), 1234);
}

TEST_F(CommandTest, ScreenshotOfTheMainWindowAfterARead)
{
    StartWith(SampleSettings());
    ReadOk();
    // The picture is the README's: its status bar shows a port as on a
    // user's PC, not the link in the test's folder.
    const wxString port = frame->GetStatusBar()->GetStatusText(1);
    frame->SetStatusText(wxT("/dev/ttyUSB0"), 1);
    const wxString path = gui::SaveScreenshot(frame, "main-window-after-read");
    frame->SetStatusText(port, 1);
    ASSERT_FALSE(path.empty());
    wxImage image(path, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    // The window's content: its size less the window manager's frame.
    const wxSize frameSize = frame->GetSize();
    EXPECT_LE(image.GetWidth(), frameSize.x);
    EXPECT_LE(image.GetHeight(), frameSize.y);
    EXPECT_GE(image.GetWidth(), frame->GetClientSize().x);
    EXPECT_GT(image.GetHeight(), frame->GetClientSize().y);
    EXPECT_FALSE(gui::SaveScreenshot(frame->m_pSystemTab, "system-page-after-read").empty());
}

TEST_F(CommandTest, VerifyReportsExactlyTheSettingChangedOnTheClock)
{
    StartWith(SampleSettings());
    ReadOk();

    SimulatedClock::Settings changed = clock.GetSettings();
    changed.cableDelay = 4321;
    clock.SetSettings(changed);

    std::vector<std::vector<wxString>> rows;
    wxString total;
    gui::Dialogs().Push([&](wxDialog* dialog) {
        VerifyResults* results = dynamic_cast<VerifyResults*>(dialog);
        EXPECT_NE(results, nullptr) << "not the verify results dialog";
        if (!results)
            return wxID_CANCEL;
        for (int r = 0; r < results->m_pGrid->GetNumberRows(); ++r)
            rows.push_back({results->m_pGrid->GetCellValue(r, 0), results->m_pGrid->GetCellValue(r, 1),
                            results->m_pGrid->GetCellValue(r, 2)});
        total = results->m_pTotalText->GetLabel();
        return wxID_OK;
    });
    ASSERT_TRUE(Run(Frame::ID_MENU_VERIFY));

    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0][0].Find("Cable Delay"), wxNOT_FOUND) << rows[0][0];
    EXPECT_EQ(rows[0][1], "1234");
    EXPECT_EQ(rows[0][2], "4321");
    EXPECT_EQ(total, "Total Differences: 1");
    // The tabs keep what they show; the commands stay enabled.
    EXPECT_TRUE(ConfigurationCommandsEnabled(frame));
}

TEST_F(CommandTest, VerifyWithoutDifferencesSaysSo)
{
    StartWith(SampleSettings());
    ReadOk();
    clock.ClearLog();
    gui::Dialogs().Push(wxID_OK);
    ASSERT_TRUE(Run(Frame::ID_MENU_VERIFY));
    ASSERT_EQ(gui::Dialogs().shown.size(), 1u);
    EXPECT_EQ(gui::Dialogs().shown[0].message, "No Differences.\nDevice Settings match current program settings.");
    EXPECT_EQ(gui::Dialogs().shown[0].title, "Message");
    EXPECT_EQ(AfterEstablish(clock.Log()).size(), Commands(frame->m_Device, eOPERATION_VERIFY).size());
}

TEST_F(CommandTest, WriteSendsTheWriteTableAndTheClockTakesTheProgramsValues)
{
    const SimulatedClock::Settings original = SampleSettings();
    StartWith(original);
    ReadOk();

    // Someone changes the clock; writing puts the program's values back.
    SimulatedClock::Settings changed = original;
    changed.cableDelay = 99;
    changed.port[0].baudRate = 1;
    clock.SetSettings(changed);
    clock.ClearLog();

    ASSERT_TRUE(Run(Frame::ID_MENU_WRITE));
    EXPECT_TRUE(gui::Dialogs().shown.empty()) << LastMessage();
    EXPECT_EQ(AfterEstablish(clock.Log()), Commands(frame->m_Device, eOPERATION_WRITE));
    EXPECT_EQ(clock.GetSettings().cableDelay, 1234);
    EXPECT_EQ(clock.GetSettings().port[0].baudRate, 4);
    EXPECT_TRUE(ConfigurationCommandsEnabled(frame));
}

TEST_F(CommandTest, ClearEventsAsksFirstAndSendsItsTwoCommandsOnlyAfterYes)
{
    StartWith(SampleSettings());

    gui::Dialogs().Push(wxID_NO);
    ASSERT_TRUE(Menu(Frame::ID_MENU_CLEAR_EVENTS));
    EXPECT_EQ(Progress(), nullptr);
    EXPECT_EQ(frame->GetThread(), nullptr);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(clock.Log().empty());
    ASSERT_EQ(gui::Dialogs().shown.size(), 1u);
    EXPECT_EQ(gui::Dialogs().shown[0].message, "Are you sure you want to clear the event buffer?");
    EXPECT_EQ(gui::Dialogs().shown[0].title, "");

    gui::Dialogs().Push(wxID_YES);
    ASSERT_TRUE(Run(Frame::ID_MENU_CLEAR_EVENTS));
    EXPECT_EQ(AfterEstablish(clock.Log()), Commands(frame->m_Device, eOPERATION_CLEAR_EVENTS));
    EXPECT_EQ(clock.EventsCleared(), 1);
    EXPECT_EQ(gui::Dialogs().shown.size(), 2u);
}

TEST_F(CommandTest, EachCommandsProgressDialogHasItsTitleMessageAndCancel)
{
    StartWith(SampleSettings());
    ReadOk();
    struct ProgressCase
    {
        long id;
        const char* title;
        int answers;    // message boxes answered OK (the verify report)
    } cases[] = {
        {Frame::ID_MENU_READ, "Reading Device Configuration", 0},
        {Frame::ID_TOOL_WRITE, "Writing Device Configuration", 0},
        {Frame::ID_MENU_VERIFY, "Verifying Device Configuration", 1},
        {Frame::ID_TOOL_CLEAR_EVENTS, "Clearing Event Buffer", 0},
    };
    for (const ProgressCase& c : cases)
    {
        gui::Dialogs().Reset();
        if (c.id == Frame::ID_TOOL_CLEAR_EVENTS)
            gui::Dialogs().Push(wxID_YES);
        for (int i = 0; i < c.answers; ++i)
            gui::Dialogs().Push(wxID_OK);
        ASSERT_TRUE(Menu(c.id) || Tool(c.id)) << c.title;
        wxProgressDialog* dialog = Progress();
        ASSERT_NE(dialog, nullptr) << c.title;
        EXPECT_EQ(dialog->GetTitle(), c.title);
        EXPECT_EQ(dialog->GetMessage(), wxString(c.title) + "...");
        EXPECT_NE(dialog->FindWindow(wxID_CANCEL), nullptr) << c.title;
        ASSERT_TRUE(WaitIdle()) << c.title;
        EXPECT_TRUE(ConfigurationCommandsEnabled(frame)) << c.title;
    }
}

TEST_F(CommandTest, UploadWithoutALoadedImageStartsNothing)
{
    StartWith(SampleSettings());
    // The firmware file choice is cancelled: no image is loaded.
    gui::Dialogs().Push([](wxDialog* dialog) {
        EXPECT_NE(dynamic_cast<wxFileDialog*>(dialog), nullptr);
        return wxID_CANCEL;
    });
    ASSERT_TRUE(Menu(Frame::ID_MENU_UPLOAD_FIRMWARE));
    EXPECT_EQ(Progress(), nullptr);
    EXPECT_EQ(frame->GetThread(), nullptr);
    EXPECT_EQ(frame->m_eOperation, eOPERATION_NONE);
    gui::Pump();
    EXPECT_TRUE(clock.Log().empty());
}

// A read that fails: the message, then model and tabs reset and disabled.
struct FailureCase
{
    const char* name;
    SimulatedClock::FaultKind kind;
    bool useFault;
    const char* model;          // identity model
    const char* message;
};

class ReadFailureTest : public CommandTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(ReadFailureTest, ShowsTheMessageAndLeavesEverythingReset)
{
    const FailureCase& c = GetParam();
    StartWith(SampleSettings());
    ReadOk();       // first a good read, so there is something to reset

    SimulatedClock::Identity identity = clock.GetIdentity();
    identity.model = c.model;
    clock.SetIdentity(identity);
    if (c.useFault)
    {
        SimulatedClock::Fault fault;
        fault.kind = c.kind;
        fault.mnemonic = "DA";      // a read command in the middle of the table
        fault.count = -1;
        clock.AddFault(fault);
    }
    gui::Dialogs().Push(wxID_OK);
    ASSERT_TRUE(Run(Frame::ID_MENU_READ));

    ASSERT_EQ(gui::Dialogs().shown.size(), 1u);
    EXPECT_EQ(gui::Dialogs().shown[0].message, c.message);
    EXPECT_EQ(gui::Dialogs().shown[0].title, "Message");
    EXPECT_FALSE(ConfigurationCommandsEnabled(frame));
    EXPECT_EQ(frame->m_Device.GetCableDelay(), -1);
    EXPECT_EQ(frame->m_Device.GetModel(), "");
    EXPECT_EQ(frame->m_Device.m_nConnectedPort, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReadFailureTest,
    ::testing::Values(
        FailureCase{"NoAnswer", SimulatedClock::FaultKind::NoAnswer, true, "7386",
                    "There was a problem communicating with the device."},
        FailureCase{"WrongModel", SimulatedClock::FaultKind::NoAnswer, false, "7385",
                    "The connected device is not a model 7386"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(CommandTest, ReadOnAPortThatCannotOpenShowsTheMessage)
{
    StartWith(SampleSettings());
    clock.Stop();       // the link now points nowhere
    gui::Dialogs().Push(wxID_OK);
    ASSERT_TRUE(Run(Frame::ID_MENU_READ));
    ASSERT_EQ(gui::Dialogs().shown.size(), 1u);
    // The system's reason on a line of its own.
    EXPECT_EQ(gui::Dialogs().shown[0].message.ToStdString(),
              ("Failed to open serial port\n" + portPath + ": No such file or directory.").ToStdString());
    EXPECT_FALSE(ConfigurationCommandsEnabled(frame));
}

// Cancelling a read part-way.
class CancelTest : public CommandTest
{
protected:
    void StartSlowRead()
    {
        StartWith(SampleSettings());
        clock.SetAnswerDelayMs(30);
        ASSERT_TRUE(Menu(Frame::ID_MENU_READ));
        ASSERT_NE(Progress(), nullptr);
        // Wait until the read itself (not the establish run) is under way.
        const size_t establish = static_cast<size_t>(MyDevice::GetCommandCount(eOPERATION_ESTABLISH));
        ASSERT_TRUE(gui::PumpUntil([&] { return clock.CommandCount() > establish + 3; }));
    }
};

TEST_F(CancelTest, AnsweredNoTheReadGoesOnToItsEnd)
{
    StartSlowRead();
    gui::Dialogs().Push(wxID_NO);
    PressCancel();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(gui::Dialogs().shown.size(), 1u);
    EXPECT_EQ(gui::Dialogs().shown[0].message, "Are you sure you want to cancel the read process?");
    EXPECT_TRUE(ConfigurationCommandsEnabled(frame));
    EXPECT_EQ(frame->m_Device.GetCableDelay(), 1234);
    EXPECT_EQ(AfterEstablish(clock.Log()).size(), Commands(frame->m_Device, eOPERATION_READ).size());
}

TEST_F(CancelTest, AnsweredYesTheReadStopsAndEverythingIsReset)
{
    StartSlowRead();
    gui::Dialogs().Push(wxID_YES);
    PressCancel();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(gui::Dialogs().shown.size(), 1u);
    EXPECT_FALSE(ConfigurationCommandsEnabled(frame));
    EXPECT_EQ(frame->m_Device.GetModel(), "");
    EXPECT_LT(AfterEstablish(clock.Log()).size(), Commands(frame->m_Device, eOPERATION_READ).size());
    // The window takes the next command.
    ASSERT_TRUE(Run(Frame::ID_MENU_READ));
    EXPECT_TRUE(ConfigurationCommandsEnabled(frame));
}

// The event that finds the Cancel press is the completion itself.
class CancelAtCompletionTest : public CommandTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(CancelAtCompletionTest, TheAnswerDecidesAndNothingHangs)
{
    const int answer = GetParam();
    StartWith(SampleSettings());
    ASSERT_TRUE(Menu(Frame::ID_MENU_READ));
    // Let the worker finish without handling its events, then keep only the completion.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (frame->GetThread()->IsAlive() && std::chrono::steady_clock::now() < deadline)
        wxMilliSleep(5);
    ASSERT_FALSE(frame->GetThread()->IsAlive());
    ASSERT_NE(Progress(), nullptr) << "the completion was handled too early";
    frame->DeletePendingEvents();
    PressCancel();
    frame->GetEventHandler()->QueueEvent(WorkerEvent("Reading... 100%", 100, eWORKERSTATUS_PROGRESS).Clone());

    gui::Dialogs().Push(answer);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(gui::Dialogs().shown.size(), 1u);
    EXPECT_EQ(ConfigurationCommandsEnabled(frame), answer == wxID_NO);
    if (answer == wxID_NO)
    {
        EXPECT_EQ(frame->m_Device.GetCableDelay(), 1234);
    }
    else
    {
        EXPECT_EQ(frame->m_Device.GetModel(), "");
    }
    // No progress dialog is left behind, shown or hidden.
    gui::Pump();
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(window, frame) << "a window is left: " << window->GetClassInfo()->GetClassName();
}

INSTANTIATE_TEST_SUITE_P(Answers, CancelAtCompletionTest, ::testing::Values(wxID_NO, wxID_YES),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == wxID_NO ? "No" : "Yes");
                         });

TEST_F(CancelTest, EventsArrivingWhileTheQuestionIsOpenWaitForTheAnswer)
{
    StartSlowRead();
    int questions = 0;
    gui::Dialogs().Push([&](wxDialog*) {
        ++questions;
        // As a modal loop would: the worker is paused, but what it queued
        // before and a further completion arrive while the box is open.
        frame->GetEventHandler()->QueueEvent(WorkerEvent("Reading... 50%", 50, eWORKERSTATUS_PROGRESS).Clone());
        gui::Pump();
        EXPECT_NE(Progress(), nullptr) << "an event was handled while the question was open";
        return wxID_NO;
    });
    PressCancel();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(ConfigurationCommandsEnabled(frame));
}

TEST_F(CommandTest, AnErrorAfterTheDialogIsGoneStillShowsItsMessage)
{
    StartWith(SampleSettings());
    ReadOk();
    struct Injected
    {
        int percentage;
        long status;
        bool message;
    } cases[] = {
        {100, eWORKERSTATUS_PROGRESS, false},           // a late completion changes nothing
        {100, eWORKERSTATUS_COMMAND_FAILED, true},      // 100 with a negative status is an error
        {-1, eWORKERSTATUS_NO_VALID_RESPONSE, true},
        {30, eWORKERSTATUS_PROGRESS, false},
        {0, eWORKERSTATUS_STEP, false},
    };
    for (const Injected& c : cases)
    {
        gui::Dialogs().Reset();
        if (c.message)
            gui::Dialogs().Push(wxID_OK);
        frame->GetEventHandler()->QueueEvent(WorkerEvent("late", c.percentage, c.status).Clone());
        gui::Pump();
        EXPECT_TRUE(Idle()) << c.percentage << "/" << c.status;
        EXPECT_EQ(gui::Dialogs().shown.size(), c.message ? 1u : 0u) << c.percentage << "/" << c.status;
        EXPECT_TRUE(ConfigurationCommandsEnabled(frame)) << "only a failed read or an upload resets";
    }
}

TEST_F(CommandTest, CloseWhileAWorkerRunsWaitsForItsEnd)
{
    StartWith(SampleSettings());
    clock.SetAnswerDelayMs(20);
    ASSERT_TRUE(Menu(Frame::ID_MENU_WRITE) || Menu(Frame::ID_MENU_READ));
    ASSERT_NE(Progress(), nullptr);
    wxThread* worker = frame->GetThread();
    ASSERT_TRUE(worker && worker->IsAlive());

    Frame* closing = frame;
    frame = nullptr;
    closing->Close();
    // A second close while it waits or is being destroyed does nothing.
    closing->Close();
    ASSERT_TRUE(gui::PumpUntil([closing] { return !wxTopLevelWindows.Find(closing); }));
    // The whole read went out: the worker was allowed to finish.
    EXPECT_EQ(AfterEstablish(clock.Log()).size(),
              static_cast<size_t>(MyDevice::GetCommandCount(eOPERATION_READ)));
}

// The close box, or a window manager's close, while a Write runs: the
// toolkit drops a close to a window that the progress dialog disables, so
// the window asks what the progress dialog's own close asks, and closes
// once the write has ended.
class CloseWhileWritingTest : public CommandTest, public ::testing::WithParamInterface<int>
{
protected:
    // The write's pauses between commands, short but real, so that the
    // request arrives while it runs.
    static void ShortPause(unsigned long) { wxMilliSleep(50); }
};

TEST_P(CloseWhileWritingTest, AsksAsTheProgressDialogsCloseDoesAndClosesWhenTheWriteHasEnded)
{
    const int answer = GetParam();
    StartWith(SampleSettings());
    ReadOk();
    clock.ClearLog();
    TimeSeam::SetSleepFunction(&ShortPause);
    ASSERT_TRUE(Menu(Frame::ID_MENU_WRITE));
    ASSERT_NE(Progress(), nullptr);
    const size_t establish = static_cast<size_t>(MyDevice::GetCommandCount(eOPERATION_ESTABLISH));
    ASSERT_TRUE(gui::PumpUntil([&] { return clock.CommandCount() > establish + 3; }));
    ASSERT_FALSE(frame->IsEnabled()) << "the progress dialog holds the window";

    gui::Dialogs().Push(answer);
    ASSERT_TRUE(gui::WindowManagerRunning()) << "run under scripts/with-wm.sh";
    ASSERT_TRUE(gui::RequestCloseThroughWindowManager(frame));
    Frame* closing = frame;
    frame = nullptr;
    ASSERT_TRUE(gui::PumpUntil([closing] { return !wxTopLevelWindows.Find(closing); }, std::chrono::seconds(20)))
        << "the window is still open";

    ASSERT_EQ(gui::Dialogs().shown.size(), 1u);
    EXPECT_EQ(gui::Dialogs().shown[0].message, "Are you sure you want to cancel the write process?");
    const size_t table = static_cast<size_t>(MyDevice::GetCommandCount(eOPERATION_WRITE));
    if (answer == wxID_NO)
    {
        EXPECT_EQ(AfterEstablish(clock.Log()).size(), table) << "the write went on to its end";
    }
    else
    {
        EXPECT_LT(AfterEstablish(clock.Log()).size(), table) << "the write was cancelled";
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseWhileWritingTest, ::testing::Values(wxID_NO, wxID_YES),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == wxID_NO ? "No" : "Yes");
                         });

TEST_F(CommandTest, AHundredCommandsLeaveThreadsWindowsAndMemoryFlat)
{
    StartWith(SampleSettings());
    const long commands[] = {Frame::ID_MENU_READ, Frame::ID_MENU_VERIFY, Frame::ID_MENU_WRITE};
    auto runOne = [&](int i) {
        const long id = commands[i % 3];
        if (id == Frame::ID_MENU_VERIFY)
            gui::Dialogs().Push(wxID_OK);
        ASSERT_TRUE(Run(id)) << "command " << i;
        // The clock's and the script's records are not the program's memory.
        clock.ClearLog();
        gui::Dialogs().shown.clear();
    };
    // The toolkit's caches fill during the first commands.
    const int warmUp = 30;
    const int measured = 100;
    for (int i = 0; i < warmUp; ++i)
        runOne(i);
    gui::Pump();
    const int threads = gui::ProcessThreadCount();
    const long memory = gui::HeapInUseKb();
    for (int i = warmUp; i < warmUp + measured; ++i)
        runOne(i);
    gui::Pump();

    // Helper threads of the toolkit may end meanwhile; ours must not pile up.
    EXPECT_LE(gui::ProcessThreadCount(), threads);
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u);
    // With the toolkit's default settings every read's disabling and
    // enabling of the controls leaves GTK 3 pictures of their symbolic icons
    // in the colours of the fade, about 20 kB a command in this quick loop
    // (the soak and bench/memory follow that cache over many commands; with
    // the fades off the heap stays within a few kB here). The bound leaves
    // some 8 kB a command above that: a dialog or a page kept per command
    // (their GTK widgets alone are more) breaks it.
    const long growth = gui::HeapInUseKb() - memory;
    std::printf("heap in use grew by %ld kB over %d commands\n", growth, measured);
    EXPECT_LT(growth, 32L * measured) << "kB over " << measured << " commands";
    EXPECT_TRUE(ConfigurationCommandsEnabled(frame));
}

// The differences dialog on its own: one row per line, fields split at
// every tab and kept whole otherwise, the total, a locked grid.
TEST(VerifyResultsDialog, EveryLineIsOneRowOfItsThreeTabSeparatedFields)
{
    struct Line
    {
        const char* text;
        const char* cells[3];
    } lines[] = {
        {"COM 1 Baud Rate\t9600\t19200", {"COM 1 Baud Rate", "9600", "19200"}},
        {"Cable Delay\t\t4321", {"Cable Delay", "", "4321"}},
        {"Survey Mode\tOn\t", {"Survey Mode", "On", ""}},
        {"Pulse A Width\t0:00:00:01.50\t 1:02:03:04.05 ", {"Pulse A Width", "0:00:00:01.50", " 1:02:03:04.05 "}},
        {"DST Start\t02:00 First Sunday of March\tnone",
         {"DST Start", "02:00 First Sunday of March", "none"}},
        {"Only a name", {"Only a name", "", ""}},
        {"a\tb\tc\tfourth", {"a", "b", "c"}},
        {"R&D\t<1>\t&", {"R&D", "<1>", "&"}},
    };
    wxArrayString list;
    for (const Line& line : lines)
        list.Add(wxString::FromUTF8(line.text));

    VerifyResults* dialog = new VerifyResults(nullptr, wxID_ANY);
    EXPECT_EQ(dialog->GetTitle(), "Verify Configuration Results");
    EXPECT_EQ(dialog->m_pTotalText->GetLabelText(), "Replace Me");
    dialog->SetGridText(wxArrayString());
    EXPECT_EQ(dialog->m_pGrid->GetNumberRows(), 0);
    EXPECT_EQ(dialog->m_pTotalText->GetLabelText(), "Replace Me");

    dialog->SetGridText(list);
    wxGrid* grid = dialog->m_pGrid;
    ASSERT_EQ(grid->GetNumberCols(), 3);
    EXPECT_EQ(grid->GetColLabelValue(0), "Setting");
    EXPECT_EQ(grid->GetColLabelValue(1), "Program Value");
    EXPECT_EQ(grid->GetColLabelValue(2), "Device Value");
    ASSERT_EQ(grid->GetNumberRows(), static_cast<int>(WXSIZEOF(lines)));
    for (int r = 0; r < grid->GetNumberRows(); ++r)
    {
        EXPECT_EQ(grid->GetRowLabelValue(r), wxString::Format("%d", r + 1));
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid->GetCellValue(r, c), wxString::FromUTF8(lines[r].cells[c])) << lines[r].text << " column " << c;
    }
    EXPECT_EQ(dialog->m_pTotalText->GetLabelText(), wxString::Format("Total Differences: %d", grid->GetNumberRows()));

    // Each column holds its widest text; nothing can be edited or dragged.
    for (int c = 0; c < 3; ++c)
    {
        int widest = 0;
        for (int r = 0; r < grid->GetNumberRows(); ++r)
            widest = std::max(widest, grid->GetTextExtent(grid->GetCellValue(r, c)).GetWidth());
        EXPECT_GE(grid->GetColSize(c), widest) << "column " << c;
    }
    EXPECT_FALSE(grid->IsEditable());
    EXPECT_FALSE(grid->CanDragCell());
    EXPECT_FALSE(grid->CanDragColMove());
    EXPECT_FALSE(grid->CanDragColSize(0));
    EXPECT_FALSE(grid->CanDragGridSize());
    EXPECT_FALSE(grid->CanDragRowSize(0));
    EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));
    dialog->Destroy();
    gui::Pump();
}
