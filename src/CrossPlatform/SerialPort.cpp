/*
 * Finds, opens and drives serial ports on POSIX terminal devices. Scan collects candidate paths,
 * either from the /dev patterns or from an injected list, and keeps those that CheckPort can open
 * and lock. Open configures a device in raw mode, while OpenDescriptor adopts a descriptor as it
 * is; both reset the buffer and line state before storing the descriptor. Read and ReadUntil share
 * m_buffer, which only Fill adds to through poll() against one deadline per call. ReadUntil tracks
 * how much of the current line has already been handed out and whether that line is being dropped,
 * and Read resets that state.
 */
#include "SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <glob.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace
{
std::mutex g_candidatesMutex;
// Kept apart from the list so that an injected empty list still replaces the /dev scan instead of
// falling back to it.
bool g_bCandidatesSet = false;
std::vector<std::string> g_candidates;

long long NowNs()
{
    timespec ts;
    // Monotonic, so changing the system clock moves no deadline.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long DeadlineAfterMs(int timeoutMs)
{
    // A negative time-out counts as zero, so the deadline is now.
    return NowNs() + static_cast<long long>(std::max(timeoutMs, 0)) * 1000000LL;
}

// Milliseconds left, rounded up so that poll() never wakes before the deadline.
int MsLeft(long long deadlineNs)
{
    long long left = deadlineNs - NowNs();
    if (left <= 0)
        return 0;
    // Example: 1 ns left becomes 1 ms. Results past the int range are capped, since poll() takes
    // an int.
    long long ms = (left + 999999LL) / 1000000LL;
    return ms > 0x7fffffffLL ? 0x7fffffff : static_cast<int>(ms);
}

speed_t ToSpeed(int baudRate)
{
    switch (baudRate)
    {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    // B0 marks a rate this table lacks, and both Open and SetBaudRate reject it.
    default: return B0;
    }
}

bool ApplyProtocol(termios& t, const std::string& protocol)
{
    if (protocol.size() != 3)
        return false;
    tcflag_t size;
    switch (protocol[0])
    {
    case '5': size = CS5; break;
    case '6': size = CS6; break;
    case '7': size = CS7; break;
    case '8': size = CS8; break;
    default: return false;
    }
    // All four fields are cleared before any is set, so nothing of the device's previous framing
    // survives. A letter rejected later leaves t half changed, but Open then never applies it.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    t.c_cflag |= size;
    switch (protocol[1])
    {
    case 'N': break;
    case 'E': t.c_cflag |= PARENB; break;
    case 'O': t.c_cflag |= PARENB | PARODD; break;
    default: return false;
    }
    switch (protocol[2])
    {
    case '1': break;
    case '2': t.c_cflag |= CSTOPB; break;
    default: return false;
    }
    return true;
}

std::string BaseName(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ttyS2 before ttyS10.
bool NaturalLess(const std::string& a, const std::string& b)
{
    // Splits each name at its trailing digits. Prefixes compare as text, then the shorter number
    // wins, then numbers of equal length compare as text. So ttyS2 sorts before ttyS10 because "2"
    // is shorter than "10". An all-digit name has an empty prefix, because npos + 1 wraps to 0.
    std::string::size_type ia = a.find_last_not_of("0123456789") + 1;
    std::string::size_type ib = b.find_last_not_of("0123456789") + 1;
    int cmp = a.compare(0, ia, b, 0, ib);
    if (cmp != 0)
        return cmp < 0;
    std::string na = a.substr(ia), nb = b.substr(ib);
    if (na.size() != nb.size())
        return na.size() < nb.size();
    return na < nb;
}

// The kernel's UART type of a serial core device, from its number; -1
// when the device is no such port. Readable by every user.
int UartType(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return -1;
    // The sysfs node named by the device's major:minor numbers holds the UART type as a decimal
    // number.
    const std::string type = "/sys/dev/char/" + std::to_string(major(info.st_rdev)) + ":"
                             + std::to_string(minor(info.st_rdev)) + "/type";
    FILE* file = std::fopen(type.c_str(), "r");
    if (!file)
        return -1;
    int value = -1;
    if (std::fscanf(file, "%d", &value) != 1)
        value = -1;
    std::fclose(file);
    return value;
}

// 0 a port that can be used now; -1 no port (nothing there, no terminal, a
// ttyS node without a UART); otherwise the errno value of a port that is
// there but cannot be opened.
int CheckPort(const std::string& path)
{
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        const int error = errno;
        // These errors mean nothing is there. Any other error is a port that exists but cannot be
        // opened, unless sysfs reports no UART behind it.
        if (error == ENOENT || error == ENOTDIR || error == ENXIO || error == ENODEV)
            return -1;
        // The kernel creates ttyS nodes for UARTs that do not exist; the
        // system says so without opening them.
        if (UartType(path) == PORT_UNKNOWN)
            return -1;
        return error;
    }
    int result = 0;
    // The descriptor is closed after the checks, which also releases the flock, so a scan leaves
    // no port locked.
    if (!isatty(fd))
        result = -1;
    else if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        result = errno == EWOULDBLOCK ? EBUSY : errno;
    else if (BaseName(path).compare(0, 4, "ttyS") == 0)
    {
        serial_struct info;
        std::memset(&info, 0, sizeof(info));
        if (ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN)
            result = -1;
    }
    close(fd);
    return result;
}
}

SerialPort::SerialPort() : m_fd(-1), m_nLineHandedOver(0), m_bDroppingLine(false) {}

SerialPort::~SerialPort()
{
    Close();
}

std::vector<std::string> SerialPort::Scan(std::vector<UnavailablePort>* unavailable)
{
    {
        std::lock_guard<std::mutex> lock(g_candidatesMutex);
        // Injected candidates replace the /dev patterns entirely. They keep their given order
        // unsorted and are checked while the mutex is held.
        if (g_bCandidatesSet)
        {
            std::vector<std::string> candidates = g_candidates;
            return ScanCandidates(candidates, unavailable);
        }
    }
    static const char* const patterns[] = {"/dev/ttyS*", "/dev/ttyUSB*", "/dev/ttyACM*",
                                           "/dev/ttyAMA*", "/dev/rfcomm*"};
    std::vector<std::string> candidates;
    for (const char* pattern : patterns)
    {
        glob_t found;
        std::vector<std::string> group;
        if (glob(pattern, 0, nullptr, &found) == 0)
        {
            for (size_t i = 0; i < found.gl_pathc; ++i)
                group.push_back(found.gl_pathv[i]);
        }
        globfree(&found);
        // Sorting happens within each pattern's group, and the groups keep the pattern order, so
        // every ttyS port comes before any ttyUSB port.
        std::sort(group.begin(), group.end(), NaturalLess);
        candidates.insert(candidates.end(), group.begin(), group.end());
    }
    return ScanCandidates(candidates, unavailable);
}

std::vector<std::string> SerialPort::ScanCandidates(const std::vector<std::string>& candidates,
                                                    std::vector<UnavailablePort>* unavailable)
{
    std::vector<std::string> ports;
    // Cleared first so that it lists only this scan. Paths with no port behind them (-1) are
    // reported nowhere.
    if (unavailable)
        unavailable->clear();
    for (const std::string& path : candidates)
    {
        const int check = CheckPort(path);
        if (check == 0)
            ports.push_back(path);
        else if (check > 0 && unavailable)
            unavailable->push_back(UnavailablePort{path, check});
    }
    return ports;
}

void SerialPort::SetScanCandidates(const std::vector<std::string>& candidates)
{
    std::lock_guard<std::mutex> lock(g_candidatesMutex);
    g_candidates = candidates;
    g_bCandidatesSet = true;
}

void SerialPort::ResetScanCandidates()
{
    std::lock_guard<std::mutex> lock(g_candidatesMutex);
    g_candidates.clear();
    g_bCandidatesSet = false;
}

int SerialPort::Open(const std::string& device, int baudRate, const std::string& protocol)
{
    // An open port is refused rather than replaced, so its descriptor stays as it was.
    if (m_fd >= 0)
        return -EBUSY;
    speed_t speed = ToSpeed(baudRate);
    if (speed == B0 || device.empty())
        return -EINVAL;

    // Opened non-blocking, so open does not wait on the modem lines and every later read and write
    // can be bounded by poll().
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    int error = 0;
    bool exclusive = false;
    termios t;
    // flock keeps out other users of this code and TIOCEXCL keeps out further opens of the device.
    // In the comma expression, exclusive is set before tcgetattr runs, because TIOCEXCL has
    // already succeeded by then, and the failure path must undo it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        error = errno == EWOULDBLOCK ? EBUSY : errno;
    else if (ioctl(fd, TIOCEXCL) != 0)
        error = errno;
    else if ((exclusive = true, tcgetattr(fd, &t) != 0))
        error = errno;
    if (error == 0)
    {
        // Raw mode with VMIN and VTIME at 0 makes read() return at once with whatever is there,
        // leaving all waiting to poll(). CLOCAL ignores the modem lines, CREAD enables the
        // receiver, and hardware and software flow control are both turned off.
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cflag &= ~CRTSCTS;
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        if (!ApplyProtocol(t, protocol))
            error = EINVAL;
        else if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0)
            error = EINVAL;
        else if (tcsetattr(fd, TCSANOW, &t) != 0)
            error = errno;
    }
    if (error != 0)
    {
        if (exclusive)
            ioctl(fd, TIOCNXCL);
        close(fd);
        // The errno value comes back negated, for example -EBUSY. The descriptor is closed, so
        // m_fd stays -1 after a failed Open.
        return -error;
    }
    // Whatever the line brought before we opened it is stale.
    tcflush(fd, TCIFLUSH);
    m_buffer.clear();
    StartLine();
    // The epoch stands for "no byte since this open", which is what LastByteTime reports until
    // Fill records a byte.
    m_lastByte = std::chrono::steady_clock::time_point();
    m_fd = fd;
    return 0;
}

int SerialPort::OpenDescriptor(int fd)
{
    if (m_fd >= 0)
        return -EBUSY;
    // Only descriptor flags change here. No termios settings are applied, so the line keeps
    // whatever setup it already has.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return -errno;
    const int fdFlags = fcntl(fd, F_GETFD);
    if (fdFlags < 0 || fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC) != 0)
        return -errno;
    m_buffer.clear();
    StartLine();
    m_lastByte = std::chrono::steady_clock::time_point();
    m_fd = fd;
    return 0;
}

bool SerialPort::IsOpen() const
{
    return m_fd >= 0;
}

void SerialPort::Close()
{
    if (m_fd < 0)
        return;
    // The exclusive flag outlives our descriptor while others hold the
    // device (a pty's other side), so clear it before letting go.
    ioctl(m_fd, TIOCNXCL);
    close(m_fd);
    m_fd = -1;
    m_buffer.clear();
    // The buffer and line state are reset as well, so a reopened port starts with no stale bytes
    // and no half-read line.
    StartLine();
}

void SerialPort::StartLine()
{
    m_nLineHandedOver = 0;
    m_bDroppingLine = false;
}

int SerialPort::SetBaudRate(int baudRate)
{
    if (m_fd < 0)
        return -EBADF;
    speed_t speed = ToSpeed(baudRate);
    if (speed == B0)
        return -EINVAL;
    termios t;
    if (tcgetattr(m_fd, &t) != 0)
        return -errno;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    // TCSADRAIN is what makes the switch wait for queued output. TCSANOW would also change the
    // rate of characters still waiting to be sent.
    if (tcsetattr(m_fd, TCSADRAIN, &t) != 0)
        return -errno;
    return 0;
}

int SerialPort::Write(const char* buffer, std::size_t length, int timeoutMs)
{
    if (m_fd < 0)
        return -1;
    // One deadline covers the whole write. EAGAIN means the output queue is full, so poll() waits
    // for room until the deadline. Example: if 30 of 41 bytes are taken and no room frees within
    // the time-out, 30 is returned.
    long long deadline = DeadlineAfterMs(timeoutMs);
    std::size_t done = 0;
    bool failed = false;
    while (done < length)
    {
        ssize_t n = write(m_fd, buffer + done, length - done);
        if (n > 0)
        {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        {
            failed = true;
            break;
        }
        pollfd p = {m_fd, POLLOUT, 0};
        int wait = MsLeft(deadline);
        int r = poll(&p, 1, wait);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
        {
            failed = true;
            break;
        }
        if (r == 0)
        {
            // A poll() time-out ends the write only when it was given no time at all. A non-zero
            // wait that ended early is retried against the same deadline.
            if (wait == 0)
                break;
            continue;
        }
        // With POLLOUT still set, the loop writes again and lets write() report any error itself.
        if (!(p.revents & POLLOUT) && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        {
            failed = true;
            break;
        }
    }
    // Bytes written before a failure still count as written; -1 is returned only when nothing went
    // out.
    if (failed && done == 0)
        return -1;
    return static_cast<int>(done);
}

int SerialPort::Fill(long long deadlineNs)
{
    for (;;)
    {
        pollfd p = {m_fd, POLLIN, 0};
        // The same rule as in Write: a poll() time-out is final only once the wait was 0.
        int wait = MsLeft(deadlineNs);
        int r = poll(&p, 1, wait);
        if (r < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
        {
            if (wait == 0)
                return 0;
            continue;
        }
        if (p.revents & POLLIN)
        {
            char chunk[4096];
            ssize_t n = read(m_fd, chunk, sizeof(chunk));
            if (n > 0)
            {
                m_buffer.append(chunk, static_cast<std::size_t>(n));
                m_lastByte = std::chrono::steady_clock::now();
                // Returns after the first read that yields bytes, up to 4096 of them, even when
                // fewer came than the caller wants; callers loop on Fill.
                return 1;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            // Readable but nothing to read: the other side has gone.
            return -1;
        }
        // Hang-up or error with nothing readable means no more input will come.
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
            return -1;
    }
}

int SerialPort::Read(char* buffer, std::size_t count, int timeoutMs)
{
    if (m_fd < 0)
        return -1;
    // Returns before the buffer or the line state is touched.
    if (count == 0)
        return 0;
    long long deadline = DeadlineAfterMs(timeoutMs);
    bool failed = false;
    // Bytes left in the buffer by an earlier ReadUntil are served first, so a Read can finish
    // without any system call.
    while (m_buffer.size() < count)
    {
        int r = Fill(deadline);
        if (r == 0)
            break;
        if (r < 0)
        {
            failed = true;
            break;
        }
    }
    // When some bytes arrived before a failure, they are returned and the failure is not reported
    // in this call.
    std::size_t n = std::min(count, m_buffer.size());
    if (n == 0)
        return failed ? -1 : 0;
    std::memcpy(buffer, m_buffer.data(), n);
    m_buffer.erase(0, n);
    // Counted bytes belong to no line.
    StartLine();
    return static_cast<int>(n);
}

SerialPort::ReadUntilResult SerialPort::ReadUntil(const std::string& terminator, int timeoutMs,
                                                  std::string& line, std::size_t maxLength)
{
    // line is emptied on every path, errors included.
    line.clear();
    if (m_fd < 0 || terminator.empty())
        return eREADUNTIL_ERROR;
    const long long deadline = DeadlineAfterMs(timeoutMs);
    // Keeps the search from scanning the same bytes again on each pass; only the kept bytes that
    // may begin a terminator are searched again.
    std::size_t searchFrom = 0;
    bool filled = false;
    for (;;)
    {
        const std::string::size_type pos = m_buffer.find(terminator, searchFrom);
        if (pos != std::string::npos)
        {
            // Example: with maxLength 4096, 4000 bytes already handed over and the terminator at
            // 100, 4100 > 4096, so the whole line is noise.
            const bool noise = m_bDroppingLine || m_nLineHandedOver + pos > maxLength;
            const bool handedOver = m_nLineHandedOver > 0;
            if (!noise)
                line.assign(m_buffer, 0, pos);
            // The terminator and everything before it leave the buffer in either case.
            m_buffer.erase(0, pos + terminator.size());
            const bool wasDropping = m_bDroppingLine;
            StartLine();
            if (!noise)
                return eREADUNTIL_FOUND;
            // After a dropped line the next one starts at the buffer's front with its own length
            // count.
            searchFrom = 0;
            // Parts of it are with the caller: they go too.
            if (!wasDropping && handedOver)
                return eREADUNTIL_DROPPED;
            continue;
        }
        // A terminator may come in pieces: its first bytes are kept.
        const std::size_t kept = std::min(m_buffer.size(), terminator.size() - 1);
        // Without a terminator, only the bytes that cannot begin one count toward the length.
        // Example: with "\r" as terminator nothing is kept, so 4090 bytes handed over plus 10
        // buffered make 4100 > 4096, and dropping starts.
        if (!m_bDroppingLine && m_nLineHandedOver + m_buffer.size() - kept > maxLength)
        {
            const bool handedOver = m_nLineHandedOver > 0;
            m_bDroppingLine = true;
            m_nLineHandedOver = 0;
            // The caller holding parts is told at once. With nothing handed over, the bytes are
            // just erased below and no report follows.
            if (handedOver)
            {
                m_buffer.erase(0, m_buffer.size() - kept);
                return eREADUNTIL_DROPPED;
            }
        }
        if (m_bDroppingLine)
            m_buffer.erase(0, m_buffer.size() - kept);
        searchFrom = m_buffer.size() - kept;

        // What is already there is taken even at a deadline of 0; after
        // that, the deadline holds however fast the bytes keep coming.
        const int r = filled && NowNs() >= deadline ? 0 : Fill(deadline);
        filled = true;
        if (r > 0)
            continue;
        // On a time-out or error, the bytes so far go out as a part and m_nLineHandedOver grows by
        // their count, so the next call can still measure the whole line. A line being dropped
        // hands nothing over.
        if (!m_bDroppingLine)
        {
            line.swap(m_buffer);
            m_buffer.clear();
            m_nLineHandedOver += line.size();
        }
        return r == 0 ? eREADUNTIL_TIMEOUT : eREADUNTIL_ERROR;
    }
}
