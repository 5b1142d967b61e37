// File > Open and File > Save of configuration files, and the settings the
// window keeps between runs.

#include "FileCommandsSupport.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/regex.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>

#include "../device/SettingsTestModels.h"
#include "IRIGTab.h"
#include "ProgrammablePulseTab.h"
#include "SerialPort.h"
#include "SystemTab.h"
#include "TimeField.h"
#include "TimeTab.h"
#include "wx7386UtilityApp.h"

using Frame = wx7386UtilityFrame;

namespace
{
// Save, Write and Verify in the menu, and their three tools, must all agree; each disagreement is
// a test failure, and the Save item's state is returned.
bool ConfigurationCommandsEnabled(Frame* frame)
{
    wxMenuBar* bar = frame->GetMenuBar();
    wxToolBar* tools = frame->GetToolBar();
    const long menus[] = {Frame::ID_MENU_SAVE, Frame::ID_MENU_WRITE, Frame::ID_MENU_VERIFY};
    const long toolIds[] = {Frame::ID_TOOL_SAVE, Frame::ID_TOOL_WRITE, Frame::ID_TOOL_VERIFY};
    const bool first = bar->IsEnabled(menus[0]);
    for (long id : menus)
        EXPECT_EQ(bar->IsEnabled(id), first) << "Save, Write and Verify differ";
    for (long id : toolIds)
        EXPECT_EQ(tools->GetToolEnabled(id), first) << "menu items and tools differ";
    return first;
}

// The file's lines after its header (the timestamp differs between saves).
std::string SettingLines(const wxString& path)
{
    const std::string text = files::ReadFile(path);
    // The result is everything from the newline that ends the timestamp line. A file without that
    // line gives an empty string, so such files would compare equal, which is why a later check
    // also requires a non-empty result.
    const size_t timestamp = text.find("# Timestamp: ");
    if (timestamp == std::string::npos)
        return std::string();
    return text.substr(text.find('\n', timestamp));
}

wxFileConfig* OpenStore()
{
    // Reads the local configuration file under these application and vendor names, which is where
    // the tests find what the window wrote on close. The caller owns the returned object.
    return new wxFileConfig(wxT("7386Utility"), wxT("Quorvex"), wxEmptyString, wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE);
}
}

class FileCommandsTest : public gui::MainWindowTest
{
protected:
    // Every fixture and saved file lives in the test's home folder.
    wxString Path(const wxString& name) const { return home + wxT("/") + name; }

    // A file of all 31 setting lines; out-of-lock "Unlock Off", which
    // keeps the unlock delay disabled when the rules apply.
    wxString WriteCompleteFile(const wxString& name)
    {
        MyDevice model;
        SettingsTest::FillModel(model);
        // The model is filled with every setting, then given out-of-lock mode 0, the "Unlock Off"
        // that the tests expect to disable the unlock delay.
        model.m_nOutOfLockMode = 0;
        const wxString path = Path(name);
        // A fixed version and timestamp make the header the same on every run.
        EXPECT_TRUE(model.SaveConfigurationFile(path, wxT("1.4"), wxT("2026-01-02 03:04:05 UTC")));
        return path;
    }

    wxString WriteText(const wxString& name, const std::string& text)
    {
        const wxString path = Path(name);
        EXPECT_TRUE(files::WriteFile(path, text));
        return path;
    }

    void Open(const wxString& path, files::FileDialogSeen* seen = nullptr)
    {
        // The answer must be queued before the menu command, because the dialog script answers
        // dialogs as they come up. Pump then runs the events the command queued.
        gui::Dialogs().Push(files::ChooseFile(path, seen));
        ASSERT_TRUE(Menu(Frame::ID_MENU_OPEN));
        gui::Pump();
    }

    void Save(const wxString& path, files::FileDialogSeen* seen = nullptr)
    {
        gui::Dialogs().Push(files::ChooseFile(path, seen));
        ASSERT_TRUE(Menu(Frame::ID_MENU_SAVE));
        gui::Pump();
    }

    wxSpinCtrl* SystemSpin(long id) const
    {
        // Looks the control up by id within the system tab; a missing control gives null and a
        // test failure.
        wxSpinCtrl* spin = dynamic_cast<wxSpinCtrl*>(frame->m_pSystemTab->FindWindow(id));
        EXPECT_NE(spin, nullptr);
        return spin;
    }
    wxSpinCtrl* CableDelay() const { return SystemSpin(SystemTab::ID_SPINCTRL_GPSCONFIGURATION_CABLEDELAY); }
    wxSpinCtrl* UnlockDelay() const { return SystemSpin(SystemTab::ID_SPINCTRL_OUTOFLOCK_UNLOCK); }

    // Counts the shown, enabled value controls across all pages of the notebook.
    int EnabledControls()
    {
        int count = 0;
        for (size_t page = 0; page < frame->m_pNotebook->GetPageCount(); ++page)
            count += files::CountControls(frame->m_pNotebook->GetPage(page), true);
        return count;
    }
};

TEST_F(FileCommandsTest, DialogsOfferTheStoredFolderAndNameAndCancelChangesNothing)
{
    StoreSettings({{"FileSavePath", home}, {"FileSaveName", "last.7386"}});
    CreateFrame();
    const std::vector<std::string> before = files::SnapshotPages(frame->m_pNotebook);

    files::FileDialogSeen open;
    // A cancelled dialog ignores the path, so an empty one is enough.
    gui::Dialogs().Push(files::ChooseFile(wxEmptyString, &open, wxID_CANCEL));
    ASSERT_TRUE(Menu(Frame::ID_MENU_OPEN));
    ASSERT_TRUE(open.seen);
    EXPECT_EQ(open.title, "Open 7386 Configuration File");
    EXPECT_EQ(open.directory, home);
    EXPECT_EQ(open.filename, "last.7386");
    EXPECT_EQ(open.wildcard, "7386 Configuration Files (*.7386)|*.7386|All Files (*.*)|*.*");
    EXPECT_EQ(open.style & (wxFD_OPEN | wxFD_FILE_MUST_EXIST), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // (GTK names every file dialog "filedialog", whatever name it is given.)
    EXPECT_EQ(open.parent, frame);

    // Save needs something to save.
    ASSERT_TRUE(gui::Dialogs().shown.size() == 1);
    Open(WriteCompleteFile("full.7386"));
    const std::vector<std::string> loaded = files::SnapshotPages(frame->m_pNotebook);

    files::FileDialogSeen save;
    // The offered name comes from the clock when the dialog opens. Taking the time before and
    // after allows the second to change between them.
    const wxDateTime before1 = wxDateTime::Now();
    gui::Dialogs().Push(files::ChooseFile(wxEmptyString, &save, wxID_CANCEL));
    ASSERT_TRUE(Menu(Frame::ID_MENU_SAVE));
    const wxDateTime after1 = wxDateTime::Now();
    ASSERT_TRUE(save.seen);
    EXPECT_EQ(save.title, "Save 7386 Configuration File");
    EXPECT_EQ(save.directory, home);
    EXPECT_EQ(save.wildcard, open.wildcard);
    EXPECT_EQ(save.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_PREVIEW),
              wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_PREVIEW);
    // Local time as year month day, a dash, hours minutes seconds.
    EXPECT_TRUE(save.filename == before1.Format("%Y%m%d-%H%M%S.7386")
                || save.filename == after1.Format("%Y%m%d-%H%M%S.7386"))
        << save.filename;

    // Both cancelled: the members, the tabs and the folder keep what they had.
    EXPECT_EQ(frame->m_strFileSavePath, home);
    EXPECT_EQ(frame->m_strFileSaveName, "full.7386");
    EXPECT_EQ(files::SnapshotPages(frame->m_pNotebook), loaded);
    // The loaded file must really have changed the tabs, or keeping them after the cancel would
    // prove nothing.
    EXPECT_NE(loaded, before);
    wxArrayString written;
    // The only .7386 file in the folder should be full.7386, written by WriteCompleteFile.
    wxDir::GetAllFiles(home, &written, wxT("*.7386"));
    EXPECT_EQ(written.size(), 1u) << "a cancelled save wrote a file";
}

TEST_F(FileCommandsTest, CompleteFileShowsEveryValueAndKeepsTheDependentRules)
{
    CreateFrame();
    const wxString path = WriteCompleteFile("full.7386");
    Open(path);

    // The only dialog shown is the file dialog, so loading raised no message.
    EXPECT_TRUE(gui::Dialogs().shown.size() == 1) << "no message expected";
    EXPECT_TRUE(ConfigurationCommandsEnabled(frame));
    EXPECT_EQ(frame->m_strFileSavePath, home);
    EXPECT_EQ(frame->m_strFileSaveName, "full.7386");

    MyDevice expected;
    // A separate model loads the same file, and all 31 setting lines must be taken.
    ASSERT_EQ(expected.LoadConfigurationFile(path), 31);
    SettingsTest::ExpectSameSettings(frame->m_Device, expected);
    EXPECT_EQ(CableDelay()->GetValue(), 999999);
    EXPECT_FALSE(UnlockDelay()->IsThisEnabled()) << "Unlock Off disables the delay";
}

TEST_F(FileCommandsTest, PartialFileShowsItsValueAndKeepsTheDependentRules)
{
    CreateFrame();
    // The file holds a comment, a blank line, two known keys and an unknown key XX. Only DA and LK
    // are taken, and the unknown key raises no message.
    Open(WriteText("partial.7386", "# a hand-made file\r\n\r\nDA:1234\r\nLK:-1\r\nXX:what\r\n"));

    EXPECT_TRUE(gui::Dialogs().shown.size() == 1) << "no message expected";
    EXPECT_TRUE(ConfigurationCommandsEnabled(frame));
    EXPECT_EQ(frame->m_Device.GetCableDelay(), 1234);
    EXPECT_EQ(frame->m_Device.GetOutOfLockMode(), 0);
    EXPECT_EQ(frame->m_Device.GetEventMode(), -1) << "a setting the file does not hold stays reset";
    EXPECT_EQ(CableDelay()->GetValue(), 1234);

    // What the rules enable for the values shown: "Unlock Off" disables the
    // unlock delay; no daylight-saving mode is not "Auto", which disables
    // the two rules (three choices and two time fields each); a broadcast
    // type without value keeps its rate and time reference.
    wxNotebook* notebook = frame->m_pNotebook;
    EXPECT_FALSE(UnlockDelay()->IsThisEnabled());
    // The one disabled control on the first page is the unlock delay.
    EXPECT_EQ(files::CountControls(notebook->GetPage(0), false), 1);
    EXPECT_EQ(files::CountControls(notebook->GetPage(1), false), 0);
    // There are two rules, each with three choices and two time fields of two value controls each:
    // 2 × (3 + 2 × 2) = 14.
    EXPECT_EQ(files::CountControls(notebook->GetPage(2), false), 2 * (3 + 2 * 2));
    EXPECT_TRUE(frame->m_pTimeTab->FindWindow(TimeTab::ID_CHOICE1)->IsThisEnabled());
    // IRIG: channel A only; pulse tabs: what their rules enable for a file
    // without their lines (no mode, no type): the pulse group's choices.
    EXPECT_TRUE(frame->m_pIRIGTab->m_pChannelAModeChoice->IsThisEnabled());
    EXPECT_TRUE(frame->m_pIRIGTab->m_pChannelATimeReferenceChoice->IsThisEnabled());
    EXPECT_FALSE(frame->m_pIRIGTab->m_pChannelBModeChoice->IsThisEnabled());
    for (ProgrammablePulseTab* tab : {frame->m_pProgrammablePulseTabA, frame->m_pProgrammablePulseTabB})
    {
        EXPECT_TRUE(tab->m_pModeChoice->IsThisEnabled());
        EXPECT_TRUE(tab->m_pTypeChoice->IsThisEnabled());
        // Each pulse tab's four enabled controls include the mode and type choices.
        EXPECT_EQ(files::CountControls(tab, true), 4) << tab->GetName();
    }
}

// Files that leave nothing loaded: the message, then model and tabs reset.
struct BadFileCase
{
    const char* name;
    const char* text;       // nullptr: the path is a folder
    // This is the exact text the message box must show.
    const char* message;
    long icon;
};

// Lets googletest print a case by its name rather than as raw bytes.
void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadFileTest : public FileCommandsTest, public ::testing::WithParamInterface<BadFileCase>
{
};

TEST_P(BadFileTest, ShowsTheMessageAndLeavesEverythingReset)
{
    const BadFileCase& c = GetParam();
    CreateFrame();
    const std::vector<std::string> fresh = files::SnapshotPages(frame->m_pNotebook);
    // A complete file is loaded first, so the reset that the bad file causes can be seen.
    Open(WriteCompleteFile("full.7386"));       // something loaded to be reset
    ASSERT_TRUE(ConfigurationCommandsEnabled(frame));

    wxString path = Path(wxT("bad.7386"));
    if (c.text)
        files::WriteFile(path, c.text);
    else
        ASSERT_TRUE(wxFileName::Mkdir(path));
    // AnswerMessage fills this with the message box's style flags.
    long style = 0;
    // The answers are queued in the order the dialogs come up: the file dialog first, then the
    // message box.
    gui::Dialogs().Push(files::ChooseFile(path));
    gui::Dialogs().Push(files::AnswerMessage(wxID_OK, &style));
    ASSERT_TRUE(Menu(Frame::ID_MENU_OPEN));

    // Three dialogs have been shown: the first Open's file dialog, the bad file's dialog and the
    // message.
    ASSERT_EQ(gui::Dialogs().shown.size(), 3u);
    const gui::ShownDialog& box = gui::Dialogs().shown[2];
    EXPECT_EQ(box.message, c.message);
    EXPECT_EQ(box.title, "");
    EXPECT_TRUE(style & c.icon);
    EXPECT_TRUE(style & wxOK);
    EXPECT_FALSE(ConfigurationCommandsEnabled(frame));
    // A value of -1 is the reset value of a setting that nothing loaded.
    EXPECT_EQ(frame->m_Device.GetCableDelay(), -1);
    EXPECT_EQ(frame->m_Device.GetEventMode(), -1);
    EXPECT_EQ(EnabledControls(), 0);
    EXPECT_EQ(files::SnapshotPages(frame->m_pNotebook), fresh) << "the tabs show what a new window shows";
    // The chosen name is kept even though nothing was loaded from it.
    EXPECT_EQ(frame->m_strFileSaveName, "bad.7386");
}

// Valid lines beyond the bound: refused before they are read.
const std::string kAboveTheBound = [] {
    // Adds 9-byte lines until the size passes the bound, so the text is above it by at most 9
    // bytes. For example, a bound of 18 gives 0, 9, 18 and stops at 27.
    std::string text;
    while (text.size() <= size_t(MyDevice::CONFIGFILE_MAX_BYTES))
        text += "DA:1234\r\n";
    return text;
}();

// kAboveTheBound is defined above in this same file, so it is built before these values take its
// c_str, and the pointer lives as long as the program. NoSettingLine counts neither an indented
// line nor a key with an empty value.
INSTANTIATE_TEST_SUITE_P(
    FileCommands, BadFileTest,
    ::testing::Values(
        BadFileCase{"OldFormat", "(7386 saved by an old program)\r\nDA:1234\r\n",
                    "Incompatibale 7386 Configuration File Format", wxICON_EXCLAMATION},
        BadFileCase{"Unreadable", nullptr, "There was an error opening the configuration file", wxICON_ERROR},
        BadFileCase{"AboveTheBound", kAboveTheBound.c_str(), "There was an error opening the configuration file",
                    wxICON_ERROR},
        BadFileCase{"NoSettingLine", "# only a note\r\n\r\n  DA:1234\r\nDA:\r\n",
                    "There was an error reading the configuration file", wxICON_ERROR}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST_F(FileCommandsTest, SaveThenOpenGivesTheSameTabValues)
{
    CreateFrame();
    Open(WriteCompleteFile("full.7386"));
    const std::vector<std::string> shown = files::SnapshotPages(frame->m_pNotebook);

    // A name without the extension gets it, and the next dialog offers it.
    Save(Path("copy"));
    const wxString copy = Path("copy.7386");
    ASSERT_TRUE(wxFileExists(copy));
    EXPECT_FALSE(wxFileExists(Path("copy")));
    EXPECT_EQ(frame->m_strFileSavePath, home);
    EXPECT_EQ(frame->m_strFileSaveName, "copy.7386");
    const std::string text = files::ReadFile(copy);
    EXPECT_NE(text.find("# Version: 1.4\r\n"), std::string::npos);
    // The timestamp is four-digit year, month and day, then hours, minutes, seconds and a zone
    // text up to the line end.
    wxRegEx stamp(wxT("# Timestamp: [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [^\r]+\r\n"));
    EXPECT_TRUE(stamp.Matches(wxString::FromUTF8(text.c_str()))) << text.substr(0, 500);

    // Opening another file changes the tabs and makes "other.7386" the name the next dialog
    // offers.
    Open(WriteText("other.7386", "DA:77\r\n"));
    ASSERT_NE(files::SnapshotPages(frame->m_pNotebook), shown);

    files::FileDialogSeen seen;
    Open(copy, &seen);
    EXPECT_EQ(seen.filename, "other.7386");
    EXPECT_EQ(files::SnapshotPages(frame->m_pNotebook), shown);
    EXPECT_TRUE(ConfigurationCommandsEnabled(frame));

    // And saved again, the same settings come out.
    Save(Path("again.7386"));
    // Only the lines after the timestamp are compared, since the timestamp differs between the two
    // saves.
    EXPECT_EQ(SettingLines(Path("again.7386")), SettingLines(copy));
    EXPECT_FALSE(SettingLines(copy).empty());
}

// Save to a name that the extension is added to, or not.
struct OverwriteCase
{
    const char* name;
    // This is relative to the home folder.
    const char* typed;          // the name given in the dialog
    bool targetExists;          // <typed>.7386, or typed itself when it has the extension
    int answer;                 // to our question; 0: no question expected
    // True when the target must end up holding the opened file's settings.
    bool written;
};

void PrintTo(const OverwriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class OverwriteTest : public FileCommandsTest, public ::testing::WithParamInterface<OverwriteCase>
{
};

TEST_P(OverwriteTest, AnAddedExtensionOnAnExistingFileAsksFirst)
{
    const OverwriteCase& c = GetParam();
    // The stored name must give way to the opened file's name, so a refused save shows that
    // nothing changed.
    StoreSettings({{"FileSaveName", "before.7386"}});
    CreateFrame();
    Open(WriteText("source.7386", "DA:4321\r\n"));
    // For "cfg" the target is cfg.7386, "cfg.7386" stays as typed, and "cfg.txt" becomes
    // cfg.txt.7386.
    const wxString target = wxString(c.typed).EndsWith(".7386") ? Path(c.typed) : Path(c.typed) + ".7386";
    if (c.targetExists)
        files::WriteFile(target, "old content\r\n");

    gui::Dialogs().Push(files::ChooseFile(Path(c.typed)));
    if (c.answer)
        gui::Dialogs().Push(c.answer);
    ASSERT_TRUE(Menu(Frame::ID_MENU_SAVE));

    // The dialogs are Open's file dialog and Save's file dialog, plus the question when one is
    // expected.
    const size_t expectedDialogs = 2 + (c.answer ? 1 : 0);
    ASSERT_EQ(gui::Dialogs().shown.size(), expectedDialogs);
    if (c.answer)
    {
        const gui::ShownDialog& question = gui::Dialogs().shown.back();
        EXPECT_EQ(question.title, "Confirm");
        // The question names the full target path.
        EXPECT_NE(question.message.Find(target), wxNOT_FOUND) << question.message;
    }
    const std::string content = files::ReadFile(target);
    if (c.written)
    {
        EXPECT_NE(content.find("DA:4321\r\n"), std::string::npos);
        EXPECT_EQ(frame->m_strFileSaveName, wxFileName(target).GetFullName());
    }
    else
    {
        EXPECT_EQ(content, "old content\r\n");
        EXPECT_EQ(frame->m_strFileSaveName, "source.7386") << "a refused save changes nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileCommands, OverwriteTest,
    ::testing::Values(OverwriteCase{"AddedOnExistingAnsweredNo", "cfg", true, wxID_NO, false},
                      OverwriteCase{"AddedOnExistingAnsweredYes", "cfg", true, wxID_YES, true},
                      OverwriteCase{"AddedOnNewFile", "cfg", false, 0, true},
                      OverwriteCase{"TypedWithTheExtension", "cfg.7386", true, 0, true},
                      OverwriteCase{"OtherExtension", "cfg.txt", true, wxID_NO, false}),
    [](const ::testing::TestParamInfo<OverwriteCase>& info) { return std::string(info.param.name); });

TEST_F(FileCommandsTest, AFileThatCannotBeWrittenGivesBothMessages)
{
    CreateFrame();
    Open(WriteText("source.7386", "DA:4321\r\n"));
    // The folder does not exist, so opening the file for writing fails.
    gui::Dialogs().Push(files::ChooseFile(Path("missing-folder/cfg.7386")));
    // The two OK answers are for the two messages that follow the failed write.
    gui::Dialogs().Push(wxID_OK);
    gui::Dialogs().Push(wxID_OK);
    ASSERT_TRUE(Menu(Frame::ID_MENU_SAVE));

    ASSERT_EQ(gui::Dialogs().shown.size(), 4u);
    EXPECT_EQ(gui::Dialogs().shown[2].message, "Error: file open failed");
    // The second message adds the path and the system's error text to its first line.
    EXPECT_EQ(gui::Dialogs().shown[3].message, "There was an error saving the configuration file\n"
                                                 + Path("missing-folder/cfg.7386") + ": No such file or directory.");
    EXPECT_EQ(gui::Dialogs().shown[3].title, "Message");
}

// One Save in this process under a file-size limit of 0, with SIGXFSZ as
// a new process has it and then as the program's start-up leaves it: the
// program itself must keep the signal from ending it. Started by the test
// below.
TEST_F(FileCommandsTest, DISABLED_SaveUnderAFileSizeLimitInThisProcess)
{
    if (!std::getenv("FILESIZE_CHILD"))
        GTEST_SKIP() << "started by AFileSizeLimitGivesTheSaveErrorAndKeepsTheOldFile only";
    // The default disposition ends the process on SIGXFSZ. The program's start-up call must then
    // keep a write past the limit from killing the process; otherwise the parent test sees no
    // clean exit.
    signal(SIGXFSZ, SIG_DFL);
    wx7386UtilityApp::IgnoreFileSizeSignal();
    CreateFrame();
    Open(WriteText("source.7386", "DA:4321\r\n"));
    const std::string oldBytes = "# kept\r\nEV:1\r\n";
    const wxString target = WriteText("old.7386", oldBytes);
    // Clearing the list makes the indices below count only Save's dialogs.
    gui::Dialogs().shown.clear();

    rlimit before = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit none = before;
    // With a soft limit of 0, any write that grows a file fails with "File too large".
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    gui::Dialogs().Push(files::ChooseFile(target));
    gui::Dialogs().Push(wxID_OK);
    const bool sent = Menu(Frame::ID_MENU_SAVE);
    // The limit is restored before any assertion can return early, so later writes of the test run
    // without it.
    setrlimit(RLIMIT_FSIZE, &before);
    ASSERT_TRUE(sent);

    ASSERT_EQ(gui::Dialogs().shown.size(), 2u);
    EXPECT_EQ(gui::Dialogs().shown[1].message,
              "There was an error saving the configuration file\n" + target + ": File too large.");
    // The old file keeps its bytes, and no temporary save file may remain in the folder.
    EXPECT_EQ(files::ReadFile(target), oldBytes);
    wxArrayString left;
    wxDir::GetAllFiles(home, &left, wxT(".7386save.*"), wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_TRUE(left.empty()) << "a temporary file stayed";
    // The parent test looks for this line, and it is printed only after the save has returned.
    std::printf("saved under the limit and still running\n");
    std::fflush(stdout);
}

TEST_F(FileCommandsTest, AFileSizeLimitGivesTheSaveErrorAndKeepsTheOldFile)
{
    std::string output;
    // Runs the disabled test in a process of its own with FILESIZE_CHILD set, so the limit and the
    // signal change never touch this process.
    const int status = gui::RunTestInOwnProcess("FileCommandsTest.DISABLED_SaveUnderAFileSizeLimitInThisProcess",
                                                {{"FILESIZE_CHILD", "1"}}, output);
    ASSERT_NE(status, -1) << "the test process could not be started";
    // A process ended by a signal is not WIFEXITED, so a crash fails here, and the marker line
    // shows the save was reached.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << output;
    EXPECT_NE(output.find("saved under the limit and still running"), std::string::npos) << output;
}

// ---- persistent settings ----

class FileCommandsSettingsTest : public FileCommandsTest
{
protected:
    // The window with two ports, the clock's and a second one, in that order.
    void CreateFrameWithTwoPorts()
    {
        // The clocks and their links are made once per test, so a second start finds the same two
        // port paths.
        if (portPath.empty())
        {
            ASSERT_TRUE(clock.Start());
            portPath = Path("ttyUSB0");
            // Links in the home folder point at the simulated clocks and serve as port paths.
            ASSERT_TRUE(clock.CreateLink(std::string(portPath.utf8_str())));
            ASSERT_TRUE(second.Start());
            secondPath = Path("ttyUSB1");
            ASSERT_TRUE(second.CreateLink(std::string(secondPath.utf8_str())));
        }
        // Only these two paths are scanned, in this order, so the port list is the same on every
        // run.
        SerialPort::SetScanCandidates({std::string(portPath.utf8_str()), std::string(secondPath.utf8_str())});
        frame = new Frame(nullptr, wxID_ANY);
        frame->Show();
        wxTheApp->SetTopWindow(frame);
        gui::Pump();
    }

    // The second simulated clock answers on the second port.
    SimulatedClock second;
    wxString secondPath;
};

TEST_F(FileCommandsSettingsTest, WrittenOnCloseAndReadAtTheNextStart)
{
    CreateFrameWithTwoPorts();
    ASSERT_EQ(frame->m_SerialPortInterface.GetNumberOfAvailableSerialPorts(), 2);
    SerialPortInterface& port = frame->m_SerialPortInterface;
    ASSERT_TRUE(port.SetSerialPort(secondPath));
    ASSERT_TRUE(port.SetBaudRateEnum(eBAUDRATE_19200));
    ASSERT_TRUE(port.SetDataBitsEnum(eDATABITS_7));
    ASSERT_TRUE(port.SetParityEnum(ePARITY_EVEN));
    ASSERT_TRUE(port.SetStopBitsEnum(eSTOPBITS_2));
    Open(WriteText("kept.7386", "DA:1\r\n"));
    // A "$" in a folder is part of its name, not an environment variable.
    frame->m_strFirmwarePath = home + "/fw$HOME";
    frame->m_strFirmwareName = "fw_atmel.zip";
    // The size is larger than the minimum, so it is kept as given.
    const wxSize size = frame->GetMinSize() + wxSize(60, 40);
    frame->SetSize(size);
    frame->Move(33, 44);
    // The window manager moves the window in steps of its own.
    ASSERT_TRUE(gui::WaitForPlacement(frame));
    const wxPoint position = frame->GetPosition();
    CloseFrame();

    {
        std::unique_ptr<wxFileConfig> store(OpenStore());
        // With expansion off, "$HOME" in the stored path is read back as it stands.
        store->SetExpandEnvVars(false);
        EXPECT_EQ(store->Read("Version", ""), "1.4");
        EXPECT_EQ(store->Read("SerialPort", ""), secondPath);
        EXPECT_EQ(store->Read("BaudRate", 0L), 19200);
        EXPECT_EQ(store->Read("DataBits", 0L), 7);
        EXPECT_EQ(store->Read("Parity", ""), "Even");
        EXPECT_EQ(store->Read("StopBits", 0L), 2);
        EXPECT_EQ(store->Read("FileSavePath", ""), home);
        EXPECT_EQ(store->Read("FileSaveName", ""), "kept.7386");
        EXPECT_EQ(store->Read("FirmwarePath", ""), home + "/fw$HOME");
        EXPECT_EQ(store->Read("FirmwareName", ""), "fw_atmel.zip");
        EXPECT_EQ(store->Read("WindowWidth", ""), wxString::Format("%d", size.x));
        EXPECT_EQ(store->Read("WindowHeight", ""), wxString::Format("%d", size.y));
        EXPECT_EQ(store->Read("WindowXPosition", ""), wxString::Format("%d", position.x));
        EXPECT_EQ(store->Read("WindowYPosition", ""), wxString::Format("%d", position.y));
    }

    // The second start reads the store written by the close above.
    CreateFrameWithTwoPorts();
    ASSERT_TRUE(gui::WaitForPlacement(frame));
    SerialPortInterface& again = frame->m_SerialPortInterface;
    EXPECT_EQ(again.GetSerialPortName(-1), secondPath);
    EXPECT_EQ(again.GetBaudRate(-1), 19200);
    EXPECT_EQ(again.GetDataBits(-1), 7);
    EXPECT_EQ(again.GetParityString(-1), "Even");
    EXPECT_EQ(again.GetStopBits(-1), 2);
    EXPECT_EQ(frame->m_strFileSavePath, home);
    EXPECT_EQ(frame->m_strFileSaveName, "kept.7386");
    EXPECT_EQ(frame->m_strFirmwarePath, home + "/fw$HOME");
    EXPECT_EQ(frame->m_strFirmwareName, "fw_atmel.zip");
    EXPECT_EQ(frame->GetSize(), size);
    EXPECT_EQ(frame->GetPosition(), position);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), secondPath);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "19200");
    // The status bar shows data bits, the parity's first letter and stop bits: 7, Even and 2 give
    // "7E2".
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(3), "7E2");
}

// One stored line setting and what the interface holds after the start.
struct StoredLineCase
{
    const char* name;
    const char* key;
    const char* value;
    int baud;
    int dataBits;
    const char* parity;
    int stopBits;
    bool secondPort;
};

void PrintTo(const StoredLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoredLineTest : public FileCommandsSettingsTest, public ::testing::WithParamInterface<StoredLineCase>
{
};

TEST_P(StoredLineTest, IsTakenOnlyWhenValid)
{
    const StoredLineCase& c = GetParam();
    wxString value = wxString::FromUTF8(c.value);
    // $SECOND stands for the second port's path, which is known only at run time.
    value.Replace("$SECOND", Path("ttyUSB1"));
    // Only one key is stored, so every other setting shows its default: 9600, 8, "None", 1 and the
    // first port.
    StoreSettings({{c.key, value}});
    CreateFrameWithTwoPorts();
    const SerialPortInterface& port = frame->m_SerialPortInterface;
    EXPECT_EQ(port.GetBaudRate(-1), c.baud);
    EXPECT_EQ(port.GetDataBits(-1), c.dataBits);
    EXPECT_EQ(port.GetParityString(-1), c.parity);
    EXPECT_EQ(port.GetStopBits(-1), c.stopBits);
    EXPECT_EQ(port.GetSerialPortName(-1), c.secondPort ? secondPath : portPath);
}

// 4294969696 is 2^32 + 2400, so a 32-bit wrap would read it as 2400, yet it must be refused. 4800
// is not among the rates taken, and "odd" fails because parity must match exactly.
INSTANTIATE_TEST_SUITE_P(
    FileCommands, StoredLineTest,
    ::testing::Values(StoredLineCase{"Baud2400", "BaudRate", "2400", 2400, 8, "None", 1, false},
                      StoredLineCase{"Baud38400", "BaudRate", "38400", 38400, 8, "None", 1, false},
                      StoredLineCase{"Baud57600Ignored", "BaudRate", "57600", 9600, 8, "None", 1, false},
                      StoredLineCase{"Baud115200Ignored", "BaudRate", "115200", 9600, 8, "None", 1, false},
                      StoredLineCase{"BaudNoRate", "BaudRate", "4800", 9600, 8, "None", 1, false},
                      StoredLineCase{"BaudNotANumber", "BaudRate", "fast", 9600, 8, "None", 1, false},
                      StoredLineCase{"BaudTrailingText", "BaudRate", "2400baud", 9600, 8, "None", 1, false},
                      StoredLineCase{"BaudWrapsInt", "BaudRate", "4294969696", 9600, 8, "None", 1, false},
                      StoredLineCase{"DataBits7", "DataBits", "7", 9600, 7, "None", 1, false},
                      StoredLineCase{"DataBits9", "DataBits", "9", 9600, 8, "None", 1, false},
                      StoredLineCase{"DataBitsText", "DataBits", "seven", 9600, 8, "None", 1, false},
                      StoredLineCase{"ParityOdd", "Parity", "Odd", 9600, 8, "Odd", 1, false},
                      StoredLineCase{"ParityCaseMatters", "Parity", "odd", 9600, 8, "None", 1, false},
                      StoredLineCase{"StopBits2", "StopBits", "2", 9600, 8, "None", 2, false},
                      StoredLineCase{"StopBits3", "StopBits", "3", 9600, 8, "None", 1, false},
                      StoredLineCase{"PortListed", "SerialPort", "$SECOND", 9600, 8, "None", 1, true},
                      StoredLineCase{"PortNotListed", "SerialPort", "/dev/ttyS99", 9600, 8, "None", 1, false}),
    [](const ::testing::TestParamInfo<StoredLineCase>& info) { return std::string(info.param.name); });

TEST_F(FileCommandsTest, WithoutAPortNothingIsReadAndTheSerialKeysStayOnClose)
{
    StoreSettings({{"SerialPort", "/dev/ttyUSB7"}, {"BaudRate", "19200"}, {"Parity", "Odd"},
                   {"FileSavePath", "/somewhere"}, {"FirmwareName", "fw.zip"}, {"WindowXPosition", "50"}});
    // Without the clock, no port is found.
    withClock = false;
    CreateFrame();
    ASSERT_TRUE(gui::WaitForPlacement(frame));
    // The line settings only, kept for a port that a Refresh may find.
    EXPECT_EQ(frame->m_SerialPortInterface.GetBaudRate(-1), 19200);
    EXPECT_EQ(frame->m_SerialPortInterface.GetSerialPortName(-1), "");
    // File and firmware paths are not read from the store when there is no port.
    EXPECT_EQ(frame->m_strFileSavePath, "");
    EXPECT_EQ(frame->m_strFirmwareName, "");
    Open(WriteText("run.7386", "DA:5\r\n"));
    const wxSize size = frame->GetSize();
    const wxPoint position = frame->GetPosition();
    CloseFrame();

    std::unique_ptr<wxFileConfig> store(OpenStore());
    EXPECT_EQ(store->Read("Version", ""), "1.4");
    EXPECT_EQ(store->Read("SerialPort", ""), "/dev/ttyUSB7");
    EXPECT_EQ(store->Read("BaudRate", ""), "19200");
    EXPECT_EQ(store->Read("Parity", ""), "Odd");
    // DataBits was never stored, and closing does not add it.
    EXPECT_FALSE(store->HasEntry("DataBits"));
    // The Open in this run set the folder, so the stored value is replaced.
    EXPECT_EQ(store->Read("FileSavePath", ""), home) << "this run's folder";
    EXPECT_EQ(store->Read("FileSaveName", ""), "run.7386");
    // An empty member leaves the stored key as it was.
    EXPECT_EQ(store->Read("FirmwareName", ""), "fw.zip") << "an empty member writes nothing";
    EXPECT_EQ(store->Read("WindowWidth", ""), wxString::Format("%d", size.x));
    EXPECT_EQ(store->Read("WindowXPosition", ""), wxString::Format("%d", position.x));
}
