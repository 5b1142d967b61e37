// The simulated clock seen from the PC's end of the pseudo-terminal.
#include "SimulatedClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono;
using Clock = steady_clock;

// Each test starts a fresh simulator and opens its slave side at 9600 baud raw. Every helper works
// on that one descriptor.
class ClockFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. O_NONBLOCK
        // keeps open from waiting, and Read waits in poll instead.
        fd = ::open(sim.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        SetBaud(B9600);
    }
    void TearDown() override
    {
        if (fd >= 0)
            ::close(fd);
        sim.Stop();
    }

    void SetBaud(speed_t speed)
    {
        termios t{};
        ASSERT_EQ(tcgetattr(fd, &t), 0);
        cfmakeraw(&t);
        // CLOCAL ignores the modem lines and CREAD turns the receiver on; without CREAD, nothing
        // would be read.
        t.c_cflag |= CLOCAL | CREAD;
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
    }

    void Write(const std::string& text)
    {
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Everything that arrives until `lines` carriage returns came, or the time ran out.
    std::string Read(int lines, milliseconds limit = milliseconds(3000))
    {
        std::string got;
        auto until = Clock::now() + limit;
        // Carriage returns are counted over all the text gathered so far. A single read may
        // therefore bring more than `lines` lines, and all of it is returned.
        while (std::count(got.begin(), got.end(), '\r') < lines) {
            auto left = duration_cast<milliseconds>(until - Clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{fd, POLLIN, 0};
            // A timeout, an error or a hang-up ends the wait with whatever has arrived, which may
            // be empty.
            if (::poll(&p, 1, static_cast<int>(left)) <= 0)
                break;
            char buf[256];
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }

    std::string Ask(const std::string& command, milliseconds limit = milliseconds(3000))
    {
        Write(command);
        return Read(1, limit);
    }

    // Commands without an answer: wait until the clock has taken them.
    void Tell(const std::vector<std::string>& commands)
    {
        // The count is taken before writing, so commands already in the log do not satisfy the
        // wait.
        std::size_t before = sim.CommandCount();
        for (const std::string& c : commands)
            Write(c);
        ASSERT_TRUE(sim.WaitForCommands(before + commands.size(), seconds(3)));
    }

    // The checksum is the two's complement of the byte sum, taken over the letter, both address
    // bytes and the data. For Record('e'), the sum is 101 and (256-101)%256 = 155 = 9B, giving
    // ":e9B\r". The last %256 turns a sum that is a multiple of 256 into 00 rather than 100.
    static std::string Record(char letter, int address = -1, const std::vector<int>& data = {})
    {
        std::string r = ":";
        r += letter;
        int sum = letter;
        char hex[16];  // room for any int, so no format can be cut
        if (address >= 0) {
            std::snprintf(hex, sizeof hex, "%04X", address);
            r += hex;
            sum += (address >> 8) + (address & 0xFF);
            for (int b : data) {
                std::snprintf(hex, sizeof hex, "%02X", b);
                r += hex;
                sum += b;
            }
        }
        std::snprintf(hex, sizeof hex, "%02X", (256 - sum % 256) % 256);
        return r + hex + "\r";
    }

    SimulatedClock sim;
    int fd = -1;
};

// Bytes that cannot begin a command, such as "\r\n", "12a" or a lone "P" before a full command, go
// to the garbage. Commands written back to back split where each mnemonic ends.
TEST_F(ClockFixture, SplitsTheStreamIntoCommands)
{
    struct Case
    {
        std::string stream;
        std::vector<std::string> commands;
        std::string garbage;
    } cases[] = {
        {"9,0PM", {"9,0PM"}, ""},
        {"1,0,-1YB", {"1,0,-1YB"}, ""},
        {"2,5,0,0,0YB9999PFZM", {"2,5,0,0,0YB", "9999PF", "ZM"}, ""},
        {"\r\nVE", {"VE"}, "\r\n"},
        {"12a3,0PP", {"3,0PP"}, "12a"},
        {"P1,1PS", {"1,1PS"}, "P"},
    };
    for (const Case& c : cases) {
        sim.ClearLog();
        Write(c.stream);
        ASSERT_TRUE(sim.WaitForCommands(c.commands.size(), seconds(3))) << c.stream;
        EXPECT_EQ(sim.Log(), c.commands) << c.stream;
        EXPECT_EQ(sim.Garbage(), c.garbage) << c.stream;
        // Draining the answers keeps them out of the next case. The short limit avoids waiting
        // when fewer answers come.
        Read(static_cast<int>(c.commands.size()), milliseconds(500));
    }
}

TEST_F(ClockFixture, AnswersQueriesInTheAnswerSyntax)
{
    SimulatedClock::Settings s;
    s.channel[1].pulseMode = 3;
    s.channel[0].pulseWidth = 8640000;
    s.channel[0].alarmDay = 366;
    s.channel[0].alarmHours = 23;
    s.channel[0].alarmMinutes = 59;
    s.channel[0].alarmSeconds = 59;
    s.channel[0].alarmHundredths = 9;
    s.channel[1].irigP1344 = 1;
    s.port[1] = {4, 1, 0, 2, 5, 60, 1};
    s.frontPanelBacklight = 2;
    s.frontPanelKeypad = 1;
    s.dstRule[1] = {2, 3, 0, 130};
    s.localOffset = -300;
    sim.SetSettings(s);
    SimulatedClock::Identity id;
    id.connectedPort = 1;
    sim.SetIdentity(id);

    // An argument past the selector that is out of range, such as 9 or 9999999, turns a write into
    // a query of the chosen channel or port. "9,2PM" names no channel and draws "?".
    const std::pair<std::string, std::string> cases[] = {
        {"9,1PM", "PMB:3\r"},
        {"9999999,0PW", "PWA:8640000\r"},
        {"0,0AL", "ALA:366 H:23 M:59 S:59.09\r"},
        {"9,9,1IR", "IRB:1 0\r"},
        {"2,6,0,0,0YB", "UB:4 1 0 2\r"},
        {"99,0,0,1BR", "BR2:05 R:0060 T:01\r"},
        {"9,9FP", "FP:2 1\r"},
        {"3,99DT", "DT3:2 3 0 130\r"},
        {"999LT", "LT:-300\r"},
        {"100LK", "LK:-1\r"},
        {"0YB", "SP:B\r"},
        {"ZM", "Model:7386\r"},
        {"PT", "PROC:Atmel\r"},
        {"VE", "FD:14 Aug 2013\r"},
        {"9,2PM", "?\r"},
        {"XY", "?\r"},
    };
    std::vector<std::string> sent;
    for (const auto& c : cases) {
        EXPECT_EQ(Ask(c.first), c.second) << c.first;
        sent.push_back(c.second);
    }
    // The simulator's own log of answers must match, in order, what reached the PC.
    EXPECT_EQ(sim.Answers(), sent);
}

TEST_F(ClockFixture, AppliesWritesAndAnswersOutOfRangeWritesAsQueries)
{
    // "2,2,3,0,130DT" lands in dstRule[0], while the query "3,99DT" earlier read dstRule[1]: the
    // first argument 2..3 picks the rule.
    Tell({"3,1PM", "405,0PD", "1,2FP", "2,4,1,0,2,1YB", "5,60,1,1BR", "2,2,3,0,130DT", "-150LT",
          "45LK", "366,23,59,59,99,1AL", "1,0,1YB", "0,738EV", "0,386EV"});
    SimulatedClock::Settings want;
    want.channel[1].pulseMode = 3;
    want.channel[0].pulseDelay = 405;
    want.frontPanelKeypad = 1;
    want.frontPanelBacklight = 2;
    want.port[1].baudRate = 4;
    want.port[1].dataBits = 1;
    want.port[1].stopBits = 0;
    want.port[1].parity = 2;
    want.port[1].broadcastType = 5;
    want.port[1].broadcastRate = 60;
    want.port[1].broadcastTimeReference = 1;
    want.dstRule[0] = {2, 3, 0, 130};
    want.localOffset = -150;
    want.outOfLock = 45;
    want.channel[1].alarmDay = 366;
    want.channel[1].alarmHours = 23;
    want.channel[1].alarmMinutes = 59;
    want.channel[1].alarmSeconds = 59;
    want.channel[1].alarmHundredths = 99;
    EXPECT_TRUE(sim.GetSettings() == want);
    EXPECT_EQ(sim.EventsCleared(), 1);
    // "0,386EV" carries a number other than the default confirmation, so it clears nothing and is
    // the only command answered.
    EXPECT_EQ(Read(1, milliseconds(200)), "?\r") << "only the wrong confirmation number draws an answer";

    // Out-of-range writes are answered as queries with the current values (alarm day 001 by
    // default), and the settings stay as they were.
    EXPECT_EQ(Ask("-1,0PM"), "PMA:1\r");
    EXPECT_EQ(Ask("0,0,0,0,0,0AL"), "ALA:001 H:00 M:00 S:00.00\r");
    EXPECT_TRUE(sim.GetSettings() == want);
}

TEST_F(ClockFixture, FaultKnobsShapeTheAnswer)
{
    using K = SimulatedClock::FaultKind;
    struct Case
    {
        SimulatedClock::Fault fault;
        std::string expected;
    } cases[] = {
        {{K::EchoLine, "ZM", "", 0, 1, 0, "", 0}, "ZM\rModel:7386\r"},
        {{K::EchoSameLine, "", "ZM", 0, 1, 0, "", 0}, "ZMModel:7386\r"},
        {{K::GarbageBefore, "ZM", "", 0, 1, 0, "\xff#", 0}, "\xff#Model:7386\r"},
        {{K::ReplaceAnswer, "ZM", "", 0, 1, 0, "?", 0}, "?\r"},
        {{K::PartialLine, "ZM", "", 0, 1, 1000, "", 3}, "Mod|el:7386\r"},
        {{K::GarbageBefore, "ZM", "", 0, 1, 1000, "PPS LOST\r", 0}, "PPS LOST\r|Model:7386\r"},
    };
    for (const Case& c : cases) {
        sim.ClearFaults();
        sim.AddFault(c.fault);
        Write("ZM");
        std::string got;
        // A fault that pauses splits the answer in two. The 400 ms read catches what comes before
        // the pause, and "|" marks where it ended.
        if (c.fault.kind == K::PartialLine || c.fault.delayMs > 0) {
            got = Read(1, milliseconds(400)) + "|";
            got += Read(1);
        } else
            got = Read(1);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(Ask("ZM"), "Model:7386\r") << "a fault of count 1 fires once";
    }

    sim.ClearFaults();
    // The expectations show the first ZM still answered and every later command, of any mnemonic,
    // left silent. The short limits keep those empty reads from taking 3 s each.
    sim.AddFault({K::NoAnswer, "", "", 1, -1, 0, "", 0});
    EXPECT_EQ(Ask("ZM"), "Model:7386\r");
    EXPECT_EQ(Ask("ZM", milliseconds(300)), "");
    EXPECT_EQ(Ask("VE", milliseconds(300)), "");
}

TEST_F(ClockFixture, FloodSendsNoCarriageReturnUntilItsTimeIsOver)
{
    using K = SimulatedClock::FaultKind;
    sim.AddFault({K::Flood, "", "ZM", 0, 1, 300, "", 0});
    const auto start = Clock::now();
    Write("ZM");
    const std::string got = Read(1);
    EXPECT_GE(Clock::now() - start, milliseconds(300));
    // The answer "Model:7386\r" is 11 characters, so at least ten flood characters must precede
    // it. find_first_not_of then proves they are all '#'.
    ASSERT_GT(got.size(), 10u + 11u);
    EXPECT_EQ(got.find_first_not_of('#'), got.size() - 11) << "only the flood before the answer";
    EXPECT_EQ(got.substr(got.size() - 11), "Model:7386\r");
    EXPECT_EQ(sim.Answers().back(), "Model:7386\r");
}

TEST_F(ClockFixture, StrayAnswerKnobs)
{
    using K = SimulatedClock::FaultKind;
    EXPECT_EQ(Ask("9,0PM"), "PMA:1\r");
    // Each stray-answer fault here has count 1, so the next ask of the same command is normal
    // again.
    sim.AddFault({K::PreviousAnswerBefore, "", "ZM", 0, 1, 0, "", 0});
    Write("ZM");
    EXPECT_EQ(Read(2), "PMA:1\rModel:7386\r");
    sim.AddFault({K::RepeatAnswer, "", "VE", 0, 1, 0, "", 0});
    Write("VE");
    EXPECT_EQ(Read(2), "FD:14 Aug 2013\rFD:14 Aug 2013\r");
    sim.AddFault({K::AnswerOf, "", "9,0PM", 0, 1, 0, "9,1PM", 0});
    EXPECT_EQ(Ask("9,0PM"), "PMB:1\r");
    EXPECT_EQ(sim.GetSettings(), SimulatedClock::Settings()) << "the other query changes nothing";

    // An endless echo ends with the next command.
    sim.AddFault({K::EchoForever, "", "9,0PP", 0, 1, 5, "", 0});
    sim.AddFault({K::NoAnswer, "", "9,0PP", 0, 1, 0, "", 0});
    Write("9,0PP");
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "9,0PP\r";
    // The echo keeps coming, so one read may bring more than twenty lines.
    const std::string echoes = Read(20);
    EXPECT_EQ(echoes.substr(0, twenty.size()), twenty);
    Write("9,0PS");
    std::string got;
    // Echoes of 9,0PP may still be in flight ahead of the PS answer, so lines are gathered until
    // the text ends with it. An empty read, meaning a timeout, stops the loop.
    while (got.size() < 6 || got.compare(got.size() - 6, 6, "PSA:0\r") != 0) {
        std::string line = Read(1);
        if (line.empty())
            break;
        got += line;
    }
    EXPECT_EQ(got.substr(got.size() < 6 ? 0 : got.size() - 6), "PSA:0\r");
    EXPECT_EQ(Read(1, milliseconds(100)), "") << "the echo ended with the next command";

    // Once the confirmation is changed to 415, the default 738 becomes the wrong number and is
    // answered with "?".
    sim.SetClearEventsConfirmation(415);
    Tell({"0,415EV"});
    EXPECT_EQ(sim.EventsCleared(), 1);
    EXPECT_EQ(Ask("0,738EV"), "?\r");
}

TEST_F(ClockFixture, LoaderChecksRecordsAndRebuildsTheImage)
{
    SimulatedClock::LoaderConfig config;
    config.age = SimulatedClock::LoaderAge::Old;
    sim.SetLoaderConfig(config);
    std::vector<int> data(16);
    for (int i = 0; i < 16; ++i)
        data[i] = 0xA0 + i;

    EXPECT_EQ(Ask("1,2,3,4,5,6ZU"), ":R\r");
    EXPECT_EQ(Ask(Record('p', 0, data)), ":F\r") << "not erased yet";
    EXPECT_EQ(Ask(Record('e')), ":R\r");
    std::string bad = Record('p', 0, data);
    // Flipping the lowest bit of the last checksum character, just before the carriage return,
    // makes the record sum wrong without changing its length.
    bad[bad.size() - 2] ^= 1;
    EXPECT_EQ(Ask(bad), ":C\r");
    EXPECT_EQ(Ask(Record('p', 0x10, data)), ":I\r") << "address 0 must come first";
    EXPECT_EQ(Ask(Record('p', 0, data)), ":R\r");
    EXPECT_EQ(Ask(Record('x')), ":?\r");
    EXPECT_EQ(Ask(Record('q')), ":R\r");
    EXPECT_EQ(Ask(Record('e')), ":R\r");
    // After the 'q' and a new erase, address 0x10 is refused again, while 0x2000 is accepted.
    EXPECT_EQ(Ask(Record('p', 0x10, data)), ":I\r") << "bank 0 address after the switch";
    EXPECT_EQ(Ask(Record('p', 0x2000, data)), ":R\r");
    Write(Record('q'));
    // Twelve commands went out in this test, counting the bad record and the final 'q'. Waiting
    // for all twelve proves the last record was taken, even though it draws no answer.
    ASSERT_TRUE(sim.WaitForCommands(12, seconds(3)));
    EXPECT_EQ(Read(1, milliseconds(200)), "") << "the final record is not answered";

    SimulatedClock::LoaderStatus status = sim.Loader();
    EXPECT_TRUE(status.finished);
    EXPECT_FALSE(status.loadMode);
    EXPECT_EQ(status.programRecords, 2);
    EXPECT_EQ(status.loadModeArgs, (std::vector<long>{1, 2, 3, 4, 5, 6}));
    // The image is 64 KiB of 0xFF with only the two accepted records at 0 and 0x2000; the refused
    // records leave no trace.
    std::vector<std::uint8_t> want(65536, 0xFF);
    for (int i = 0; i < 16; ++i)
        want[i] = want[0x2000 + i] = static_cast<std::uint8_t>(data[i]);
    EXPECT_EQ(sim.UploadedImage(), want);
    EXPECT_EQ(Ask("ZM"), "Model:7386\r") << "back in normal mode";
}

TEST_F(ClockFixture, NewLoaderWantsRecordsAtTheFastRate)
{
    Write("0,0,0,0,0,0ZU");
    ASSERT_TRUE(sim.WaitForCommands(1, seconds(3)));
    EXPECT_TRUE(sim.Loader().newLoader) << "the default firmware date is after July 2013";
    // At 9600 baud, the new loader ignores the record and counts it as sent at the wrong rate.
    EXPECT_EQ(Ask(Record('s'), milliseconds(300)), "") << "still at 9600";
    EXPECT_EQ(sim.Loader().wrongRateRecords, 1);
    SetBaud(B115200);
    SimulatedClock::LoaderFault wrong;
    wrong.letter = 's';
    wrong.count = 2;
    wrong.code = ":R";
    // The fault makes the first two 's' records answer ":R". The third gets the normal ":?".
    sim.AddLoaderFault(wrong);
    EXPECT_EQ(Ask(Record('s')), ":R\r");
    EXPECT_EQ(Ask(Record('s')), ":R\r");
    EXPECT_EQ(Ask(Record('s')), ":?\r");
    EXPECT_EQ(Ask(Record('e')), ":R\r");
}

TEST_F(ClockFixture, PacingIsOffByDefaultAndFollowsTheBaudRate)
{
    SetBaud(B1200);
    // Five alarm answers are 130 characters: over a second at 1200 baud.
    const std::string five = "0,0AL0,0AL0,0AL0,0AL0,0AL";
    auto start = Clock::now();
    Write(five);
    EXPECT_EQ(Read(5).size(), 130u);
    EXPECT_LT(Clock::now() - start, milliseconds(800));

    sim.SetPacing(true);
    start = Clock::now();
    Write(five);
    EXPECT_EQ(Read(5).size(), 130u);
    EXPECT_GE(Clock::now() - start, milliseconds(1080));
}

TEST_F(ClockFixture, HangUpClosesTheLine)
{
    // The answer "DA:12" has no carriage return, so Ask returns only when the hang-up ends the
    // read.
    sim.AddFault({SimulatedClock::FaultKind::HangUp, "", "", 1, 1, 0, "DA:12", 0});
    EXPECT_EQ(Ask("ZM"), "Model:7386\r");
    EXPECT_EQ(Ask("9999999DA"), "DA:12");
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 3000), 1);
    EXPECT_TRUE(p.revents & POLLHUP);
    EXPECT_TRUE(sim.HungUp());
}

} // namespace
