// LoadFirmwareImage on arbitrary text: it must refuse or accept without
// reading or writing outside the image, and an accepted image must be whole.

#include "Device.h"

#include <wx/init.h>
#include <wx/mstream.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
// A failed toolkit assertion is a finding too.
void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    std::fprintf(stderr, "assertion failed: %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
    std::abort();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer initializer;
    wxSetAssertHandler(&AbortOnAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MyDevice device;
    for (const char* processor : {"atmel", "tekmos", "philips"})
    {
        wxMemoryInputStream stream(data, size);
        wxString error;
        const std::size_t before = device.m_aFirmwareImages.size();
        const bool ok = device.LoadFirmwareImage(&stream, processor, error);
        if (ok != error.empty() || device.m_aFirmwareImages.size() != before + (ok ? 1 : 0))
            std::abort();
        if (!ok)
            continue;
        const FirmwareImage* pImage = device.m_aFirmwareImages.back().get();
        const int length = pImage->m_nLength;
        if (length < 16 || length > 65536 || length % 16 != 0 || !pImage->m_bValid
            || !pImage->m_strProcessor.IsSameAs(processor, false))
            std::abort();
        for (int address = 0; address < length; address += 16)
            if (MyDevice::BuildLoaderRecord('p', address, 16, pImage).length() != 41)
                std::abort();
    }
    return 0;
}
