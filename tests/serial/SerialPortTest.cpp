// The POSIX serial port layer on a pseudo-terminal.

#include "ChildProcess.h"
#include "PtyPair.h"
#include "SerialPort.h"
#include "UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The longest line a read takes.
const std::size_t kLine = 4096;

// Each test gets a new pseudo-terminal with the port already open at 9600 baud, 8N1. The master
// side of the pair plays the far end.
class SerialPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pty.Ok());
        // Open returns 0 on success and a negative value on failure.
        ASSERT_EQ(0, m_port.Open(m_pty.Path(), 9600, "8N1"));
    }

    PtyPair m_pty;
    SerialPort m_port;
};

// ReadUntil hands over the bytes before the terminator, without the terminator itself. Any bytes
// after it wait in the port's buffer for the next call.
TEST_F(SerialPortTest, BytesAfterTerminatorStayForTheNextRead)
{
    m_pty.Write("AB\rCD\rEF");
    std::string line;
    EXPECT_EQ(SerialPort::eREADUNTIL_FOUND, m_port.ReadUntil("\r", 1000, line, kLine));
    EXPECT_EQ("AB", line);
    EXPECT_EQ(SerialPort::eREADUNTIL_FOUND, m_port.ReadUntil("\r", 1000, line, kLine));
    EXPECT_EQ("CD", line);
    // A time-out still hands over the partial line received so far, here "EF".
    EXPECT_EQ(SerialPort::eREADUNTIL_TIMEOUT, m_port.ReadUntil("\r", 50, line, kLine));
    EXPECT_EQ("EF", line);

    // A fixed-count read takes from the same buffer.
    m_pty.Write("GH\rIJ");
    EXPECT_EQ(SerialPort::eREADUNTIL_FOUND, m_port.ReadUntil("\r", 1000, line, kLine));
    char buffer[8] = {0};
    // Read draws on the same buffer ReadUntil filled, so "IJ" comes back without waiting for the
    // far end.
    EXPECT_EQ(2, m_port.Read(buffer, 2, 1000));
    EXPECT_EQ(std::string("IJ"), std::string(buffer, 2));
}

// The deadlines are 20 s, but Read returns once its 3 bytes arrive. The following "\r" then ends
// ReadUntil at once with an empty line.
TEST_F(SerialPortTest, ReadsReturnAsSoonAsTheirBytesArrive)
{
    auto start = std::chrono::steady_clock::now();
    Later clock(50, [this]() { m_pty.Write("XYZ\r"); });
    char buffer[4] = {0};
    EXPECT_EQ(3, m_port.Read(buffer, 3, 20000));
    std::string line;
    EXPECT_EQ(SerialPort::eREADUNTIL_FOUND, m_port.ReadUntil("\r", 20000, line, kLine));
    EXPECT_EQ("", line);
    EXPECT_LT(ElapsedMs(start), 10000);
}

TEST_F(SerialPortTest, TimedReadWaitsForItsDeadline)
{
    auto start = std::chrono::steady_clock::now();
    char buffer[4];
    // With nothing to read, Read returns 0 only after its full time-out has passed.
    EXPECT_EQ(0, m_port.Read(buffer, 4, 37));
    EXPECT_GE(ElapsedMs(start), 37);
    m_pty.Write("Q");
    // A Read asked for 4 bytes returns the 1 byte available once its 30 ms time-out ends.
    EXPECT_EQ(1, m_port.Read(buffer, 4, 30));
    EXPECT_EQ('Q', buffer[0]);
}

// After the master closes, the read reports an error within far less than its 30 s deadline. The
// bytes received before the hang-up are still handed over.
TEST_F(SerialPortTest, HangUpIsReportedWithoutWaitingForTheDeadline)
{
    m_pty.Write("DA:12");
    Later hangUp(100, [this]() { m_pty.CloseMaster(); });
    auto start = std::chrono::steady_clock::now();
    std::string line;
    EXPECT_EQ(SerialPort::eREADUNTIL_ERROR, m_port.ReadUntil("\r", 30000, line, kLine));
    EXPECT_EQ("DA:12", line);
    char buffer[4];
    // After a hang-up, both Read and Write return -1.
    EXPECT_EQ(-1, m_port.Read(buffer, 4, 30000));
    EXPECT_EQ(-1, m_port.Write("ZM", 2, 30000));
    EXPECT_LT(ElapsedMs(start), 10000);
}

TEST_F(SerialPortTest, EveryByteValueIsKept)
{
    // The explicit length 5 keeps the embedded NUL, which a plain C string would end at.
    m_pty.Write(std::string("A\xff\0B\r", 5));
    std::string line;
    EXPECT_EQ(SerialPort::eREADUNTIL_FOUND, m_port.ReadUntil("\r", 1000, line, kLine));
    // 0xFF and 0 bytes pass through unchanged, and the line's length counts the NUL.
    EXPECT_EQ(std::string("A\xff\0B", 4), line);
}

// Shows how the line bound works. A line of exactly kLine bytes is returned. A longer one is
// discarded whole, up to and including its terminator.
TEST_F(SerialPortTest, ALineLongerThanTheBoundIsDroppedWholeWithItsParts)
{
    std::string line;
    m_pty.Write(std::string(kLine, 'a') + "\r" + std::string(kLine + 1, 'b') + "\rAB\r");
    EXPECT_EQ(SerialPort::eREADUNTIL_FOUND, m_port.ReadUntil("\r", 1000, line, kLine));
    EXPECT_EQ(std::string(kLine, 'a'), line) << "a line of the bound's length is a line";
    EXPECT_EQ(SerialPort::eREADUNTIL_FOUND, m_port.ReadUntil("\r", 1000, line, kLine));
    // The kLine + 1 'b' bytes and their "\r" were dropped silently, so the next line returned is
    // "AB".
    EXPECT_EQ("AB", line) << "the longer one went without a word, none of it handed over";

    // Parts already handed over: the caller is told to forget them, and the
    // rest of the line goes up to its carriage return.
    m_pty.Write(std::string(3000, 'c'));
    // 3000 bytes are under the bound, so the time-out hands them over as a partial line.
    EXPECT_EQ(SerialPort::eREADUNTIL_TIMEOUT, m_port.ReadUntil("\r", 50, line, kLine));
    EXPECT_EQ(3000u, line.size());
    m_pty.Write(std::string(2000, 'd'));
    // 3000 + 2000 = 5000 bytes go past the 4096 bound. The caller gets eREADUNTIL_DROPPED and an
    // empty line, and should discard the 3000 bytes it already received.
    EXPECT_EQ(SerialPort::eREADUNTIL_DROPPED, m_port.ReadUntil("\r", 1000, line, kLine));
    EXPECT_EQ("", line);
    m_pty.Write(std::string(2000, 'e'));
    // The port keeps discarding this over-long line until its terminator arrives, so the 'e' bytes
    // hand nothing over.
    EXPECT_EQ(SerialPort::eREADUNTIL_TIMEOUT, m_port.ReadUntil("\r", 50, line, kLine));
    EXPECT_EQ("", line);
    m_pty.Write("ee\rCD\r");
    // "ee\r" ends the dropped line, and "CD" is the first line read after it.
    EXPECT_EQ(SerialPort::eREADUNTIL_FOUND, m_port.ReadUntil("\r", 1000, line, kLine));
    EXPECT_EQ("CD", line);
}

TEST_F(SerialPortTest, ALineReadEndsAtItsDeadlineWhileBytesKeepComing)
{
    std::atomic<bool> stop(false);
    // The flood thread writes 4096-byte chunks for up to 3 s. The stop flag also lets a Write
    // blocked on a full line give up.
    Later flood(0, [&]() {
        const std::string chunk(4096, '#');
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!stop && std::chrono::steady_clock::now() < end)
            m_pty.Write(chunk, &stop);
    });
    // Lets the flood start before the read's deadline begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string line;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SerialPort::eREADUNTIL_TIMEOUT, m_port.ReadUntil("\r", 200, line, kLine));
    const long long elapsed = ElapsedMs(start);
    // Setting stop and joining the thread before checking ensures nothing writes to m_pty after
    // the test body ends.
    stop = true;
    flood.Join();
    // The flood lasts 3 s; a read that waits for its end is far beyond this.
    EXPECT_LT(elapsed, 2000);
    EXPECT_EQ("", line) << "a line beyond the bound hands nothing over";
}

// A device faster than the reader always has bytes waiting, so the wait
// never finds a quiet moment: only the deadline can end the read. The read
// runs in a child that an alarm ends, so a read that never ends fails.
TEST(SerialPortSource, ALineReadEndsAtItsDeadlineWhenBytesAreAlwaysWaiting)
{
    // Runs the body in a child process. alarm(10) ends a read that hangs, and the parent then sees
    // status -1. text returns either the elapsed milliseconds or a set-up failure message.
    const ChildResult child = RunInChild([](std::string& text) {
        alarm(10);
        // /dev/zero is always readable, so a read that waits for quiet never ends.
        const int fd = open("/dev/zero", O_RDONLY | O_CLOEXEC);
        SerialPort port;
        if (fd < 0 || port.OpenDescriptor(fd) != 0)
        {
            text = "/dev/zero could not be taken over";
            // Exit status 2 marks a set-up failure, apart from 1, which marks a wrong read result.
            return 2;
        }
        std::string line;
        const auto start = std::chrono::steady_clock::now();
        const SerialPort::ReadUntilResult result = port.ReadUntil("\r", 300, line, kLine);
        text = std::to_string(ElapsedMs(start));
        return result == SerialPort::eREADUNTIL_TIMEOUT && line.empty() ? 0 : 1;
    });
    ASSERT_EQ(0, child.status) << (child.status == -1 ? "the read never ended" : child.text);
    const long long elapsed = std::stoll(child.text);
    EXPECT_GE(elapsed, 300);
    // The read must last at least its 300 ms deadline but end well before the alarm.
    EXPECT_LT(elapsed, 1500);
}

// A descriptor taken over is no more inherited by a started program than a
// port the class opens itself; one it refuses stays the caller's, open.
TEST(SerialPortSource, ADescriptorTakenOverIsCloseOnExecAndARefusedOneStaysOpen)
{
    const int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    // The descriptor starts without FD_CLOEXEC, so the next check shows that OpenDescriptor set
    // the flag.
    ASSERT_EQ(0, fcntl(fd, F_GETFD) & FD_CLOEXEC);
    {
        SerialPort port;
        ASSERT_EQ(0, port.OpenDescriptor(fd));
        EXPECT_NE(0, fcntl(fd, F_GETFD) & FD_CLOEXEC);

        const int other = open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        // A port that already owns a descriptor refuses another with -EBUSY. The refused
        // descriptor stays the caller's, still open.
        EXPECT_EQ(-EBUSY, port.OpenDescriptor(other));
        EXPECT_GE(fcntl(other, F_GETFD), 0) << "the refused descriptor was closed";
        close(other);
    }
    // Once the port is destroyed at the end of the block, its descriptor is closed, so fcntl on it
    // fails.
    EXPECT_EQ(-1, fcntl(fd, F_GETFD)) << "the port did not close what it owned";
}

TEST_F(SerialPortTest, WriteDeliversTheBytes)
{
    EXPECT_EQ(4, m_port.Write("ZM\xff\r", 4, 100));
    EXPECT_EQ("ZM\xff\r", m_pty.ReadAll());
}

TEST_F(SerialPortTest, WriteThatCannotLeaveReturnsWhatWentOut)
{
    // The spare slave's output path is filled, so nothing more the port writes can leave.
    m_pty.FillOutput('x');
    auto start = std::chrono::steady_clock::now();
    // The write returns the count it sent, here 0, only after its 30 ms time-out.
    EXPECT_EQ(0, m_port.Write("ZM\r", 3, 30));
    EXPECT_GE(ElapsedMs(start), 30);
}

TEST_F(SerialPortTest, InputWaitingBeforeOpenIsFlushed)
{
    m_port.Close();
    // Bytes that arrive while the port is closed are waiting when it reopens, and the open
    // discards them.
    m_pty.Write("stale\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(0, m_port.Open(m_pty.Path(), 9600, "8N1"));
    std::string line;
    EXPECT_EQ(SerialPort::eREADUNTIL_TIMEOUT, m_port.ReadUntil("\r", 50, line, kLine));
    EXPECT_EQ("", line);
}

TEST_F(SerialPortTest, SecondOpenOfAHeldPortFailsUntilItIsClosed)
{
    SerialPort other;
    // A second SerialPort on a device that is already held gets a negative result, and stays
    // closed.
    EXPECT_LT(other.Open(m_pty.Path(), 9600, "8N1"), 0);
    EXPECT_FALSE(other.IsOpen());
    // Calling Open again on a port that is already open returns -EBUSY.
    EXPECT_EQ(-EBUSY, m_port.Open(m_pty.Path(), 9600, "8N1"));
    m_port.Close();
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_EQ(0, other.Open(m_pty.Path(), 9600, "8N1"));
    EXPECT_TRUE(other.IsOpen());
}

TEST_F(SerialPortTest, BaudRateChangeKeepsTheLineFormat)
{
    m_port.Close();
    ASSERT_EQ(0, m_port.Open(m_pty.Path(), 9600, "7E2"));
    // Changing only the speed must keep the stop-bit setting from 7E2 (CSTOPB). An unsupported
    // rate such as 12345 fails with a negative result.
    ASSERT_EQ(0, m_port.SetBaudRate(115200));
    termios t;
    ASSERT_EQ(0, tcgetattr(m_pty.Spare(), &t));
    EXPECT_EQ(B115200, cfgetospeed(&t));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_LT(m_port.SetBaudRate(12345), 0);
}

// One line format for a port to open with, and what the terminal settings should then show.
struct LineFormatCase
{
    int baudRate;
    const char* protocol;
    speed_t speed;
    bool odd;
    bool twoStopBits;
};

class SerialPortFormatTest : public ::testing::TestWithParam<LineFormatCase>
{
};

TEST_P(SerialPortFormatTest, OpenSetsRawLineWithoutFlowControl)
{
    const LineFormatCase& c = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    SerialPort port;
    ASSERT_EQ(0, port.Open(pty.Path(), c.baudRate, c.protocol));
    termios t;
    ASSERT_EQ(0, tcgetattr(pty.Spare(), &t));
    EXPECT_EQ(c.speed, cfgetispeed(&t));
    EXPECT_EQ(c.speed, cfgetospeed(&t));
    // A pty keeps eight data bits without parity whatever is asked; the
    // odd-parity flag and the stop bits do show.
    EXPECT_EQ(c.odd, (t.c_cflag & PARODD) != 0);
    EXPECT_EQ(c.twoStopBits, (t.c_cflag & CSTOPB) != 0);
    // The checks expect a raw line: no hardware or software flow control, no input line
    // translation, no echo or signals, and no output processing. CLOCAL and CREAD must both be
    // set.
    EXPECT_EQ(0u, t.c_cflag & CRTSCTS);
    EXPECT_EQ(0u, t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR));
    EXPECT_EQ(0u, t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_EQ(0u, t.c_oflag & OPOST);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_TRUE(t.c_cflag & CREAD);
}

INSTANTIATE_TEST_SUITE_P(Formats, SerialPortFormatTest,
                         ::testing::Values(LineFormatCase{9600, "8N1", B9600, false, false},
                                           LineFormatCase{1200, "7E2", B1200, false, true},
                                           LineFormatCase{38400, "8O1", B38400, true, false},
                                           LineFormatCase{115200, "7N2", B115200, false, true}));

// Each case must fail to open and leave the port closed. The cases are a missing path, a regular
// file, a baud rate outside the list, an unknown parity letter, a protocol missing its stop bits,
// and an empty path.
TEST(SerialPortOpen, RefusesWhatCannotBeALine)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    char file[] = "/tmp/serial_tests_plainXXXXXX";
    int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    struct Case
    {
        std::string device;
        int baudRate;
        const char* protocol;
    } cases[] = {
        {"/dev/does-not-exist", 9600, "8N1"},
        {file, 9600, "8N1"},
        {pty.Path(), 4711, "8N1"},
        {pty.Path(), 9600, "8X1"},
        {pty.Path(), 9600, "8N"},
        {"", 9600, "8N1"},
    };
    for (const Case& c : cases)
    {
        SerialPort port;
        EXPECT_LT(port.Open(c.device, c.baudRate, c.protocol), 0) << c.device << " " << c.protocol;
        EXPECT_FALSE(port.IsOpen());
    }
    // None of the refusals left the pty held.
    SerialPort port;
    // The pty can still be opened, which shows that no refused open kept it held.
    EXPECT_EQ(0, port.Open(pty.Path(), 9600, "8N1"));
    unlink(file);
}

TEST(SerialPortOpen, ClosedPortRefusesEveryTransfer)
{
    SerialPort port;
    char buffer[4];
    std::string line;
    EXPECT_FALSE(port.IsOpen());
    // A closed port refuses every transfer and speed change. Close on a port that is already
    // closed is allowed.
    EXPECT_EQ(-1, port.Write("A", 1, 10));
    EXPECT_EQ(-1, port.Read(buffer, 1, 10));
    EXPECT_EQ(SerialPort::eREADUNTIL_ERROR, port.ReadUntil("\r", 10, line, kLine));
    EXPECT_LT(port.SetBaudRate(9600), 0);
    port.Close();
}

// ScanCandidates keeps the candidates' order and lists a symlink under its own path. Missing paths
// and regular files are omitted, while a busy terminal goes to the unavailable list with EBUSY.
TEST(SerialPortScan, ListsOnlyTerminalsThatCanBeOpenedInTheGivenOrder)
{
    PtyPair free1, free2, held;
    ASSERT_TRUE(free1.Ok() && free2.Ok() && held.Ok());
    SerialPort holder;
    ASSERT_EQ(0, holder.Open(held.Path(), 9600, "8N1"));

    char dir[] = "/tmp/serial_tests_scanXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    std::string link = std::string(dir) + "/ttyUSB7";
    ASSERT_EQ(0, symlink(free2.Path().c_str(), link.c_str()));
    std::string plain = std::string(dir) + "/ttyS3";
    FILE* f = fopen(plain.c_str(), "w");
    ASSERT_NE(nullptr, f);
    fclose(f);

    std::vector<SerialPort::UnavailablePort> unavailable;
    std::vector<std::string> found = SerialPort::ScanCandidates(
        {link, "/dev/ttyUSB_missing", free1.Path(), plain, held.Path()}, &unavailable);
    EXPECT_EQ((std::vector<std::string>{link, free1.Path()}), found);
    // The held port is there but cannot be had; what is missing or no
    // terminal is no port at all.
    ASSERT_EQ(1u, unavailable.size());
    EXPECT_EQ(held.Path(), unavailable[0].path);
    EXPECT_EQ(EBUSY, unavailable[0].error);

    // The scan itself leaves every port free.
    SerialPort port;
    // The scan opened link to test it, but must have released it, or this open would fail with
    // EBUSY.
    EXPECT_EQ(0, port.Open(link, 9600, "8N1"));

    // Scan() uses the injected candidates until ResetScanCandidates restores the system list.
    SerialPort::SetScanCandidates({free1.Path(), "/dev/ttyUSB_missing"});
    EXPECT_EQ(std::vector<std::string>{free1.Path()}, SerialPort::Scan());
    SerialPort::ResetScanCandidates();

    unlink(link.c_str());
    unlink(plain.c_str());
    rmdir(dir);
}

TEST(SerialPortScan, APortTheUserMayNotOpenIsReportedWithTheReason)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    ASSERT_EQ(0, chmod(pty.Path().c_str(), UnprivilegedUser::ForbiddingMode()));
    std::vector<SerialPort::UnavailablePort> unavailable;
    std::vector<std::string> found;
    int opened = 0;
    {
        UnprivilegedUser user;
        ASSERT_TRUE(user.Ok());
        // The scan and the open both run inside the block while user exists. Their results are
        // checked after it ends.
        found = SerialPort::ScanCandidates({pty.Path()}, &unavailable);
        SerialPort port;
        opened = port.Open(pty.Path(), 9600, "8N1");
    }
    // Not listed, but there, with the system's reason.
    EXPECT_TRUE(found.empty());
    ASSERT_EQ(1u, unavailable.size());
    EXPECT_EQ(pty.Path(), unavailable[0].path);
    EXPECT_EQ(EACCES, unavailable[0].error);
    // The scan records the plain errno EACCES, while Open returns it negated.
    EXPECT_EQ(-EACCES, opened);
}

TEST(SerialPortScan, SystemScanListsOnlySerialDeviceNames)
{
    static const char* const prefixes[] = {"/dev/ttyS", "/dev/ttyUSB", "/dev/ttyACM", "/dev/ttyAMA",
                                           "/dev/rfcomm"};
    // Every name a system scan returns must start with one of these prefixes. With no such devices
    // present, the loop checks nothing.
    for (const std::string& name : SerialPort::Scan())
    {
        bool known = false;
        for (const char* prefix : prefixes)
            known = known || name.compare(0, std::string(prefix).size(), prefix) == 0;
        EXPECT_TRUE(known) << name;
    }
}
}
