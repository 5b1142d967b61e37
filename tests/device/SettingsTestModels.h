/*
 * FillModel gives every setting of a MyDevice a fixed value, and ExpectSameSettings checks two
 * models field by field with non-fatal gtest expectations, so one run reports every field that
 * differs rather than stopping at the first. SCOPED_TRACE labels each COM port, DST rule and
 * output channel by its index, and ExpectSamePulseTime adds the name of the pulse time, so a
 * failure message says which entry and which time differ.
 */
#ifndef SETTINGSTESTMODELS_H
#define SETTINGSTESTMODELS_H

// Device models shared by the settings, command and configuration file
// tests, and a field-by-field comparison of two models.

#include "Device.h"

#include <gtest/gtest.h>

namespace SettingsTest
{

// Every setting in range and most of them different from each other, with
// the pulse delay days 0 (a delay travels without its days). The local
// offset is negative with minutes, which is the case floor division reads.
inline void FillModel(MyDevice& d)
{
    d.m_nEventMode = 1;
    d.m_nEventTimeReference = 1;
    d.m_nFrontPanelBacklight = 2;
    d.m_nFrontPanelKeypad = 1;
    d.m_nSurveyMode = 1;
    d.m_nCableDelay = 999999;
    d.m_nOutOfLockMode = 2;
    d.m_nUnlockDelay = 99;

    // The two ports differ in every one of their seven values, so a port read into the other slot
    // fails the comparison.
    d.m_aComPort[0] = ComPortConfig{ 4, 1, 2, 0, 16, 9999, 1 };
    d.m_aComPort[1] = ComPortConfig{ 6, 0, 1, 1, 3, 10, 0 };

    d.m_nDstMode = 2;
    // Likewise the two rules differ in all five of their values.
    d.m_aDstRule[0] = DstRule{ 2, 1, 0, 2, 0 };
    d.m_aDstRule[1] = DstRule{ 10, 3, 6, 23, 45 };

    d.m_nLocalOffsetHours = -5;
    d.m_nLocalOffsetMinutes = 30;

    OutputChannelConfig& a = d.m_aOutputChannel[0];
    a.m_nPulseMode = 1;
    a.m_nIrigMode = 1;
    a.m_nIrigTimeReference = 0;
    a.m_nPulseType = 2;
    a.m_nPulsePolarity = 1;
    a.m_nPulseTimeReference = 1;
    a.m_tPulseDelay = PulseTime{ 0, 1, 2, 3, 4 };
    a.m_tPulseWidth = PulseTime{ 0, 5, 6, 7, 8 };
    a.m_tAlarmTime = PulseTime{ 45, 7, 8, 9, 10 };

    // Channel b differs from channel a in every mode, type, polarity and time reference value.
    // Only b sets a pulse frequency, so a keeps the value MyDevice starts with.
    OutputChannelConfig& b = d.m_aOutputChannel[1];
    b.m_nPulseMode = 3;
    b.m_nIrigMode = 0;
    b.m_nIrigTimeReference = 1;
    b.m_nPulseType = 6;
    b.m_nPulsePolarity = 0;
    b.m_nPulseTimeReference = 0;
    b.m_nPulseFrequency = 1000;
    // Channel b's times sit at the top of each field: 23 hours, 59 minutes, 59 seconds, 99
    // hundredths, and 366 days for the alarm. Its width is one whole day with every lower field
    // zero.
    b.m_tPulseDelay = PulseTime{ 0, 23, 59, 59, 99 };
    b.m_tPulseWidth = PulseTime{ 1, 0, 0, 0, 0 };
    b.m_tAlarmTime = PulseTime{ 366, 23, 59, 59, 99 };
}

// The has-value flag is compared as well, so a time set in one model and unset in the other fails
// even when all five numbers match. The trace names which of the three times is being checked.
inline void ExpectSamePulseTime(const PulseTime& a, const PulseTime& b, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(a.m_nDays, b.m_nDays);
    EXPECT_EQ(a.m_nHours, b.m_nHours);
    EXPECT_EQ(a.m_nMinutes, b.m_nMinutes);
    EXPECT_EQ(a.m_nSeconds, b.m_nSeconds);
    EXPECT_EQ(a.m_nHundredths, b.m_nHundredths);
    EXPECT_EQ(a.m_bHasValue, b.m_bHasValue);
}

// Every setting, plus what the clock reports about itself.
inline void ExpectSameSettings(const MyDevice& a, const MyDevice& b)
{
    // Besides the settings, the connected port and the three reported strings must also match.
    EXPECT_EQ(a.m_nConnectedPort, b.m_nConnectedPort);
    EXPECT_EQ(a.m_strModel, b.m_strModel);
    EXPECT_EQ(a.m_strFirmwareVersion, b.m_strFirmwareVersion);
    EXPECT_EQ(a.m_strProcessor, b.m_strProcessor);

    EXPECT_EQ(a.m_nEventMode, b.m_nEventMode);
    EXPECT_EQ(a.m_nEventTimeReference, b.m_nEventTimeReference);
    EXPECT_EQ(a.m_nFrontPanelBacklight, b.m_nFrontPanelBacklight);
    EXPECT_EQ(a.m_nFrontPanelKeypad, b.m_nFrontPanelKeypad);
    EXPECT_EQ(a.m_nSurveyMode, b.m_nSurveyMode);
    EXPECT_EQ(a.m_nCableDelay, b.m_nCableDelay);
    EXPECT_EQ(a.m_nOutOfLockMode, b.m_nOutOfLockMode);
    EXPECT_EQ(a.m_nUnlockDelay, b.m_nUnlockDelay);

    // Each loop covers two entries, for ports, rules and channels alike. These are the indices 0
    // and 1 that FillModel fills.
    for (int p = 0; p < 2; ++p)
    {
        SCOPED_TRACE(testing::Message() << "COM port " << p);
        const ComPortConfig& x = a.m_aComPort[p];
        const ComPortConfig& y = b.m_aComPort[p];
        EXPECT_EQ(x.m_nBaudRate, y.m_nBaudRate);
        EXPECT_EQ(x.m_nDataBits, y.m_nDataBits);
        EXPECT_EQ(x.m_nParity, y.m_nParity);
        EXPECT_EQ(x.m_nStopBits, y.m_nStopBits);
        EXPECT_EQ(x.m_nBroadcastType, y.m_nBroadcastType);
        EXPECT_EQ(x.m_nBroadcastRate, y.m_nBroadcastRate);
        EXPECT_EQ(x.m_nBroadcastTimeReference, y.m_nBroadcastTimeReference);
    }

    EXPECT_EQ(a.m_nDstMode, b.m_nDstMode);
    for (int r = 0; r < 2; ++r)
    {
        SCOPED_TRACE(testing::Message() << "DST rule " << r);
        const DstRule& x = a.m_aDstRule[r];
        const DstRule& y = b.m_aDstRule[r];
        EXPECT_EQ(x.m_nMonth, y.m_nMonth);
        EXPECT_EQ(x.m_nWeek, y.m_nWeek);
        EXPECT_EQ(x.m_nDayOfWeek, y.m_nDayOfWeek);
        EXPECT_EQ(x.m_nHour, y.m_nHour);
        EXPECT_EQ(x.m_nMinute, y.m_nMinute);
    }

    EXPECT_EQ(a.m_nLocalOffsetHours, b.m_nLocalOffsetHours);
    EXPECT_EQ(a.m_nLocalOffsetMinutes, b.m_nLocalOffsetMinutes);

    // Every channel field is compared, pulse frequency included, and each of the three pulse times
    // goes through ExpectSamePulseTime under its own name.
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE(testing::Message() << "output channel " << c);
        const OutputChannelConfig& x = a.m_aOutputChannel[c];
        const OutputChannelConfig& y = b.m_aOutputChannel[c];
        EXPECT_EQ(x.m_nPulseMode, y.m_nPulseMode);
        EXPECT_EQ(x.m_nIrigMode, y.m_nIrigMode);
        EXPECT_EQ(x.m_nIrigTimeReference, y.m_nIrigTimeReference);
        EXPECT_EQ(x.m_nPulseType, y.m_nPulseType);
        EXPECT_EQ(x.m_nPulsePolarity, y.m_nPulsePolarity);
        EXPECT_EQ(x.m_nPulseTimeReference, y.m_nPulseTimeReference);
        EXPECT_EQ(x.m_nPulseFrequency, y.m_nPulseFrequency);
        ExpectSamePulseTime(x.m_tPulseDelay, y.m_tPulseDelay, "pulse delay");
        ExpectSamePulseTime(x.m_tPulseWidth, y.m_tPulseWidth, "pulse width");
        ExpectSamePulseTime(x.m_tAlarmTime, y.m_tAlarmTime, "alarm time");
    }
}

} // namespace SettingsTest

#endif // SETTINGSTESTMODELS_H
