// One answer line from the clock into the device model, then every command
// formatted from whatever the line stored. An accepted answer, written back
// in its own syntax from the model and parsed into a fresh model, must give
// the same setting: the same setting lines and the same write commands; and
// the worker must take it, whole, as the answer to that setting's query
// alone.

#include "Device.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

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
    if (!accepted)
        return 0;

    // The worker takes the line for the setting the parser stored it as,
    // and for no other: of every awaited header exactly that setting's
    // takes the line whole, as the parser read it.
    const int colon = line.Find(':');
    const MyDevice::AnswerSetting setting = MyDevice::GetAnswerSetting(line, 0, size_t(colon));
    int takers = 0;
    for (int kind : { int(eOPERATION_ESTABLISH), int(eOPERATION_READ) })
    {
        for (int i = 0; i < MyDevice::GetCommandCount(kind); ++i)
        {
            const wxString header = device.GetResponseHeader(i, kind);
            if (header.empty())
                continue;
            const wxString name = header.Left(header.length() - 1);
            const bool same = MyDevice::GetAnswerSetting(name, 0, name.length()) == setting;
            if (MyDevice::IsAnswerTo(line, header) != same
                || (same && MyDevice::FindAwaitedAnswer(line, header) != 0))
            {
                std::fprintf(stderr, "the worker takes the line for another setting than the parser\n");
                std::abort();
            }
            takers += same;
        }
    }
    if (setting.rule == MyDevice::eANSWER_NONE || takers != 1)
    {
        std::fprintf(stderr, "an accepted line names no awaited setting, or more than one\n");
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
