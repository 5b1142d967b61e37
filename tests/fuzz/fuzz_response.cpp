// One answer line from the clock into the device model, then every command
// formatted from whatever the line stored. An accepted answer, written back
// in its own syntax from the model and parsed into a fresh model, must give
// the same setting: the same setting lines and the same write commands.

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
