/*
 * Checks a write command's arguments against the ranges of the settings they set. The last two
 * characters pick the mnemonic, and the text before them is split at commas into integers. The
 * lambda in WriteOutOfRange chooses a list of ranges for that mnemonic and hands it, with the
 * arguments, to Check, which compares the count and then each value in order. DT and YB choose
 * their list from the first argument, and LT is checked by hand as hours and minutes. The result
 * is empty when everything fits; otherwise it is the command followed by the first fault found.
 */
#include "WriteRanges.h"

#include <cstdlib>
#include <vector>

namespace
{

struct Range
{
    long long low;
    long long high;
};

// Each piece between commas goes through strtoll, so a piece that is empty or not numeric becomes
// 0 and text after the digits is ignored: "1,,2" gives {1,0,2}. A trailing comma adds a final 0,
// because start then equals the size and the loop runs once more. An empty list gives no
// arguments.
std::vector<long long> Arguments(const std::string& list)
{
    std::vector<long long> args;
    for (size_t start = 0; !list.empty() && start <= list.size();)
    {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        args.push_back(std::strtoll(list.substr(start, comma - start).c_str(), nullptr, 10));
        start = comma + 1;
    }
    return args;
}

// The arguments against their ranges, in order; a count that differs is a
// fault too.
std::string Check(const std::vector<long long>& args, const std::vector<Range>& ranges)
{
    if (args.size() != ranges.size())
        return "expected " + std::to_string(ranges.size()) + " arguments";
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] < ranges[i].low || args[i] > ranges[i].high)
            return "argument " + std::to_string(i + 1) + " (" + std::to_string(args[i]) + ") outside "
                 + std::to_string(ranges[i].low) + ".." + std::to_string(ranges[i].high);
    return {};
}

const Range kChannel = { 0, 1 };
const Range kTwoDays = { 0, 17279999 };

} // namespace

std::string WriteOutOfRange(const std::string& command)
{
    // A command needs at least two characters to hold a mnemonic.
    if (command.size() < 2)
        return "no mnemonic";
    const std::string mnemonic = command.substr(command.size() - 2);
    const std::vector<long long> a = Arguments(command.substr(0, command.size() - 2));
    const std::string why = [&]() -> std::string {
        if (mnemonic == "PM")
            return Check(a, { { 0, a.size() == 2 && a[1] == 1 ? 3 : 1 }, kChannel });
        if (mnemonic == "PT")
            return Check(a, { { 0, 6 }, kChannel });
        if (mnemonic == "PP" || mnemonic == "PS")
            return Check(a, { { 0, 1 }, kChannel });
        if (mnemonic == "PD" || mnemonic == "PW")
            return Check(a, { kTwoDays, kChannel });
        if (mnemonic == "AL")
            return Check(a, { { 1, 366 }, { 0, 23 }, { 0, 59 }, { 0, 59 }, { 0, 99 }, kChannel });
        if (mnemonic == "PF")
            return Check(a, { { 1, 1000 } });
        if (mnemonic == "DT")
        {
            // A DT starting with 1 takes two arguments. Any other DT takes five, the first being
            // 2..3, as in "2,2,3,0,130DT".
            if (!a.empty() && a[0] == 1)
                return Check(a, { { 1, 1 }, { 0, 2 } });
            return Check(a, { { 2, 3 }, { 0, 11 }, { 0, 5 }, { 0, 6 }, { 0, 23 * 60 + 59 } });
        }
        if (mnemonic == "LT")
        {
            if (a.size() != 1)
                return "expected 1 argument";
            // Division in C++ truncates toward zero, so a negative offset is floored by hand. For
            // -150, the division gives -2 hours and -30 minutes, which becomes -3 hours and 30
            // minutes. That passes, while 780 gives 13 hours and fails.
            long long hours = a[0] / 60;
            long long minutes = a[0] % 60;
            if (minutes < 0)
            {
                hours -= 1;
                minutes += 60;
            }
            if (hours < -12 || hours > 12 || minutes > 45)
                return "offset " + std::to_string(a[0]) + " is no hours -12..12 with minutes 0..45";
            return {};
        }
        if (mnemonic == "LK")
            return Check(a, { { -1, 99 } });
        if (mnemonic == "EV")
            return Check(a, { { 0, 1 }, { 0, 0 } });
        if (mnemonic == "TA" || mnemonic == "SS")
            return Check(a, { { 0, 1 } });
        if (mnemonic == "DA")
            return Check(a, { { 0, 999999 } });
        if (mnemonic == "FP")
            return Check(a, { { 0, 1 }, { 0, 2 } });
        if (mnemonic == "IR")
            return Check(a, { { 0, 1 }, { 0, 1 }, kChannel });
        if (mnemonic == "BR")
            return Check(a, { { 0, 16 }, { 0, 9999 }, { 0, 1 }, kChannel });
        if (mnemonic == "YB")
        {
            if (!a.empty() && a[0] == 1)
                return Check(a, { { 1, 1 }, { 1, 1 }, kChannel });
            return Check(a, { { 2, 2 }, { 0, 6 }, { 0, 1 }, { 0, 1 }, { 0, 2 }, kChannel });
        }
        return "not a write command";
    }();
    // An empty result stays empty so callers can test it with empty().
    return why.empty() ? why : command + ": " + why;
}
