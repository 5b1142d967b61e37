/*
 * Holds the clock's settings in MyDevice fields and gives each a validating setter and a getter,
 * most generated by the macros below from a text table or a numeric range. Choice setters accept
 * only indices into their table; choice getters check the value passed, or the stored one when
 * given -1, and return -1 or an empty string when it is out of range. Per-port, per-rule and
 * per-channel settings take an index of 0 or 1. ResetSettings returns every field to its reset
 * value, and the Has methods judge from those fields whether a group holds usable values.
 */
#include "Device.h"

#include <cstddef>

namespace
{

// A text's position is the stored choice value and a table's length is the choice's range, so
// reordering or adding entries changes what values mean and which are accepted.
const char* const kEventModeTexts[] = { "Event", "1pps Dev." };
const char* const kTimeReferenceTexts[] = { "UTC", "Local" };
const char* const kOffOnAutoTexts[] = { "Off", "On", "Auto" };
const char* const kKeypadTexts[] = { "Enabled", "Locked" };
const char* const kSurveyModeTexts[] = { "Off", "Power On" };
const char* const kOutOfLockModeTexts[] = { "Unlock Off", "Zero Delay", "Unlock Delay" };
const char* const kBaudRateTexts[] = { "1200", "2400", "9600", "19200", "38400", "57600", "115200" };
const char* const kDataBitsTexts[] = { "7-Bits", "8-Bits" };
const char* const kParityTexts[] = { "None", "Even", "Odd" };
const char* const kStopBitsTexts[] = { "1-Bit", "2-Bits" };
const char* const kBroadcastTypeTexts[] = {
    "Interrogate", "ASCII STD", "Vorne STD", "Event Data", "Status", "Ext. ASCII",
    "ASCII+Qual", "Year+ASCII", "NMEA183GLL", "NMEA183ZDA", "ABB_SPA_MSG",
    "Display Buffer", "PATEK PHILIPPE", "KISSIMMEE", "NGTS", "Custom 1", "Custom 2"
};
const char* const kMonthTexts[] = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"
};
const char* const kWeekTexts[] = { "First", "Second", "Third", "Last", "2nd to Last", "3rd to Last" };
const char* const kDayOfWeekTexts[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
const char* const kOffOnTexts[] = { "Off", "On" };
const char* const kPulseModeBTexts[] = { "Off", "Pulse", "Frequency", "IRIG-B" };
const char* const kPulseTypeTexts[] = {
    "Pulse Per Second", "Pulse Per Minute", "Pulse Per Hour", "Pulse Per Day",
    "Single Trigger", "Slow Code", "Seconds Per Pulse"
};
const char* const kPolarityTexts[] = { "Positive", "Negative" };

// Both bounds are inclusive: InRange(5, 0, 5) is true.
inline bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Ports, DST rules and output channels come two each, so any other index is refused before the
// array is touched.
inline bool ValidIndex(int index)
{
    return index == 0 || index == 1;
}

// -1 reads the stored value; anything out of range gives -1.
inline int CheckChoice(int stored, int value, int count)
{
    // For a 3-entry table, value -1 with stored 2 gives 2, value 1 gives 1 whatever is stored, and
    // value 3 gives -1.
    const int v = (value == -1) ? stored : value;
    return InRange(v, 0, count - 1) ? v : -1;
}

// Gives an empty string for -1 or any index past the table, so CheckChoice's result can be passed
// straight in.
template <std::size_t N>
wxString ChoiceText(const char* const (&texts)[N], int value)
{
    if (value < 0 || static_cast<std::size_t>(value) >= N)
        return wxString();
    return wxString::FromAscii(texts[value]);
}

// The length is known at compile time, so every macro's choice range follows its table.
template <std::size_t N>
constexpr int CountOf(const char* const (&)[N])
{
    return static_cast<int>(N);
}

} // namespace

// A setting held once: the choice or number lives in one field.
#define DEVICE_CHOICE(Name, field, texts)                                      \
    bool MyDevice::Set##Name(int value)                                        \
    {                                                                          \
        if (!InRange(value, 0, CountOf(texts) - 1))                            \
            return false;                                                      \
        field = value;                                                         \
        return true;                                                           \
    }                                                                          \
    int MyDevice::Get##Name(int value) const                                   \
    {                                                                          \
        return CheckChoice(field, value, CountOf(texts));                      \
    }                                                                          \
    wxString MyDevice::Get##Name##String(int value) const                      \
    {                                                                          \
        return ChoiceText(texts, CheckChoice(field, value, CountOf(texts)));   \
    }

// The getter returns the field unchecked, so it gives whatever ResetSettings or the last accepted
// Set left there.
#define DEVICE_NUMBER(Name, field, low, high)                                  \
    bool MyDevice::Set##Name(int value)                                        \
    {                                                                          \
        if (!InRange(value, low, high))                                        \
            return false;                                                      \
        field = value;                                                         \
        return true;                                                           \
    }                                                                          \
    int MyDevice::Get##Name() const                                            \
    {                                                                          \
        return field;                                                          \
    }

// A setting held per port, rule or channel: array[index].member.
#define DEVICE_INDEXED_CHOICE(Name, array, member, texts)                      \
    bool MyDevice::Set##Name(int index, int value)                             \
    {                                                                          \
        if (!ValidIndex(index) || !InRange(value, 0, CountOf(texts) - 1))      \
            return false;                                                      \
        array[index].member = value;                                           \
        return true;                                                           \
    }                                                                          \
    int MyDevice::Get##Name(int index, int value) const                        \
    {                                                                          \
        if (!ValidIndex(index))                                                \
            return -1;                                                         \
        return CheckChoice(array[index].member, value, CountOf(texts));        \
    }                                                                          \
    wxString MyDevice::Get##Name##String(int index, int value) const           \
    {                                                                          \
        if (!ValidIndex(index))                                                \
            return wxString();                                                 \
        return ChoiceText(texts,                                               \
                          CheckChoice(array[index].member, value, CountOf(texts))); \
    }

// A bad index makes the setter return false and the getter return badIndex, a value given per
// setting rather than -1.
#define DEVICE_INDEXED_NUMBER(Name, array, member, low, high, badIndex)        \
    DEVICE_INDEXED_NUMBER_STORING(Name, array, member, low, high, badIndex, )

// The same, with a statement run once a value is stored.
#define DEVICE_INDEXED_NUMBER_STORING(Name, array, member, low, high, badIndex, stored) \
    bool MyDevice::Set##Name(int index, int value)                             \
    {                                                                          \
        if (!ValidIndex(index) || !InRange(value, low, high))                  \
            return false;                                                      \
        array[index].member = value;                                           \
        stored                                                                 \
        return true;                                                           \
    }                                                                          \
    int MyDevice::Get##Name(int index) const                                   \
    {                                                                          \
        return ValidIndex(index) ? array[index].member : (badIndex);           \
    }

// A part of the pulse delay or width: storing it gives the whole time a value.
#define DEVICE_PULSETIME_NUMBER(Name, time, part, low, high)                   \
    DEVICE_INDEXED_NUMBER_STORING(Name, m_aOutputChannel, time.part, low, high, 0, \
                                  m_aOutputChannel[index].time.m_bHasValue = true;)

// Every field gets its reset value before first use.
MyDevice::MyDevice()
{
    ResetSettings();
}

// The firmware image list frees its own records.
MyDevice::~MyDevice()
{
}

// Returns the object to its state before anything was read from a clock; both the constructor and
// later callers use it.
void MyDevice::ResetSettings()
{
    m_nConnectedPort = -1;
    m_strModel.clear();

    m_nEventMode = RESET_CHOICE;
    m_nEventTimeReference = RESET_CHOICE;
    m_nFrontPanelBacklight = RESET_CHOICE;
    m_nFrontPanelKeypad = RESET_CHOICE;
    m_nSurveyMode = RESET_CHOICE;
    // Cable delay and broadcast rate reset to -1 rather than a named marker, and their getters
    // return it as stored.
    m_nCableDelay = -1;
    m_nOutOfLockMode = RESET_CHOICE;
    // HasOutOfLock checks this value's range before an Unlock Delay mode counts as set.
    m_nUnlockDelay = RESET_UNSET;

    for (ComPortConfig& port : m_aComPort)
    {
        port.m_nBaudRate = RESET_CHOICE;
        port.m_nDataBits = RESET_CHOICE;
        port.m_nParity = RESET_CHOICE;
        port.m_nStopBits = RESET_CHOICE;
        port.m_nBroadcastType = RESET_CHOICE;
        port.m_nBroadcastRate = -1;
        port.m_nBroadcastTimeReference = RESET_CHOICE;
    }

    m_nDstMode = RESET_CHOICE;
    for (DstRule& rule : m_aDstRule)
    {
        rule.m_nMonth = RESET_CHOICE;
        rule.m_nWeek = RESET_CHOICE;
        rule.m_nDayOfWeek = RESET_CHOICE;
        // HasDstRule ignores hour and minute, so these zeros do not make a rule look present.
        rule.m_nHour = 0;
        rule.m_nMinute = 0;
    }

    // HasLocalOffset needs both of these back in range before it reports an offset.
    m_nLocalOffsetHours = RESET_UNSET;
    m_nLocalOffsetMinutes = RESET_UNSET;

    // Delay and width start with m_bHasValue false, so HasPulseDelay and HasPulseWidth stay false
    // until a part setter accepts a value for that channel.
    const PulseTime none = { 0, 0, 0, 0, 0, false };
    const PulseTime zero = { 0, 0, 0, 0, 0 };
    for (OutputChannelConfig& channel : m_aOutputChannel)
    {
        channel.m_nPulseMode = RESET_CHOICE;
        channel.m_nIrigMode = RESET_CHOICE;
        channel.m_nIrigTimeReference = RESET_CHOICE;
        channel.m_nPulseType = RESET_CHOICE;
        channel.m_nPulsePolarity = RESET_CHOICE;
        channel.m_nPulseTimeReference = RESET_CHOICE;
        // Zero is also what GetPulseFrequency returns for channel A and bad indices.
        channel.m_nPulseFrequency = 0;
        channel.m_tPulseDelay = none;
        channel.m_tPulseWidth = none;
        // Day 0 is outside 1..366: the alarm has not been read.
        channel.m_tAlarmTime = zero;
    }

    m_strFirmwareVersion.clear();
    m_strProcessor.clear();
}

// System
DEVICE_CHOICE(EventMode, m_nEventMode, kEventModeTexts)
DEVICE_CHOICE(EventTimeReference, m_nEventTimeReference, kTimeReferenceTexts)
DEVICE_CHOICE(FrontPanelBacklight, m_nFrontPanelBacklight, kOffOnAutoTexts)
DEVICE_CHOICE(FrontPanelKeypad, m_nFrontPanelKeypad, kKeypadTexts)
DEVICE_CHOICE(SurveyMode, m_nSurveyMode, kSurveyModeTexts)
DEVICE_NUMBER(CableDelay, m_nCableDelay, CABLEDELAY_MIN, CABLEDELAY_MAX)
DEVICE_CHOICE(OutOfLockMode, m_nOutOfLockMode, kOutOfLockModeTexts)
DEVICE_NUMBER(UnlockDelay, m_nUnlockDelay, UNLOCKDELAY_MIN, UNLOCKDELAY_MAX)

// COM ports
DEVICE_INDEXED_CHOICE(ComBaudRate, m_aComPort, m_nBaudRate, kBaudRateTexts)
DEVICE_INDEXED_CHOICE(ComDataBits, m_aComPort, m_nDataBits, kDataBitsTexts)
DEVICE_INDEXED_CHOICE(ComParity, m_aComPort, m_nParity, kParityTexts)
DEVICE_INDEXED_CHOICE(ComStopBits, m_aComPort, m_nStopBits, kStopBitsTexts)
DEVICE_INDEXED_CHOICE(BroadcastType, m_aComPort, m_nBroadcastType, kBroadcastTypeTexts)
DEVICE_INDEXED_NUMBER(BroadcastRate, m_aComPort, m_nBroadcastRate,
                      BROADCASTRATE_MIN, BROADCASTRATE_MAX, 0)
DEVICE_INDEXED_CHOICE(BroadcastTimeReference, m_aComPort, m_nBroadcastTimeReference,
                      kTimeReferenceTexts)

// Daylight saving and local offset
DEVICE_CHOICE(DstMode, m_nDstMode, kOffOnAutoTexts)
DEVICE_INDEXED_CHOICE(DstMonth, m_aDstRule, m_nMonth, kMonthTexts)
DEVICE_INDEXED_CHOICE(DstWeek, m_aDstRule, m_nWeek, kWeekTexts)
DEVICE_INDEXED_CHOICE(DstDayOfWeek, m_aDstRule, m_nDayOfWeek, kDayOfWeekTexts)
DEVICE_INDEXED_NUMBER(DstHour, m_aDstRule, m_nHour, DSTHOUR_MIN, DSTHOUR_MAX, 0)
DEVICE_INDEXED_NUMBER(DstMinute, m_aDstRule, m_nMinute, DSTMINUTE_MIN, DSTMINUTE_MAX, 0)
DEVICE_NUMBER(LocalOffsetHours, m_nLocalOffsetHours, LOCALOFFSETHOURS_MIN, LOCALOFFSETHOURS_MAX)
DEVICE_NUMBER(LocalOffsetMinutes, m_nLocalOffsetMinutes,
              LOCALOFFSETMINUTES_MIN, LOCALOFFSETMINUTES_MAX)

// Output channels
DEVICE_INDEXED_CHOICE(IrigMode, m_aOutputChannel, m_nIrigMode, kOffOnTexts)
DEVICE_INDEXED_CHOICE(IrigTimeReference, m_aOutputChannel, m_nIrigTimeReference,
                      kTimeReferenceTexts)
DEVICE_INDEXED_CHOICE(PulseType, m_aOutputChannel, m_nPulseType, kPulseTypeTexts)
DEVICE_INDEXED_CHOICE(PulsePolarity, m_aOutputChannel, m_nPulsePolarity, kPolarityTexts)
DEVICE_INDEXED_CHOICE(PulseTimeReference, m_aOutputChannel, m_nPulseTimeReference,
                      kTimeReferenceTexts)

DEVICE_PULSETIME_NUMBER(PulseDelayDays, m_tPulseDelay, m_nDays,
                        PULSEDAYS_MIN, PULSEDAYS_MAX)
DEVICE_PULSETIME_NUMBER(PulseDelayHours, m_tPulseDelay, m_nHours,
                        PULSEHOURS_MIN, PULSEHOURS_MAX)
DEVICE_PULSETIME_NUMBER(PulseDelayMinutes, m_tPulseDelay, m_nMinutes,
                        PULSEMINUTES_MIN, PULSEMINUTES_MAX)
DEVICE_PULSETIME_NUMBER(PulseDelaySeconds, m_tPulseDelay, m_nSeconds,
                        PULSESECONDS_MIN, PULSESECONDS_MAX)
DEVICE_PULSETIME_NUMBER(PulseDelayHundredths, m_tPulseDelay, m_nHundredths,
                        PULSEHUNDREDTHS_MIN, PULSEHUNDREDTHS_MAX)

DEVICE_PULSETIME_NUMBER(PulseWidthDays, m_tPulseWidth, m_nDays,
                        PULSEDAYS_MIN, PULSEDAYS_MAX)
DEVICE_PULSETIME_NUMBER(PulseWidthHours, m_tPulseWidth, m_nHours,
                        PULSEHOURS_MIN, PULSEHOURS_MAX)
DEVICE_PULSETIME_NUMBER(PulseWidthMinutes, m_tPulseWidth, m_nMinutes,
                        PULSEMINUTES_MIN, PULSEMINUTES_MAX)
DEVICE_PULSETIME_NUMBER(PulseWidthSeconds, m_tPulseWidth, m_nSeconds,
                        PULSESECONDS_MIN, PULSESECONDS_MAX)
DEVICE_PULSETIME_NUMBER(PulseWidthHundredths, m_tPulseWidth, m_nHundredths,
                        PULSEHUNDREDTHS_MIN, PULSEHUNDREDTHS_MAX)

DEVICE_INDEXED_NUMBER(AlarmDayOfYear, m_aOutputChannel, m_tAlarmTime.m_nDays,
                      ALARMDAYOFYEAR_MIN, ALARMDAYOFYEAR_MAX, 1)
DEVICE_INDEXED_NUMBER(AlarmHours, m_aOutputChannel, m_tAlarmTime.m_nHours,
                      PULSEHOURS_MIN, PULSEHOURS_MAX, 0)
DEVICE_INDEXED_NUMBER(AlarmMinutes, m_aOutputChannel, m_tAlarmTime.m_nMinutes,
                      PULSEMINUTES_MIN, PULSEMINUTES_MAX, 0)
DEVICE_INDEXED_NUMBER(AlarmSeconds, m_aOutputChannel, m_tAlarmTime.m_nSeconds,
                      PULSESECONDS_MIN, PULSESECONDS_MAX, 0)
DEVICE_INDEXED_NUMBER(AlarmHundredths, m_aOutputChannel, m_tAlarmTime.m_nHundredths,
                      PULSEHUNDREDTHS_MIN, PULSEHUNDREDTHS_MAX, 0)

bool MyDevice::HasPulseDelay(int channel) const
{
    // True only once any delay part setter has stored a value for this channel since the last
    // reset.
    return ValidIndex(channel) && m_aOutputChannel[channel].m_tPulseDelay.m_bHasValue;
}

bool MyDevice::HasPulseWidth(int channel) const
{
    return ValidIndex(channel) && m_aOutputChannel[channel].m_tPulseWidth.m_bHasValue;
}

bool MyDevice::HasAlarmTime(int channel) const
{
    // Relies on reset's day 0 falling outside the alarm day range; any accepted AlarmDayOfYear
    // makes it true.
    return ValidIndex(channel)
        && InRange(m_aOutputChannel[channel].m_tAlarmTime.m_nDays, ALARMDAYOFYEAR_MIN, ALARMDAYOFYEAR_MAX);
}

bool MyDevice::HasDstRule(int rule) const
{
    // A rule counts as present when any one of month, week or day of week reads as a valid choice;
    // a bad rule index gives -1 from each getter and so false.
    return GetDstMonth(rule) >= 0 || GetDstWeek(rule) >= 0 || GetDstDayOfWeek(rule) >= 0;
}

bool MyDevice::HasLocalOffset() const
{
    return InRange(m_nLocalOffsetHours, LOCALOFFSETHOURS_MIN, LOCALOFFSETHOURS_MAX)
        && InRange(m_nLocalOffsetMinutes, LOCALOFFSETMINUTES_MIN, LOCALOFFSETMINUTES_MAX);
}

bool MyDevice::HasOutOfLock() const
{
    // Unlock Off and Zero Delay need nothing more; Unlock Delay also needs a delay within its
    // range.
    return m_nOutOfLockMode == eOUTOFLOCK_UNLOCK_OFF || m_nOutOfLockMode == eOUTOFLOCK_ZERO_DELAY
        || (m_nOutOfLockMode == eOUTOFLOCK_UNLOCK_DELAY && InRange(m_nUnlockDelay, UNLOCKDELAY_MIN, UNLOCKDELAY_MAX));
}

// The output mode has a range of its own per channel.
int MyDevice::GetPulseModeCount(int channel) const
{
    // -1 for any other channel, which makes SetPulseMode's range 0..-2 empty and CheckChoice
    // return -1.
    if (channel == eOUTPUTCHANNEL_A)
        return PULSEMODE_COUNT_A;
    if (channel == eOUTPUTCHANNEL_B)
        return PULSEMODE_COUNT_B;
    return -1;
}

bool MyDevice::SetPulseMode(int channel, int value)
{
    if (!ValidIndex(channel) || !InRange(value, 0, GetPulseModeCount(channel) - 1))
        return false;
    m_aOutputChannel[channel].m_nPulseMode = value;
    return true;
}

int MyDevice::GetPulseMode(int channel) const
{
    if (!ValidIndex(channel))
        return -1;
    // Always reads the stored mode, since -1 is passed as the value.
    return CheckChoice(m_aOutputChannel[channel].m_nPulseMode, -1, GetPulseModeCount(channel));
}

wxString MyDevice::GetPulseModeString(int channel, int value) const
{
    if (!ValidIndex(channel))
        return wxString();
    const int mode = CheckChoice(m_aOutputChannel[channel].m_nPulseMode, value,
                                 GetPulseModeCount(channel));
    // Channel A names its modes from the Off/On table and B from its own four-entry table;
    // ChoiceText also bounds the index by the chosen table.
    return channel == eOUTPUTCHANNEL_A ? ChoiceText(kOffOnTexts, mode)
                                       : ChoiceText(kPulseModeBTexts, mode);
}

// Only output B has a frequency output.
bool MyDevice::SetPulseFrequency(int channel, int value)
{
    // Any other channel, A included, is refused without storing.
    if (channel != eOUTPUTCHANNEL_B || !InRange(value, PULSEFREQUENCY_MIN, PULSEFREQUENCY_MAX))
        return false;
    m_aOutputChannel[channel].m_nPulseFrequency = value;
    return true;
}

int MyDevice::GetPulseFrequency(int channel) const
{
    // Other channels read 0 without touching the array.
    return channel == eOUTPUTCHANNEL_B ? m_aOutputChannel[channel].m_nPulseFrequency : 0;
}

bool MyDevice::SetModel(const wxString& model)
{
    // Only one model name is accepted, compared without case; the text is stored as passed,
    // keeping its case.
    if (!model.IsSameAs(wxS("7386"), false))
        return false;
    m_strModel = model;
    return true;
}

wxString MyDevice::GetModel() const
{
    return m_strModel;
}

wxString MyDevice::GetProcessorFamily(const wxString& processor)
{
    // The table gives the spelling returned for a match found without regard to case.
    static const char* const kProcessors[] = { "Atmel", "Philips", "Tekmos" };
    for (const char* name : kProcessors)
    {
        if (processor.IsSameAs(wxString::FromAscii(name), false))
            return wxString::FromAscii(name);
    }
    return wxString();
}

bool MyDevice::SetProcessor(const wxString& processor)
{
    if (GetProcessorFamily(processor).empty())
        return false;
    // The caller's text is stored rather than the table's spelling, so later comparisons must
    // ignore case as UploadWorker's does.
    m_strProcessor = processor;
    return true;
}

wxString MyDevice::GetProcessor() const
{
    return m_strProcessor;
}

bool MyDevice::SetFirmwareVersion(const wxString& version)
{
    // Any text is accepted; only the upload parses its date to choose the loader kind.
    m_strFirmwareVersion = version;
    return true;
}

wxString MyDevice::GetFirmwareVersion() const
{
    return m_strFirmwareVersion;
}
