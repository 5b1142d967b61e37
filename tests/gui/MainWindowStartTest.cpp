// Start-up of the main window: pages, commands, status bar, geometry rules,
// toolbar images, closing.

#include "GuiTest.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <wx/choice.h>

#include <memory>

#include "ProgrammablePulseTab.h"

using gui::MainWindowTest;
using Frame = wx7386UtilityFrame;

namespace
{
// One command's expected enabled state, checked on both its menu item and, when it has one, its
// toolbar tool.
struct CommandState
{
    const char* name;
    long menuId;
    long toolId;        // 0: no tool
    // True for commands usable with no configuration loaded; the others follow
    // EnableConfigurationCommands.
    bool enabledAtStart;
};

// Built at run time: the ids are drawn during static initialisation elsewhere.
std::vector<CommandState> Commands()
{
    // Only the ids and start states matter here, since each row is looked up by id, so the order
    // of the rows is free.
    return {
    {"Open", Frame::ID_MENU_OPEN, Frame::ID_TOOL_OPEN, true},
    {"Save", Frame::ID_MENU_SAVE, Frame::ID_TOOL_SAVE, false},
    {"Quit", Frame::ID_MENU_QUIT, 0, true},
    {"Read", Frame::ID_MENU_READ, Frame::ID_TOOL_READ, true},
    {"Write", Frame::ID_MENU_WRITE, Frame::ID_TOOL_WRITE, false},
    {"Verify", Frame::ID_MENU_VERIFY, Frame::ID_TOOL_VERIFY, false},
    {"Clear Events", Frame::ID_MENU_CLEAR_EVENTS, Frame::ID_TOOL_CLEAR_EVENTS, true},
    {"Upload Firmware", Frame::ID_MENU_UPLOAD_FIRMWARE, Frame::ID_TOOL_UPLOAD_FIRMWARE, true},
    {"Serial Port", Frame::ID_MENU_SERIAL_PORT, 0, true},
    {"About", Frame::ID_MENU_ABOUT, 0, true},
    };
}

// Checks every command against its expected state; a command enabled at start must stay enabled
// whatever configurationEnabled is, so turning configuration commands off may not touch Open,
// Quit, Read, Clear Events, Upload Firmware, Serial Port or About.
void ExpectCommands(Frame* frame, bool configurationEnabled)
{
    for (const CommandState& command : Commands())
    {
        // Worked: Save starts disabled and is expected enabled only once configurationEnabled is
        // true; Open is expected enabled in both states.
        const bool expected = command.enabledAtStart || configurationEnabled;
        // The streamed name tells which row failed, since the loop runs every command through the
        // same two checks.
        EXPECT_EQ(frame->GetMenuBar()->IsEnabled(command.menuId), expected) << command.name << " menu item";
        // A zero toolId marks a menu-only command, so no toolbar tool is looked up for it.
        if (command.toolId)
        {
            EXPECT_EQ(frame->GetToolBar()->GetToolEnabled(command.toolId), expected) << command.name << " tool";
        }
    }
}
}

TEST_F(MainWindowTest, StartsWithSevenPagesSystemShownAndConfigurationCommandsDisabled)
{
    CreateFrame();
    // The frame's notebook holds one page per label below.
    wxNotebook* notebook = frame->m_pNotebook;
    const char* labels[] = {"System", "Communication", "Time", "IRIG", "Prog. Pulse A", "Prog. Pulse B", "Version"};
    // Asserted rather than expected, so labels[i] is never compared with a page that is not there.
    ASSERT_EQ(notebook->GetPageCount(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(notebook->GetPageText(i), labels[i]);
    // The first page, System, is the one selected at start.
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(frame->GetTitle(), "7386 Utility");
    // Output B's pulse page must hold the frame's own IRIG page, the same object, not a copy or a
    // null pointer.
    EXPECT_EQ(frame->m_pProgrammablePulseTabB->m_pIRIGTab, frame->m_pIRIGTab);

    // Checked at start, then switched on and back off, so both directions of
    // EnableConfigurationCommands meet the same table.
    ExpectCommands(frame, false);
    frame->EnableConfigurationCommands(true);
    ExpectCommands(frame, true);
    frame->EnableConfigurationCommands(false);
    ExpectCommands(frame, false);
}

// One menu item or tool as the user meets it; id 0 is a separator.
struct ItemRow
{
    long id;
    const char* label;
    const char* help;       // a menu item's help, a tool's long help
    const char* shortHelp;  // tools only
};

// Each menu item and tool is compared with its row by position, so inserting, moving or
// relabelling one must be mirrored in these tables.
TEST_F(MainWindowTest, MenusAndToolsCarryTheirLabelsHelpsAndOrder)
{
    CreateFrame();
    struct MenuRow
    {
        const char* title;
        std::vector<ItemRow> items;
    };
    const std::vector<MenuRow> menus = {
        {"&File",
         {{Frame::ID_MENU_OPEN, "&Open", "Open 7386 Configuration File", nullptr},
          {Frame::ID_MENU_SAVE, "&Save", "Save 7386 Configuration File", nullptr},
          {Frame::ID_MENU_QUIT, "Quit\tAlt-F4", "Quit the application", nullptr}}},
        {"&Device",
         {{Frame::ID_MENU_READ, "Read", "Read Device Configuration", nullptr},
          {Frame::ID_MENU_WRITE, "Write", "Write Device Configuration", nullptr},
          {Frame::ID_MENU_VERIFY, "Verify", "Verify Device Configuration", nullptr},
          {0, nullptr, nullptr, nullptr},
          {Frame::ID_MENU_CLEAR_EVENTS, "Clear Events", "Clear Event Buffer", nullptr},
          {Frame::ID_MENU_UPLOAD_FIRMWARE, "Upload Firmware", "Upload Firmware", nullptr}}},
        {"&Settings", {{Frame::ID_MENU_SERIAL_PORT, "Serial Port", "Serial Port Settings", nullptr}}},
        {"Help", {{Frame::ID_MENU_ABOUT, "About\tF1", "Show info about this application", nullptr}}},
    };
    wxMenuBar* bar = frame->GetMenuBar();
    // Asserted, so a missing menu stops the test before menus[m] runs past the bar.
    ASSERT_EQ(bar->GetMenuCount(), menus.size());
    for (size_t m = 0; m < menus.size(); ++m)
    {
        // Menu titles keep their & mnemonic marks, except Help, which has none.
        EXPECT_EQ(bar->GetMenuLabel(m), menus[m].title);
        const wxMenuItemList& items = bar->GetMenu(m)->GetMenuItems();
        // The counts must match before the walk, because rows are taken by position alongside the
        // item list.
        ASSERT_EQ(items.size(), menus[m].items.size()) << menus[m].title;
        size_t i = 0;
        for (const wxMenuItem* item : items)
        {
            // i is incremented here, so a failure message after this line names the item's 1-based
            // position.
            const ItemRow& row = menus[m].items[i++];
            // A separator row carries no label or help, so only its kind is checked.
            if (!row.id)
            {
                EXPECT_TRUE(item->IsSeparator()) << menus[m].title << " item " << i;
                continue;
            }
            EXPECT_EQ(item->GetId(), row.id) << row.label;
            EXPECT_EQ(item->GetItemLabel(), row.label);
            EXPECT_EQ(item->GetHelp(), row.help) << row.label;
            // wxITEM_NORMAL: none of these items is a check or radio item.
            EXPECT_EQ(item->GetKind(), wxITEM_NORMAL) << row.label;
        }
    }

    // Short help matches the label except for Read, whose short help is "Device Read"; separators
    // follow Save and Verify.
    const std::vector<ItemRow> tools = {
        {Frame::ID_TOOL_OPEN, "Open", "Open 7386 Configuration File", "Open"},
        {Frame::ID_TOOL_SAVE, "Save", "Save 7386 Configuration File", "Save"},
        {0, nullptr, nullptr, nullptr},
        {Frame::ID_TOOL_READ, "Read", "Read Device Configuration", "Device Read"},
        {Frame::ID_TOOL_WRITE, "Write", "Write Device Configuration", "Write"},
        {Frame::ID_TOOL_VERIFY, "Verify", "Verify Device Configuration", "Verify"},
        {0, nullptr, nullptr, nullptr},
        {Frame::ID_TOOL_CLEAR_EVENTS, "Clear Events", "Clear Event Buffer", "Clear Events"},
        {Frame::ID_TOOL_UPLOAD_FIRMWARE, "Upload Firmware", "Upload Firmware", "Upload Firmware"},
    };
    wxToolBar* toolBar = frame->GetToolBar();
    // The tool count includes the two separators, as the rows do.
    ASSERT_EQ(static_cast<size_t>(toolBar->GetToolsCount()), tools.size());
    for (size_t pos = 0; pos < tools.size(); ++pos)
    {
        // GetToolByPos gives null past the end; the assert stops the test instead of dereferencing
        // it.
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(pos));
        ASSERT_NE(tool, nullptr);
        if (!tools[pos].id)
        {
            EXPECT_TRUE(tool->IsSeparator()) << "position " << pos;
            continue;
        }
        EXPECT_EQ(tool->GetId(), tools[pos].id) << "position " << pos;
        EXPECT_EQ(tool->GetLabel(), tools[pos].label) << "position " << pos;
        EXPECT_EQ(tool->GetShortHelp(), tools[pos].shortHelp) << tools[pos].label;
        EXPECT_EQ(tool->GetLongHelp(), tools[pos].help) << tools[pos].label;
        // Every tool image is 32 pixels wide, the width LoadPngResourceBitmap gives tool images in
        // the image test.
        EXPECT_EQ(tool->GetNormalBitmap().GetWidth(), 32) << tools[pos].label;
    }
}

TEST_F(MainWindowTest, StatusBarShowsPortRateAndFormatInFieldsWideEnough)
{
    CreateFrame();
    wxStatusBar* bar = frame->GetStatusBar();
    // Four fields: 1 holds the port path, 2 the baud rate and 3 the data format; field 0 is not
    // checked here.
    ASSERT_EQ(bar->GetFieldsCount(), 4);
    EXPECT_EQ(bar->GetStatusText(1), portPath);
    // The rate and format are those the fixture's port starts with; the field widths are checked
    // below against the widest values.
    EXPECT_EQ(bar->GetStatusText(2), "9600");
    EXPECT_EQ(bar->GetStatusText(3), "8N1");

    // Each fixed field holds its widest text in the bar's font.
    struct Field
    {
        int index;
        wxString widest;
    } fields[] = {{1, portPath}, {2, "115200"}, {3, "8N1"}};
    for (const Field& field : fields)
    {
        wxRect rect;
        ASSERT_TRUE(bar->GetFieldRect(field.index, rect));
        // GetTextExtent measures in the bar's own font, so the check holds for whatever font the
        // display gives the bar.
        EXPECT_GE(rect.width, bar->GetTextExtent(field.widest).GetWidth()) << "field " << field.index;
    }
}

// The window's place is the user's whether or not a port is there: the
// quit stores it either way.
TEST_F(MainWindowTest, WithoutSerialPortTheFoldersAreLeftUnreadAndTheWindowSitsWhereItWasLeft)
{
    // The stored height of 5000 is beyond the display, and FileSavePath is set so that leaving it
    // unread can be seen.
    StoreSettings({{"WindowWidth", "900"}, {"WindowHeight", "5000"},
                   {"WindowXPosition", "40"}, {"WindowYPosition", "40"}, {"FileSavePath", "/somewhere"}});
    // With withClock cleared the frame is created without a port, as the empty status fields below
    // confirm.
    withClock = false;
    CreateFrame();
    // Geometry is read only once a window manager has framed and placed the window, since only
    // then are the sizes those a user sees.
    ASSERT_TRUE(gui::WindowManagerRunning()) << "run under scripts/with-wm.sh";
    ASSERT_TRUE(gui::WaitForPlacement(frame));
    // With no port, the port, rate and format fields all stay empty.
    for (int field = 1; field <= 3; ++field)
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(field), "") << "field " << field;
    // Within the display, by the same rules as with a port.
    const wxSize display = wxGetDisplaySize();
    // The height is cut to the display, so a window of full display height can only start at y 0;
    // x 40 fits and is kept.
    EXPECT_EQ(frame->GetPosition(), wxPoint(40, 0));
    EXPECT_EQ(frame->GetSize(), wxSize(900, display.y));
    // The stored save path is not taken over when no port was opened.
    EXPECT_EQ(frame->m_strFileSavePath, "");
}

// Geometry rules, from the values in the store.
struct GeometryCase
{
    // Stored texts for each key; the expected results are rules, not numbers, because they depend
    // on the display and the minimum size.
    const char* name;
    const char* width;      // nullptr: key missing
    const char* height;
    const char* x;
    const char* y;
    // Expected, in terms of the minimum size m and the display size d.
    enum Size { MINIMUM, DISPLAY, STORED } widthIs, heightIs;
    // AT_RIGHT_EDGE and AT_BOTTOM_EDGE keep the other stored coordinate and pull the window back
    // until its far edge meets the display's.
    enum Place { CENTRED, AT_STORED, AT_RIGHT_EDGE, AT_BOTTOM_EDGE } placeIs;
};

class GeometryTest : public MainWindowTest, public ::testing::WithParamInterface<GeometryCase>
{
};

// Rules the cases show: sizes below the minimum or not numbers (abc, empty) become the minimum,
// sizes past the display become the display, negative coordinates read as 0, a position past the
// display is pulled back to its edge, and a missing key, even with only x stored, centres the
// window.
TEST_P(GeometryTest, StoredGeometryIsKeptWithinMinimumAndDisplay)
{
    const GeometryCase& c = GetParam();
    // A null field leaves its key out of the store, which is how a missing key differs from empty
    // or bad text.
    std::vector<std::pair<wxString, wxString>> keys;
    if (c.width)
        keys.push_back({"WindowWidth", c.width});
    if (c.height)
        keys.push_back({"WindowHeight", c.height});
    if (c.x)
        keys.push_back({"WindowXPosition", c.x});
    if (c.y)
        keys.push_back({"WindowYPosition", c.y});
    StoreSettings(keys);
    CreateFrame();
    // As the user sees it: framed and placed by the window manager.
    ASSERT_TRUE(gui::WindowManagerRunning()) << "run under scripts/with-wm.sh";
    ASSERT_TRUE(gui::WaitForPlacement(frame));

    const wxSize minimum = frame->GetMinSize();
    const wxSize display = wxGetDisplaySize();
    // The margins make the minimum and display lengths differ, and let a minimum-size window sit
    // well inside the display, so each rule gives a distinct result.
    ASSERT_LT(minimum.x + 100, display.x) << "the display is too small for this test";
    ASSERT_LT(minimum.y + 50, display.y) << "the display is too small for this test";
    const wxSize size = frame->GetSize();
    const wxPoint position = frame->GetPosition();

    // Turns a size rule into the expected length; STORED parses the stored text, e.g. "900" gives
    // 900.
    auto expectedLength = [](GeometryCase::Size rule, int min, int disp, const char* stored) {
        switch (rule)
        {
        case GeometryCase::MINIMUM:
            return min;
        case GeometryCase::DISPLAY:
            return disp;
        default:
            return atoi(stored);
        }
    };
    EXPECT_EQ(size.x, expectedLength(c.widthIs, minimum.x, display.x, c.width));
    EXPECT_EQ(size.y, expectedLength(c.heightIs, minimum.y, display.y, c.height));

    switch (c.placeIs)
    {
    case GeometryCase::CENTRED:
        // Centring halves the spare room, e.g. a 1920-pixel display and an 800-pixel window give x
        // 560; the tolerance of 2 allows for integer halving and the window manager's rounding.
        EXPECT_NEAR(position.x, (display.x - size.x) / 2, 2);
        EXPECT_NEAR(position.y, (display.y - size.y) / 2, 2);
        break;
    case GeometryCase::AT_STORED:
        // A negative stored value reads as 0.
        EXPECT_EQ(position, wxPoint(std::max(0, atoi(c.x)), std::max(0, atoi(c.y))));
        break;
    case GeometryCase::AT_RIGHT_EDGE:
        // Example: x 99999 on a 1920-pixel display with an 800-pixel window ends at x 1120, while
        // y keeps the stored 10.
        EXPECT_EQ(position, wxPoint(display.x - size.x, atoi(c.y)));
        break;
    case GeometryCase::AT_BOTTOM_EDGE:
        EXPECT_EQ(position, wxPoint(atoi(c.x), display.y - size.y));
        break;
    }
    // The members hold what was applied.
    EXPECT_EQ(frame->m_nWindowWidth, size.x);
    // The frame's geometry members must agree with what the window manager applied, not with the
    // raw stored values.
    EXPECT_EQ(frame->m_nWindowHeight, size.y);
    EXPECT_EQ(frame->m_nWindowXPosition, position.x);
    EXPECT_EQ(frame->m_nWindowYPosition, position.y);
}

// Each case's name becomes the test name through the last lambda, so names must stay unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Store, GeometryTest,
    ::testing::Values(
        GeometryCase{"BelowMinimum", "10", "10", "20", "30", GeometryCase::MINIMUM, GeometryCase::MINIMUM,
                     GeometryCase::AT_STORED},
        GeometryCase{"NotANumber", "abc", "", "20", "30", GeometryCase::MINIMUM, GeometryCase::MINIMUM,
                     GeometryCase::AT_STORED},
        GeometryCase{"AboveDisplay", "99999", "99999", "0", "0", GeometryCase::DISPLAY, GeometryCase::DISPLAY,
                     GeometryCase::AT_STORED},
        GeometryCase{"PastRightEdge", nullptr, nullptr, "99999", "10", GeometryCase::MINIMUM,
                     GeometryCase::MINIMUM, GeometryCase::AT_RIGHT_EDGE},
        GeometryCase{"PastBottomEdge", nullptr, nullptr, "10", "99999", GeometryCase::MINIMUM,
                     GeometryCase::MINIMUM, GeometryCase::AT_BOTTOM_EDGE},
        GeometryCase{"NegativeIsZero", nullptr, nullptr, "-40", "-5", GeometryCase::MINIMUM,
                     GeometryCase::MINIMUM, GeometryCase::AT_STORED},
        GeometryCase{"NoPosition", nullptr, nullptr, nullptr, nullptr, GeometryCase::MINIMUM,
                     GeometryCase::MINIMUM, GeometryCase::CENTRED},
        GeometryCase{"OnlyXStored", nullptr, nullptr, "15", nullptr, GeometryCase::MINIMUM,
                     GeometryCase::MINIMUM, GeometryCase::CENTRED}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

// Names are given in mixed case so the lookup is checked to ignore case; the logo is 64 pixels
// square, each tool image 32.
TEST_F(MainWindowTest, EveryToolImageIsFoundIgnoringCaseAndAMissingOneGivesNull)
{
    CreateFrame();
    const char* names[] = {"file_open", "FILE_SAVE", "Device_Read", "device_write",
                           "device_verify", "clear_events", "UPLOAD_FIRMWARE", "quorvex_logo"};
    for (const char* name : names)
    {
        // Held by unique_ptr, so the test owns and frees each returned bitmap.
        std::unique_ptr<wxBitmap> bitmap(frame->LoadPngResourceBitmap(name));
        ASSERT_TRUE(bitmap && bitmap->IsOk()) << name;
        const int expected = wxString(name).IsSameAs("quorvex_logo", false) ? 64 : 32;
        EXPECT_EQ(bitmap->GetWidth(), expected) << name;
        EXPECT_EQ(bitmap->GetHeight(), expected) << name;
    }
    // Both an unknown name and an empty name must give null rather than an empty bitmap.
    EXPECT_EQ(frame->LoadPngResourceBitmap("no_such_image"), nullptr);
    EXPECT_EQ(frame->LoadPngResourceBitmap(""), nullptr);
    // The frame carries exactly one icon.
    EXPECT_EQ(frame->GetIcons().GetIconCount(), 1u);
}

TEST_F(MainWindowTest, EnableAllControlsTrueLeavesPulseTabsWithOnlyTheModeChoice)
{
    CreateFrame();
    frame->EnableAllControls(true);
    // Both output pages are checked, since each keeps type and polarity disabled on its own even
    // when every control is asked to be enabled.
    for (ProgrammablePulseTab* tab : {frame->m_pProgrammablePulseTabA, frame->m_pProgrammablePulseTabB})
    {
        // Each control is asserted present before it is dereferenced, so a missing one stops the
        // test instead of crashing it.
        ASSERT_NE(tab->m_pModeChoice, nullptr);
        EXPECT_TRUE(tab->m_pModeChoice->IsEnabled());
        ASSERT_NE(tab->m_pTypeChoice, nullptr);
        EXPECT_FALSE(tab->m_pTypeChoice->IsEnabled());
        ASSERT_NE(tab->m_pPolarityChoice, nullptr);
        EXPECT_FALSE(tab->m_pPolarityChoice->IsEnabled());
    }
}

TEST_F(MainWindowTest, QuitClosesWindowAndWritesTheStore)
{
    CreateFrame();
    // The store takes the frame as the window manager has it; the toolkit
    // counts that frame in the window's size only once it has learnt of it.
    ASSERT_TRUE(gui::WaitForPlacement(frame));
    // The size is taken after placement, so it includes the frame the store is expected to record
    // as WindowWidth.
    const wxSize size = frame->GetSize();
    ASSERT_TRUE(Menu(Frame::ID_MENU_QUIT));
    wx7386UtilityFrame* closing = frame;
    // The member is cleared before the window goes, so the closing frame is reached only through
    // the local copy.
    frame = nullptr;
    // The window counts as closed once it has left wxTopLevelWindows; PumpUntil runs events until
    // that holds.
    ASSERT_TRUE(gui::PumpUntil([closing] { return !wxTopLevelWindows.Find(closing); }));

    // Opens the store as a local file under these application and vendor names and reads back what
    // the quit wrote.
    wxFileConfig store(wxT("7386Utility"), wxT("Quorvex"), wxEmptyString, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    // The quit writes the version, the placed window width and the settings of the fixture's port;
    // parity reads back as the text "None".
    EXPECT_EQ(store.Read("Version", ""), "1.4");
    EXPECT_EQ(store.Read("WindowWidth", ""), wxString::Format("%d", size.x));
    EXPECT_EQ(store.Read("SerialPort", ""), portPath);
    EXPECT_EQ(store.Read("BaudRate", 0L), 9600);
    EXPECT_EQ(store.Read("Parity", ""), "None");
}

TEST_F(MainWindowTest, ALongPortNameLeavesRateAndFormatInTheWindowAndShowsItsEnd)
{
    // A by-id name as udev makes them, over a hundred characters long.
    ASSERT_TRUE(wxFileName::Mkdir(home + "/serial/by-id", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    portPath = home + "/serial/by-id/usb-Quorvex_Technologies_7386_GPS_Clock_Serial_Interface_QX7386-0123456789ABCDEF-if00-port0";
    // Over 100 characters, so the name cannot fit the status bar at the frame's minimum width.
    ASSERT_GE(portPath.length(), 100u);
    ASSERT_TRUE(clock.Start());
    // The link makes the long path lead to the clock's port, so the frame opens the port under
    // this name.
    ASSERT_TRUE(clock.CreateLink(std::string(portPath.utf8_str())));
    CreateFrame();
    // Shrunk to the minimum size, where the port name cannot fit; the wait gives the window
    // manager up to 5 seconds to apply it.
    frame->SetSize(frame->GetMinSize());
    gui::PumpUntil([this] { return frame->GetSize() == frame->GetMinSize(); }, std::chrono::seconds(5));
    wxStatusBar* bar = frame->GetStatusBar();
    // Repainting lets the field widths follow the new size before they are read.
    bar->Refresh();
    bar->Update();
    gui::Pump();

    // The stored text stays whole; only what is painted is cut.
    EXPECT_EQ(bar->GetStatusText(1), portPath) << "the field keeps the whole name";
    const int width = bar->GetClientSize().x;
    for (int field = 2; field <= 3; ++field)
    {
        wxRect rect;
        ASSERT_TRUE(bar->GetFieldRect(field, rect));
        // Rate and format must end inside the client width and keep room for their text, so the
        // long name is squeezed into the port field alone.
        EXPECT_LE(rect.GetRight(), width) << "field " << field << " is pushed out of the window";
        EXPECT_GE(rect.width, bar->GetTextExtent(bar->GetStatusText(field)).x) << "field " << field;
    }
    wxRect port;
    ASSERT_TRUE(bar->GetFieldRect(1, port));
    // A port field narrower than its text shows the field is bounded rather than grown to fit the
    // name.
    EXPECT_LT(port.width, bar->GetTextExtent(portPath).x) << "the port field is not bounded";
    // What does not fit is left out at the start, so the end shows.
    EXPECT_TRUE(bar->HasFlag(wxSTB_ELLIPSIZE_START));
    // The bar ellipsizes when it paints, which a loaded display may put off.
    EXPECT_TRUE(gui::PumpUntil([bar] {
        // Each poll repaints again, because the ellipsis is only computed while painting; the wait
        // ends when it shows or after 10 seconds.
        bar->Refresh();
        bar->Update();
        return bar->GetField(1).IsEllipsized();
    }, std::chrono::seconds(10)));
}
