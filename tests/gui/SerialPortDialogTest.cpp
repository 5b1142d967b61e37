// Settings > Serial Port: the dialog's choices, Refresh, OK and Cancel, and
// the status bar fields the main window shows afterwards.

#include "FileCommandsSupport.h"

#include <wx/button.h>
#include <wx/fileconf.h>

#include <sys/stat.h>
#include <unistd.h>

#include "SerialPort.h"
#include "SerialPortSettings.h"
#include "UnprivilegedUser.h"

using Frame = wx7386UtilityFrame;

namespace
{
// Collects a choice's entries in order, so a whole list can be compared with an expected vector.
std::vector<wxString> Items(wxChoice* choice)
{
    std::vector<wxString> items;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        items.push_back(choice->GetString(i));
    return items;
}

// Port, baud rate, data bits, parity and stop bits, in that order. Tests loop over these five to
// check their enabled state.
std::vector<wxChoice*> Choices(SerialPortSettings* dialog)
{
    return {dialog->m_pChoiceSerialPorts, dialog->m_pChoiceBaudRate, dialog->m_pChoiceDataBits,
            dialog->m_pChoiceParity, dialog->m_pChoiceStopBits};
}

// Presses a button of the dialog as a click does.
void Click(wxDialog* dialog, wxWindowID id)
{
    // FindWindow searches the dialog's children by id; a missing button fails the test before any
    // event is built.
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    // Processing through the button's own handler lets the event reach the dialog's handlers as a
    // real click's would.
    button->GetEventHandler()->ProcessEvent(event);
}

// The dialog really runs modally; actions happen inside its loop and end
// it with a button.
gui::DialogScript::Answer WhileShown(std::function<void(SerialPortSettings*)> actions)
{
    return [actions](wxDialog* dialog) -> int {
        // Any other dialog fails the check and is answered with wxID_CANCEL, so the test can go
        // on.
        SerialPortSettings* settings = dynamic_cast<SerialPortSettings*>(dialog);
        EXPECT_NE(settings, nullptr) << "expected the serial port dialog";
        if (!settings)
            return wxID_CANCEL;
        // CallAfter defers the actions until events are processed again, which happens inside the
        // dialog's modal loop.
        settings->CallAfter([settings, actions] {
            actions(settings);
            // If the actions did not end the dialog, EndModal closes it with wxID_ABORT so the
            // menu command returns and the test does not hang.
            if (settings->IsModal())
                settings->EndModal(wxID_ABORT);     // the actions forgot their button
        });
        return wxID_NONE;
    };
}

// Field 1 shows the port, field 2 the baud rate, and field 3 data bits, parity letter and stop
// bits, e.g. 7E2.
wxString StatusField(Frame* frame, int field)
{
    return frame->GetStatusBar()->GetStatusText(field);
}
}

class SerialPortDialogTest : public gui::MainWindowTest
{
protected:
    // A second port that the scan lists from now on, after the clock's.
    void AddSecondPort()
    {
        // The second simulated clock is started and linked into home only on the first call; later
        // calls only reset the scan list.
        if (secondPath.empty())
        {
            ASSERT_TRUE(second.Start());
            secondPath = home + wxT("/ttyUSB1");
            ASSERT_TRUE(second.CreateLink(std::string(secondPath.utf8_str())));
        }
        std::vector<std::string> candidates;
        // portPath is empty when the test runs without the clock; only the second port is listed
        // then.
        if (!portPath.empty())
            candidates.push_back(std::string(portPath.utf8_str()));
        candidates.push_back(std::string(secondPath.utf8_str()));
        // Scans from now on list exactly these paths, the clock's first, which keeps the clock's
        // port at index 0 after a Refresh.
        SerialPort::SetScanCandidates(candidates);
    }

    SimulatedClock second;
    wxString secondPath;
};

TEST_F(SerialPortDialogTest, OpensWithTheInterfaceSettingsAndRatesUpTo38400)
{
    CreateFrame();
    // Odd parity, index 2, is set before opening, so the dialog is seen to take the interface's
    // setting rather than a default.
    ASSERT_TRUE(frame->m_SerialPortInterface.SetParityEnum(ePARITY_ODD));
    bool inspected = false;
    // This answer inspects the dialog while it is shown and then cancels, so nothing is applied.
    gui::Dialogs().Push([&](wxDialog* dialog) {
        SerialPortSettings* settings = dynamic_cast<SerialPortSettings*>(dialog);
        EXPECT_NE(settings, nullptr);
        if (!settings)
            return int(wxID_CANCEL);
        inspected = true;
        EXPECT_EQ(settings->GetTitle(), "Serial Port Settings...");
        EXPECT_EQ(settings->GetParent(), frame);
        EXPECT_EQ(Items(settings->m_pChoiceSerialPorts), std::vector<wxString>{portPath});
        EXPECT_EQ(settings->m_pChoiceSerialPorts->GetSelection(), 0);
        EXPECT_EQ(Items(settings->m_pChoiceBaudRate),
                  (std::vector<wxString>{"1200", "2400", "9600", "19200", "38400"}));
        EXPECT_EQ(settings->m_pChoiceBaudRate->GetSelection(), 2) << "9600, the default";
        EXPECT_EQ(Items(settings->m_pChoiceDataBits), (std::vector<wxString>{"7-Bits", "8-Bits"}));
        EXPECT_EQ(settings->m_pChoiceDataBits->GetSelection(), 1);
        EXPECT_EQ(Items(settings->m_pChoiceParity), (std::vector<wxString>{"None", "Even", "Odd"}));
        EXPECT_EQ(settings->m_pChoiceParity->GetSelection(), 2);
        EXPECT_EQ(Items(settings->m_pChoiceStopBits), (std::vector<wxString>{"1-Bit", "2-Bits"}));
        EXPECT_EQ(settings->m_pChoiceStopBits->GetSelection(), 0);
        for (wxChoice* choice : Choices(settings))
            EXPECT_TRUE(choice->IsEnabled()) << choice->GetName();
        return int(wxID_CANCEL);
    });
    ASSERT_TRUE(Menu(Frame::ID_MENU_SERIAL_PORT));
    EXPECT_TRUE(inspected);

    // Left at its own limit the dialog offers every rate.
    SerialPortSettings unlimited(frame);
    unlimited.SetSerialPortInterface(&frame->m_SerialPortInterface);
    EXPECT_EQ(Items(unlimited.m_pChoiceBaudRate).size(), 7u);
    EXPECT_EQ(unlimited.m_pChoiceBaudRate->GetString(6), "115200");
}

TEST_F(SerialPortDialogTest, RefreshFindsANewPortAndOkAppliesEverySelection)
{
    CreateFrame();
    // Before the dialog, field 1 shows the clock's port.
    EXPECT_EQ(StatusField(frame, 1), portPath);
    gui::Dialogs().Push(WhileShown([this](SerialPortSettings* settings) {
        AddSecondPort();
        Click(settings, SerialPortSettings::ID_BTN_REFRESH);
        EXPECT_EQ(Items(settings->m_pChoiceSerialPorts), (std::vector<wxString>{portPath, secondPath}));
        EXPECT_EQ(settings->m_pChoiceSerialPorts->GetSelection(), 0) << "the selected port stays selected";
        settings->m_pChoiceSerialPorts->SetSelection(1);
        // The enum values serve as choice indexes here, which matches the order of each choice's
        // entries.
        settings->m_pChoiceBaudRate->SetSelection(eBAUDRATE_19200);
        settings->m_pChoiceDataBits->SetSelection(eDATABITS_7);
        settings->m_pChoiceParity->SetSelection(ePARITY_EVEN);
        settings->m_pChoiceStopBits->SetSelection(eSTOPBITS_2);
        Click(settings, wxID_OK);
    }));
    ASSERT_TRUE(Menu(Frame::ID_MENU_SERIAL_PORT));
    // Only the settings dialog appeared; the Refresh found ports, so it gave no warning.
    ASSERT_EQ(gui::Dialogs().shown.size(), 1u);

    const SerialPortInterface& port = frame->m_SerialPortInterface;
    // Every selection the OK applied reached both the interface and the status bar.
    EXPECT_EQ(port.GetSerialPortName(-1), secondPath);
    EXPECT_EQ(port.GetBaudRate(-1), 19200);
    EXPECT_EQ(port.GetDataBits(-1), 7);
    EXPECT_EQ(port.GetParityString(-1), "Even");
    EXPECT_EQ(port.GetStopBits(-1), 2);
    EXPECT_EQ(StatusField(frame, 1), secondPath);
    EXPECT_EQ(StatusField(frame, 2), "19200");
    EXPECT_EQ(StatusField(frame, 3), "7E2");

    // Opened again, the dialog shows what OK stored. A pseudo-terminal
    // refuses parity and 7 data bits, so the line goes back to 8N1 before
    // the next device command, which must use the new port.
    gui::Dialogs().Push(WhileShown([this](SerialPortSettings* settings) {
        EXPECT_EQ(settings->m_pChoiceSerialPorts->GetStringSelection(), secondPath);
        EXPECT_EQ(settings->m_pChoiceBaudRate->GetSelection(), eBAUDRATE_19200);
        EXPECT_EQ(settings->m_pChoiceDataBits->GetSelection(), eDATABITS_7);
        EXPECT_EQ(settings->m_pChoiceParity->GetSelection(), ePARITY_EVEN);
        EXPECT_EQ(settings->m_pChoiceStopBits->GetSelection(), eSTOPBITS_2);
        settings->m_pChoiceDataBits->SetSelection(eDATABITS_8);
        settings->m_pChoiceParity->SetSelection(ePARITY_NONE);
        settings->m_pChoiceStopBits->SetSelection(eSTOPBITS_1);
        Click(settings, wxID_OK);
    }));
    ASSERT_TRUE(Menu(Frame::ID_MENU_SERIAL_PORT));
    // After the second OK, field 3 changes to 8N1 while the baud rate stays 19200.
    EXPECT_EQ(StatusField(frame, 3), "8N1");
    ASSERT_TRUE(Run(Frame::ID_MENU_READ));
    // The Read used the second clock only, at the stored 19200.
    EXPECT_FALSE(second.Log().empty());
    EXPECT_TRUE(clock.Log().empty());
    EXPECT_EQ(second.CurrentLine().baud, 19200);
}

TEST_F(SerialPortDialogTest, CancelAfterARefreshChangesNeitherTheInterfaceNorTheStatusBar)
{
    CreateFrame();
    // Copied before the dialog so the fields can be compared after the Cancel.
    const wxString fields[] = {StatusField(frame, 1), StatusField(frame, 2), StatusField(frame, 3)};
    gui::Dialogs().Push(WhileShown([this](SerialPortSettings* settings) {
        AddSecondPort();
        Click(settings, SerialPortSettings::ID_BTN_REFRESH);
        settings->m_pChoiceSerialPorts->SetSelection(1);
        settings->m_pChoiceBaudRate->SetSelection(eBAUDRATE_1200);
        settings->m_pChoiceDataBits->SetSelection(eDATABITS_7);
        settings->m_pChoiceParity->SetSelection(ePARITY_ODD);
        settings->m_pChoiceStopBits->SetSelection(eSTOPBITS_2);
        Click(settings, wxID_CANCEL);
    }));
    ASSERT_TRUE(Menu(Frame::ID_MENU_SERIAL_PORT));

    const SerialPortInterface& port = frame->m_SerialPortInterface;
    // Cancel discards the selections, but the rescan's list stays in the interface.
    EXPECT_EQ(port.GetNumberOfAvailableSerialPorts(), 2) << "the rescan has replaced the list";
    EXPECT_EQ(port.GetSerialPortName(-1), portPath);
    EXPECT_EQ(port.GetProtocolString(-1, -1, -1), "8N1");
    EXPECT_EQ(port.GetBaudRate(-1), 9600);
    for (int field = 1; field <= 3; ++field)
        EXPECT_EQ(StatusField(frame, field), fields[field - 1]) << "field " << field;
}

TEST_F(SerialPortDialogTest, WithoutPortsTheWarningComesFirstAndRefreshFillsTheChoicesLater)
{
    // No simulated clock is started, so the scan finds no port and portPath stays empty.
    withClock = false;
    // The line settings of an earlier session, with the adapter unplugged now.
    StoreSettings({{"SerialPort", "/dev/ttyUSB7"}, {"BaudRate", "19200"}, {"Parity", "Even"}});
    CreateFrame();
    // Without a port, all three fields are empty even though line settings are stored.
    for (int field = 1; field <= 3; ++field)
        EXPECT_EQ(StatusField(frame, field), "") << "field " << field;
    // A Read has no port to try, and says so.
    gui::Dialogs().Push(wxID_OK);
    ASSERT_TRUE(Run(Frame::ID_MENU_READ));
    ASSERT_EQ(gui::Dialogs().shown.size(), 1u);
    EXPECT_EQ(gui::Dialogs().shown[0].message, "Failed to open serial port\nNo serial port is selected.");
    // Reset clears the recorded dialogs, so the counts below start again from 0.
    gui::Dialogs().Reset();

    gui::Dialogs().Push(wxID_OK);       // the warning, before the dialog shows
    gui::Dialogs().Push(WhileShown([this](SerialPortSettings* settings) {
        // No port to choose; the stored line settings still show, not to be
        // changed without a port to keep them for.
        EXPECT_EQ(settings->m_pChoiceSerialPorts->GetCount(), 0u);
        EXPECT_EQ(settings->m_pChoiceBaudRate->GetStringSelection(), "19200");
        EXPECT_EQ(settings->m_pChoiceDataBits->GetStringSelection(), "8-Bits");
        EXPECT_EQ(settings->m_pChoiceParity->GetStringSelection(), "Even");
        EXPECT_EQ(settings->m_pChoiceStopBits->GetStringSelection(), "1-Bit");
        for (wxChoice* choice : Choices(settings))
            EXPECT_FALSE(choice->IsEnabled()) << choice->GetName();
        AddSecondPort();
        Click(settings, SerialPortSettings::ID_BTN_REFRESH);
        EXPECT_EQ(Items(settings->m_pChoiceSerialPorts), std::vector<wxString>{secondPath});
        for (wxChoice* choice : Choices(settings))
        {
            EXPECT_TRUE(choice->IsEnabled()) << choice->GetName();
            // After the Refresh each choice has a selection, so OK has a value to apply from each.
            EXPECT_NE(choice->GetSelection(), wxNOT_FOUND) << choice->GetName();
        }
        Click(settings, wxID_OK);
    }));
    ASSERT_TRUE(Menu(Frame::ID_MENU_SERIAL_PORT));

    // The warning came first, then the settings dialog.
    ASSERT_EQ(gui::Dialogs().shown.size(), 2u);
    EXPECT_EQ(gui::Dialogs().shown[0].message, "No Serial Ports Found!");
    EXPECT_EQ(gui::Dialogs().shown[0].title, "Warning");
    EXPECT_EQ(frame->m_SerialPortInterface.GetSerialPortName(-1), secondPath);
    EXPECT_EQ(StatusField(frame, 1), secondPath);
    EXPECT_EQ(StatusField(frame, 2), "19200");
    // Parity comes from the stored settings; data bits 8 and stop bits 1 fill in what was not
    // stored, giving 8E1.
    EXPECT_EQ(StatusField(frame, 3), "8E1");
    CloseFrame();
    // Read after CloseFrame, so the check sees what the frame left in its local configuration
    // file.
    wxFileConfig store(wxT("7386Utility"), wxT("Quorvex"), wxEmptyString, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(store.Read("SerialPort", ""), secondPath) << "the port the user chose";
    EXPECT_EQ(store.Read("BaudRate", 0L), 19200) << "the stored line settings are kept";
    EXPECT_EQ(store.Read("Parity", ""), "Even");
}

// A start without the stored port (the adapter unplugged) uses the first
// port for the session and shows it; the stored port stays the user's
// until the user chooses another one in the dialog.
TEST_F(SerialPortDialogTest, TheStoredPortIsKeptUnlessTheUserChoosesAnother)
{
    // A port that no scan lists, as if its adapter were unplugged.
    const wxString stored = wxT("/dev/ttyUSB7");
    StoreSettings({{"SerialPort", stored}});
    // Opens the store anew on each call, so each check sees what the last frame left.
    auto storedPort = [] {
        wxFileConfig store(wxT("7386Utility"), wxT("Quorvex"), wxEmptyString, wxEmptyString,
                           wxCONFIG_USE_LOCAL_FILE);
        return store.Read("SerialPort", "").ToStdString();
    };

    CreateFrame();
    // The session falls back to the first scanned port, the clock's.
    EXPECT_EQ(frame->m_SerialPortInterface.GetSerialPortName(-1), portPath);
    EXPECT_EQ(StatusField(frame, 1), portPath);
    CloseFrame();
    EXPECT_EQ(storedPort(), stored.ToStdString()) << "a session on the first port";

    CreateFrame();
    gui::Dialogs().Push(WhileShown([](SerialPortSettings* settings) {
        // OK is pressed on the port the dialog showed, with nothing changed.
        EXPECT_EQ(settings->m_pChoiceSerialPorts->GetSelection(), 0);
        Click(settings, wxID_OK);
    }));
    ASSERT_TRUE(Menu(Frame::ID_MENU_SERIAL_PORT));
    CloseFrame();
    EXPECT_EQ(storedPort(), stored.ToStdString()) << "OK with the port the dialog showed";

    CreateFrame();
    gui::Dialogs().Push(WhileShown([this](SerialPortSettings* settings) {
        AddSecondPort();
        Click(settings, SerialPortSettings::ID_BTN_REFRESH);
        // Selects by text, which does not depend on the entry's index.
        settings->m_pChoiceSerialPorts->SetStringSelection(secondPath);
        Click(settings, wxID_OK);
    }));
    ASSERT_TRUE(Menu(Frame::ID_MENU_SERIAL_PORT));
    EXPECT_EQ(StatusField(frame, 1), secondPath);
    CloseFrame();
    EXPECT_EQ(storedPort(), secondPath.ToStdString()) << "the port the user chose";
}

// The clock's port, in use since the start, and a second one, both there
// but not for this user: a failed open names the port it tried, the
// dialog's warning every port the scan could not open, each with what fits
// the device.
struct ForbiddenPortCase
{
    // Used for the test name through the generator below, and for printing the case.
    const char* name;
    const char* group;      // null: the device keeps its group; else one that would let the user in
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const ForbiddenPortCase& c, std::ostream* os)
{
    *os << c.name;
}

class ForbiddenPortTest : public SerialPortDialogTest, public ::testing::WithParamInterface<ForbiddenPortCase>
{
};

TEST_P(ForbiddenPortTest, AFailedOpenNamesTheTriedPortOnlyWithWhatFitsItsGroup)
{
    const ForbiddenPortCase& c = GetParam();
    // Changing a device's group requires root, so those cases are skipped for other users.
    if (c.group && geteuid() != 0)
        GTEST_SKIP() << "giving a device another group needs root";
    CreateFrame();
    ASSERT_EQ(frame->m_SerialPortInterface.GetSerialPortName(-1), portPath);
    AddSecondPort();
    // The unprivileged user needs read and search permission on home to reach the port links; 0755
    // grants both.
    ASSERT_EQ(0, chmod(home.utf8_str(), 0755)) << "the user must reach the ports' names";
    for (SimulatedClock* device : {&clock, &second})
    {
        std::string why;
        // If forbidding fails, why holds the reason, which the failure shows.
        ASSERT_TRUE(UnprivilegedUser::ForbidDevice(device->SlavePath(), c.group, why)) << why;
    }
    // The expected explanation is built before switching to the unprivileged user.
    const wxString explanation = UnprivilegedUser::PermissionDenied(clock.SlavePath(), c.group);
    {
        // The user exists only inside this block, so the checks below run after it is gone.
        UnprivilegedUser user;
        ASSERT_TRUE(user.Ok());
        // Answers the failed-open message of the Read.
        gui::Dialogs().Push(wxID_OK);
        ASSERT_TRUE(Run(Frame::ID_MENU_READ));
        gui::Dialogs().Push(wxID_OK);      // the warning, before the dialog shows
        // Cancels the settings dialog itself.
        gui::Dialogs().Push(wxID_CANCEL);
        ASSERT_TRUE(Menu(Frame::ID_MENU_SERIAL_PORT));
    }
    // The failed open, the warning, and the settings dialog.
    ASSERT_EQ(gui::Dialogs().shown.size(), 3u);
    EXPECT_EQ(gui::Dialogs().shown[0].message.ToStdString(),
              ("Failed to open serial port\n" + portPath + explanation).ToStdString());
    EXPECT_EQ(gui::Dialogs().shown[0].title, "Message");
    EXPECT_EQ(gui::Dialogs().shown[1].message.ToStdString(),
              ("No Serial Ports Found!\n" + portPath + ", " + secondPath + explanation).ToStdString());
    EXPECT_EQ(gui::Dialogs().shown[1].title, "Warning");
    EXPECT_EQ(StatusField(frame, 1), portPath) << "a cancelled dialog changes nothing";
}

// The Dialout case runs only as root; OwnerOnly keeps the device's group.
INSTANTIATE_TEST_SUITE_P(Groups, ForbiddenPortTest,
                         ::testing::Values(ForbiddenPortCase{"Dialout", "dialout"},
                                           ForbiddenPortCase{"OwnerOnly", nullptr}),
                         [](const ::testing::TestParamInfo<ForbiddenPortCase>& info) {
                             // Test names end with the case name, e.g.
                             // Groups/ForbiddenPortTest.AFailedOpenNamesTheTriedPortOnlyWithWhatFitsItsGroup/Dialout.
                             return std::string(info.param.name);
                         });

TEST_F(SerialPortDialogTest, OkWhenThePortsAreGoneEmptiesTheStatusFields)
{
    CreateFrame();
    ASSERT_FALSE(StatusField(frame, 1).empty());
    gui::Dialogs().Push(WhileShown([this](SerialPortSettings* settings) {
        // The only candidate is a path in home for which this test makes no link, so the refresh
        // finds no port.
        SerialPort::SetScanCandidates({std::string((home + wxT("/ttyUSB9")).utf8_str())});
        // Pushed inside the actions because the Refresh shows its warning while the dialog is
        // open.
        gui::Dialogs().Push(wxID_OK);   // the warning of the refresh
        Click(settings, SerialPortSettings::ID_BTN_REFRESH);
        Click(settings, wxID_OK);
    }));
    ASSERT_TRUE(Menu(Frame::ID_MENU_SERIAL_PORT));

    // The settings dialog first, then the warning of the refresh.
    ASSERT_EQ(gui::Dialogs().shown.size(), 2u);
    EXPECT_EQ(gui::Dialogs().shown[1].message, "No Serial Ports Found!");
    // OK with no ports applies the empty list, and every status field empties.
    EXPECT_EQ(frame->m_SerialPortInterface.GetNumberOfAvailableSerialPorts(), 0);
    for (int field = 1; field <= 3; ++field)
        EXPECT_EQ(StatusField(frame, field), "") << "field " << field;
}
