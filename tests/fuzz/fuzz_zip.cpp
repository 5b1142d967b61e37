// Zip archives read by the firmware file choice's own reading code: the
// entries counted as read, their declared and inflated sizes bounded, the
// processor taken from each entry's name, at most one image per family.

#include "Device.h"
#include "FuzzInit.h"

#include <wx/mstream.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MyDevice device;
    wxMemoryInputStream stream(data, size);
    wxString error;
    const bool ok = device.LoadFirmwareArchive(stream, error);
    const std::size_t images = device.m_aFirmwareImages.size();
    if (ok != error.empty() || images > std::size_t(MyDevice::ZIP_MAX_ENTRIES) || (!ok && images != 0))
        std::abort();
    for (const auto& pImage : device.m_aFirmwareImages)
        if (!pImage->m_bValid || pImage->m_nLength < 16 || pImage->m_nLength > 65536)
            std::abort();
    // One image per processor family, or the upload could take the wrong one.
    for (std::size_t i = 0; i < images; ++i)
        for (std::size_t j = i + 1; j < images; ++j)
            if (device.GetImageProcessor(int(i)).IsSameAs(device.GetImageProcessor(int(j)), false))
            {
                std::fprintf(stderr, "two images of one family were accepted\n");
                std::abort();
            }
    return 0;
}
