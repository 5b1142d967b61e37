// One answer line from the clock into the device model, then every command
// formatted from whatever the line stored.

#include "Device.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes become characters one to one, as the serial layer delivers them.
    wxString line;
    line.reserve(size);
    for (size_t i = 0; i < size; ++i)
        line << wxUniChar(static_cast<unsigned>(data[i]));

    MyDevice device;
    device.ParseResponseString(line);
    for (int kind = eOPERATION_ESTABLISH; kind <= eOPERATION_CLEAR_EVENTS; ++kind)
    {
        for (int i = 0; i < MyDevice::GetCommandCount(kind); ++i)
        {
            device.GetCommand(i, kind);
            device.GetResponseHeader(i, kind);
        }
    }
    return 0;
}
