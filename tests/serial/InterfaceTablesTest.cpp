// SerialPortInterface: line-setting texts and numbers, time-outs and the port list.

#include "InterfaceSupport.h"
#include "LineTiming.h"
#include "UnprivilegedUser.h"

#include <wx/init.h>

#include <string>

namespace
{
// Sets up the wxWidgets library once around every test in this program, because the interface's
// setting texts and port names are wxString values.
class WxEnvironment : public ::testing::Environment
{
public:
    // If wxInitialize fails, the global set-up fails, so no test runs on an uninitialised library.
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};

::testing::Environment* const g_wxEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// A new interface with no setter called must report 9600 baud, 8 data bits, no parity and 1 stop
// bit, with no port selected and the port closed.
TEST(LineSettings, NewInterfaceIs9600Baud8N1)
{
    SerialPortInterface i;
    // Passing -1 for every argument makes GetProtocolString use the stored settings, so this
    // checks the stored defaults as the single text "8N1".
    EXPECT_EQ("8N1", i.GetProtocolString(-1, -1, -1));
    EXPECT_EQ("9600", i.GetBaudRateString(-1));
    EXPECT_EQ(eBAUDRATE_9600, i.GetBaudRateEnum(-1));
    EXPECT_EQ(eDATABITS_8, i.GetDataBitsEnum(-1));
    // For parity the stored value is asked for with an empty text, not with -1.
    EXPECT_EQ(ePARITY_NONE, i.GetParityEnum(""));
    EXPECT_EQ(eSTOPBITS_1, i.GetStopBitsEnum(-1));
    EXPECT_EQ(9600, i.GetBaudRate());
    EXPECT_EQ(8, i.GetDataBits());
    EXPECT_EQ(1, i.GetStopBits());
    // No scan has run, so there is no selected port and its name is empty.
    EXPECT_EQ("", i.GetSerialPortName(-1));
    EXPECT_FALSE(i.IsOpen());
}

// One row per enumeration value, and the values just outside each range.
struct SettingRow
{
    const char* kind;
    int value;
    const char* text; // empty: out of range
    int number;       // GetBaudRate / GetDataBits / GetStopBits; unused for parity
};

// Each kind has every valid value, plus -2 and at least one value just above its range. The
// out-of-range rows expect an empty text, -1 as the baud number, and 0 as the data-bit and
// stop-bit number.
const SettingRow s_settingRows[] = {
    {"baud", -2, "", -1},         {"baud", 0, "1200", 1200},     {"baud", 1, "2400", 2400},
    {"baud", 2, "9600", 9600},    {"baud", 3, "19200", 19200},   {"baud", 4, "38400", 38400},
    {"baud", 5, "57600", 57600},  {"baud", 6, "115200", 115200}, {"baud", 7, "", -1},
    {"baud", 9, "", -1},          {"data", -2, "", 0},           {"data", 0, "7-Bits", 7},
    {"data", 1, "8-Bits", 8},     {"data", 2, "", 0},            {"data", 5, "", 0},
    {"parity", -2, "", 0},        {"parity", 0, "None", 0},      {"parity", 1, "Even", 0},
    {"parity", 2, "Odd", 0},      {"parity", 3, "", 0},          {"stop", -2, "", 0},
    {"stop", 0, "1-Bit", 1},      {"stop", 1, "2-Bits", 2},      {"stop", 2, "", 0},
};

// Every row runs on a fresh interface, so a setter that fails must leave the stored value at its
// default.
TEST(LineSettings, TextsNumbersAndSettersFollowTheTables)
{
    for (const SettingRow& row : s_settingRows)
    {
        // Names the failing row in gtest's output, for example "baud 7".
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.value));
        SerialPortInterface i;
        const std::string kind = row.kind;
        // A row is in range exactly when its expected text is non-empty.
        const bool inRange = row.text[0] != '\0';
        wxString text, storedText;
        bool stored;
        int number = 0;
        if (kind == "baud")
        {
            text = i.GetBaudRateString(row.value);
            number = i.GetBaudRate(row.value);
            stored = i.SetBaudRateEnum(row.value);
            storedText = i.GetBaudRateString(-1);
            // A refused baud value must leave the stored enum at the default eBAUDRATE_9600. An
            // accepted value must then be what GetBaudRateEnum(-1) reports.
            EXPECT_EQ(inRange ? row.value : eBAUDRATE_9600, i.GetBaudRateEnum(-1));
        }
        else if (kind == "data")
        {
            text = i.GetDataBitsString(row.value);
            number = i.GetDataBits(row.value);
            stored = i.SetDataBitsEnum(row.value);
            storedText = i.GetDataBitsString(-1);
            EXPECT_EQ(inRange ? row.value : eDATABITS_8, i.GetDataBitsEnum(-1));
        }
        else if (kind == "parity")
        {
            text = i.GetParityString(row.value);
            stored = i.SetParityEnum(row.value);
            storedText = i.GetParityString(-1);
            // Parity has no numeric getter, so number stays 0, matching the 0 in every parity row.
            EXPECT_EQ(inRange ? row.value : ePARITY_NONE, i.GetParityEnum(""));
        }
        else
        {
            text = i.GetStopBitsString(row.value);
            number = i.GetStopBits(row.value);
            stored = i.SetStopBitsEnum(row.value);
            storedText = i.GetStopBitsString(-1);
            EXPECT_EQ(inRange ? row.value : eSTOPBITS_1, i.GetStopBitsEnum(-1));
        }
        EXPECT_EQ(wxString(row.text), text);
        EXPECT_EQ(row.number, number);
        // A setter returns true only for a value inside its table.
        EXPECT_EQ(inRange, stored);
        // The stored text is compared only after a successful set. After a refused set it still
        // holds the default.
        if (inRange)
        {
            EXPECT_EQ(wxString(row.text), storedText);
        }
    }
    // -1 is the stored value, never a setting of its own.
    SerialPortInterface i;
    // -1 only selects the stored value in the getters, so a setter given -1 refuses it and the
    // stored text stays unchanged.
    EXPECT_FALSE(i.SetBaudRateEnum(-1));
    EXPECT_FALSE(i.SetParityEnum(-1));
    EXPECT_EQ("9600", i.GetBaudRateString(-1));
    EXPECT_EQ("None", i.GetParityString(-1));
}

// Here the getters take a real number (baud rate, data bits or stop bits) and map it back to an
// enum value. A number that no table has gives the undefined value. -1 gives the stored defaults.
TEST(LineSettings, NumbersLeadToTheFirstMatchingValue)
{
    SerialPortInterface i;
    struct
    {
        int number;
        int baud, data, stop;
    } rows[] = {
        {57600, eBAUDRATE_57600, eDATABITS_UNDEFINED, eSTOPBITS_UNDEFINED},
        {1200, eBAUDRATE_1200, eDATABITS_UNDEFINED, eSTOPBITS_UNDEFINED},
        {115200, eBAUDRATE_115200, eDATABITS_UNDEFINED, eSTOPBITS_UNDEFINED},
        {4800, eBAUDRATE_UNDEFINED, eDATABITS_UNDEFINED, eSTOPBITS_UNDEFINED},
        {8, eBAUDRATE_UNDEFINED, eDATABITS_8, eSTOPBITS_UNDEFINED},
        {7, eBAUDRATE_UNDEFINED, eDATABITS_7, eSTOPBITS_UNDEFINED},
        {2, eBAUDRATE_UNDEFINED, eDATABITS_UNDEFINED, eSTOPBITS_2},
        {1, eBAUDRATE_UNDEFINED, eDATABITS_UNDEFINED, eSTOPBITS_1},
        {0, eBAUDRATE_UNDEFINED, eDATABITS_UNDEFINED, eSTOPBITS_UNDEFINED},
        {-1, eBAUDRATE_9600, eDATABITS_8, eSTOPBITS_1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.number);
        // 4800 is a real baud rate but not in the table, so it maps to eBAUDRATE_UNDEFINED. The
        // small numbers 1, 2, 7 and 8 do not count as baud rates.
        EXPECT_EQ(row.baud, i.GetBaudRateEnum(row.number));
        EXPECT_EQ(row.data, i.GetDataBitsEnum(row.number));
        EXPECT_EQ(row.stop, i.GetStopBitsEnum(row.number));
    }
}

// Parity texts must match the whole word. Case is ignored only when the second argument is false.
// An empty text returns the stored parity.
TEST(LineSettings, ParityTextsMatchWholeWithOrWithoutCase)
{
    SerialPortInterface i;
    // The stored parity is set to odd so that the empty-text rows can show it apart from the
    // default none.
    ASSERT_TRUE(i.SetParityEnum(ePARITY_ODD));
    struct
    {
        const char* text;
        bool caseSensitive;
        int expected;
    } rows[] = {
        {"Even", true, ePARITY_EVEN}, {"even", true, ePARITY_UNDEFINED}, {"even", false, ePARITY_EVEN},
        {"NONE", false, ePARITY_NONE}, {"None", true, ePARITY_NONE},     {"Eve", false, ePARITY_UNDEFINED},
        {"Evens", false, ePARITY_UNDEFINED}, {"N", true, ePARITY_UNDEFINED},
        {"", true, ePARITY_ODD},       {"", false, ePARITY_ODD},
    };
    // The streamed text and flag label a failing row.
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, i.GetParityEnum(row.text, row.caseSensitive))
            << row.text << " " << row.caseSensitive;
}

// Each argument of GetProtocolString either gives its own setting or, as -1, takes the stored one.
// The letters are data bits, then N, E or O for parity, then stop bits.
TEST(LineSettings, ProtocolStringTakesEachSettingOrTheStoredOne)
{
    SerialPortInterface i;
    EXPECT_EQ("7E2", i.GetProtocolString(eDATABITS_7, ePARITY_EVEN, eSTOPBITS_2));
    // Only parity is given, so the stored 8 data bits and 1 stop bit fill in around it: "8O1".
    EXPECT_EQ("8O1", i.GetProtocolString(-1, ePARITY_ODD, -1));
    ASSERT_TRUE(i.SetDataBitsEnum(eDATABITS_7));
    ASSERT_TRUE(i.SetParityEnum(ePARITY_EVEN));
    ASSERT_TRUE(i.SetStopBitsEnum(eSTOPBITS_2));
    EXPECT_EQ("7E2", i.GetProtocolString());
    // With 7E2 stored, giving data bits and parity while leaving stop bits at -1 gives "8N2".
    EXPECT_EQ("8N2", i.GetProtocolString(eDATABITS_8, ePARITY_NONE, -1));
}

// Each row gives the expected write time-out and the expected fixed read time-out for sending a
// number of characters. Per the row comments, a character counts data bits plus stop bits plus 2
// bit times. The write time-out has a floor of 10 ms and the read time-out a floor of 25 ms. For
// example, 4 x 11 bits at 1200 baud is 36.7 ms, expected as 37, while 183.3 ms is expected as 183,
// so the expected values round to the nearest millisecond.
TEST(LineTiming, TimeoutsFollowCharactersAndLineSettings)
{
    struct
    {
        int dataBits, stopBits, baud;
        size_t characters;
        int write, fixedRead;
    } rows[] = {
        {8, 1, 9600, 5, 10, 25},     // 5.7 ms: both minimums
        {8, 1, 1200, 20, 183, 183},  // 20 x 11 bits at 1200 baud
        {8, 1, 1200, 4, 37, 37},
        {8, 1, 1200, 1, 10, 25},     // 9.2 ms
        {8, 1, 115200, 1, 10, 25},
        {7, 2, 1200, 4, 37, 37},     // 7 + 2 framing + 2 stop: same 11 bits
        {7, 1, 2400, 30, 125, 125},  // 10 bits: 125.0 ms
        {8, 2, 9600, 100, 125, 125}, // 12 bits: 125.0 ms
        {8, 1, 9600, 1023, 1172, 1172},
        {8, 1, 9600, 0, 10, 25},
    };
    for (const auto& row : rows)
    {
        // Labels each row by its character count and baud rate, for example "20 at 1200".
        SCOPED_TRACE(std::to_string(row.characters) + " at " + std::to_string(row.baud));
        EXPECT_EQ(row.write, LineTiming::WriteTimeoutMs(row.dataBits, row.stopBits, row.baud,
                                                        row.characters));
        EXPECT_EQ(row.fixedRead, LineTiming::FixedReadTimeoutMs(row.dataBits, row.stopBits, row.baud,
                                                                row.characters));
    }
}

// Injects a fixed list of device paths through SerialPort's static scan-candidate list, so that
// scans see pseudo-terminals and not the machine's real ports.
class PortListTest : public ::testing::Test
{
protected:
    // The candidate list is static, so it must be restored after each test. Otherwise a later
    // test, such as the system-scan test, would scan this test's paths.
    void TearDown() override { SerialPort::ResetScanCandidates(); }

    // Installs the candidates, then scans through the interface. Returns the number of ports
    // listed. selectFirst asks the scan to select the first port listed.
    int Scan(const std::vector<std::string>& candidates, bool selectFirst)
    {
        SerialPort::SetScanCandidates(candidates);
        return m_interface.ScanForAvailableSerialPorts(selectFirst);
    }

    // A fresh interface per test, so that no selection carries over between tests.
    SerialPortInterface m_interface;
};

// A port found through a symlink is listed and selected under the link's own path, not the
// target's. Names are compared with case kept.
TEST_F(PortListTest, NamesAreKeptExactlyAsFoundAndComparedExactly)
{
    PtyPair a, b;
    ASSERT_TRUE(a.Ok() && b.Ok());
    // mkdtemp replaces the trailing Xs to make a new private directory. Its name contains
    // upper-case letters, so Upper() below gives a different path.
    char dir[] = "/tmp/serial_tests_CaseXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    std::string mixed = std::string(dir) + "/ttyUSB0";
    ASSERT_EQ(0, symlink(b.Path().c_str(), mixed.c_str()));

    // The missing path is skipped without comment, so three candidates give two ports. Passing
    // true selects index 0.
    ASSERT_EQ(2, Scan({a.Path(), "/dev/ttyUSB_missing", mixed}, true));
    EXPECT_EQ(2, m_interface.GetNumberOfAvailableSerialPorts());
    EXPECT_EQ(wxString(a.Path()), m_interface.GetSerialPortName(-1));
    EXPECT_EQ(wxString(a.Path()), m_interface.GetSerialPortName(0));
    EXPECT_EQ(wxString(mixed), m_interface.GetSerialPortName(1));
    EXPECT_EQ("", m_interface.GetSerialPortName(2));
    // An index past the end, or below -1, gives an empty name rather than failing.
    EXPECT_EQ("", m_interface.GetSerialPortName(-2));

    wxString upper = wxString(mixed).Upper();
    // An upper-cased name, an empty name, or an unlisted name is refused, and each refusal leaves
    // the selection on the first port.
    EXPECT_FALSE(m_interface.SetSerialPort(upper));
    EXPECT_FALSE(m_interface.SetSerialPort(""));
    EXPECT_FALSE(m_interface.SetSerialPort("/dev/ttyUSB_missing"));
    EXPECT_EQ(wxString(a.Path()), m_interface.GetSerialPortName(-1));
    // A name that is not listed has index -1. An empty name gives the selected port's index, which
    // is 0 here.
    EXPECT_EQ(-1, m_interface.GetSerialPortIndex(upper));
    EXPECT_EQ(0, m_interface.GetSerialPortIndex(""));

    ASSERT_TRUE(m_interface.SetSerialPort(mixed));
    EXPECT_EQ(1, m_interface.GetSerialPortIndex());
    EXPECT_EQ(1, m_interface.GetSerialPortIndex(mixed));
    // The name as found opens the port.
    EXPECT_TRUE(m_interface.Open());
    m_interface.Close();

    // Removes the symlink before its directory, since rmdir only removes an empty directory.
    unlink(mixed.c_str());
    rmdir(dir);
}

// A rescan with selectFirst false keeps the current selection even when that port has gone. A
// rescan with true moves the selection to the first port found.
TEST_F(PortListTest, RescansKeepTheSelectionUnlessAskedToSelectTheFirst)
{
    PtyPair a, b;
    ASSERT_TRUE(a.Ok() && b.Ok());
    ASSERT_EQ(2, Scan({a.Path(), b.Path()}, true));
    // Selects the second port, so that the later rescans can show whether the selection moves.
    ASSERT_TRUE(m_interface.SetSerialPort(b.Path()));

    // The selected port vanished: it stays selected but is no longer listed.
    EXPECT_EQ(1, Scan({a.Path()}, false));
    EXPECT_EQ(wxString(b.Path()), m_interface.GetSerialPortName(-1));
    EXPECT_EQ(-1, m_interface.GetSerialPortIndex());

    // An empty scan lists nothing. Even with selectFirst true, it keeps the old selection's name.
    EXPECT_EQ(0, Scan({}, true));
    EXPECT_EQ(0, m_interface.GetNumberOfAvailableSerialPorts());
    EXPECT_EQ("", m_interface.GetSerialPortName(0));
    EXPECT_EQ(wxString(b.Path()), m_interface.GetSerialPortName(-1));

    // Once the port reappears, and here comes first in the list, it is selected again at index 0.
    EXPECT_EQ(2, Scan({b.Path(), a.Path()}, true));
    EXPECT_EQ(wxString(b.Path()), m_interface.GetSerialPortName(-1));
    EXPECT_EQ(0, m_interface.GetSerialPortIndex());
}

// Ports the user may not open are left out of the list. Each such path is collected with the
// system's reason, to explain why a scan or an open found nothing usable.
TEST_F(PortListTest, APortTheUserMayNotOpenIsNamedWithTheReasonAndWhatFitsTheDevice)
{
    PtyPair tried, other, held, listed;
    ASSERT_TRUE(tried.Ok() && other.Ok() && held.Ok() && listed.Ok());
    // Both listed while they could be opened, then the user loses the right.
    ASSERT_EQ(2, Scan({tried.Path(), other.Path()}, true));
    EXPECT_EQ("", m_interface.GetUnavailablePortsText());
    // The modes are changed only after the first scan, so the interface still has tried.Path()
    // selected when the later open fails.
    ASSERT_EQ(0, chmod(tried.Path().c_str(), UnprivilegedUser::ForbiddingMode()));
    ASSERT_EQ(0, chmod(other.Path().c_str(), UnprivilegedUser::ForbiddingMode()));
    // The expected text after "Permission denied." is the device's owner, group and mode, given in
    // the form UnprivilegedUser::OwnerGroupAndMode produces.
    const std::string explanation = ": Permission denied." + UnprivilegedUser::OwnerGroupAndMode(tried.Path());
    const std::string triedWhy = tried.Path() + explanation;
    {
        UnprivilegedUser user;
        ASSERT_TRUE(user.Ok());
        // The port it tried, and only that one.
        EXPECT_FALSE(m_interface.Open());
        // The open failure names only the selected port that was tried, not other, which was also
        // made unreadable.
        EXPECT_EQ(triedWhy, m_interface.GetOpenFailure().ToStdString());

        // Scanned again neither is listed, but both are named with their
        // reason; ports with the same explanation share its line. An open
        // without a port to try gives them as the scan does.
        SerialPortInterface fresh;
        SerialPort::SetScanCandidates({tried.Path(), "/dev/ttyUSB_missing", other.Path()});
        // Neither port opens, so the count is 0. The missing path adds no entry. The two
        // unreadable paths share one explanation, joined by ", " in scan order.
        EXPECT_EQ(0, fresh.ScanForAvailableSerialPorts(true));
        EXPECT_EQ(tried.Path() + ", " + other.Path() + explanation, fresh.GetUnavailablePortsText().ToStdString());
        EXPECT_FALSE(fresh.Open());
        // With no port selected, an open reports the scan's list of unavailable ports as its
        // failure.
        EXPECT_EQ(fresh.GetUnavailablePortsText(), fresh.GetOpenFailure());
        // A scan that found nothing at all has nothing to name.
        SerialPort::SetScanCandidates({"/dev/ttyUSB_missing"});
        EXPECT_EQ(0, fresh.ScanForAvailableSerialPorts(true));
        EXPECT_FALSE(fresh.Open());
        // When the last scan collected no unavailable ports, there is nothing to name, and the
        // open gives the plain no-selection text.
        EXPECT_EQ("No serial port is selected.", fresh.GetOpenFailure());
    }
    // Another reason has a line of its own, without owner or advice.
    SerialPort holder;
    // holder keeps held open for the rest of the test, so a scan finds it busy.
    ASSERT_EQ(0, holder.Open(held.Path(), 9600, "8N1"));
    EXPECT_EQ(0, Scan({held.Path(), "/dev/ttyUSB_missing"}, false));
    // A busy port's line ends after the system's reason, with no owner, group or mode appended.
    EXPECT_EQ(wxString(held.Path()) + ": Device or resource busy.", m_interface.GetUnavailablePortsText());
    // Where a port is listed but none is selected, the busy one is not why.
    {
        SerialPortInterface fresh;
        SerialPort::SetScanCandidates({held.Path(), listed.Path()});
        // selectFirst is false, so listed is in the list but not selected. The busy port's reason
        // then does not become the open failure.
        EXPECT_EQ(1, fresh.ScanForAvailableSerialPorts(false));
        EXPECT_FALSE(fresh.Open());
        EXPECT_EQ("No serial port is selected.", fresh.GetOpenFailure());
    }
    // A port that opens leaves no failure behind.
    ASSERT_EQ(1, Scan({listed.Path()}, true));
    EXPECT_TRUE(m_interface.Open());
    EXPECT_EQ("", m_interface.GetOpenFailure());
    m_interface.Close();
}

// The advice to join a group only where joining it would open the device:
// its group may read and write it, is not root's, and the user is not in it.
TEST_F(PortListTest, TheAdviceOnAMissingPermissionFitsTheDevicesGroup)
{
    // Changing the device's owner and group with chown needs root, so the test is skipped for any
    // other user.
    if (geteuid() != 0)
        GTEST_SKIP() << "giving the device another group needs root";
    struct Row
    {
        const char* group;
        mode_t mode;
        const char* advice;     // null: owner, group and mode instead
    };
    // The advice text appears only for group-readable-and-writable modes on a non-root group. The
    // other rows expect the owner, group and mode text instead.
    const Row rows[] = {
        {"dialout", 0660, " On Debian, your user must be a member of the dialout group "
                          "(sudo adduser $USER dialout, then log in again)."},
        // Another distribution's serial group, as the device shows it.
        {"uucp", 0660, " On Debian, your user must be a member of the uucp group "
                       "(sudo adduser $USER uucp, then log in again)."},
        {"dialout", 0600, nullptr},     // the group may not open it either
        {"dialout", 0640, nullptr},
        {"root", 0660, nullptr},
    };
    for (const Row& row : rows)
    {
        // A group that this system lacks fails only its own row, and the loop moves on to the next
        // row.
        const group* grp = getgrnam(row.group);
        if (!grp)
        {
            ADD_FAILURE() << "no group " << row.group << " on this system";
            continue;
        }
        PtyPair port;
        ASSERT_TRUE(port.Ok());
        ASSERT_EQ(1, Scan({port.Path()}, true));
        // Owner uid 0 with the row's group: only the group bits then decide whether the
        // unprivileged user may open the device.
        ASSERT_EQ(0, chown(port.Path().c_str(), 0, grp->gr_gid));
        ASSERT_EQ(0, chmod(port.Path().c_str(), row.mode));
        // The expected text after "Permission denied." is the row's advice if it has one, else the
        // device's owner, group and mode.
        const std::string why = port.Path() + ": Permission denied."
                                + (row.advice ? row.advice : UnprivilegedUser::OwnerGroupAndMode(port.Path()));
        // The failing open and the fresh scan run while user exists.
        UnprivilegedUser user;
        ASSERT_TRUE(user.Ok());
        EXPECT_FALSE(m_interface.Open());
        EXPECT_EQ(why, m_interface.GetOpenFailure().ToStdString()) << row.group << " " << std::oct << row.mode;
        SerialPortInterface fresh;
        // A fresh scan of the same device must give the same explanation in its unavailable text
        // as the failed open gave.
        EXPECT_EQ(0, fresh.ScanForAvailableSerialPorts(true));
        EXPECT_EQ(why, fresh.GetUnavailablePortsText().ToStdString()) << row.group << " " << std::oct << row.mode;
    }
}

// A scan may list more than 255 names, but only indexes 0 to 254 give a name.
TEST_F(PortListTest, NamesBeyondIndex254AreNotHandedOut)
{
    PtyPair a;
    ASSERT_TRUE(a.Ok());
    // 257 copies of one path all count, because each candidate is opened and checked in turn.
    ASSERT_EQ(257, Scan(std::vector<std::string>(257, a.Path()), false));
    EXPECT_EQ(wxString(a.Path()), m_interface.GetSerialPortName(254));
    // Index 255 and above return empty even though the list holds 257 entries.
    EXPECT_EQ("", m_interface.GetSerialPortName(255));
    EXPECT_EQ("", m_interface.GetSerialPortName(256));
    // selectFirst was false, so nothing is selected and the stored name is empty.
    EXPECT_EQ("", m_interface.GetSerialPortName(-1));
}
}
