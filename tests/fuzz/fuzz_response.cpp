// One answer line from the clock into the device model, then every command
// formatted from whatever the line stored. An accepted answer, written back
// in its own syntax from the model and parsed into a fresh model, must give
// the same setting: the same setting lines and the same write commands; a
// refused one leaves the model's lines and commands as they were. The
// worker must take a line, whole, as the answer to the one query whose
// header the line's own header names, by a table of this target's own; cut
// a line only where what is left is such an answer, never inside another
// setting's header; and find the awaited answer wherever it stands. What
// the worker makes of the whole line must agree with the parser: an answer
// parses, a fall-back form or another device is told only to the queries
// that have a fall-back.

#include "AnswerReceiver.h"
#include "Device.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

// Whether the header text[begin, end) names the awaited header.
bool Names(const Awaited& awaited, const wxString& text, size_t begin, size_t end)
{
    const size_t length = std::strlen(awaited.header) - 1;
    const size_t size = end - begin;
    switch (awaited.form)
    {
    case WHOLE:
        if (size != length)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (Upper(text[begin + i]) != Upper(awaited.header[i]))
                return false;
        return true;
    case PREFIX_AND_INDEX:
        if (size < length)
            return false;
        for (size_t i = 0; i + 1 < length; ++i)
            if (text[begin + i] != awaited.header[i])
                return false;
        return Upper(text[end - 1]) == awaited.header[length - 1];
    case U_AND_INDEX:
        return size == 2 && text[begin] == 'U' && Upper(text[begin + 1]) == awaited.header[1];
    }
    return false;
}

// The awaited header that the header from text[begin] to the next colon
// names, or nullptr. The forms never overlap: no header is named twice.
const char* AwaitedFor(const wxString& text, size_t begin = 0)
{
    const size_t colon = text.find(':', begin);
    if (colon == wxString::npos)
        return nullptr;
    const char* found = nullptr;
    for (const Awaited& awaited : kAwaited)
    {
        if (!Names(awaited, text, begin, colon))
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

// Headers are letters and digits; a blank, a sign or a colon ends one.
bool IsHeaderCharacter(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Where the answer to the awaited header first stands in the text as the
// awaited header itself (its own length, compared as the parser compares)
// at the start of the text or after a character that ends a header;
// wxString::npos where it stands nowhere.
size_t StandsAt(const wxString& text, const char* awaited)
{
    const size_t length = std::strlen(awaited) - 1;
    for (size_t at = 0; at + length < text.length(); ++at)
    {
        if (at > 0 && IsHeaderCharacter(text[at - 1]))
            continue;
        if (text[at + length] != ':')
            continue;
        bool letters = true;
        for (size_t i = at; i < at + length; ++i)
            letters = letters && IsHeaderCharacter(text[i]);
        const char* const named = letters ? AwaitedFor(text, at) : nullptr;
        if (named && std::strcmp(named, awaited) == 0)
            return at;
    }
    return wxString::npos;
}

// Another setting than the awaited one that the letters and digits glued
// directly in front of a cut make, together with what follows up to the
// colon ("P" + "TA:" makes "PTA:"), or nullptr.
const char* GluedOther(const wxString& text, size_t at, const char* awaited)
{
    size_t glued = at;
    while (glued > 0 && IsHeaderCharacter(text[glued - 1]))
        --glued;
    for (size_t from = glued; from < at; ++from)
    {
        const char* const named = AwaitedFor(text, from);
        if (named && std::strcmp(named, awaited) != 0)
            return named;
    }
    return nullptr;
}

std::vector<wxString> WriteCommands(const MyDevice& device)
{
    std::vector<wxString> commands;
    for (int i = 0; i < MyDevice::GetCommandCount(eOPERATION_WRITE); ++i)
        commands.push_back(device.GetCommand(i, eOPERATION_WRITE));
    return commands;
}

// Aborts when the worker's verdict on the line disagrees with the parser.
void CheckVerdict(const AnswerLine& verdict, MyDevice::FallBack fallBack, const wxString& header, const char* name)
{
    MyDevice fresh;
    const bool parses = fresh.ParseResponseString(verdict.m_strText);
    const bool answers = MyDevice::IsAnswerTo(verdict.m_strText, header);
    const wxString& value = verdict.m_strText;
    bool agrees = true;
    switch (verdict.m_eKind)
    {
    case eANSWERLINE_ANSWER:
        agrees = parses && answers;
        break;
    case eANSWERLINE_OTHER_SETTING:
        agrees = parses && !answers;
        break;
    case eANSWERLINE_FALLBACK:
        agrees = fallBack != MyDevice::eFALLBACK_NONE && (value == "7386" || value == "Philips" || value == "Tekmos");
        break;
    case eANSWERLINE_WRONG_DEVICE:
        agrees = fallBack != MyDevice::eFALLBACK_NONE && answers && !parses;
        break;
    case eANSWERLINE_ECHO:
    case eANSWERLINE_NOISE:
        agrees = !(parses && answers);
        break;
    }
    if (!agrees)
    {
        std::fprintf(stderr, "the worker's verdict %d on the line for %s disagrees with the parser\n",
                     static_cast<int>(verdict.m_eKind), name);
        std::abort();
    }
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
            const std::string awaited(header.utf8_str());
            const char* const name = awaited.c_str();
            const bool same = named && awaited == named;
            const size_t at = MyDevice::FindAwaitedAnswer(line, header);
            if (MyDevice::IsAnswerTo(line, header) != same || (same && at != 0))
            {
                std::fprintf(stderr, "the worker takes the line for %s, the parser's rules for %s\n", name,
                             named ? named : "none");
                std::abort();
            }
            if (at != wxString::npos)
            {
                const char* const left = AwaitedFor(line, at);
                if (!left || awaited != left)
                {
                    std::fprintf(stderr, "the line cut for %s names %s\n", name, left ? left : "none");
                    std::abort();
                }
                // What the cut takes away ends in no part of another
                // setting's header: "TA:1" of "PTA:1" is not the answer.
                if (const char* const other = GluedOther(line, at, name))
                {
                    std::fprintf(stderr, "the line cut for %s at %zu falls inside a header of %s\n", name, at,
                                 other);
                    std::abort();
                }
            }
            // An answer that stands in the line is found there or before.
            const size_t stands = StandsAt(line, name);
            if (stands != wxString::npos && (at == wxString::npos || at > stands))
            {
                std::fprintf(stderr, "the answer to %s stands at %zu, the line is cut at %s\n", name, stands,
                             at == wxString::npos ? "none" : std::to_string(at).c_str());
                std::abort();
            }
            takers += same;

            const MyDevice::FallBack fallBack = MyDevice::GetFallBack(i, kind);
            const AwaitedAnswer query{device.GetCommand(i, kind), wxString(), header, fallBack};
            CheckVerdict(ClassifyAnswerLine(query, line), fallBack, header, name);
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
