// A configuration file read into the device model, which is then written
// out again.

#include "Device.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

std::string MakeTempPath(const char* suffix)
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/fuzz_configfile_XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        std::abort();
    close(fd);
    unlink(path.c_str());
    return path + suffix;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string inPath = MakeTempPath(".in.7386");
    static const std::string outPath = MakeTempPath(".out.7386");

    FILE* file = std::fopen(inPath.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    MyDevice device;
    const int accepted = device.LoadConfigurationFile(wxString::FromUTF8(inPath));
    if (accepted < -2)
        std::abort();
    if (accepted > 0 && !device.SaveConfigurationFile(wxString::FromUTF8(outPath), "1.4", "fuzz"))
        std::abort();
    return 0;
}
