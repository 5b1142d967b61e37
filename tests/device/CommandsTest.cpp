// The clock command tables and the formatting of commands from the model.

#include "Device.h"
#include "SettingsTestModels.h"

#include <gtest/gtest.h>

#include <functional>

// GetCommandCount is static, so no model is built. Each row pairs an operation kind with the size
// of its command table. Besides NONE and UPLOAD, the raw values 6 and -2 are also expected to give
// 0.
TEST(CommandsCount, EachOperationHasItsTable)
{
    const struct
    {
        int kind;
        int count;
    } cases[] = {
        { eOPERATION_NONE, 0 }, { eOPERATION_ESTABLISH, 5 }, { eOPERATION_READ, 32 },
        { eOPERATION_WRITE, 32 }, { eOPERATION_VERIFY, 32 }, { eOPERATION_CLEAR_EVENTS, 2 },
        { eOPERATION_UPLOAD, 0 }, { 6, 0 }, { -2, 0 },
    };
    // The streamed kind tells which row failed, since the loop itself gives no trace.
    for (const auto& c : cases)
        EXPECT_EQ(MyDevice::GetCommandCount(c.kind), c.count) << "kind " << c.kind;
}

// The read and verify commands are fixed queries; each is checked with its
// answer header, for both kinds that use the table.
TEST(CommandsRead, QueriesAndAnswerHeadersInTableOrder)
{
    // Row i is the command at index i, which is expected the same for READ and VERIFY. Channel
    // rows differ only in the ",0" or ",1" before the letters and in the A or B ending of the
    // header. The last row carries the connected port and expects no answer header.
    const struct
    {
        const char* command;
        const char* header;
    } table[] = {
        { "9,0PM", "PMA:" }, { "9,0PT", "PTA:" }, { "9,0PP", "PPA:" }, { "9,0PS", "PSA:" },
        { "9999999,0PD", "PDA:" }, { "9999999,0PW", "PWA:" }, { "0,0AL", "ALA:" },
        { "9,1PM", "PMB:" }, { "9,1PT", "PTB:" }, { "9,1PP", "PPB:" }, { "9,1PS", "PSB:" },
        { "9999999,1PD", "PDB:" }, { "9999999,1PW", "PWB:" }, { "0,1AL", "ALB:" },
        { "9999PF", "PF:" }, { "1,9DT", "DT1:" }, { "2,99DT", "DT2:" }, { "3,99DT", "DT3:" },
        { "999LT", "LT:" }, { "100LK", "LK:" }, { "9,0EV", "EV:" }, { "9TA", "TA:" },
        { "9999999DA", "DA:" }, { "9,9FP", "FP:" }, { "9,9,0IR", "IRA:" },
        { "9,9,1IR", "IRB:" }, { "9SS", "SS:" }, { "2,5,0,0,0YB", "UA:" },
        { "2,6,0,0,0YB", "UB:" }, { "99,0,0,0BR", "BR1:" }, { "99,0,0,1BR", "BR2:" },
        { "1,1,0YB", "" },
    };
    MyDevice d;
    SettingsTest::FillModel(d);
    // Index 31 formats the connected port into its text, so the port is fixed at 0 to match
    // "1,1,0YB"; with port 1 the same command reads "1,1,1YB".
    d.m_nConnectedPort = 0;
    for (int kind : { eOPERATION_READ, eOPERATION_VERIFY })
    {
        // 32 is the READ and VERIFY count checked in CommandsCount, and the table holds exactly 32
        // rows, so table[i] stays in bounds.
        for (int i = 0; i < 32; ++i)
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " index " << i);
            EXPECT_EQ(d.GetCommand(i, kind), table[i].command);
            EXPECT_EQ(d.GetResponseHeader(i, kind), table[i].header);
        }
    }
}

TEST(CommandsWrite, FullModelGivesEveryWriteCommand)
{
    // The write commands in table order, at the same positions as the read queries. Index 5 is
    // channel A's PD, 13 is channel B's PW, and 29 to 31 are the YB port commands. Each value
    // comes from FillModel.
    const char* const expected[] = {
        "1,0PM", "2,0PT", "1,0PP", "1,0PS", "45,7,8,9,10,0AL", "372304,0PD", "1836708,0PW",
        "3,1PM", "6,1PT", "0,1PP", "0,1PS", "366,23,59,59,99,1AL", "8639999,1PD",
        "8640000,1PW", "1000PF", "1,2DT", "2,2,1,0,120DT", "3,10,3,6,1425DT", "-270LT", "99LK",
        "1,0EV", "1TA", "999999DA", "1,2FP", "1,0,0IR", "0,1,1IR", "1SS", "16,9999,1,0BR",
        "3,10,0,1BR", "1,1,0YB", "2,6,0,1,1,1YB", "2,4,1,0,2,0YB",
    };
    MyDevice d;
    SettingsTest::FillModel(d);
    d.m_nConnectedPort = 0;
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(d.GetCommand(i, eOPERATION_WRITE), expected[i]) << "index " << i;
        // No write command has a header, so a write never waits for an answer line.
        EXPECT_EQ(d.GetResponseHeader(i, eOPERATION_WRITE), "") << "writes draw no answer";
    }
}

// A write command has a value once a setting it carries has one; a pulse
// delay or width, whose reset values lie in range, needs to be read or set.
// A command goes out only once every setting it carries has a value, and
// then with those values, so that none is sent as its reset value.
TEST(CommandsWrite, ACommandHasAValueOnlyOnceEverySettingItCarriesHasOne)
{
    // Write index 29, "1,1,<port>YB", carries only m_nConnectedPort. It therefore has a value even
    // on a model whose settings were never read or set.
    const int kConnectedPortCommand = 29;
    MyDevice full;
    SettingsTest::FillModel(full);
    full.m_nConnectedPort = 0;
    // A default-constructed model with every setting at its reset value.
    MyDevice reset;
    reset.m_nConnectedPort = 0;
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_TRUE(full.WriteCommandHasValue(i)) << i;
        // Only the connected port's own command carries no setting.
        EXPECT_EQ(reset.WriteCommandHasValue(i), i == kConnectedPortCommand) << i;
    }
    // Indexes just outside the 32-entry table give false rather than reading past it.
    EXPECT_FALSE(reset.WriteCommandHasValue(-1));
    EXPECT_FALSE(reset.WriteCommandHasValue(32));

    // Each case starts from a fresh reset model and applies give. It then expects its own index
    // (only when command is non-null) and index 29 to have a value, and nothing else. A null
    // command means the settings given are only part of what the command carries.
    const struct
    {
        int index;
        std::function<bool(MyDevice&)> give;
        const char* command;    // nullptr: the command has no value
    } cases[] = {
        { 5, [](MyDevice& d) { return d.ParseResponseString("PDA:405"); }, "405,0PD" },
        { 13, [](MyDevice& d) { return d.ParseResponseString("PWB:0"); }, "0,1PW" },
        // A time's other parts start at values in their ranges.
        { 6, [](MyDevice& d) { return d.SetPulseWidthHundredths(0, 0); }, "0,0PW" },
        { 12, [](MyDevice& d) { return d.SetPulseDelayDays(1, 0); }, "0,1PD" },
        { 11, [](MyDevice& d) { return d.SetAlarmDayOfYear(1, 1); }, "1,0,0,0,0,1AL" },
        { 16, [](MyDevice& d) { return d.SetDstWeek(0, 0); }, nullptr },
        { 16, [](MyDevice& d) { return d.SetDstMonth(0, 2) && d.SetDstWeek(0, 0); }, nullptr },
        { 16, [](MyDevice& d) { return d.SetDstMonth(0, 2) && d.SetDstWeek(0, 0) && d.SetDstDayOfWeek(0, 6); },
          "2,2,0,6,0DT" },
        { 18, [](MyDevice& d) { return d.SetLocalOffsetMinutes(0); }, nullptr },
        { 18, [](MyDevice& d) { return d.SetLocalOffsetHours(5); }, nullptr },
        { 18, [](MyDevice& d) { return d.SetLocalOffsetHours(-3) && d.SetLocalOffsetMinutes(30); }, "-150LT" },
        { 19, [](MyDevice& d) { return d.SetUnlockDelay(5); }, nullptr },
        { 19, [](MyDevice& d) { return d.SetOutOfLockMode(2); }, nullptr },
        { 19, [](MyDevice& d) { return d.SetOutOfLockMode(2) && d.SetUnlockDelay(5); }, "5LK" },
        // The other modes carry no delay.
        { 19, [](MyDevice& d) { return d.SetOutOfLockMode(0); }, "-1LK" },
        { 19, [](MyDevice& d) { return d.SetOutOfLockMode(1); }, "0LK" },
        { 23, [](MyDevice& d) { return d.SetFrontPanelBacklight(1); }, nullptr },
        { 23, [](MyDevice& d) { return d.SetFrontPanelBacklight(1) && d.SetFrontPanelKeypad(1); }, "1,1FP" },
        { 24, [](MyDevice& d) { return d.SetIrigMode(0, 1); }, nullptr },
        { 27, [](MyDevice& d) { return d.SetBroadcastRate(0, 0); }, nullptr },
        { 28, [](MyDevice& d) { return d.SetBroadcastType(1, 5) && d.SetBroadcastTimeReference(1, 0); }, nullptr },
        { 28, [](MyDevice& d) {
              // Broadcast B needs its type, rate and time reference together. The case before this
              // one, without the rate, leaves the command without a value.
              return d.SetBroadcastType(1, 5) && d.SetBroadcastRate(1, 7) && d.SetBroadcastTimeReference(1, 0);
          },
          "5,7,0,1BR" },
        { 30, [](MyDevice& d) { return d.SetComParity(1, 0); }, nullptr },    // the port the PC is not on
        { 31, [](MyDevice& d) {
              return d.SetComBaudRate(0, 2) && d.SetComDataBits(0, 1) && d.SetComStopBits(0, 0);
          },
          nullptr },
        { 31, [](MyDevice& d) {
              // Port 0 is the connected port here, so index 31 carries its settings. Baud, data
              // bits and stop bits alone are not enough; parity completes the line.
              return d.SetComBaudRate(0, 2) && d.SetComDataBits(0, 1) && d.SetComStopBits(0, 0)
                  && d.SetComParity(0, 2);
          },
          "2,2,1,0,2,0YB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "index " << c.index << ", " << (c.command ? c.command : "no value"));
        MyDevice d;
        d.m_nConnectedPort = 0;
        // A refused setup step ends the whole test, not just this case, because ASSERT returns
        // from the test body.
        ASSERT_TRUE(c.give(d));
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(d.WriteCommandHasValue(i), (i == c.index && c.command) || i == kConnectedPortCommand) << i;
        if (c.command)
        {
            EXPECT_EQ(d.GetCommand(c.index, eOPERATION_WRITE), c.command);
        }
    }

    // A width line refused part way gave no value.
    MyDevice refused;
    // A width line whose value is refused leaves no partial width stored, so HasPulseWidth stays
    // false.
    EXPECT_FALSE(refused.ParseResponseString("PWA:-5"));
    EXPECT_FALSE(refused.HasPulseWidth(0));
    // Without a connected port the last line settings name no port.
    full.m_nConnectedPort = -1;
    EXPECT_FALSE(full.WriteCommandHasValue(31));
}

TEST(CommandsWrite, FormattingRules)
{
    // A null setup leaves the reset model as constructed. Its connected port then formats as -1,
    // as the "port not reported" and "connected port unknown" rows show.
    struct Case
    {
        const char* what;
        std::function<void(MyDevice&)> setup;
        int index;
        int kind;
        const char* command;
    };
    // The reset rows show the rule: an unset choice goes out as -1 and a number goes out as
    // stored. The offset is hours * 60 + minutes, so the reset pair of -999 and -999 gives -59940
    // - 999 = -60939.
    const Case cases[] = {
        { "establish: port query", nullptr, 0, eOPERATION_ESTABLISH, "0YB" },
        { "establish: connected port", [](MyDevice& d) { d.m_nConnectedPort = 1; }, 1,
          eOPERATION_ESTABLISH, "1,0,1YB" },
        { "establish: port not reported", nullptr, 1, eOPERATION_ESTABLISH, "1,0,-1YB" },
        { "establish: model", nullptr, 2, eOPERATION_ESTABLISH, "ZM" },
        { "establish: processor", nullptr, 3, eOPERATION_ESTABLISH, "PT" },
        { "establish: firmware date", nullptr, 4, eOPERATION_ESTABLISH, "VE" },
        { "read: trailing port command", [](MyDevice& d) { d.m_nConnectedPort = 1; }, 31,
          eOPERATION_READ, "1,1,1YB" },
        { "clear events: confirmation", nullptr, 0, eOPERATION_CLEAR_EVENTS, "0,738EV" },
        { "clear events: connected port", [](MyDevice& d) { d.m_nConnectedPort = 0; }, 1,
          eOPERATION_CLEAR_EVENTS, "1,1,0YB" },

        { "reset: unset mode sent as -1", nullptr, 0, eOPERATION_WRITE, "-1,0PM" },
        { "reset: alarm parts as stored", nullptr, 4, eOPERATION_WRITE, "0,0,0,0,0,0AL" },
        { "reset: delay total", nullptr, 5, eOPERATION_WRITE, "0,0PD" },
        { "reset: frequency as stored", nullptr, 14, eOPERATION_WRITE, "0PF" },
        { "reset: rule choices -1, time as stored", nullptr, 16, eOPERATION_WRITE,
          "2,-1,-1,-1,0DT" },
        { "reset: offset -999 * 60 - 999", nullptr, 18, eOPERATION_WRITE, "-60939LT" },
        { "reset: unset out-of-lock mode sends the delay", nullptr, 19, eOPERATION_WRITE,
          "-999LK" },
        { "reset: cable delay as stored", nullptr, 22, eOPERATION_WRITE, "-1DA" },
        { "reset: broadcast rate as stored", nullptr, 27, eOPERATION_WRITE, "-1,-1,-1,0BR" },
        { "reset: connected port", nullptr, 29, eOPERATION_WRITE, "1,1,-1YB" },
        { "reset: other port is port 0", nullptr, 30, eOPERATION_WRITE, "2,-1,-1,-1,-1,0YB" },
        { "reset: connected port unknown", nullptr, 31, eOPERATION_WRITE,
          "2,-1,-1,-1,-1,-1YB" },

        { "delay of 4.05 s", [](MyDevice& d) { d.SetPulseDelaySeconds(0, 4);
                                                 // Delays and widths go out in hundredths of a
                                                 // second. 4 s and 5 hundredths give 4*100 + 5 = 405,
                                                 // one day gives 86400*100 = 8640000, and B's 2
                                                 // minutes give 2*60*100 = 12000.
                                                 d.SetPulseDelayHundredths(0, 5); },
          5, eOPERATION_WRITE, "405,0PD" },
        { "delay of one day", [](MyDevice& d) { d.SetPulseDelayDays(0, 1); }, 5,
          eOPERATION_WRITE, "8640000,0PD" },
        { "width of B", [](MyDevice& d) { d.SetPulseWidthMinutes(1, 2); }, 13,
          eOPERATION_WRITE, "12000,1PW" },
        { "keypad before backlight", [](MyDevice& d) { d.SetFrontPanelBacklight(2);
                                                       // The keypad field comes first. Keypad 1 with
                                                       // backlight 2 therefore gives "1,2FP", the reverse
                                                       // of the call order.
                                                       d.SetFrontPanelKeypad(1); },
          23, eOPERATION_WRITE, "1,2FP" },
        { "out-of-lock off", [](MyDevice& d) { d.SetOutOfLockMode(0); d.SetUnlockDelay(5); },
          19, eOPERATION_WRITE, "-1LK" },
        { "out-of-lock zero delay", [](MyDevice& d) { d.SetOutOfLockMode(1);
                                                      // Mode 0 sends -1 and mode 1 sends 0, whatever the
                                                      // delay holds. Only mode 2 sends the delay itself,
                                                      // as the next row's 45 shows.
                                                      d.SetUnlockDelay(5); },
          19, eOPERATION_WRITE, "0LK" },
        { "out-of-lock delay", [](MyDevice& d) { d.SetOutOfLockMode(2); d.SetUnlockDelay(45); },
          19, eOPERATION_WRITE, "45LK" },
        { "choice out of range sent as -1", [](MyDevice& d) { d.m_nEventMode = 5; }, 20,
          eOPERATION_WRITE, "-1,0EV" },
        { "B's mode stored in A sent as -1",
          [](MyDevice& d) { d.m_aOutputChannel[0].m_nPulseMode = 3; }, 0, eOPERATION_WRITE,
          "-1,0PM" },
        { "number sent without range test", [](MyDevice& d) { d.m_nCableDelay = 1234567; }, 22,
          eOPERATION_WRITE, "1234567DA" },
        { "other port of port 0 is 1",
          [](MyDevice& d) { d.m_nConnectedPort = 0; d.SetComBaudRate(1, 2); }, 30,
          eOPERATION_WRITE, "2,2,-1,-1,-1,1YB" },
        { "other port of port 1 is 0",
          [](MyDevice& d) { d.m_nConnectedPort = 1; d.SetComParity(0, 1); }, 30,
          eOPERATION_WRITE, "2,-1,-1,-1,1,0YB" },
        { "connected port 1: its settings, stop bits before parity",
          [](MyDevice& d) { d.m_nConnectedPort = 1; d.SetComBaudRate(1, 4);
                            // Fields go out as baud, data bits, stop bits, parity, then the port
                            // number, after the leading 2. So 4, 1, 1 and 2 on port 1 give
                            // "2,4,1,1,2,1YB".
                            d.SetComDataBits(1, 1); d.SetComStopBits(1, 1);
                            d.SetComParity(1, 2); },
          31, eOPERATION_WRITE, "2,4,1,1,2,1YB" },
        { "connected port out of range keeps it, settings -1",
          [](MyDevice& d) { d.m_nConnectedPort = 7; d.SetComBaudRate(0, 4); }, 31,
          eOPERATION_WRITE, "2,-1,-1,-1,-1,7YB" },
    };
    // A fresh model per case keeps one row's setup from leaking into the next.
    for (const Case& c : cases)
    {
        MyDevice d;
        if (c.setup)
            c.setup(d);
        EXPECT_EQ(d.GetCommand(c.index, c.kind), c.command) << c.what;
    }
}

// An index outside its kind's table, or a kind with no table, gives empty text for both the
// command and the header.
TEST(CommandsTables, IndexesOutsideATableGiveEmptyTexts)
{
    const struct
    {
        int index;
        int kind;
    } cases[] = {
        { 5, eOPERATION_ESTABLISH }, { -1, eOPERATION_ESTABLISH }, { 32, eOPERATION_READ },
        { -1, eOPERATION_READ }, { 32, eOPERATION_WRITE }, { 32, eOPERATION_VERIFY },
        { 2, eOPERATION_CLEAR_EVENTS }, { -1, eOPERATION_CLEAR_EVENTS },
        { 0, eOPERATION_UPLOAD }, { 0, eOPERATION_NONE }, { 0, 99 },
    };
    MyDevice d;
    for (const auto& c : cases)
    {
        EXPECT_EQ(d.GetCommand(c.index, c.kind), "") << c.index << "/" << c.kind;
        EXPECT_EQ(d.GetResponseHeader(c.index, c.kind), "") << c.index << "/" << c.kind;
    }
    // Commands that draw no answer.
    EXPECT_EQ(d.GetResponseHeader(1, eOPERATION_ESTABLISH), "");
    // Index 30 still has "BR2:", so an empty header at 31 marks a command that draws no answer,
    // not the end of the table.
    EXPECT_EQ(d.GetResponseHeader(31, eOPERATION_READ), "");
    EXPECT_EQ(d.GetResponseHeader(0, eOPERATION_CLEAR_EVENTS), "");
    EXPECT_EQ(d.GetResponseHeader(30, eOPERATION_READ), "BR2:");
    // Establish index 1 is the "1,0,<port>YB" command, the only establish step without an answer
    // header.
    const char* const establish[] = { "SP:", "", "Model:", "PROC:", "FD:" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d.GetResponseHeader(i, eOPERATION_ESTABLISH), establish[i]);
}

// The result is the last character, upper-cased, minus base. So "pmb" gives 'B' - 'A' = 1, and
// "DT1" with base '2' gives -1. No check is made that the character is a suffix letter, so "PM"
// gives 'M' - 'A'. Empty text gives -1.
TEST(CommandsTrailingIndex, LastCharacterUpperCasedMinusBase)
{
    const struct
    {
        const char* text;
        char base;
        int index;
    } cases[] = {
        { "PMA", 'A', 0 }, { "PMB", 'A', 1 }, { "pmb", 'A', 1 }, { "PMC", 'A', 2 },
        { "DT2", '2', 0 }, { "DT3", '2', 1 }, { "BR1", '1', 0 }, { "BR2", '1', 1 },
        { "", 'A', -1 }, { "PM", 'A', 'M' - 'A' }, { "DT1", '2', -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MyDevice::GetTrailingIndex(c.text, c.base), c.index) << c.text;
}
