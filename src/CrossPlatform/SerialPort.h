#ifndef SERIALPORT_H
#define SERIALPORT_H

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// A serial port on a POSIX terminal device: raw mode, no flow control,
// exclusive use, every wait in poll() against a monotonic deadline. Bytes
// that arrive after a terminator stay buffered for the next read. Bytes
// are handed over as they are (one byte, one character).
class SerialPort
{
public:
    enum ReadUntilResult
    {
        eREADUNTIL_ERROR = -1,
        eREADUNTIL_TIMEOUT = 0,
        eREADUNTIL_FOUND = 1,
        eREADUNTIL_DROPPED = 2
    };

    SerialPort();
    ~SerialPort();

    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // A port whose device is there but cannot be opened now, and the
    // system's reason (an errno value: EACCES for a user without the right
    // to it, EBUSY for a port another program holds).
    struct UnavailablePort
    {
        std::string path;
        int error;
    };

    // The ports that can be opened now, in a stable order: /dev/ttyS*,
    // ttyUSB*, ttyACM*, ttyAMA*, rfcomm* (ttyS ports without a UART left
    // out), or the injected candidates when a test has set them. The ports
    // that are there but cannot be opened go to unavailable, when given.
    static std::vector<std::string> Scan(std::vector<UnavailablePort>* unavailable = nullptr);
    // The same checks on a given list of paths, kept in the given order.
    static std::vector<std::string> ScanCandidates(const std::vector<std::string>& candidates,
                                                   std::vector<UnavailablePort>* unavailable = nullptr);
    // Makes Scan() try these paths instead of /dev (tests, simulated clock).
    static void SetScanCandidates(const std::vector<std::string>& candidates);
    static void ResetScanCandidates();

    // protocol is data bits, parity letter (N, E, O) and stop bits, e.g.
    // "8N1". 0 on success, a negative errno value on failure.
    int Open(const std::string& device, int baudRate, const std::string& protocol);
    // Takes over a descriptor that is already open and has no line to set
    // up, such as a source that always has bytes waiting (a device faster
    // than the reader); it is made close-on-exec, as Open makes its own.
    // 0 on success, and the port then owns and closes it; a negative errno
    // value on failure, and the descriptor stays the caller's, open.
    int OpenDescriptor(int fd);
    bool IsOpen() const;
    void Close();

    // Waits for the output already queued to leave, then switches.
    // 0 on success, a negative errno value on failure.
    int SetBaudRate(int baudRate);

    // Bytes written before the time-out; -1 when the port failed (hang-up)
    // before anything was written.
    int Write(const char* buffer, std::size_t length, int timeoutMs);

    // Up to count bytes, returning as soon as count arrived. 0 when nothing
    // arrived in time, -1 on a hang-up or error with nothing read. The next
    // ReadUntil starts a new line.
    int Read(char* buffer, std::size_t count, int timeoutMs);

    // Reads up to the terminator. line receives the bytes before it
    // (the terminator dropped) when found, and whatever part of a line
    // arrived on a time-out or error. A line longer than maxLength bytes,
    // counting the parts already handed over, is noise: DROPPED tells the
    // caller to forget those parts, and the rest of the line, up to its
    // terminator, is thrown away as it comes. Ends at the deadline however
    // much keeps arriving.
    ReadUntilResult ReadUntil(const std::string& terminator, int timeoutMs, std::string& line,
                              std::size_t maxLength);

    // When the last byte came off the line, whether it made a whole line,
    // part of one or noise; the clock's epoch before any came since the open.
    std::chrono::steady_clock::time_point LastByteTime() const { return m_lastByte; }

private:
    // Waits for input until the deadline and appends it to m_buffer.
    // 1 bytes added, 0 deadline passed, -1 hang-up or error.
    int Fill(long long deadlineNs);

    void StartLine();

    int m_fd;
    std::string m_buffer;
    // The line being read: bytes already handed over as parts, and whether
    // it is noise being thrown away up to its terminator.
    std::size_t m_nLineHandedOver;
    bool m_bDroppingLine;
    std::chrono::steady_clock::time_point m_lastByte;
};

#endif
