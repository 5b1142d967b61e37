/*
 * Turns the device's settings into command strings and reads the device's answers back into those
 * settings. Each operation kind has a table of command templates indexed by step. GetCommand fills
 * a template's %d fields from the settings its mnemonic names. WriteCommandHasValue says whether a
 * write step has settings in range to send, and GetResponseHeader gives the header an answer must
 * carry. On the answer side, kHeaderRules maps a header to an AnswerSetting, FindAwaitedAnswer and
 * IsAnswerTo locate or confirm an awaited answer, and ParseResponseString checks each value
 * against its range before storing it. m_nConnectedPort, set from the SP answer, decides which
 * port the YB commands carry.
 */
#include "Device.h"

#include "LoaderConfig.h"

#include <climits>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{

// One step of the establish operation: the text sent, the header its answer starts with, and the
// fallback GetFallBack reports for that step.
struct CommandEntry
{
    const char* command;
    const char* header;     // null: no answer is read
    MyDevice::FallBack fallBack = MyDevice::eFALLBACK_NONE;
};

// Order matters here: the SP answer sets m_nConnectedPort, which GetCommand then puts into the %d
// of the second step. The ZM and PT steps are the only ones with a fallback.
const CommandEntry kEstablishTable[] = {
    { "0YB", "SP:" },
    { "1,0,%dYB", nullptr },
    { "ZM", "Model:", MyDevice::eFALLBACK_MODEL },
    { "PT", "PROC:", MyDevice::eFALLBACK_PROCESSOR },
    { "VE", "FD:" },
};

// Read and verify. The queries use the write mnemonic with an argument
// outside the setting's range.
const CommandEntry kReadTable[] = {
    { "9,0PM", "PMA:" },
    { "9,0PT", "PTA:" },
    { "9,0PP", "PPA:" },
    { "9,0PS", "PSA:" },
    { "9999999,0PD", "PDA:" },
    { "9999999,0PW", "PWA:" },
    { "0,0AL", "ALA:" },
    { "9,1PM", "PMB:" },
    { "9,1PT", "PTB:" },
    { "9,1PP", "PPB:" },
    { "9,1PS", "PSB:" },
    { "9999999,1PD", "PDB:" },
    { "9999999,1PW", "PWB:" },
    { "0,1AL", "ALB:" },
    { "9999PF", "PF:" },
    { "1,9DT", "DT1:" },
    { "2,99DT", "DT2:" },
    { "3,99DT", "DT3:" },
    { "999LT", "LT:" },
    { "100LK", "LK:" },
    { "9,0EV", "EV:" },
    { "9TA", "TA:" },
    { "9999999DA", "DA:" },
    { "9,9FP", "FP:" },
    { "9,9,0IR", "IRA:" },
    { "9,9,1IR", "IRB:" },
    { "9SS", "SS:" },
    { "2,5,0,0,0YB", "UA:" },
    { "2,6,0,0,0YB", "UB:" },
    { "99,0,0,0BR", "BR1:" },
    { "99,0,0,1BR", "BR2:" },
    { "1,1,%dYB", nullptr },
};

// The alarm goes before the delay and width of its channel; the port line
// settings go last, the connected port's after the other's.
const char* const kWriteTable[] = {
    "%d,0PM",
    "%d,0PT",
    "%d,0PP",
    "%d,0PS",
    "%d,%d,%d,%d,%d,0AL",
    "%d,0PD",
    "%d,0PW",
    "%d,1PM",
    "%d,1PT",
    "%d,1PP",
    "%d,1PS",
    "%d,%d,%d,%d,%d,1AL",
    "%d,1PD",
    "%d,1PW",
    "%dPF",
    "1,%dDT",
    "2,%d,%d,%d,%dDT",
    "3,%d,%d,%d,%dDT",
    "%dLT",
    "%dLK",
    "%d,0EV",
    "%dTA",
    "%dDA",
    "%d,%dFP",
    "%d,%d,0IR",
    "%d,%d,1IR",
    "%dSS",
    "%d,%d,%d,0BR",
    "%d,%d,%d,1BR",
    "1,1,%dYB",
    "2,%d,%d,%d,%d,%dYB",
    "2,%d,%d,%d,%d,%dYB",
};

// Index in kWriteTable of the first of the two port line commands ("2,...YB"); the one after it,
// 31, carries the connected port's settings.
const int kWriteOtherPortIndex = 30;

// The port whose line settings the write command at index carries: the
// other port's first, then the connected port's.
int LineSettingsPort(int index, int connectedPort)
{
    // With a connected port other than 0 or 1, index 30 yields 0 and every other index yields the
    // connected port unchanged, which ValidIndex then refuses.
    if (index == kWriteOtherPortIndex)
        return connectedPort == 0 ? 1 : 0;
    return connectedPort;
}

// What a template names: its mnemonic (the last two characters, letter
// case counting), the channel or port digit in front of it (a non-digit
// reads as 0), and its first character, which tells the daylight-saving and
// YB commands apart.
struct TemplateParts
{
    wxString mnemonic;
    int channel;
    wxUniChar first;
};

TemplateParts SplitTemplate(const wxString& strTemplate)
{
    // Every template here is at least three characters long, so length() - 3 stays in range.
    // "%d,1PM" gives PM, channel 1 and first '%'; "1,%dDT" gives DT, channel 0 (the 'd' is not a
    // digit) and first '1'.
    const wxUniChar digit = strTemplate[strTemplate.length() - 3];
    const int channel = (digit >= '0' && digit <= '9') ? static_cast<int>(digit.GetValue() - '0') : 0;
    return { strTemplate.Right(2), channel, strTemplate[0] };
}

// Element count of a fixed array as an int; it is constexpr so that the static_assert on
// kHeaderRules can use it.
template <typename T, std::size_t N>
constexpr int CountOf(const T (&)[N])
{
    return static_cast<int>(N);
}

// Pulse times are counted in hundredths of a second, so a day is 100 * 60 * 60 * 24 = 8640000.
const long long kHundredthsPerDay = 8640000;
const long long kHundredthsPerHour = 360000;
const long long kHundredthsPerMinute = 6000;
const long long kHundredthsPerSecond = 100;

// Folds a pulse time into hundredths: 0 days, 1 hour, 2 minutes, 3 seconds and 4 hundredths give
// 360000 + 12000 + 300 + 4 = 372304.
long long PulseTimeTotal(const PulseTime& t)
{
    // 64-bit so that no stored value can overflow the sum.
    return t.m_nDays * kHundredthsPerDay + t.m_nHours * kHundredthsPerHour
         + t.m_nMinutes * kHundredthsPerMinute + t.m_nSeconds * kHundredthsPerSecond
         + t.m_nHundredths;
}

// Replaces each "%d" of the template, in order, with the next argument.
wxString FillTemplate(const char* tmpl, std::initializer_list<long long> args)
{
    wxString result;
    auto arg = args.begin();
    // Example: "%d,%d,0IR" with {2, 1} gives "2,1,0IR". A %d left over when the arguments run out
    // is copied literally, and arguments beyond the last %d are ignored.
    for (const char* p = tmpl; *p; ++p)
    {
        if (p[0] == '%' && p[1] == 'd' && arg != args.end())
        {
            result << wxString::Format("%lld", *arg++);
            // Skips the 'd' of the pair just replaced.
            ++p;
        }
        else
        {
            result << *p;
        }
    }
    return result;
}

// Used to trim before a number and after a header's colon; fields themselves split only at IsBlank
// characters.
inline bool IsAsciiSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Letters and digits, the only characters a kHeaderRules name contains; FindAwaitedAnswer uses it
// to find text glued in front of a header.
inline bool IsHeaderCharacter(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

inline bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t';
}

inline bool InRange(long long value, long long low, long long high)
{
    return value >= low && value <= high;
}

// Accepts only 0 and 1, the range of the channel, port and daylight-saving rule indexes used below
// and of any trailing index a header yields.
inline bool ValidIndex(int index)
{
    return index == 0 || index == 1;
}

// Beyond every range; what a number too large for 32 bits reads as.
const long long kTooLarge = 1LL << 40;

// Lenient reading: blanks, a sign, the leading digits; no digits reads as
// 0. A number too large for 32 bits reads as +-kTooLarge, which fails every
// range test instead of wrapping.
long long ReadNumber(const wxString& text)
{
    const size_t length = text.length();
    size_t i = 0;
    // Example: "  -42ms" skips the blanks, takes the sign and 42, stops at 'm' and returns -42.
    while (i < length && IsAsciiSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    long long magnitude = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        // Once the magnitude reaches kTooLarge, further digits are skipped. The last multiply
        // starts below 2^40, so its result stays below 2^44 and cannot overflow the 64-bit value.
        if (magnitude < kTooLarge)
            magnitude = magnitude * 10 + (text[i].GetValue() - '0');
    }
    if (magnitude > kTooLarge)
        magnitude = kTooLarge;
    return negative ? -magnitude : magnitude;
}

// Blank-separated fields: runs of blanks are one separator, blanks at
// either end are ignored.
std::vector<wxString> SplitAtBlanks(const wxString& text)
{
    std::vector<wxString> tokens;
    wxString current;
    bool inToken = false;
    // Example: " 3  12 " gives "3" and "12"; an empty or all-blank text gives no fields.
    for (wxUniChar c : text)
    {
        if (IsBlank(c))
        {
            if (inToken)
                tokens.push_back(current);
            current.clear();
            inToken = false;
        }
        else
        {
            current << c;
            inToken = true;
        }
    }
    if (inToken)
        tokens.push_back(current);
    return tokens;
}

// Every delimiter separates: two in a row give an empty field between them,
// but delimiters at the end give none.
std::vector<wxString> SplitAtEach(const wxString& text, const wxString& delimiters)
{
    std::vector<wxString> tokens;
    size_t end = text.length();
    // Trailing delimiters are dropped first: with ":" as delimiter, "a::b:" becomes "a::b" and
    // gives "a", "", "b". A leading delimiter gives an empty first field, and a text of only
    // delimiters gives none.
    while (end > 0 && delimiters.Find(text[end - 1]) != wxNOT_FOUND)
        --end;
    if (end == 0)
        return tokens;
    wxString current;
    for (size_t i = 0; i < end; ++i)
    {
        if (delimiters.Find(text[i]) != wxNOT_FOUND)
        {
            tokens.push_back(current);
            current.clear();
        }
        else
        {
            current << text[i];
        }
    }
    // Pushes the field after the last delimiter, which is never empty because trailing delimiters
    // were trimmed.
    tokens.push_back(current);
    return tokens;
}

// Reads a number and stores it when it lies in low..high.
bool StoreNumber(const wxString& text, long long low, long long high, int& field)
{
    // Out-of-range or too-large input leaves field untouched and returns false. Text without
    // digits reads as 0 and is stored whenever 0 lies in the range.
    const long long v = ReadNumber(text);
    if (!InRange(v, low, high))
        return false;
    field = static_cast<int>(v);
    return true;
}

// One field of a multi-field line: a value and the range it must lie in.
struct FieldStore
{
    long long value;
    long long low;
    long long high;
    int* field;
};

// A line is taken whole or not at all: every field is checked before any
// is stored, so a line refused in a later field leaves the earlier ones as
// they were.
bool StoreWhole(std::initializer_list<FieldStore> fields)
{
    for (const FieldStore& f : fields)
        if (!InRange(f.value, f.low, f.high))
            return false;
    for (const FieldStore& f : fields)
        *f.field = static_cast<int>(f.value);
    return true;
}

// A pulse time whose line was accepted has a value; a refused one keeps
// what it had.
bool MarkRead(PulseTime& time, bool accepted)
{
    if (accepted)
        time.m_bHasValue = true;
    return accepted;
}

// The parts of a pulse time in their ranges, the first part (days, or the
// alarm's day of the year) in low..high.
bool PulseTimeInRange(const PulseTime& t, int low, int high)
{
    // The hour, minute, second and hundredths limits are shared by delays, widths and alarms.
    // WriteCommandHasValue passes the pulse-day limits for PD and PW and the day-of-year limits
    // for AL.
    return InRange(t.m_nDays, low, high) && InRange(t.m_nHours, MyDevice::PULSEHOURS_MIN, MyDevice::PULSEHOURS_MAX)
        && InRange(t.m_nMinutes, MyDevice::PULSEMINUTES_MIN, MyDevice::PULSEMINUTES_MAX)
        && InRange(t.m_nSeconds, MyDevice::PULSESECONDS_MIN, MyDevice::PULSESECONDS_MAX)
        && InRange(t.m_nHundredths, MyDevice::PULSEHUNDREDTHS_MIN, MyDevice::PULSEHUNDREDTHS_MAX);
}

// Converts the tokens at the listed positions, in order, into values. values needs one slot per
// position, and every position must be below tokens.size(), which each caller ensures by counting
// the tokens first.
void ReadTokens(const std::vector<wxString>& tokens, std::initializer_list<size_t> which,
                long long* values)
{
    for (size_t index : which)
        *values++ = ReadNumber(tokens[index]);
}

} // namespace

// Number of steps an operation of the given kind has. Read and verify send the same queries, and
// an unknown kind has none.
int MyDevice::GetCommandCount(int kind)
{
    switch (kind)
    {
    case eOPERATION_ESTABLISH:
        return CountOf(kEstablishTable);
    case eOPERATION_READ:
    case eOPERATION_VERIFY:
        return CountOf(kReadTable);
    case eOPERATION_WRITE:
        return CountOf(kWriteTable);
    case eOPERATION_CLEAR_EVENTS:
        // Clearing events is the EV confirmation command followed by the YB command GetCommand
        // builds for index 1.
        return 2;
    default:
        return 0;
    }
}

// Write and clear-events steps, out-of-range indexes and unknown kinds all give an empty header,
// the same as a null table entry.
wxString MyDevice::GetResponseHeader(int index, int kind) const
{
    const char* header = nullptr;
    if (kind == eOPERATION_ESTABLISH && index >= 0 && index < CountOf(kEstablishTable))
        header = kEstablishTable[index].header;
    else if ((kind == eOPERATION_READ || kind == eOPERATION_VERIFY) && index >= 0
             && index < CountOf(kReadTable))
        header = kReadTable[index].header;
    return header ? wxString::FromAscii(header) : wxString();
}

// Only establish steps carry a fallback; any other kind or an out-of-range index gives
// eFALLBACK_NONE.
MyDevice::FallBack MyDevice::GetFallBack(int index, int kind)
{
    if (kind == eOPERATION_ESTABLISH && index >= 0 && index < CountOf(kEstablishTable))
        return kEstablishTable[index].fallBack;
    return eFALLBACK_NONE;
}

// The forms compare exactly, letter case included.
wxString MyDevice::GetFallBackValue(FallBack eFallBack, const wxString& line)
{
    // An answer ending in '?' gives the fixed value for its fallback. The processor fallback also
    // returns its name when the answer already ends with it. Empty lines and every other case give
    // an empty string.
    if (line.empty())
        return wxString();
    switch (eFallBack)
    {
    case eFALLBACK_MODEL:
        return line.Last() == '?' ? wxString("7386") : wxString();
    case eFALLBACK_PROCESSOR:
        if (line.Last() == '?')
            return "Philips";
        if (line.EndsWith("Tekmos"))
            return "Tekmos";
        return wxString();
    default:
        return wxString();
    }
}

// Hands the value to the setter its fallback names and returns that setter's result;
// eFALLBACK_NONE and unknown values store nothing and return false.
bool MyDevice::SetFallBackValue(FallBack eFallBack, const wxString& value)
{
    switch (eFallBack)
    {
    case eFALLBACK_MODEL:
        return SetModel(value);
    case eFALLBACK_PROCESSOR:
        return SetProcessor(value);
    default:
        return false;
    }
}

wxString MyDevice::GetCommand(int index, int kind) const
{
    const char* tmpl = nullptr;
    // An unknown kind or an out-of-range index leaves tmpl null, and the command comes back empty.
    switch (kind)
    {
    case eOPERATION_ESTABLISH:
        if (index >= 0 && index < CountOf(kEstablishTable))
            tmpl = kEstablishTable[index].command;
        break;
    case eOPERATION_READ:
    case eOPERATION_VERIFY:
        if (index >= 0 && index < CountOf(kReadTable))
            tmpl = kReadTable[index].command;
        break;
    case eOPERATION_WRITE:
        if (index >= 0 && index < CountOf(kWriteTable))
            tmpl = kWriteTable[index];
        break;
    case eOPERATION_CLEAR_EVENTS:
        // The confirmation value comes from the loader settings, padded to three digits: 7 gives
        // "0,007EV".
        if (index == 0)
            return wxString::Format("0,%03ldEV", LoaderConfig::FromSettings().m_nClearEventsConfirmation);
        if (index == 1)
            tmpl = "1,1,%dYB";
        break;
    default:
        break;
    }
    if (!tmpl)
        return wxString();

    const wxString strTemplate = wxString::FromAscii(tmpl);
    // A template without %d goes out unchanged; that holds for every read query except the last.
    if (strTemplate.Find('%') == wxNOT_FOUND)
        return strTemplate;

    // From here the mnemonic, not the index, chooses the settings, so one branch serves both
    // channels of a command and both port commands.
    const TemplateParts parts = SplitTemplate(strTemplate);
    const wxString& mnemonic = parts.mnemonic;
    const int channel = parts.channel;
    const wxUniChar first = parts.first;

    if (mnemonic == "PM")
        return FillTemplate(tmpl, { GetPulseMode(channel) });
    if (mnemonic == "PT")
        return FillTemplate(tmpl, { GetPulseType(channel) });
    if (mnemonic == "PP")
        return FillTemplate(tmpl, { GetPulsePolarity(channel) });
    if (mnemonic == "PS")
        return FillTemplate(tmpl, { GetPulseTimeReference(channel) });
    // Delay and width go out as one count of hundredths, for example 372304 for 1 h 2 min 3.04 s;
    // ParseResponseString splits that count back into parts.
    if (mnemonic == "PD")
        return FillTemplate(tmpl, { PulseTimeTotal(m_aOutputChannel[channel].m_tPulseDelay) });
    if (mnemonic == "PW")
        return FillTemplate(tmpl, { PulseTimeTotal(m_aOutputChannel[channel].m_tPulseWidth) });
    if (mnemonic == "AL")
    {
        // The alarm's five parts go out separately, days first: parts 12, 3, 4, 5 and 6 give
        // "12,3,4,5,6,0AL".
        const PulseTime& t = m_aOutputChannel[channel].m_tAlarmTime;
        return FillTemplate(tmpl, { t.m_nDays, t.m_nHours, t.m_nMinutes, t.m_nSeconds,
                                    t.m_nHundredths });
    }
    if (mnemonic == "PF")
        return FillTemplate(tmpl, { m_aOutputChannel[eOUTPUTCHANNEL_B].m_nPulseFrequency });
    if (mnemonic == "DT")
    {
        if (first == '1')
            return FillTemplate(tmpl, { GetDstMode() });
        // DT2 templates carry rule 0 and DT3 templates rule 1, matching the DT answer's trailing
        // index taken with base '2'.
        const int rule = (first == '2') ? 0 : 1;
        const DstRule& r = m_aDstRule[rule];
        // The time of the change goes out as hour * 60 + minute: 2:30 gives 150.
        return FillTemplate(tmpl, { GetDstMonth(rule), GetDstWeek(rule), GetDstDayOfWeek(rule),
                                    r.m_nHour * 60LL + r.m_nMinute });
    }
    // Hours and minutes become one signed count of minutes: -3 h and 30 min give -150, which the
    // LT answer splits back the same way.
    if (mnemonic == "LT")
        return FillTemplate(tmpl, { m_nLocalOffsetHours * 60LL + m_nLocalOffsetMinutes });
    if (mnemonic == "LK")
    {
        // The mode is encoded in the value: -1 for unlock off, 0 for zero delay, otherwise the
        // stored delay. The LK answer is read back with the same mapping.
        long long value = m_nUnlockDelay;
        if (m_nOutOfLockMode == eOUTOFLOCK_UNLOCK_OFF)
            value = -1;
        else if (m_nOutOfLockMode == eOUTOFLOCK_ZERO_DELAY)
            value = 0;
        return FillTemplate(tmpl, { value });
    }
    if (mnemonic == "EV")
        return FillTemplate(tmpl, { GetEventMode() });
    if (mnemonic == "TA")
        return FillTemplate(tmpl, { GetEventTimeReference() });
    if (mnemonic == "DA")
        return FillTemplate(tmpl, { m_nCableDelay });
    if (mnemonic == "SS")
        return FillTemplate(tmpl, { GetSurveyMode() });
    if (mnemonic == "FP")
        return FillTemplate(tmpl, { GetFrontPanelKeypad(), GetFrontPanelBacklight() });
    if (mnemonic == "IR")
        return FillTemplate(tmpl, { GetIrigMode(channel), GetIrigTimeReference(channel) });
    if (mnemonic == "BR")
        return FillTemplate(tmpl, { GetBroadcastType(channel), m_aComPort[channel].m_nBroadcastRate,
                                    GetBroadcastTimeReference(channel) });
    if (mnemonic == "YB")
    {
        // "1,1,%dYB", and establish's "1,0,%dYB", carry only the connected port.
        if (first != '2')
            return FillTemplate(tmpl, { m_nConnectedPort });
        const int port = LineSettingsPort(index, m_nConnectedPort);
        // With no valid port, every line setting goes out as -1; WriteCommandHasValue returns
        // false for this case.
        if (!ValidIndex(port))
            return FillTemplate(tmpl, { -1, -1, -1, -1, port });
        return FillTemplate(tmpl, { GetComBaudRate(port), GetComDataBits(port),
                                    GetComStopBits(port), GetComParity(port), port });
    }
    return wxString();
}

// False for an index outside kWriteTable. Each mnemonic's branch checks the same settings that
// GetCommand puts into that step.
bool MyDevice::WriteCommandHasValue(int index) const
{
    if (index < 0 || index >= CountOf(kWriteTable))
        return false;
    const TemplateParts parts = SplitTemplate(wxString::FromAscii(kWriteTable[index]));
    const wxString& mnemonic = parts.mnemonic;
    const int channel = parts.channel;
    // A choice setting counts as set when its accessor returns 0 or more.
    auto chosen = [](int value) { return value >= 0; };
    // A command goes out only with every setting it carries in range, so
    // that none is sent as its reset value.
    if (mnemonic == "PM")
        return chosen(GetPulseMode(channel));
    if (mnemonic == "PT")
        return chosen(GetPulseType(channel));
    if (mnemonic == "PP")
        return chosen(GetPulsePolarity(channel));
    if (mnemonic == "PS")
        return chosen(GetPulseTimeReference(channel));
    // PD and PW also need their Has* check and every part of the time in range, because GetCommand
    // folds all parts into one count.
    if (mnemonic == "PD")
        return HasPulseDelay(channel) && PulseTimeInRange(m_aOutputChannel[channel].m_tPulseDelay, PULSEDAYS_MIN, PULSEDAYS_MAX);
    if (mnemonic == "PW")
        return HasPulseWidth(channel) && PulseTimeInRange(m_aOutputChannel[channel].m_tPulseWidth, PULSEDAYS_MIN, PULSEDAYS_MAX);
    // The alarm's first part is a day of the year, so its range differs from the pulse days.
    if (mnemonic == "AL")
        return PulseTimeInRange(m_aOutputChannel[channel].m_tAlarmTime, ALARMDAYOFYEAR_MIN, ALARMDAYOFYEAR_MAX);
    if (mnemonic == "PF")
        return InRange(GetPulseFrequency(eOUTPUTCHANNEL_B), PULSEFREQUENCY_MIN, PULSEFREQUENCY_MAX);
    if (mnemonic == "DT")
    {
        if (parts.first == '1')
            return chosen(GetDstMode());
        const int rule = parts.first == '2' ? 0 : 1;
        const DstRule& r = m_aDstRule[rule];
        return chosen(GetDstMonth(rule)) && chosen(GetDstWeek(rule)) && chosen(GetDstDayOfWeek(rule))
            && InRange(r.m_nHour, DSTHOUR_MIN, DSTHOUR_MAX) && InRange(r.m_nMinute, DSTMINUTE_MIN, DSTMINUTE_MAX);
    }
    if (mnemonic == "LT")
        return HasLocalOffset();
    if (mnemonic == "LK")
        return HasOutOfLock();
    if (mnemonic == "EV")
        return chosen(GetEventMode());
    if (mnemonic == "TA")
        return chosen(GetEventTimeReference());
    if (mnemonic == "DA")
        return InRange(m_nCableDelay, CABLEDELAY_MIN, CABLEDELAY_MAX);
    if (mnemonic == "SS")
        return chosen(GetSurveyMode());
    if (mnemonic == "FP")
        return chosen(GetFrontPanelKeypad()) && chosen(GetFrontPanelBacklight());
    if (mnemonic == "IR")
        return chosen(GetIrigMode(channel)) && chosen(GetIrigTimeReference(channel));
    if (mnemonic == "BR")
        return chosen(GetBroadcastType(channel))
            && InRange(m_aComPort[channel].m_nBroadcastRate, BROADCASTRATE_MIN, BROADCASTRATE_MAX)
            && chosen(GetBroadcastTimeReference(channel));
    if (mnemonic == "YB")
    {
        // The connected port's own command carries no setting.
        if (parts.first != '2')
            return true;
        // The step at kWriteOtherPortIndex checks the other port and the step after it checks the
        // connected port. An invalid connected port makes only the second one false.
        const int port = LineSettingsPort(index, m_nConnectedPort);
        return ValidIndex(port) && chosen(GetComBaudRate(port)) && chosen(GetComDataBits(port))
            && chosen(GetComStopBits(port)) && chosen(GetComParity(port));
    }
    return true;
}

namespace
{
// ASCII-only upper-casing, so header matching does not depend on the locale.
inline wxUniChar::value_type AsciiUpper(wxUniChar::value_type c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}
} // namespace

// Maps the last character to an index counted from base, ignoring letter case. "PMb" with base 'A'
// gives 1, "BR2" with base '1' gives 1, "DT3" with base '2' gives 1, and empty text gives -1.
int MyDevice::GetTrailingIndex(const wxString& text, wxChar base)
{
    if (text.empty())
        return -1;
    return static_cast<int>(AsciiUpper(text.Last().GetValue())) - static_cast<int>(base);
}

namespace
{

enum RuleKind
{
    eWHOLE,             // the whole header, letter case ignored
    ePREFIX,            // a prefix, letter case counting, then an index
    eTWO_CHARACTERS     // a header of two characters: the prefix and the index
};

struct HeaderRule
{
    const char* name;
    RuleKind kind;
    wxChar base;        // of the index (GetTrailingIndex); 0 for no index
};

// In the order of MyDevice::AnswerRule, which is the parser's order.
const HeaderRule kHeaderRules[] = {
    { "SP", eWHOLE, 0 },
    { "Model", eWHOLE, 0 },
    { "PM", ePREFIX, 'A' },
    { "PT", ePREFIX, 'A' },
    { "PP", ePREFIX, 'A' },
    { "PS", ePREFIX, 'A' },
    { "PD", ePREFIX, 'A' },
    { "PW", ePREFIX, 'A' },
    { "AL", ePREFIX, 'A' },
    { "PF", eWHOLE, 0 },
    { "DT1", eWHOLE, 0 },
    { "DT", ePREFIX, '2' },
    { "LT", eWHOLE, 0 },
    { "LK", eWHOLE, 0 },
    { "EV", eWHOLE, 0 },
    { "TA", eWHOLE, 0 },
    { "DA", eWHOLE, 0 },
    { "FP", eWHOLE, 0 },
    { "IR", ePREFIX, 'A' },
    { "SS", eWHOLE, 0 },
    { "U", eTWO_CHARACTERS, 'A' },
    { "BR", ePREFIX, '1' },
    { "FD", eWHOLE, 0 },
    { "PROC", eWHOLE, 0 },
};

// GetAnswerSetting returns a rule's position in kHeaderRules as its AnswerRule, so the table must
// have exactly one entry per value up to eANSWER_PROC.
static_assert(CountOf(kHeaderRules) == MyDevice::eANSWER_PROC + 1, "one rule per AnswerRule");

bool MatchesRule(const HeaderRule& rule, const wxString& text, size_t begin, size_t end)
{
    const size_t length = std::strlen(rule.name);
    // A whole rule needs the exact length: "sp" and "SP" match SP, but "SPX" does not.
    if (rule.kind == eWHOLE)
    {
        if (end - begin != length)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (AsciiUpper(text[begin + i].GetValue()) != AsciiUpper(wxUniChar::value_type(rule.name[i])))
                return false;
        return true;
    }
    // A prefix rule matches any longer text as well. The U rule takes exactly two characters, so
    // "UA" matches and "UAB" does not.
    if (end - begin < length || (rule.kind == eTWO_CHARACTERS && end - begin != 2))
        return false;
    for (size_t i = 0; i < length; ++i)
        if (text[begin + i] != wxUniChar(rule.name[i]))
            return false;
    return true;
}

} // namespace

MyDevice::AnswerSetting MyDevice::GetAnswerSetting(const wxString& text, size_t begin, size_t end)
{
    const AnswerSetting none = { eANSWER_NONE, 0 };
    // A range that runs past the text or is reversed names no setting.
    if (end > text.length() || begin > end)
        return none;
    // Rules are tried in table order, so "DT1" meets its whole rule before the DT prefix rule,
    // under which '1' - '2' would give index -1.
    for (int rule = 0; rule < CountOf(kHeaderRules); ++rule)
    {
        const HeaderRule& r = kHeaderRules[rule];
        if (!MatchesRule(r, text, begin, end))
            continue;
        // Rules without an index give index 0.
        if (r.base == 0)
            return AnswerSetting{ rule, 0 };
        // Example: "IRB" matches IR and gives index 1, while "IRC" gives 2 and is refused without
        // trying any later rule.
        const int index = GetTrailingIndex(text.Mid(begin, end - begin), r.base);
        // The first rule that matches decides: a bad index is a refused line.
        return ValidIndex(index) ? AnswerSetting{ rule, index } : none;
    }
    return none;
}

namespace
{
// The setting an awaited header ("TA:") names, and its length without the
// colon.
MyDevice::AnswerSetting AwaitedSetting(const wxString& header, size_t& length)
{
    // Both "TA:" and "TA" give length 2.
    length = header.EndsWith(":") ? header.length() - 1 : header.length();
    return MyDevice::GetAnswerSetting(header, 0, length);
}
} // namespace

size_t MyDevice::FindAwaitedAnswer(const wxString& text, const wxString& header)
{
    size_t length = 0;
    const AnswerSetting awaited = AwaitedSetting(header, length);
    // A header that names no setting is searched for literally, giving its position or npos.
    if (awaited.rule == eANSWER_NONE)
        return text.find(header);
    // A text whose own header names the awaited setting is its answer as
    // the parser reads it; nothing of it is cut.
    const size_t first = text.find(':');
    if (first != wxString::npos && GetAnswerSetting(text, 0, first) == awaited)
        return 0;
    // Each colon is a candidate end of the awaited header, which would start length characters
    // before it.
    for (size_t colon = first; colon != wxString::npos; colon = text.find(':', colon + 1))
    {
        // Skips colons too near the start to have a header of that length in front, and headers
        // that name a different setting.
        if (colon < length || GetAnswerSetting(text, colon - length, colon) != awaited)
            continue;
        const size_t at = colon - length;
        // Headers are letters and digits only: what is glued directly in
        // front may make another setting's header ("P" + "TA:"), nothing
        // beyond a blank or a sign can.
        size_t glued = at;
        while (glued > 0 && IsHeaderCharacter(text[glued - 1]))
            --glued;
        bool other = false;
        // Example: awaiting "TA:" in "xPTA:1", the candidate at 2 has "xP" glued in front.
        // Starting from 1, "PTA" names PT of channel A, so this colon is skipped and, with no
        // other colon, npos is returned.
        for (size_t from = glued; from < at && !other; ++from)
        {
            const AnswerSetting named = GetAnswerSetting(text, from, colon);
            other = named.rule != eANSWER_NONE && named != awaited;
        }
        if (!other)
            return at;
    }
    return wxString::npos;
}

bool MyDevice::IsAnswerTo(const wxString& text, const wxString& header)
{
    const size_t colon = text.find(':');
    if (colon == wxString::npos)
        return false;
    size_t length = 0;
    const AnswerSetting awaited = AwaitedSetting(header, length);
    // A header the rules do not know never matches. Letter case counts only as the rules say, so
    // "ta:1" answers "TA:".
    return awaited.rule != eANSWER_NONE && GetAnswerSetting(text, 0, colon) == awaited;
}

bool MyDevice::ParseResponseString(const wxString& response)
{
    const int colon = response.Find(':');
    if (colon == wxNOT_FOUND)
        return false;
    // Only the first colon splits header from value, so later colons, as in time values, stay in
    // the value.
    const wxString header = response.Left(colon);
    // Spaces, tabs and other ASCII white space after the colon are dropped; the end of the value
    // is kept as sent.
    size_t start = colon + 1;
    while (start < response.length() && IsAsciiSpace(response[start]))
        ++start;
    const wxString value = response.Mid(start);
    const AnswerSetting setting = GetAnswerSetting(header, 0, header.length());
    // Nothing after the colon: there is no value to read, but for the
    // firmware date, which is plain text and may be empty.
    if (value.empty() && setting.rule != eANSWER_FD)
        return false;

    // The index is in range for every rule that has one.
    const int channel = setting.index;
    switch (setting.rule)
    {
    case eANSWER_NONE:
        return false;
    case eANSWER_SP:
        // Only the first character counts: any value starting with 'A' selects port 0, and any
        // starting with 'B' selects port 1.
        if (value[0] == 'A')
            m_nConnectedPort = 0;
        else if (value[0] == 'B')
            m_nConnectedPort = 1;
        else
            return false;
        return true;
    case eANSWER_MODEL:
        return SetModel(value);
    case eANSWER_PM:
        return StoreNumber(value, 0, GetPulseModeCount(channel) - 1, m_aOutputChannel[channel].m_nPulseMode);
    case eANSWER_PT:
        return StoreNumber(value, 0, PULSETYPE_COUNT - 1, m_aOutputChannel[channel].m_nPulseType);
    case eANSWER_PP:
        return StoreNumber(value, 0, PULSEPOLARITY_COUNT - 1, m_aOutputChannel[channel].m_nPulsePolarity);
    case eANSWER_PS:
        return StoreNumber(value, 0, PULSETIMEREFERENCE_COUNT - 1,
                           m_aOutputChannel[channel].m_nPulseTimeReference);
    case eANSWER_PD:
    {
        long long v = ReadNumber(value);
        // A delay of a day or more, or a negative one, reads as no delay.
        if (v < 0 || v >= kHundredthsPerDay)
            v = 0;
        PulseTime& t = m_aOutputChannel[channel].m_tPulseDelay;
        // Example: 372304 gives 1 hour, 2 minutes, 3 seconds and 4 hundredths.
        t.m_nHours = static_cast<int>(v / kHundredthsPerHour);
        t.m_nMinutes = static_cast<int>((v / kHundredthsPerMinute) % 60);
        t.m_nSeconds = static_cast<int>((v / kHundredthsPerSecond) % 60);
        t.m_nHundredths = static_cast<int>(v % 100);
        t.m_bHasValue = true;
        return true;
    }
    case eANSWER_PW:
    {
        const long long v = ReadNumber(value);
        PulseTime& t = m_aOutputChannel[channel].m_tPulseWidth;
        // The width is split like the delay, but whole days go to m_nDays and must lie in the
        // pulse-day range, and a negative count fails because its hundredths come out negative.
        // Example: 8640150 gives 1 day, 0 h, 0 min, 1 s and 50 hundredths.
        return MarkRead(t, StoreWhole({
            { v / kHundredthsPerDay, PULSEDAYS_MIN, PULSEDAYS_MAX, &t.m_nDays },
            { (v / kHundredthsPerHour) % 24, 0, INT_MAX, &t.m_nHours },
            { (v / kHundredthsPerMinute) % 60, 0, INT_MAX, &t.m_nMinutes },
            { (v / kHundredthsPerSecond) % 60, 0, INT_MAX, &t.m_nSeconds },
            { v % 100, 0, INT_MAX, &t.m_nHundredths },
        }));
    }
    case eANSWER_AL:
    {
        // Blanks, colons and points all separate. Of the eight fields, positions 0, 2, 4, 6 and 7
        // are day, hour, minute, second and hundredths, and the rest are not read.
        const std::vector<wxString> tokens = SplitAtEach(value, " :.");
        long long n[5];
        // The count is checked before any token is read, so ReadTokens never indexes past the
        // vector.
        if (tokens.size() != 8)
            return false;
        ReadTokens(tokens, { 0, 2, 4, 6, 7 }, n);
        PulseTime& t = m_aOutputChannel[channel].m_tAlarmTime;
        return StoreWhole({
            { n[0], ALARMDAYOFYEAR_MIN, ALARMDAYOFYEAR_MAX, &t.m_nDays },
            { n[1], PULSEHOURS_MIN, PULSEHOURS_MAX, &t.m_nHours },
            { n[2], PULSEMINUTES_MIN, PULSEMINUTES_MAX, &t.m_nMinutes },
            { n[3], PULSESECONDS_MIN, PULSESECONDS_MAX, &t.m_nSeconds },
            { n[4], PULSEHUNDREDTHS_MIN, PULSEHUNDREDTHS_MAX, &t.m_nHundredths },
        });
    }
    case eANSWER_PF:
        return StoreNumber(value, PULSEFREQUENCY_MIN, PULSEFREQUENCY_MAX,
                           m_aOutputChannel[eOUTPUTCHANNEL_B].m_nPulseFrequency);
    case eANSWER_DT1:
        return StoreNumber(value, 0, DSTMODE_COUNT - 1, m_nDstMode);
    case eANSWER_DT:
    {
        // Four blank-separated fields: month, week, day of week, and the time as hour * 60 +
        // minute. The time is split back, so 150 gives hour 2 and minute 30, and a negative time
        // fails in its minute.
        const std::vector<wxString> tokens = SplitAtBlanks(value);
        long long n[4];
        if (tokens.size() != 4)
            return false;
        ReadTokens(tokens, { 0, 1, 2, 3 }, n);
        // setting.index is 0 for a DT2 header and 1 for DT3.
        DstRule& r = m_aDstRule[setting.index];
        return StoreWhole({
            { n[0], 0, DSTMONTH_COUNT - 1, &r.m_nMonth },
            { n[1], 0, DSTWEEK_COUNT - 1, &r.m_nWeek },
            { n[2], 0, DSTDAYOFWEEK_COUNT - 1, &r.m_nDayOfWeek },
            { n[3] / 60, DSTHOUR_MIN, DSTHOUR_MAX, &r.m_nHour },
            { n[3] % 60, 0, INT_MAX, &r.m_nMinute },
        });
    }
    case eANSWER_LT:
    {
        const long long v = ReadNumber(value);
        // Floor division: the write sends hours * 60 + minutes with minutes
        // of 0 or more, so -150 is hours -3 and minutes 30.
        long long hours = v / 60;
        long long minutes = v % 60;
        if (minutes < 0)
        {
            hours -= 1;
            minutes += 60;
        }
        return StoreWhole({
            { hours, LOCALOFFSETHOURS_MIN, LOCALOFFSETHOURS_MAX, &m_nLocalOffsetHours },
            { minutes, LOCALOFFSETMINUTES_MIN, LOCALOFFSETMINUTES_MAX, &m_nLocalOffsetMinutes },
        });
    }
    case eANSWER_LK:
    {
        const long long v = ReadNumber(value);
        // Negative reads as unlock off and zero as zero delay, mirroring the -1 and 0 that
        // GetCommand sends. 30 gives the delay mode with delay 30, if 30 lies in the unlock-delay
        // range.
        const long long mode = v < 0 ? eOUTOFLOCK_UNLOCK_OFF : v == 0 ? eOUTOFLOCK_ZERO_DELAY : eOUTOFLOCK_UNLOCK_DELAY;
        // The other modes carry no delay; the delay they keep is the first.
        const long long delay = v <= 0 ? UNLOCKDELAY_MIN : v;
        return StoreWhole({
            { mode, 0, OUTOFLOCKMODE_COUNT - 1, &m_nOutOfLockMode },
            { delay, UNLOCKDELAY_MIN, UNLOCKDELAY_MAX, &m_nUnlockDelay },
        });
    }
    case eANSWER_EV:
        return StoreNumber(value, 0, EVENTMODE_COUNT - 1, m_nEventMode);
    case eANSWER_TA:
        return StoreNumber(value, 0, EVENTTIMEREFERENCE_COUNT - 1, m_nEventTimeReference);
    case eANSWER_DA:
        return StoreNumber(value, CABLEDELAY_MIN, CABLEDELAY_MAX, m_nCableDelay);
    case eANSWER_FP:
    {
        // Two blank-separated fields, the first stored as the backlight and the second as the
        // keypad; both are checked before either is stored.
        const std::vector<wxString> tokens = SplitAtBlanks(value);
        long long n[2];
        if (tokens.size() != 2)
            return false;
        ReadTokens(tokens, { 0, 1 }, n);
        return StoreWhole({
            { n[0], 0, FRONTPANELBACKLIGHT_COUNT - 1, &m_nFrontPanelBacklight },
            { n[1], 0, FRONTPANELKEYPAD_COUNT - 1, &m_nFrontPanelKeypad },
        });
    }
    case eANSWER_IR:
    {
        const std::vector<wxString> tokens = SplitAtBlanks(value);
        long long n[2];
        if (tokens.size() != 2)
            return false;
        ReadTokens(tokens, { 0, 1 }, n);
        OutputChannelConfig& c = m_aOutputChannel[channel];
        return StoreWhole({
            { n[0], 0, IRIGMODE_COUNT - 1, &c.m_nIrigMode },
            { n[1], 0, IRIGTIMEREFERENCE_COUNT - 1, &c.m_nIrigTimeReference },
        });
    }
    case eANSWER_SS:
        return StoreNumber(value, 0, SURVEYMODE_COUNT - 1, m_nSurveyMode);
    case eANSWER_U:
    {
        // UA and UB answers, index 0 or 1 from the letter, carry four blank-separated fields: baud
        // rate, data bits, stop bits and parity of that port.
        const std::vector<wxString> tokens = SplitAtBlanks(value);
        long long n[4];
        if (tokens.size() != 4)
            return false;
        ReadTokens(tokens, { 0, 1, 2, 3 }, n);
        ComPortConfig& p = m_aComPort[setting.index];
        return StoreWhole({
            { n[0], 0, COMBAUDRATE_COUNT - 1, &p.m_nBaudRate },
            { n[1], 0, COMDATABITS_COUNT - 1, &p.m_nDataBits },
            { n[2], 0, COMSTOPBITS_COUNT - 1, &p.m_nStopBits },
            { n[3], 0, COMPARITY_COUNT - 1, &p.m_nParity },
        });
    }
    case eANSWER_BR:
    {
        // Blanks and colons separate, giving exactly five fields. Positions 0, 2 and 4 are type,
        // rate and time reference, and positions 1 and 3 are not read.
        const std::vector<wxString> tokens = SplitAtEach(value, " :");
        long long n[3];
        if (tokens.size() != 5)
            return false;
        ReadTokens(tokens, { 0, 2, 4 }, n);
        ComPortConfig& p = m_aComPort[setting.index];
        return StoreWhole({
            { n[0], 0, BROADCASTTYPE_COUNT - 1, &p.m_nBroadcastType },
            { n[1], BROADCASTRATE_MIN, BROADCASTRATE_MAX, &p.m_nBroadcastRate },
            { n[2], 0, BROADCASTTIMEREFERENCE_COUNT - 1, &p.m_nBroadcastTimeReference },
        });
    }
    case eANSWER_FD:
        // Stored as sent after the white space that follows the colon, and accepted even when
        // empty.
        m_strFirmwareVersion = value;
        return true;
    case eANSWER_PROC:
        return SetProcessor(value);
    }
    return false;
}
