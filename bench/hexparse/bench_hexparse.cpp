// Reads a 64 KiB firmware image file with LoadFirmwareImage and compares the
// time with reading the same file's bytes alone.
//
// Usage: bench_hexparse [runs]   (default 20)

#include "Device.h"
#include "FirmwareTestSupport.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Milliseconds on the steady clock; its epoch is arbitrary, so only the difference between two
// calls means anything.
double Ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes the vector by value so that sorting leaves the caller's order alone; with an even count it
// returns the upper middle value, e.g. index 2 of 4.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
}

int main(int argc, char** argv)
{
    // A non-numeric argument makes atoi return 0, which max raises to one run, so neither vector
    // of times is ever empty.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    wxInitializer initializer;

    const wxString path = wxFileName::CreateTempFileName("bench_hexparse");
    const std::string text = FwTest::MakeImage(0xFFFF, "Atmel").ToHex();
    {
        // The stream closes at the end of this block, so the whole file is written before any
        // timed read opens it.
        wxFFileOutputStream out(path, "wb");
        if (!out.IsOk() || !out.WriteAll(text.data(), text.size()))
        {
            std::fprintf(stderr, "cannot write %s\n", static_cast<const char*>(path.utf8_str()));
            return 1;
        }
    }

    std::vector<double> parse, bytes;
    // Room for the whole file in one Read, though the loop still reads until end of file.
    std::vector<char> buffer(text.size() + 4096);
    bool ok = true;
    for (int run = 0; run < runs; ++run)
    {
        double start = Ms();
        {
            wxFFileInputStream in(path, "rb");
            std::size_t total = 0;
            while (in.IsOk() && !in.Eof())
            {
                in.Read(buffer.data(), buffer.size());
                total += in.LastRead();
            }
            ok = ok && total == text.size();
        }
        bytes.push_back(Ms() - start);

        MyDevice device;
        start = Ms();
        {
            wxFFileInputStream in(path, "rb");
            wxString error;
            // The load comes before && ok so that it runs and is timed even after an earlier run
            // failed.
            ok = device.LoadFirmwareImage(&in, "atmel", error) && ok;
        }
        parse.push_back(Ms() - start);
        ok = ok && device.GetImageLength(0) == 65536;
    }
    wxRemoveFile(path);

    const double p = Median(parse), b = Median(bytes);
    std::printf("64 KiB image, HEX file of %zu bytes, median of %d runs\n", text.size(), runs);
    std::printf("LoadFirmwareImage %.3f ms, file bytes alone %.3f ms, ratio %.1f%s\n", p, b, p / b,
                ok ? "" : "  (READ FAILED)");
    return ok ? 0 : 1;
}
