/*
 * Flattens a SimulatedClock::Settings into a map from a readable field name to its decimal text.
 * Two snapshots can then be compared entry by entry, and a mismatch is reported by name instead of
 * as one unequal struct. The map is a std::map, so the entries iterate in key order rather than in
 * the order they are filled here. Each name is set exactly once, so the map holds one entry per
 * field listed below.
 */
#include "SimulatedClock.h"

// Takes the settings by value type only; nothing is validated, so out-of-range numbers are copied
// through as they are.
std::map<std::string, std::string> SettingFields(const SimulatedClock::Settings& s)
{
    std::map<std::string, std::string> f;
    for (int c = 0; c < 2; ++c)
    {
        const SimulatedClock::Channel& ch = s.channel[c];
        // Index 0 is named output A and index 1 output B, matching the 'A' + channel letter the
        // simulated clock uses in its answers.
        const std::string p = c == 0 ? "output A " : "output B ";
        f[p + "mode"] = std::to_string(ch.pulseMode);
        f[p + "pulse type"] = std::to_string(ch.pulseType);
        f[p + "polarity"] = std::to_string(ch.pulsePolarity);
        f[p + "pulse time reference"] = std::to_string(ch.pulseTimeReference);
        f[p + "pulse delay"] = std::to_string(ch.pulseDelay);
        f[p + "pulse width"] = std::to_string(ch.pulseWidth);
        f[p + "alarm day"] = std::to_string(ch.alarmDay);
        f[p + "alarm hours"] = std::to_string(ch.alarmHours);
        f[p + "alarm minutes"] = std::to_string(ch.alarmMinutes);
        f[p + "alarm seconds"] = std::to_string(ch.alarmSeconds);
        f[p + "alarm hundredths"] = std::to_string(ch.alarmHundredths);
        f[p + "IRIG P1344"] = std::to_string(ch.irigP1344);
        f[p + "IRIG time reference"] = std::to_string(ch.irigTimeReference);
    }
    // Fields that have no channel, rule or port index get a bare name with no prefix.
    f["pulse frequency"] = std::to_string(s.pulseFrequency);
    f["DST mode"] = std::to_string(s.dstMode);
    // Rule 0 is the start of daylight saving and rule 1 its end, the same order the DT command
    // uses with its selectors 2 and 3.
    for (int r = 0; r < 2; ++r)
    {
        const SimulatedClock::DstRule& rule = s.dstRule[r];
        const std::string p = r == 0 ? "DST start " : "DST end ";
        f[p + "month"] = std::to_string(rule.month);
        f[p + "week"] = std::to_string(rule.week);
        f[p + "day of week"] = std::to_string(rule.dayOfWeek);
        f[p + "minute of day"] = std::to_string(rule.minuteOfDay);
    }
    f["local offset"] = std::to_string(s.localOffset);
    f["out of lock"] = std::to_string(s.outOfLock);
    f["event mode"] = std::to_string(s.eventMode);
    f["event time reference"] = std::to_string(s.eventTimeReference);
    f["cable delay"] = std::to_string(s.cableDelay);
    f["front panel keypad"] = std::to_string(s.frontPanelKeypad);
    f["front panel backlight"] = std::to_string(s.frontPanelBacklight);
    f["survey mode"] = std::to_string(s.surveyMode);
    // Port 0 is named COM 1 and port 1 COM 2, just as the BR answer shows port index plus one.
    for (int n = 0; n < 2; ++n)
    {
        const SimulatedClock::Port& port = s.port[n];
        const std::string p = n == 0 ? "COM 1 " : "COM 2 ";
        f[p + "baud rate"] = std::to_string(port.baudRate);
        f[p + "data bits"] = std::to_string(port.dataBits);
        f[p + "stop bits"] = std::to_string(port.stopBits);
        f[p + "parity"] = std::to_string(port.parity);
        f[p + "broadcast type"] = std::to_string(port.broadcastType);
        f[p + "broadcast rate"] = std::to_string(port.broadcastRate);
        f[p + "broadcast time reference"] = std::to_string(port.broadcastTimeReference);
    }
    return f;
}
