// The device model's accessors: ranges, reset values, choice texts.

#include "Device.h"
#include "SettingsTestModels.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Texts = std::vector<const char*>;

// Text lists shared by several settings; a list's length is that setting's count of valid values.
const Texts kTimeReference = { "UTC", "Local" };
const Texts kOffOnAuto = { "Off", "On", "Auto" };
const Texts kOffOn = { "Off", "On" };

// A setting held once per model. Its getter and text function take a candidate: -1 reads the
// stored value, and any other value is checked against the range and then returned or named as is.
// texts gives the text for each value from 0 to size-1, in order.
struct OnceChoice
{
    const char* name;
    bool (MyDevice::*set)(int);
    int (MyDevice::*get)(int) const;
    wxString (MyDevice::*text)(int) const;
    Texts texts;
};

// The tests take the valid range 0..count-1 from each row's list size, so every row needs its
// complete text list.
const OnceChoice kOnceChoices[] = {
    { "EventMode", &MyDevice::SetEventMode, &MyDevice::GetEventMode,
      &MyDevice::GetEventModeString, { "Event", "1pps Dev." } },
    { "EventTimeReference", &MyDevice::SetEventTimeReference, &MyDevice::GetEventTimeReference,
      &MyDevice::GetEventTimeReferenceString, kTimeReference },
    { "FrontPanelBacklight", &MyDevice::SetFrontPanelBacklight,
      &MyDevice::GetFrontPanelBacklight, &MyDevice::GetFrontPanelBacklightString, kOffOnAuto },
    { "FrontPanelKeypad", &MyDevice::SetFrontPanelKeypad, &MyDevice::GetFrontPanelKeypad,
      &MyDevice::GetFrontPanelKeypadString, { "Enabled", "Locked" } },
    { "SurveyMode", &MyDevice::SetSurveyMode, &MyDevice::GetSurveyMode,
      &MyDevice::GetSurveyModeString, { "Off", "Power On" } },
    { "OutOfLockMode", &MyDevice::SetOutOfLockMode, &MyDevice::GetOutOfLockMode,
      &MyDevice::GetOutOfLockModeString, { "Unlock Off", "Zero Delay", "Unlock Delay" } },
    { "DstMode", &MyDevice::SetDstMode, &MyDevice::GetDstMode, &MyDevice::GetDstModeString,
      kOffOnAuto },
};

// Like OnceChoice, with a leading index 0 or 1 that picks a channel, port or DST rule; the second
// argument is the candidate.
struct IndexedChoice
{
    const char* name;
    bool (MyDevice::*set)(int, int);
    int (MyDevice::*get)(int, int) const;
    wxString (MyDevice::*text)(int, int) const;
    Texts texts;
};

const IndexedChoice kIndexedChoices[] = {
    { "ComBaudRate", &MyDevice::SetComBaudRate, &MyDevice::GetComBaudRate,
      &MyDevice::GetComBaudRateString,
      { "1200", "2400", "9600", "19200", "38400", "57600", "115200" } },
    { "ComDataBits", &MyDevice::SetComDataBits, &MyDevice::GetComDataBits,
      &MyDevice::GetComDataBitsString, { "7-Bits", "8-Bits" } },
    { "ComParity", &MyDevice::SetComParity, &MyDevice::GetComParity,
      &MyDevice::GetComParityString, { "None", "Even", "Odd" } },
    { "ComStopBits", &MyDevice::SetComStopBits, &MyDevice::GetComStopBits,
      &MyDevice::GetComStopBitsString, { "1-Bit", "2-Bits" } },
    { "BroadcastType", &MyDevice::SetBroadcastType, &MyDevice::GetBroadcastType,
      &MyDevice::GetBroadcastTypeString,
      { "Interrogate", "ASCII STD", "Vorne STD", "Event Data", "Status", "Ext. ASCII",
        "ASCII+Qual", "Year+ASCII", "NMEA183GLL", "NMEA183ZDA", "ABB_SPA_MSG",
        "Display Buffer", "PATEK PHILIPPE", "KISSIMMEE", "NGTS", "Custom 1", "Custom 2" } },
    { "BroadcastTimeReference", &MyDevice::SetBroadcastTimeReference,
      &MyDevice::GetBroadcastTimeReference, &MyDevice::GetBroadcastTimeReferenceString,
      kTimeReference },
    { "DstMonth", &MyDevice::SetDstMonth, &MyDevice::GetDstMonth, &MyDevice::GetDstMonthString,
      { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" } },
    { "DstWeek", &MyDevice::SetDstWeek, &MyDevice::GetDstWeek, &MyDevice::GetDstWeekString,
      { "First", "Second", "Third", "Last", "2nd to Last", "3rd to Last" } },
    { "DstDayOfWeek", &MyDevice::SetDstDayOfWeek, &MyDevice::GetDstDayOfWeek,
      &MyDevice::GetDstDayOfWeekString, { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" } },
    { "IrigMode", &MyDevice::SetIrigMode, &MyDevice::GetIrigMode, &MyDevice::GetIrigModeString,
      kOffOn },
    { "IrigTimeReference", &MyDevice::SetIrigTimeReference, &MyDevice::GetIrigTimeReference,
      &MyDevice::GetIrigTimeReferenceString, kTimeReference },
    { "PulseType", &MyDevice::SetPulseType, &MyDevice::GetPulseType,
      &MyDevice::GetPulseTypeString,
      { "Pulse Per Second", "Pulse Per Minute", "Pulse Per Hour", "Pulse Per Day",
        "Single Trigger", "Slow Code", "Seconds Per Pulse" } },
    { "PulsePolarity", &MyDevice::SetPulsePolarity, &MyDevice::GetPulsePolarity,
      &MyDevice::GetPulsePolarityString, { "Positive", "Negative" } },
    { "PulseTimeReference", &MyDevice::SetPulseTimeReference, &MyDevice::GetPulseTimeReference,
      &MyDevice::GetPulseTimeReferenceString, kTimeReference },
};

// A number held once per model. low and high form the inclusive accepted range, reset is what a
// fresh model reads, and the getter takes no candidate.
struct OnceNumber
{
    const char* name;
    bool (MyDevice::*set)(int);
    int (MyDevice::*get)() const;
    int low;
    int high;
    int reset;
};

// The -1 and -999 resets lie outside their ranges, so a fresh model reads as unset.
const OnceNumber kOnceNumbers[] = {
    { "CableDelay", &MyDevice::SetCableDelay, &MyDevice::GetCableDelay, 0, 999999, -1 },
    { "UnlockDelay", &MyDevice::SetUnlockDelay, &MyDevice::GetUnlockDelay, 1, 99, -999 },
    { "LocalOffsetHours", &MyDevice::SetLocalOffsetHours, &MyDevice::GetLocalOffsetHours,
      -12, 12, -999 },
    { "LocalOffsetMinutes", &MyDevice::SetLocalOffsetMinutes, &MyDevice::GetLocalOffsetMinutes,
      0, 45, -999 },
};

// Like OnceNumber, with an index 0 or 1 on both setter and getter.
struct IndexedNumber
{
    const char* name;
    bool (MyDevice::*set)(int, int);
    int (MyDevice::*get)(int) const;
    int low;
    int high;
    int reset;
    int badIndex;   // what the getter gives for an index other than 0 or 1
};

// AlarmDayOfYear resets to 0, below its 1..366 range, yet a bad index reads 1. BroadcastRate
// resets to -1, but a bad index reads 0. The day fields accept only 0 or 1.
const IndexedNumber kIndexedNumbers[] = {
    { "BroadcastRate", &MyDevice::SetBroadcastRate, &MyDevice::GetBroadcastRate, 0, 9999, -1, 0 },
    { "DstHour", &MyDevice::SetDstHour, &MyDevice::GetDstHour, 0, 23, 0, 0 },
    { "DstMinute", &MyDevice::SetDstMinute, &MyDevice::GetDstMinute, 0, 59, 0, 0 },
    { "PulseDelayDays", &MyDevice::SetPulseDelayDays, &MyDevice::GetPulseDelayDays, 0, 1, 0, 0 },
    { "PulseDelayHours", &MyDevice::SetPulseDelayHours, &MyDevice::GetPulseDelayHours,
      0, 23, 0, 0 },
    { "PulseDelayMinutes", &MyDevice::SetPulseDelayMinutes, &MyDevice::GetPulseDelayMinutes,
      0, 59, 0, 0 },
    { "PulseDelaySeconds", &MyDevice::SetPulseDelaySeconds, &MyDevice::GetPulseDelaySeconds,
      0, 59, 0, 0 },
    { "PulseDelayHundredths", &MyDevice::SetPulseDelayHundredths,
      &MyDevice::GetPulseDelayHundredths, 0, 99, 0, 0 },
    { "PulseWidthDays", &MyDevice::SetPulseWidthDays, &MyDevice::GetPulseWidthDays, 0, 1, 0, 0 },
    { "PulseWidthHours", &MyDevice::SetPulseWidthHours, &MyDevice::GetPulseWidthHours,
      0, 23, 0, 0 },
    { "PulseWidthMinutes", &MyDevice::SetPulseWidthMinutes, &MyDevice::GetPulseWidthMinutes,
      0, 59, 0, 0 },
    { "PulseWidthSeconds", &MyDevice::SetPulseWidthSeconds, &MyDevice::GetPulseWidthSeconds,
      0, 59, 0, 0 },
    { "PulseWidthHundredths", &MyDevice::SetPulseWidthHundredths,
      &MyDevice::GetPulseWidthHundredths, 0, 99, 0, 0 },
    { "AlarmDayOfYear", &MyDevice::SetAlarmDayOfYear, &MyDevice::GetAlarmDayOfYear,
      1, 366, 0, 1 },
    { "AlarmHours", &MyDevice::SetAlarmHours, &MyDevice::GetAlarmHours, 0, 23, 0, 0 },
    { "AlarmMinutes", &MyDevice::SetAlarmMinutes, &MyDevice::GetAlarmMinutes, 0, 59, 0, 0 },
    { "AlarmSeconds", &MyDevice::SetAlarmSeconds, &MyDevice::GetAlarmSeconds, 0, 59, 0, 0 },
    { "AlarmHundredths", &MyDevice::SetAlarmHundredths, &MyDevice::GetAlarmHundredths,
      0, 99, 0, 0 },
};

} // namespace

// Each row starts from a fresh model, where the reset reads -1 with empty text; every value
// 0..count-1 is then stored and read back with its text. For EventMode (count 2) the loop leaves 1
// stored, and after set(-1) and set(2) are refused, get(-1) still gives 1.
TEST(SettingsChoices, OnceSettingsAcceptTheirRangeAndGiveTheirTexts)
{
    for (const OnceChoice& c : kOnceChoices)
    {
        SCOPED_TRACE(c.name);
        MyDevice d;
        const int count = static_cast<int>(c.texts.size());
        EXPECT_EQ((d.*c.get)(-1), -1) << "reset value reads as no selection";
        EXPECT_EQ((d.*c.text)(-1), "");
        for (int i = 0; i < count; ++i)
        {
            ASSERT_TRUE((d.*c.set)(i)) << i;
            EXPECT_EQ((d.*c.get)(-1), i);
            EXPECT_EQ((d.*c.text)(-1), c.texts[i]);
        }
        // Out of range: refused, the last value stays; a candidate is checked.
        EXPECT_FALSE((d.*c.set)(-1));
        EXPECT_FALSE((d.*c.set)(count));
        EXPECT_EQ((d.*c.get)(-1), count - 1);
        // get(0) returns 0 although 1 is stored, because an in-range candidate is returned
        // unchanged.
        EXPECT_EQ((d.*c.get)(0), 0) << "a candidate in range comes back whatever is stored";
        // -2 is an out-of-range candidate, not the read-stored value -1, so like count it gives
        // -1.
        EXPECT_EQ((d.*c.get)(count), -1);
        EXPECT_EQ((d.*c.get)(-2), -1);
        EXPECT_EQ((d.*c.text)(0), c.texts[0]);
        EXPECT_EQ((d.*c.text)(count), "");
    }
}

// Each index gets the same checks as the once settings, with texts looked up by explicit
// candidate.
TEST(SettingsChoices, IndexedSettingsKeepEachIndexApartAndRefuseBadIndexes)
{
    for (const IndexedChoice& c : kIndexedChoices)
    {
        SCOPED_TRACE(c.name);
        MyDevice d;
        const int count = static_cast<int>(c.texts.size());
        for (int index = 0; index < 2; ++index)
        {
            EXPECT_EQ((d.*c.get)(index, -1), -1);
            EXPECT_EQ((d.*c.text)(index, -1), "");
            for (int i = 0; i < count; ++i)
            {
                ASSERT_TRUE((d.*c.set)(index, i));
                EXPECT_EQ((d.*c.get)(index, -1), i);
                EXPECT_EQ((d.*c.text)(index, i), c.texts[i]);
            }
            EXPECT_FALSE((d.*c.set)(index, count));
            EXPECT_FALSE((d.*c.set)(index, -1));
            EXPECT_EQ((d.*c.get)(index, count), -1);
            EXPECT_EQ((d.*c.text)(index, count), "");
        }
        // After the index loop both indexes hold count-1; storing 0 at index 0 must leave index 1
        // at count-1.
        ASSERT_TRUE((d.*c.set)(0, 0));
        EXPECT_EQ((d.*c.get)(1, -1), count - 1) << "index 1 untouched by a store to index 0";
        // Indexes -1 and 2 are refused on store, and read -1 with empty text even for the in-range
        // candidate 0.
        for (int bad : { -1, 2 })
        {
            EXPECT_FALSE((d.*c.set)(bad, 0));
            EXPECT_EQ((d.*c.get)(bad, -1), -1);
            EXPECT_EQ((d.*c.get)(bad, 0), -1);
            EXPECT_EQ((d.*c.text)(bad, 0), "");
        }
    }
}

// For LocalOffsetMinutes: the reset is -999, 0 and 45 are accepted, -1 and 46 are refused, and 45
// stays stored.
TEST(SettingsNumbers, OnceNumbersStoreOnlyTheirRangeAndReadBackUnchecked)
{
    for (const OnceNumber& n : kOnceNumbers)
    {
        SCOPED_TRACE(n.name);
        MyDevice d;
        EXPECT_EQ((d.*n.get)(), n.reset);
        EXPECT_TRUE((d.*n.set)(n.low));
        EXPECT_EQ((d.*n.get)(), n.low);
        EXPECT_TRUE((d.*n.set)(n.high));
        EXPECT_FALSE((d.*n.set)(n.low - 1));
        EXPECT_FALSE((d.*n.set)(n.high + 1));
        EXPECT_EQ((d.*n.get)(), n.high);
    }
}

// After its checks each index holds high; index 0 is then set to low, and index 1 must still read
// high.
TEST(SettingsNumbers, IndexedNumbersStoreOnlyTheirRangeAndBadIndexesGiveTheDefault)
{
    for (const IndexedNumber& n : kIndexedNumbers)
    {
        SCOPED_TRACE(n.name);
        MyDevice d;
        for (int index = 0; index < 2; ++index)
        {
            EXPECT_EQ((d.*n.get)(index), n.reset);
            EXPECT_TRUE((d.*n.set)(index, n.low));
            EXPECT_TRUE((d.*n.set)(index, n.high));
            EXPECT_FALSE((d.*n.set)(index, n.low - 1));
            EXPECT_FALSE((d.*n.set)(index, n.high + 1));
            EXPECT_EQ((d.*n.get)(index), n.high);
        }
        ASSERT_TRUE((d.*n.set)(0, n.low));
        EXPECT_EQ((d.*n.get)(1), n.high);
        // Indexes -1, 2 and 5 are refused, and the getter gives badIndex for them, e.g. 1 for
        // AlarmDayOfYear and 0 for BroadcastRate.
        for (int bad : { -1, 2, 5 })
        {
            EXPECT_FALSE((d.*n.set)(bad, n.low));
            EXPECT_EQ((d.*n.get)(bad), n.badIndex);
        }
    }
}

// After FillModel and the identity members are set, ResetSettings must make every setting equal to
// a freshly constructed model, as ExpectSameSettings judges it.
TEST(SettingsReset, ResetPutsEveryFieldBackAndClearsTheReportedTexts)
{
    MyDevice fresh;
    MyDevice d;
    SettingsTest::FillModel(d);
    d.m_nConnectedPort = 1;
    d.m_strModel = "7386";
    d.m_strProcessor = "Atmel";
    d.m_strFirmwareVersion = "12 Mar 2011";
    d.ResetSettings();
    SettingsTest::ExpectSameSettings(d, fresh);

    // The connected port and the -999 and -1 resets lie outside every accepted range, and the
    // identity texts go back to empty.
    EXPECT_EQ(d.m_nConnectedPort, -1);
    EXPECT_EQ(d.GetUnlockDelay(), -999);
    EXPECT_EQ(d.GetLocalOffsetHours(), -999);
    EXPECT_EQ(d.GetLocalOffsetMinutes(), -999);
    EXPECT_EQ(d.GetCableDelay(), -1);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(d.GetBroadcastRate(i), -1);
        EXPECT_EQ(d.GetDstHour(i), 0);
        EXPECT_EQ(d.GetDstMinute(i), 0);
        EXPECT_EQ(d.GetAlarmDayOfYear(i), 0) << "reset day lies outside 1..366";
        EXPECT_EQ(d.GetPulseMode(i), -1);
        EXPECT_EQ(d.GetPulseModeString(i), "");
    }
    EXPECT_EQ(d.GetPulseFrequency(eOUTPUTCHANNEL_B), 0);
    EXPECT_EQ(d.GetModel(), "");
    EXPECT_EQ(d.GetProcessor(), "");
    EXPECT_EQ(d.GetFirmwareVersion(), "");
}

TEST(SettingsPulseMode, EachChannelHasItsOwnModes)
{
    MyDevice d;
    // Channel A accepts modes 0..1 and channel B 0..3; channels 2 and -1 give a count of -1 and
    // refuse every mode.
    EXPECT_EQ(d.GetPulseModeCount(eOUTPUTCHANNEL_A), 2);
    EXPECT_EQ(d.GetPulseModeCount(eOUTPUTCHANNEL_B), 4);
    EXPECT_EQ(d.GetPulseModeCount(2), -1);
    EXPECT_EQ(d.GetPulseModeCount(-1), -1);

    EXPECT_FALSE(d.SetPulseMode(eOUTPUTCHANNEL_A, 2));
    EXPECT_TRUE(d.SetPulseMode(eOUTPUTCHANNEL_A, 1));
    EXPECT_TRUE(d.SetPulseMode(eOUTPUTCHANNEL_B, 3));
    EXPECT_FALSE(d.SetPulseMode(eOUTPUTCHANNEL_B, 4));
    EXPECT_FALSE(d.SetPulseMode(2, 0));
    EXPECT_EQ(d.GetPulseMode(eOUTPUTCHANNEL_A), 1);
    EXPECT_EQ(d.GetPulseMode(eOUTPUTCHANNEL_B), 3);
    EXPECT_EQ(d.GetPulseMode(2), -1);

    // A's mode 1 reads "On" and B's mode 3 reads "IRIG-B". Both channels name mode 0 "Off", and a
    // candidate beyond A's count gives empty text.
    EXPECT_EQ(d.GetPulseModeString(eOUTPUTCHANNEL_A), "On");
    EXPECT_EQ(d.GetPulseModeString(eOUTPUTCHANNEL_B), "IRIG-B");
    const char* const textsB[] = { "Off", "Pulse", "Frequency", "IRIG-B" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.GetPulseModeString(eOUTPUTCHANNEL_B, i), textsB[i]);
    EXPECT_EQ(d.GetPulseModeString(eOUTPUTCHANNEL_A, 0), "Off");
    EXPECT_EQ(d.GetPulseModeString(eOUTPUTCHANNEL_A, 3), "") << "B's mode is no mode of A";
    EXPECT_EQ(d.GetPulseModeString(2, 0), "");

    // A mode that only B has, stored in A by hand, is no selection for A.
    d.m_aOutputChannel[eOUTPUTCHANNEL_A].m_nPulseMode = 3;
    // The direct member write above skips the setter, but the getter still checks the stored 3
    // against A's two modes and reads -1.
    EXPECT_EQ(d.GetPulseMode(eOUTPUTCHANNEL_A), -1);
    EXPECT_EQ(d.GetPulseModeString(eOUTPUTCHANNEL_A), "");
}

TEST(SettingsPulseFrequency, OnlyOutputBHasOne)
{
    MyDevice d;
    // The range is 1..1000 on B only: 0 and 1001 are refused there, while A refuses any value and
    // reads 0, as does channel 5.
    EXPECT_FALSE(d.SetPulseFrequency(eOUTPUTCHANNEL_A, 50));
    EXPECT_FALSE(d.SetPulseFrequency(eOUTPUTCHANNEL_B, 0));
    EXPECT_FALSE(d.SetPulseFrequency(eOUTPUTCHANNEL_B, 1001));
    EXPECT_TRUE(d.SetPulseFrequency(eOUTPUTCHANNEL_B, 1));
    EXPECT_TRUE(d.SetPulseFrequency(eOUTPUTCHANNEL_B, 1000));
    EXPECT_EQ(d.GetPulseFrequency(eOUTPUTCHANNEL_B), 1000);
    EXPECT_EQ(d.GetPulseFrequency(eOUTPUTCHANNEL_A), 0);
    EXPECT_EQ(d.GetPulseFrequency(5), 0);
}

TEST(SettingsReportedTexts, ModelAndProcessorMatchWholeTextsIgnoringCase)
{
    struct Case
    {
        const char* text;
        bool accepted;
    };
    // The model text must be exactly "7386": a space at either end, a shorter or longer number, or
    // empty text is refused, and the previous value stays.
    const Case models[] = {
        { "7386", true }, { "7386 ", false }, { " 7386", false }, { "738", false },
        { "73860", false }, { "", false },
    };
    for (const Case& c : models)
    {
        MyDevice d;
        d.m_strModel = "before";
        EXPECT_EQ(d.SetModel(c.text), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(d.GetModel(), c.accepted ? c.text : "before");
    }

    // A processor must match one of three names as a whole, ignoring case, and is stored as
    // received, so "tekmos" stays lowercase; a trailing space or a partial name is refused.
    const Case processors[] = {
        { "Atmel", true }, { "PHILIPS", true }, { "TEKMOS", true }, { "tekmos", true },
        { "Tekmos ", false }, { "Atme", false }, { "Intel", false }, { "", false },
    };
    for (const Case& c : processors)
    {
        MyDevice d;
        d.m_strProcessor = "before";
        EXPECT_EQ(d.SetProcessor(c.text), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(d.GetProcessor(), c.accepted ? c.text : "before") << "stored as received";
    }

    MyDevice d;
    // The firmware text is stored without any check.
    EXPECT_TRUE(d.SetFirmwareVersion("anything at all"));
    EXPECT_EQ(d.GetFirmwareVersion(), "anything at all");
}
