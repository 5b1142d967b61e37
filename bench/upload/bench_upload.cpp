// Uploads a full 65536-byte image through the new loader (fast mode at
// 115200 baud) to the simulated clock pacing its line at the real rate, and
// compares the wall time with the least time the protocol allows: the
// characters on the wire, every prescribed wait and the clock's erase times.
// The difference is the program's overhead.
//
// Usage: bench_upload [runs] [bank-0 erase ms] [banks 1-4 erase ms]
//        (defaults: 1 run, 2000 ms, 5000 ms)

#include "Device.h"
#include "FirmwareTestSupport.h"
#include "LoaderConfig.h"
#include "SerialPort.h"
#include "SimulatedClock.h"
#include "serial_interface.h"

#include <wx/event.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/thread.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Waits the program prescribes, in milliseconds.
const double PAUSE_BEFORE_LOAD_MODE = 1000.0;
const double PAUSE_AROUND_RATE_SWITCH = 125.0;     // before and after the switch
const double SEND_SLEEP = 10.0;                     // before and after every write
const double DISCARD_WAIT = 25.0;                   // the read that finds no stale input
const double CLOSE_SLEEP = 10.0;

const int STORED_RATE = 9600;
const int FAST_RATE = 115200;
const double RATIO_TARGET = 1.03;
const double CPU_TARGET = 0.05;

class DiscardingHandler : public wxEvtHandler
{
public:
    void QueueEvent(wxEvent* event) override { delete event; }
};

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU time of the calling thread.
double ThreadCpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// 8N1: ten bits a character.
double WireMs(std::size_t characters, int rate)
{
    return characters * 10.0 * 1000.0 / rate;
}

class UploadThread : public wxThread
{
public:
    UploadThread(MyDevice& device, SerialPortInterface& serial)
        : wxThread(wxTHREAD_JOINABLE), m_device(device), m_serial(serial)
    {
    }
    bool ok = false;
    double cpuMs = 0;

protected:
    ExitCode Entry() override
    {
        wxThreadEvent event(wxEVT_THREAD, wxID_ANY);
        DiscardingHandler handler;
        const double cpu = ThreadCpuSeconds();
        ok = m_device.UploadWorker(&m_serial, &event, &handler, this);
        cpuMs = (ThreadCpuSeconds() - cpu) * 1000.0;
        return nullptr;
    }

private:
    MyDevice& m_device;
    SerialPortInterface& m_serial;
};

struct Least
{
    double wireMs = 0;
    double waitMs = 0;
    double eraseMs = 0;
    double totalMs = 0;
};

// One exchange: the discard read, the write framed by its two sleeps, and the
// answer, which cannot be read before the second sleep has ended nor before
// the record, the clock's work and the answer have crossed the line.
void AddExchange(Least& least, std::size_t recordLength, double workMs)
{
    const double wire = WireMs(recordLength, FAST_RATE) + WireMs(3, FAST_RATE);
    least.wireMs += wire;
    least.waitMs += DISCARD_WAIT + 2 * SEND_SLEEP;
    least.eraseMs += workMs;
    least.totalMs += DISCARD_WAIT + SEND_SLEEP + std::max(SEND_SLEEP, wire + workMs);
}

Least LeastTime(const std::string& loadMode, int length, double bank0EraseMs, double banksEraseMs)
{
    Least least;
    least.waitMs += PAUSE_BEFORE_LOAD_MODE;
    least.totalMs += PAUSE_BEFORE_LOAD_MODE;
    // The load-mode command at the stored rate; the clock does not answer it.
    const double loadWire = WireMs(loadMode.size(), STORED_RATE);
    least.wireMs += loadWire;
    least.waitMs += 2 * SEND_SLEEP + 2 * PAUSE_AROUND_RATE_SWITCH;
    least.totalMs += SEND_SLEEP + std::max(SEND_SLEEP, loadWire) + 2 * PAUSE_AROUND_RATE_SWITCH;

    const std::size_t shortRecord = 5;      // ":s8D\r"
    const std::size_t programRecord = 41;
    AddExchange(least, shortRecord, 0);                     // fast mode
    AddExchange(least, shortRecord, bank0EraseMs);          // erase bank 0
    for (int a = 0; a < 0x2000; a += 16)
        AddExchange(least, programRecord, 0);
    AddExchange(least, shortRecord, 0);                     // switch to banks 1-4
    AddExchange(least, shortRecord, banksEraseMs);          // erase banks 1-4
    for (int a = 0x2000; a < length; a += 16)
        AddExchange(least, programRecord, 0);

    const double lastWire = WireMs(shortRecord, FAST_RATE);
    least.wireMs += lastWire;
    least.waitMs += 2 * SEND_SLEEP + CLOSE_SLEEP;
    least.totalMs += SEND_SLEEP + std::max(SEND_SLEEP, lastWire) + CLOSE_SLEEP;
    return least;
}
}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const int bank0EraseMs = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int banksEraseMs = argc > 3 ? std::atoi(argv[3]) : 5000;
    wxInitializer initializer;

    SimulatedClock clock;
    if (!clock.Start())
    {
        std::fprintf(stderr, "the simulated clock did not start\n");
        return 1;
    }
    clock.SetPacing(true);
    SimulatedClock::LoaderConfig config = clock.GetLoaderConfig();
    config.age = SimulatedClock::LoaderAge::New;
    config.bank0EraseMs = bank0EraseMs;
    config.banksEraseMs = banksEraseMs;
    clock.SetLoaderConfig(config);

    SerialPort::SetScanCandidates({clock.SlavePath()});
    SerialPortInterface serial;
    if (serial.ScanForAvailableSerialPorts(true) != 1 || !serial.SetBaudRateEnum(serial.GetBaudRateEnum(STORED_RATE)))
    {
        std::fprintf(stderr, "the simulated clock's port was not found\n");
        return 1;
    }

    MyDevice device;
    device.SetModel("7386");
    device.SetProcessor("Atmel");
    device.SetFirmwareVersion("14 Aug 2013");
    const FwTest::HexImage image = FwTest::MakeImage(0xFFFF, "Atmel");
    const std::string text = image.ToHex();
    wxMemoryInputStream stream(text.data(), text.size());
    wxString error;
    if (!device.LoadFirmwareImage(&stream, "atmel", error))
    {
        std::fprintf(stderr, "image not loaded: %s\n", static_cast<const char*>(error.utf8_str()));
        return 1;
    }
    const int length = device.GetImageLength(0);
    const std::string loadMode = LoaderConfig::FromSettings().GetLoadModeCommand(true, true).ToStdString();
    const Least least = LeastTime(loadMode, length, bank0EraseMs, banksEraseMs);

    std::printf("upload of a %d-byte image, new loader, %d baud then %d baud, erases %d + %d ms\n", length,
                STORED_RATE, FAST_RATE, bank0EraseMs, banksEraseMs);
    std::printf("least time %.0f ms: wire %.0f ms, prescribed waits %.0f ms, erases %.0f ms "
                "(the wire overlaps the sleep after each write)\n",
                least.totalMs, least.wireMs, least.waitMs, least.eraseMs);
    bool pass = true;
    for (int run = 1; run <= runs; ++run)
    {
        clock.ClearLog();
        UploadThread thread(device, serial);
        const double wall = WallSeconds();
        if (thread.Create() != wxTHREAD_NO_ERROR || thread.Run() != wxTHREAD_NO_ERROR)
        {
            std::fprintf(stderr, "the upload thread did not start\n");
            return 1;
        }
        thread.Wait();
        const double wallMs = (WallSeconds() - wall) * 1000.0;
        const bool same = clock.UploadedImage() == image.Bytes() && clock.Loader().finished;
        const double ratio = wallMs / least.totalMs;
        const double cpu = thread.cpuMs / wallMs;
        std::printf("run %d: %s, wall %.0f ms, least %.0f ms, ratio %.4f (target <= %.2f), "
                    "upload thread CPU %.1f ms = %.2f%% of wall (target < %.0f%%)\n",
                    run, thread.ok && same ? "image written" : "FAILED", wallMs, least.totalMs, ratio, RATIO_TARGET,
                    thread.cpuMs, cpu * 100.0, CPU_TARGET * 100.0);
        pass = pass && thread.ok && same && ratio <= RATIO_TARGET && cpu < CPU_TARGET;
    }
    SerialPort::ResetScanCandidates();
    clock.Stop();
    std::printf("%s\n", pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
