// The answer parser: one row per answer line, each starting from a reset
// model (optionally prepared), with the result and what must be stored.

#include "Device.h"
#include "SettingsTestModels.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

namespace
{

using Setup = std::function<void(MyDevice&)>;
using Check = std::function<void(const MyDevice&)>;

struct ParseCase
{
    const char* line;
    bool accepted;
    Check check;            // null: the model must equal its state before the line
    Setup setup = nullptr;
};

const OutputChannelConfig& A(const MyDevice& d) { return d.m_aOutputChannel[0]; }
const OutputChannelConfig& B(const MyDevice& d) { return d.m_aOutputChannel[1]; }

void ExpectTime(const PulseTime& t, int days, int hours, int minutes, int seconds, int hundredths)
{
    EXPECT_EQ(t.m_nDays, days);
    EXPECT_EQ(t.m_nHours, hours);
    EXPECT_EQ(t.m_nMinutes, minutes);
    EXPECT_EQ(t.m_nSeconds, seconds);
    EXPECT_EQ(t.m_nHundredths, hundredths);
}

void ExpectRule(const DstRule& r, int month, int week, int day, int hour, int minute)
{
    EXPECT_EQ(r.m_nMonth, month);
    EXPECT_EQ(r.m_nWeek, week);
    EXPECT_EQ(r.m_nDayOfWeek, day);
    EXPECT_EQ(r.m_nHour, hour);
    EXPECT_EQ(r.m_nMinute, minute);
}

void ExpectPort(const ComPortConfig& p, int baud, int data, int stop, int parity)
{
    EXPECT_EQ(p.m_nBaudRate, baud);
    EXPECT_EQ(p.m_nDataBits, data);
    EXPECT_EQ(p.m_nStopBits, stop);
    EXPECT_EQ(p.m_nParity, parity);
}

const ParseCase kCases[] = {
    // Connected port: first character exactly A or B
    { "SP:A", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nConnectedPort, 0); } },
    { "SP:B", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nConnectedPort, 1); } },
    { "sp:B", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nConnectedPort, 1); } },
    { "SP:  B", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nConnectedPort, 1); } },
    { "SP:Bogus", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nConnectedPort, 1); } },
    { "SP:b", false, nullptr },
    { "SP:C", false, nullptr },
    { "SP:", false, nullptr },
    { "SP:   ", false, nullptr },

    // Model and processor go through their setters
    { "Model:7386", true, [](const MyDevice& d) { EXPECT_EQ(d.m_strModel, "7386"); } },
    { "MODEL:7386", true, [](const MyDevice& d) { EXPECT_EQ(d.m_strModel, "7386"); } },
    { "Model:7385", false, nullptr },
    { "Model:", false, nullptr },
    { "PROC:Tekmos", true, [](const MyDevice& d) { EXPECT_EQ(d.m_strProcessor, "Tekmos"); } },
    { "PROC:ATMEL", true, [](const MyDevice& d) { EXPECT_EQ(d.m_strProcessor, "ATMEL"); } },
    { "PROC:Intel", false, nullptr },

    // Firmware date: leading blanks dropped, trailing kept
    { "FD:  12 Mar 2011", true,
      [](const MyDevice& d) { EXPECT_EQ(d.m_strFirmwareVersion, "12 Mar 2011"); } },
    { "FD:12 Mar 2011 ", true,
      [](const MyDevice& d) { EXPECT_EQ(d.m_strFirmwareVersion, "12 Mar 2011 "); } },
    // The date is plain text: an empty one is a date too
    { "FD:", true, [](const MyDevice& d) { EXPECT_EQ(d.m_strFirmwareVersion, ""); },
      [](MyDevice& d) { d.m_strFirmwareVersion = "12 Mar 2011"; } },
    { "FD:  ", true, [](const MyDevice& d) { EXPECT_EQ(d.m_strFirmwareVersion, ""); },
      [](MyDevice& d) { d.m_strFirmwareVersion = "12 Mar 2011"; } },

    // Output mode: letter case of the prefix counts, each channel its range
    { "PMA:1", true, [](const MyDevice& d) { EXPECT_EQ(A(d).m_nPulseMode, 1); } },
    { "PMB:3", true, [](const MyDevice& d) { EXPECT_EQ(B(d).m_nPulseMode, 3); } },
    { "PMa:1", true, [](const MyDevice& d) { EXPECT_EQ(A(d).m_nPulseMode, 1); } },
    { "PMA:2", false, nullptr },
    { "PMB:4", false, nullptr },
    { "PMB:-1", false, nullptr },
    { "PMC:0", false, nullptr },
    { "PM:0", false, nullptr },
    { "pma:1", false, nullptr },
    { "PMB:2junk", true, [](const MyDevice& d) { EXPECT_EQ(B(d).m_nPulseMode, 2); } },
    { "PMB:x", true, [](const MyDevice& d) { EXPECT_EQ(B(d).m_nPulseMode, 0); } },
    { "PMB:+3", true, [](const MyDevice& d) { EXPECT_EQ(B(d).m_nPulseMode, 3); } },

    // Pulse type, polarity, time reference
    { "PTB:6", true, [](const MyDevice& d) { EXPECT_EQ(B(d).m_nPulseType, 6); } },
    { "PTA:7", false, nullptr },
    { "PPA:1", true, [](const MyDevice& d) { EXPECT_EQ(A(d).m_nPulsePolarity, 1); } },
    { "PPB:2", false, nullptr },
    { "PSB:1", true, [](const MyDevice& d) { EXPECT_EQ(B(d).m_nPulseTimeReference, 1); } },
    { "PSA:2", false, nullptr },

    // Pulse delay: the days are never touched; a day or more reads as zero
    { "PDA:405", true, [](const MyDevice& d) { ExpectTime(A(d).m_tPulseDelay, 0, 0, 0, 4, 5); } },
    { "PDB:8639999", true,
      [](const MyDevice& d) { ExpectTime(B(d).m_tPulseDelay, 0, 23, 59, 59, 99); } },
    { "PDA:8640000", true,
      [](const MyDevice& d) { ExpectTime(A(d).m_tPulseDelay, 1, 0, 0, 0, 0); },
      [](MyDevice& d) { d.m_aOutputChannel[0].m_tPulseDelay = PulseTime{ 1, 5, 6, 7, 8 }; } },
    { "PDA:-5", true, [](const MyDevice& d) { ExpectTime(A(d).m_tPulseDelay, 0, 0, 0, 0, 0); },
      [](MyDevice& d) { d.m_aOutputChannel[0].m_tPulseDelay = PulseTime{ 0, 5, 6, 7, 8 }; } },
    { "PDC:5", false, nullptr },

    // Pulse width: up to one day; each part refused when negative
    { "PWA:8640000", true,
      [](const MyDevice& d) { ExpectTime(A(d).m_tPulseWidth, 1, 0, 0, 0, 0); } },
    { "PWA:405", true, [](const MyDevice& d) { ExpectTime(A(d).m_tPulseWidth, 0, 0, 0, 4, 5); } },
    { "PWB:17279999", true,
      [](const MyDevice& d) { ExpectTime(B(d).m_tPulseWidth, 1, 23, 59, 59, 99); } },
    { "PWA:17280000", false, nullptr,
      [](MyDevice& d) { d.m_aOutputChannel[0].m_tPulseWidth = PulseTime{ 1, 5, 6, 7, 8 }; } },
    { "PWA:-5", false, nullptr,
      [](MyDevice& d) { d.m_aOutputChannel[0].m_tPulseWidth = PulseTime{ 1, 5, 6, 7, 8 }; } },

    // Alarm time mark: 8 tokens at blanks, colons and full stops
    { "ALB:366 H:23 M:59 S:59.99", true,
      [](const MyDevice& d) { ExpectTime(B(d).m_tAlarmTime, 366, 23, 59, 59, 99); } },
    { "ALA:045 H:07 M:08 S:09.10  ", true,
      [](const MyDevice& d) { ExpectTime(A(d).m_tAlarmTime, 45, 7, 8, 9, 10); } },
    { "ALA:1 x:2 y:3 z:4.5", true,
      [](const MyDevice& d) { ExpectTime(A(d).m_tAlarmTime, 1, 2, 3, 4, 5); } },
    { "ALB:366 H:23 M:59", false, nullptr },
    { "ALA:045  H:07 M:08 S:09.10", false, nullptr },
    { "ALB:000 H:01 M:02 S:03.04", false, nullptr },
    // A line refused in a later field stores nothing of it.
    { "ALA:045 H:24 M:00 S:00.00", false, nullptr },
    { "ALA:045 H:23 M:59 S:59.100", false, nullptr,
      [](MyDevice& d) { d.m_aOutputChannel[0].m_tAlarmTime = PulseTime{ 3, 4, 5, 6, 7 }; } },
    { "ALC:045 H:23 M:59 S:59.99", false, nullptr },

    // Pulse frequency: output B only, header ignoring case
    { "PF:50", true, [](const MyDevice& d) { EXPECT_EQ(B(d).m_nPulseFrequency, 50); } },
    { "pf:1000", true, [](const MyDevice& d) { EXPECT_EQ(B(d).m_nPulseFrequency, 1000); } },
    { "PF:0", false, nullptr },
    { "PF:1001", false, nullptr },

    // Daylight saving
    { "DT1:2", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nDstMode, 2); } },
    { "DT1:3", false, nullptr },
    { "DT3:2 3 0 130", true, [](const MyDevice& d) { ExpectRule(d.m_aDstRule[1], 2, 3, 0, 2, 10); } },
    { "DT2:  2   1 0 120  ", true,
      [](const MyDevice& d) { ExpectRule(d.m_aDstRule[0], 2, 1, 0, 2, 0); } },
    { "DT3:2 3 0", false, nullptr },
    { "DT3:2 3 0 130 5", false, nullptr },
    { "DT4:1 1 1 1", false, nullptr },
    { "DT2:11 6 0 0", false, nullptr },
    { "DT2:1 1 1 1440", false, nullptr },
    { "DT2:1 1 1 -30", false, nullptr, [](MyDevice& d) { d.m_aDstRule[0] = DstRule{ 3, 2, 1, 4, 5 }; } },

    // Local offset: whole hours, positive values, and floor division below 0
    { "LT:-300", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nLocalOffsetHours, -5);
                                               EXPECT_EQ(d.m_nLocalOffsetMinutes, 0); } },
    { "LT:90", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nLocalOffsetHours, 1);
                                             EXPECT_EQ(d.m_nLocalOffsetMinutes, 30); } },
    { "LT:720", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nLocalOffsetHours, 12);
                                              EXPECT_EQ(d.m_nLocalOffsetMinutes, 0); } },
    { "LT:-720", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nLocalOffsetHours, -12);
                                               EXPECT_EQ(d.m_nLocalOffsetMinutes, 0); } },
    { "LT:-150", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nLocalOffsetHours, -3);
                                               EXPECT_EQ(d.m_nLocalOffsetMinutes, 30); } },
    { "LT:-270", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nLocalOffsetHours, -5);
                                               EXPECT_EQ(d.m_nLocalOffsetMinutes, 30); } },
    { "LT:-675", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nLocalOffsetHours, -12);
                                               EXPECT_EQ(d.m_nLocalOffsetMinutes, 45); } },
    { "LT:780", false, nullptr },
    { "LT:-721", false, nullptr },
    { "LT:-1", false, nullptr },
    { "LT:50", false, nullptr },
    { "LT:359", false, nullptr, [](MyDevice& d) { d.m_nLocalOffsetHours = -3; d.m_nLocalOffsetMinutes = 30; } },

    // Out of lock
    { "LK:-1", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nOutOfLockMode, 0);
                                             EXPECT_EQ(d.m_nUnlockDelay, 1); } },
    { "LK:0", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nOutOfLockMode, 1);
                                            EXPECT_EQ(d.m_nUnlockDelay, 1); } },
    { "LK:45", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nOutOfLockMode, 2);
                                             EXPECT_EQ(d.m_nUnlockDelay, 45); } },
    { "LK:150", false, nullptr },
    { "LK:100", false, nullptr, [](MyDevice& d) { d.m_nOutOfLockMode = 0; d.m_nUnlockDelay = 1; } },

    // Single numbers
    { "EV:1", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nEventMode, 1); } },
    { "EV:1   ", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nEventMode, 1); } },
    { "EV:x", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nEventMode, 0); } },
    { "EV:2", false, nullptr },
    { "EV:", false, nullptr },
    { "TA:1", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nEventTimeReference, 1); } },
    { "TA:-1", false, nullptr },
    { "DA:999999", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nCableDelay, 999999); } },
    { "DA:0", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nCableDelay, 0); } },
    { "DA:12x3", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nCableDelay, 12); } },
    { "DA:1000000", false, nullptr },
    { "SS:1", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nSurveyMode, 1); } },
    { "SS:2", false, nullptr },

    // Numbers beyond 32 bits are out of range, never wrapped; a line whose
    // own rule takes such values (a delay of a day or more reads as none, a
    // negative out-of-lock value is Unlock Off) still takes them.
    { "DA:4294967296", false, nullptr },
    { "EV:4294967297", false, nullptr },
    { "DA:99999999999999999999999999", false, nullptr },
    { "LK:-99999999999", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nOutOfLockMode, 0);
                                                       EXPECT_EQ(d.m_nUnlockDelay, 1); } },
    { "LK:4294967341", false, nullptr },
    { "PDA:99999999999", true,
      [](const MyDevice& d) { ExpectTime(A(d).m_tPulseDelay, 1, 0, 0, 0, 0); },
      [](MyDevice& d) { d.m_aOutputChannel[0].m_tPulseDelay = PulseTime{ 1, 5, 6, 7, 8 }; } },
    { "PDB:-4294967296", true,
      [](const MyDevice& d) { ExpectTime(B(d).m_tPulseDelay, 0, 0, 0, 0, 0); },
      [](MyDevice& d) { d.m_aOutputChannel[1].m_tPulseDelay = PulseTime{ 0, 5, 6, 7, 8 }; } },
    { "PWA:-4294967296", false, nullptr },
    { "LT:-4294967296", false, nullptr },
    { "DT2:1 1 1 4294967296", false, nullptr },
    { "EV:-2147483648", false, nullptr },
    { "DA:2147483647", false, nullptr },

    // Front panel: backlight first, then keypad
    { "FP:2 1", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nFrontPanelBacklight, 2);
                                              EXPECT_EQ(d.m_nFrontPanelKeypad, 1); } },
    { "FP:2", false, nullptr },
    { "FP:2 2", false, nullptr },
    { "FP:1 9", false, nullptr, [](MyDevice& d) { d.m_nFrontPanelBacklight = 0; d.m_nFrontPanelKeypad = 1; } },

    // IRIG-B
    { "IRB:1 0", true, [](const MyDevice& d) { EXPECT_EQ(B(d).m_nIrigMode, 1);
                                               EXPECT_EQ(B(d).m_nIrigTimeReference, 0); } },
    { "IRA:1", false, nullptr },
    { "IRA:1 7", false, nullptr },
    { "IRC:1 0", false, nullptr },

    // Port line settings: two-character header, stop bits before parity
    { "UA:4 1 0 2", true, [](const MyDevice& d) { ExpectPort(d.m_aComPort[0], 4, 1, 0, 2); } },
    { "UB:6 0 1 1", true, [](const MyDevice& d) { ExpectPort(d.m_aComPort[1], 6, 0, 1, 1); } },
    { "UAX:4 1 0 2", false, nullptr },
    { "UC:1 1 1 1", false, nullptr },
    { "UA:4 1 0", false, nullptr },
    { "UB:7 0 0 0", false, nullptr },
    { "UA:4 1 0 3", false, nullptr },

    // Broadcasts: 5 tokens at blanks and colons
    { "BR2:05 R:0060 T:01", true, [](const MyDevice& d) {
          EXPECT_EQ(d.m_aComPort[1].m_nBroadcastType, 5);
          EXPECT_EQ(d.m_aComPort[1].m_nBroadcastRate, 60);
          EXPECT_EQ(d.m_aComPort[1].m_nBroadcastTimeReference, 1); } },
    { "BR1:16 R:9999 T:00", true, [](const MyDevice& d) {
          EXPECT_EQ(d.m_aComPort[0].m_nBroadcastType, 16);
          EXPECT_EQ(d.m_aComPort[0].m_nBroadcastRate, 9999);
          EXPECT_EQ(d.m_aComPort[0].m_nBroadcastTimeReference, 0); } },
    { "BR1:-1 R:-001 T:-1", false, nullptr },
    { "BR3:05 R:0060 T:01", false, nullptr },
    { "BR1:05 R:0060", false, nullptr },
    { "BR1:05 R::0060 T:01", false, nullptr },
    { "BR1:05 R:10000 T:00", false, nullptr },

    // Letter case as each header's rule has it: ignored for a whole header,
    // counted for a prefix, ignored for the channel or port letter
    { "model:7386", true, [](const MyDevice& d) { EXPECT_EQ(d.m_strModel, "7386"); } },
    { "proc:Atmel", true, [](const MyDevice& d) { EXPECT_EQ(d.m_strProcessor, "Atmel"); } },
    { "fd:30 Jul 2013", true, [](const MyDevice& d) { EXPECT_EQ(d.m_strFirmwareVersion, "30 Jul 2013"); } },
    { "ev:1", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nEventMode, 1); } },
    { "Dt1:2", true, [](const MyDevice& d) { EXPECT_EQ(d.m_nDstMode, 2); } },
    { "PTa:3", true, [](const MyDevice& d) { EXPECT_EQ(A(d).m_nPulseType, 3); } },
    { "Ub:6 0 1 1", true, [](const MyDevice& d) { ExpectPort(d.m_aComPort[1], 6, 0, 1, 1); } },
    { "dt2:2 1 0 120", false, nullptr },
    { "uA:4 1 0 2", false, nullptr },
    { "Br1:16 R:9999 T:00", false, nullptr },
    { "irB:1 0", false, nullptr },

    // Lines that are no answer
    { "no colon", false, nullptr },
    { "", false, nullptr },
    { ":1", false, nullptr },
    { "XX:1", false, nullptr },
    { " EV:1", false, nullptr },
    { "EV :1", false, nullptr },
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class CommandsParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(CommandsParse, StoresWhatTheLineCarries)
{
    const ParseCase& c = GetParam();
    MyDevice d;
    if (c.setup)
        c.setup(d);
    MyDevice before;
    if (c.setup)
        c.setup(before);

    EXPECT_EQ(d.ParseResponseString(c.line), c.accepted);
    if (c.check)
        c.check(d);
    else
        SettingsTest::ExpectSameSettings(d, before);
}

std::string CaseName(const testing::TestParamInfo<ParseCase>& info)
{
    std::string name = std::to_string(info.index) + "_";
    for (const char* p = info.param.line; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(CommandsAnswerLines, CommandsParse, testing::ValuesIn(kCases), CaseName);

} // namespace

// A rejected line leaves everything it did not reach: only the fields
// named before the failing one change.
TEST(CommandsParseModel, ALineChangesOnlyItsOwnFields)
{
    MyDevice d;
    SettingsTest::FillModel(d);
    MyDevice expected;
    SettingsTest::FillModel(expected);

    ASSERT_TRUE(d.ParseResponseString("PDB:405"));
    expected.m_aOutputChannel[1].m_tPulseDelay = PulseTime{ 0, 0, 0, 4, 5 };
    // Refused in its last field: nothing of it replaces what the port had.
    ASSERT_FALSE(d.ParseResponseString("UB:2 1 1 5"));
    SettingsTest::ExpectSameSettings(d, expected);
}

// Every line the writer produces for a model reads back into that model.
TEST(CommandsParseModel, AnswersInTheWriteSyntaxReadBackTheSameValues)
{
    MyDevice source;
    SettingsTest::FillModel(source);
    const char* const lines[] = {
        "PMA:1", "PTA:2", "PPA:1", "PSA:1", "PDA:372304", "PWA:1836708",
        "ALA:045 H:07 M:08 S:09.10", "PMB:3", "PTB:6", "PPB:0", "PSB:0", "PDB:8639999",
        "PWB:8640000", "ALB:366 H:23 M:59 S:59.99", "PF:1000", "DT1:2", "DT2:2 1 0 120",
        "DT3:10 3 6 1425", "LT:-270", "LK:99", "EV:1", "TA:1", "DA:999999", "FP:2 1",
        "IRA:1 0", "IRB:0 1", "SS:1", "UA:4 1 0 2", "BR1:16 R:9999 T:01", "UB:6 0 1 1",
        "BR2:03 R:0010 T:00",
    };
    MyDevice d;
    for (const char* line : lines)
        EXPECT_TRUE(d.ParseResponseString(line)) << line;
    SettingsTest::ExpectSameSettings(d, source);
}

// The worker's view of a line: where the awaited answer begins (what stands
// before it is cut away) and whether what is left is that answer.
TEST(CommandsAwaitedAnswer, IsTheSettingTheParserTakesTheLineFor)
{
    const size_t none = wxString::npos;
    const struct
    {
        const char* text;
        const char* header;
        size_t at;
        bool answer;
    } cases[] = {
        { "TA:1", "TA:", 0, true },
        { "ta:1", "TA:", 0, true },
        { "pf:50", "PF:", 0, true },
        { "sp:A", "SP:", 0, true },
        { "model:7386", "Model:", 0, true },
        { "proc:Atmel", "PROC:", 0, true },
        { "fd:30 Jul 2013", "FD:", 0, true },
        { "PTa:3", "PTA:", 0, true },
        { "pma:1", "PMA:", none, false },
        // Another setting's answer whose header ends in the awaited one.
        { "PTA:1", "TA:", none, false },
        { "PDA:405", "DA:", none, false },
        { "xPTA:1", "TA:", none, false },
        // A line refused before it, then the answer.
        { "PTA:1TA:0", "TA:", 5, true },
        { "PDA:405DA:123456", "DA:", 7, true },
        { "ALA:045 H:07 M:08 S:09.10PMB:3", "PMB:", 25, true },
        // Echoes and noise in front of the answer.
        { "9TATA:1", "TA:", 3, true },
        { "9,0PMPMA:1", "PMA:", 5, true },
        { "1,9DTDT1:2", "DT1:", 5, true },
        { "ZMModel:7386", "Model:", 2, true },
        { "PTPROC:Atmel", "PROC:", 2, true },
        { "#\xFF~ TA:1", "TA:", 4, true },
        // The clock's status text in front of the answer: a header is
        // letters and digits only, so none runs across a blank or a sign,
        // while letters glued to the awaited header still make another.
        { "ALARM TA:0", "TA:", 6, true },
        { "ALM IRA:1 0", "IRA:", 4, true },
        { "PWR UA:4 1 0 2", "UA:", 4, true },
        { "IRIG ALB:366 H:23 M:59 S:59.99", "ALB:", 5, true },
        { "PPS LOST PSA:0", "PSA:", 9, true },
        { "PPS OK PMA:1", "PMA:", 7, true },
        { "PD DA:123456", "DA:", 3, true },
        { "> 9,0PM PTA:2", "PTA:", 8, true },
        { "PPS LOSTPSA:0", "PSA:", 8, true },
        { "ERR PTA:0", "TA:", none, false },
        { "PDDA:123456", "DA:", none, false },
        { "> 9,0PMPTA:2", "PTA:", none, false },
        // A header the parser takes for the awaited setting is never cut.
        { "PTxA:1 PTA:2", "PTA:", 0, true },
        { "no colon TA", "TA:", none, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " for " + c.header);
        const wxString text = wxString::From8BitData(c.text);
        const size_t at = MyDevice::FindAwaitedAnswer(text, c.header);
        EXPECT_EQ(at, c.at);
        EXPECT_EQ(MyDevice::IsAnswerTo(at == none ? text : text.Mid(at), c.header), c.answer);
    }
}
