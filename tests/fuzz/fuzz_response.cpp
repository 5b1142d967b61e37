// One answer line from the clock into the device model, then every command
// formatted from whatever the line stored. An accepted answer, written back
// in its own syntax from the model and parsed into a fresh model, must give
// the same setting: the same setting lines and the same write commands; a
// refused one leaves the model's lines and commands as they were. The
// worker must take a line, whole, as the answer to the one query whose
// header the line's own header names, by a table of this target's own, and
// cut a line only where what is left is such an answer.

#include "Device.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

// How the parser names a setting by its header (the text before the first
// colon): a whole header with letter case ignored; a prefix whose letter
// case counts, then the channel, port or rule character at the header's end
// (upper-cased); or a header of exactly two characters, "U" and the port
// letter.
enum Form { WHOLE, PREFIX_AND_INDEX, U_AND_INDEX };
struct Awaited
{
    const char* header;     // as the command tables await it
    Form form;              // for an index, its character ends the header
};
const Awaited kAwaited[] = {
    { "SP:", WHOLE }, { "Model:", WHOLE }, { "PROC:", WHOLE }, { "FD:", WHOLE },
    { "PMA:", PREFIX_AND_INDEX }, { "PMB:", PREFIX_AND_INDEX }, { "PTA:", PREFIX_AND_INDEX },
    { "PTB:", PREFIX_AND_INDEX }, { "PPA:", PREFIX_AND_INDEX }, { "PPB:", PREFIX_AND_INDEX },
    { "PSA:", PREFIX_AND_INDEX }, { "PSB:", PREFIX_AND_INDEX }, { "PDA:", PREFIX_AND_INDEX },
    { "PDB:", PREFIX_AND_INDEX }, { "PWA:", PREFIX_AND_INDEX }, { "PWB:", PREFIX_AND_INDEX },
    { "ALA:", PREFIX_AND_INDEX }, { "ALB:", PREFIX_AND_INDEX }, { "PF:", WHOLE }, { "DT1:", WHOLE },
    { "DT2:", PREFIX_AND_INDEX }, { "DT3:", PREFIX_AND_INDEX }, { "LT:", WHOLE }, { "LK:", WHOLE },
    { "EV:", WHOLE }, { "TA:", WHOLE }, { "DA:", WHOLE }, { "FP:", WHOLE },
    { "IRA:", PREFIX_AND_INDEX }, { "IRB:", PREFIX_AND_INDEX }, { "SS:", WHOLE },
    { "UA:", U_AND_INDEX }, { "UB:", U_AND_INDEX }, { "BR1:", PREFIX_AND_INDEX },
    { "BR2:", PREFIX_AND_INDEX },
};

wxUniChar Upper(wxUniChar c)
{
    return c >= 'a' && c <= 'z' ? wxUniChar(c.GetValue() - 'a' + 'A') : c;
}

bool Names(const Awaited& awaited, const wxString& header)
{
    const wxString name = wxString(awaited.header).BeforeLast(':');
    switch (awaited.form)
    {
    case WHOLE:
        if (header.length() != name.length())
            return false;
        for (size_t i = 0; i < name.length(); ++i)
            if (Upper(header[i]) != Upper(name[i]))
                return false;
        return true;
    case PREFIX_AND_INDEX:
        return header.length() >= name.length() && header.StartsWith(name.Left(name.length() - 1))
            && Upper(header.Last()) == name.Last();
    case U_AND_INDEX:
        return header.length() == 2 && header[0] == 'U' && Upper(header[1]) == name[1];
    }
    return false;
}

// The awaited header that the text's own header names, or nullptr. The
// forms never overlap: no header is named twice.
const char* AwaitedFor(const wxString& text)
{
    const int colon = text.Find(':');
    if (colon == wxNOT_FOUND)
        return nullptr;
    const wxString header = text.Left(size_t(colon));
    const char* found = nullptr;
    for (const Awaited& awaited : kAwaited)
    {
        if (!Names(awaited, header))
            continue;
        if (found)
        {
            std::fprintf(stderr, "the oracle names %s and %s\n", found, awaited.header);
            std::abort();
        }
        found = awaited.header;
    }
    return found;
}

std::vector<wxString> WriteCommands(const MyDevice& device)
{
    std::vector<wxString> commands;
    for (int i = 0; i < MyDevice::GetCommandCount(eOPERATION_WRITE); ++i)
        commands.push_back(device.GetCommand(i, eOPERATION_WRITE));
    return commands;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes become characters one to one, as the serial layer delivers them.
    wxString line;
    line.reserve(size);
    for (size_t i = 0; i < size; ++i)
        line << wxUniChar(static_cast<unsigned>(data[i]));

    MyDevice device;
    const bool accepted = device.ParseResponseString(line);
    for (int kind = eOPERATION_ESTABLISH; kind <= eOPERATION_CLEAR_EVENTS; ++kind)
    {
        for (int i = 0; i < MyDevice::GetCommandCount(kind); ++i)
        {
            device.GetCommand(i, kind);
            device.GetResponseHeader(i, kind);
        }
    }

    // The worker takes the line for the one query whose header the line's
    // header names, whole; where it cuts the line, what is left names the
    // awaited header in the same way.
    const char* const named = AwaitedFor(line);
    int takers = 0;
    for (int kind : { int(eOPERATION_ESTABLISH), int(eOPERATION_READ) })
    {
        for (int i = 0; i < MyDevice::GetCommandCount(kind); ++i)
        {
            const wxString header = device.GetResponseHeader(i, kind);
            if (header.empty())
                continue;
            const bool same = named && header == named;
            const size_t at = MyDevice::FindAwaitedAnswer(line, header);
            if (MyDevice::IsAnswerTo(line, header) != same || (same && at != 0))
            {
                std::fprintf(stderr, "the worker takes the line for %s, the parser's rules for %s\n",
                             static_cast<const char*>(header.utf8_str()), named ? named : "none");
                std::abort();
            }
            const char* const left = at == wxString::npos ? nullptr : AwaitedFor(line.Mid(at));
            if (at != wxString::npos && !(left && header == left))
            {
                std::fprintf(stderr, "the line cut for %s names %s\n", static_cast<const char*>(header.utf8_str()),
                             left ? left : "none");
                std::abort();
            }
            takers += same;
        }
    }
    if (!accepted)
    {
        // A refused line is taken not at all: nothing of it is saved or sent.
        const MyDevice reset;
        if (device.GetSettingLines() != reset.GetSettingLines() || WriteCommands(device) != WriteCommands(reset))
        {
            std::fprintf(stderr, "a refused line stored some of its values\n");
            std::abort();
        }
        return 0;
    }
    if (takers != 1)
    {
        std::fprintf(stderr, "an accepted line names no awaited header, or more than one\n");
        std::abort();
    }

    MyDevice again;
    // The connected port travels in no setting line; the port commands use it.
    again.m_nConnectedPort = device.m_nConnectedPort;
    const std::vector<wxString> lines = device.GetSettingLines();
    for (const wxString& written : lines)
        again.ParseResponseString(written);
    if (again.GetSettingLines() != lines || WriteCommands(again) != WriteCommands(device))
    {
        std::fprintf(stderr, "the answer does not read back the same\n");
        std::abort();
    }
    return 0;
}
