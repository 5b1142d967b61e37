// A configuration file read into the device model, written out, read into
// a second model and written again: the two written files must be equal,
// so that whatever the reader accepts survives a save and an open; and no
// written line is without a number.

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
    // A save flushes to the disk; in memory that costs nothing, so many more
    // inputs are tried.
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir)
        dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string path = std::string(dir) + "/fuzz_configfile_XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        std::abort();
    close(fd);
    unlink(path.c_str());
    return path + suffix;
}

std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        std::abort();
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string inPath = MakeTempPath(".in.7386");
    static const std::string firstPath = MakeTempPath(".first.7386");
    static const std::string secondPath = MakeTempPath(".second.7386");
    static const struct Cleanup
    {
        ~Cleanup()
        {
            for (const std::string* path : { &inPath, &firstPath, &secondPath })
                unlink(path->c_str());
        }
    } cleanup;

    FILE* file = std::fopen(inPath.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    MyDevice first;
    const int accepted = first.LoadConfigurationFile(wxString::FromUTF8(inPath));
    if (accepted < -2 || (size > size_t(MyDevice::CONFIGFILE_MAX_BYTES) && accepted != -1))
        std::abort();
    if (accepted < 0)
        return 0;
    if (!first.SaveConfigurationFile(wxString::FromUTF8(firstPath), "1.4", "fuzz"))
        std::abort();
    // Every line has a number: one without digits would read as 0 to some
    // readers of the format, not as never read.
    for (const wxString& written : first.GetSettingLines())
        if (written.find_first_of("0123456789", written.find(':')) == wxString::npos)
        {
            std::fprintf(stderr, "a setting line without a number: %s\n", static_cast<const char*>(written.utf8_str()));
            std::abort();
        }
    MyDevice second;
    if (second.LoadConfigurationFile(wxString::FromUTF8(firstPath)) < 0)
        std::abort();
    if (!second.SaveConfigurationFile(wxString::FromUTF8(secondPath), "1.4", "fuzz"))
        std::abort();
    if (ReadBytes(firstPath) != ReadBytes(secondPath))
    {
        std::fprintf(stderr, "a saved file reads back to other settings\n");
        std::abort();
    }
    return 0;
}
