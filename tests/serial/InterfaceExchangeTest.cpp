// SerialPortInterface on a pseudo-terminal: sends, receives, retries, the
// stop request and the command exchange of the firmware loader.

#include "InterfaceSupport.h"

#include <cctype>
#include <poll.h>

namespace
{
TEST(InterfaceWithoutPort, EveryCallReportsTheMissingPort)
{
    SleepRecorder sleeps;
    SerialPortInterface i;
    wxString target = "kept", response = "old", error;
    EXPECT_EQ(-1, i.Send(""));
    EXPECT_EQ(-2, i.Send("ZM"));
    EXPECT_EQ(-1, i.SendCommand("ZM", nullptr, nullptr, nullptr, 3));
    EXPECT_EQ(-1, i.Receive(target, 10, 0));
    EXPECT_EQ(-1, i.ReceiveResponse(target, nullptr, nullptr, nullptr, 1));
    EXPECT_EQ(0, i.ExchangeCommand("Erase", ":00", response, error, nullptr, nullptr, nullptr));
    EXPECT_EQ("There was a problem with the serial port", error);
    EXPECT_EQ("kept", target);
    EXPECT_FALSE(i.ChangeBaudRate(115200));
    i.Close();
    EXPECT_FALSE(i.IsOpen());
    // No port selected: the open fails and leaves the interface closed.
    EXPECT_FALSE(i.Open());
    EXPECT_FALSE(i.IsOpen());
    EXPECT_EQ(-2, i.Send("ZM"));
    EXPECT_EQ((std::vector<unsigned long>{10}), SleepRecorder::Take());
}

TEST(InterfaceOpen, AFailedOpenIsTriedAgainNextTime)
{
    SleepRecorder sleeps;
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    SerialPort::SetScanCandidates({pty.Path()});
    SerialPortInterface i;
    ASSERT_EQ(1, i.ScanForAvailableSerialPorts(true));
    SerialPort::ResetScanCandidates();
    {
        SerialPort otherProgram;
        ASSERT_EQ(0, otherProgram.Open(pty.Path(), 9600, "8N1"));
        EXPECT_FALSE(i.Open());
        EXPECT_FALSE(i.IsOpen());
    }
    EXPECT_TRUE(i.Open());
    EXPECT_TRUE(i.IsOpen());
    EXPECT_FALSE(i.Open()); // already open: nothing changes
    EXPECT_TRUE(i.IsOpen());
    i.Close();
    EXPECT_FALSE(i.IsOpen());
    EXPECT_TRUE(i.Open());
}

TEST_F(OpenInterfaceTest, OpenUsesTheStoredSettingsAndBaudRateChangesLeaveThemAlone)
{
    m_interface.Close();
    ASSERT_TRUE(m_interface.SetBaudRateEnum(eBAUDRATE_1200));
    ASSERT_TRUE(m_interface.SetStopBitsEnum(eSTOPBITS_2));
    ASSERT_TRUE(m_interface.Open());
    termios t;
    ASSERT_EQ(0, tcgetattr(m_pty.Spare(), &t));
    EXPECT_EQ(B1200, cfgetospeed(&t));
    EXPECT_TRUE(t.c_cflag & CSTOPB);

    // Same as the stored rate: nothing to do.
    EXPECT_FALSE(m_interface.ChangeBaudRate(1200));
    EXPECT_TRUE(m_interface.ChangeBaudRate(115200));
    ASSERT_EQ(0, tcgetattr(m_pty.Spare(), &t));
    EXPECT_EQ(B115200, cfgetospeed(&t));
    EXPECT_EQ(eBAUDRATE_1200, m_interface.GetBaudRateEnum(-1));
    // Back to the stored rate counts as no change, so the port stays fast.
    EXPECT_FALSE(m_interface.ChangeBaudRate(1200));
    ASSERT_EQ(0, tcgetattr(m_pty.Spare(), &t));
    EXPECT_EQ(B115200, cfgetospeed(&t));

    m_interface.Close();
    ASSERT_TRUE(m_interface.Open());
    ASSERT_EQ(0, tcgetattr(m_pty.Spare(), &t));
    EXPECT_EQ(B1200, cfgetospeed(&t));
}

TEST_F(OpenInterfaceTest, SendIsOneWriteFramedByTwoPauses)
{
    EXPECT_EQ(-1, m_interface.Send(""));
    EXPECT_EQ(3, m_interface.Send(wxString::FromUTF8("ZM\xc3\xbf")));
    EXPECT_EQ("ZM\xff", m_pty.ReadAll());
    EXPECT_EQ((std::vector<unsigned long>{10, 10}), SleepRecorder::Take());
    m_interface.Close();
    EXPECT_EQ((std::vector<unsigned long>{10}), SleepRecorder::Take());
    EXPECT_EQ(-2, m_interface.Send("ZM"));
}

TEST_F(OpenInterfaceTest, SendCommandPostsOneProgressCopyPerAttempt)
{
    EXPECT_EQ(6, m_interface.SendCommand("1,2,SP", &m_event, &m_handler, nullptr, 3));
    EXPECT_EQ("1,2,SP", m_pty.ReadAll());
    EXPECT_EQ((std::vector<wxString>{"Reading... 3%"}), m_handler.Messages());

    // Nothing can leave: every try fails and the last count is returned.
    m_pty.FillOutput('x');
    EXPECT_EQ(0, m_interface.SendCommand("ZM", &m_event, &m_handler, nullptr, 3));
    EXPECT_EQ(4u, m_handler.Count());
    EXPECT_EQ(-1, m_interface.SendCommand("", &m_event, &m_handler, nullptr, 3));
    EXPECT_EQ(-1, m_interface.SendCommand("ZM", &m_event, &m_handler, nullptr, 0));
}

TEST_F(OpenInterfaceTest, RetryAfterAShortWriteSendsOnlyTheRest)
{
    ASSERT_TRUE(m_interface.SetBaudRateEnum(eBAUDRATE_115200));
    const std::string command(6000, 'C');
    m_pty.FillOutput('x');
    // Make a little room, less than the command needs, before the first
    // write; drain everything before the second.
    std::string drained;
    SleepRecorder::SetHook([&](size_t number) {
        if (number == 1)
            drained += m_pty.ReadUntilSeen(std::string(2048, 'x'), 2000);
        if (number == 3)
            drained += m_pty.ReadAll(50);
    });
    EXPECT_EQ(6000, m_interface.SendCommand(command, &m_event, &m_handler, nullptr, 3));
    SleepRecorder::SetHook(nullptr);
    drained += m_pty.ReadAll(50);
    EXPECT_EQ(2u, m_handler.Count()) << "the first write was not short";
    std::string::size_type first = drained.find('C');
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(command, drained.substr(first));
}

TEST_F(OpenInterfaceTest, ReceiveFixedCountReadsAtMostWhatIsMissing)
{
    m_pty.Write("Z 5\t");
    wxString target = "A";
    // One character wanted, one already there: nothing is read.
    EXPECT_EQ(-4, m_interface.Receive(target, 0, 1));
    EXPECT_EQ("A", target);
    EXPECT_EQ(1, m_interface.Receive(target, 0, 2));
    EXPECT_EQ("AZ", target);
    // White space at both ends of what arrived is dropped.
    EXPECT_EQ(3, m_interface.Receive(target, 0, 5));
    EXPECT_EQ("AZ5", target);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(-4, m_interface.Receive(target, 0, 4));
    EXPECT_GE(ElapsedMs(start), 25);
    EXPECT_EQ("AZ5", target);

    // A target already longer than expected asks for the whole buffer.
    m_pty.Write(std::string(1100, 'q'));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wxString longer = "abc";
    EXPECT_EQ(1023, m_interface.Receive(longer, 0, 2));
    EXPECT_EQ(1026u, longer.length());
}

TEST_F(OpenInterfaceTest, LineIsAssembledAcrossReadsAndLaterLinesWait)
{
    wxString target;
    m_pty.Write("A");
    m_pty.Write("B");
    EXPECT_EQ(-4, m_interface.Receive(target, 50, 0));
    EXPECT_EQ("AB", target);
    m_pty.Write("C\r:R\r\xff");
    EXPECT_EQ(1, m_interface.Receive(target, 50, 0));
    EXPECT_EQ("ABC", target);
    wxString next;
    EXPECT_EQ(2, m_interface.Receive(next, 50, 0));
    EXPECT_EQ(":R", next);
    wxString stray;
    EXPECT_EQ(-4, m_interface.Receive(stray, 50, 0));
    ASSERT_EQ(1u, stray.length());
    EXPECT_EQ(0xffu, static_cast<unsigned>(stray[0].GetValue()));
}

// Blanks are dropped at the ends of a whole line, never at the ends of the
// pieces it arrived in.
TEST_F(OpenInterfaceTest, ALineInPiecesIsTrimmedOnceWhole)
{
    struct Case
    {
        std::vector<std::string> pieces;
        const char* line;
    };
    const Case cases[] = {
        {{"FD:03", " Feb 2012\r"}, "FD:03 Feb 2012"},
        {{"FP:2 ", "0\r"}, "FP:2 0"},
        {{" ", " \t", "DA:12 ", " \r"}, "DA:12"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        wxString target;
        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            m_pty.Write(c.pieces[i]);
            EXPECT_EQ(i + 1 < c.pieces.size() ? -4 : static_cast<int>(c.pieces[i].size() - 1),
                      m_interface.Receive(target, 50, 0));
        }
        EXPECT_EQ(c.line, target);
    }
}

// A line beyond any answer is noise, whether it came whole or in pieces
// that the target already holds; the line after it is read as it stands.
TEST_F(OpenInterfaceTest, ALineLongerThanAnyAnswerIsDroppedWhole)
{
    wxString target;
    m_pty.Write(std::string(3000, 'x'));
    EXPECT_EQ(-4, m_interface.Receive(target, 50, 0));
    EXPECT_EQ(3000u, target.length());
    m_pty.Write(std::string(1200, 'x') + "DA:12\rSP:A\r");
    EXPECT_EQ(4, m_interface.Receive(target, 1000, 0));
    EXPECT_EQ("SP:A", target);

    // Its end, arriving in a later window, is not a line either.
    wxString response;
    m_pty.Write(std::string(5000, 'y'));
    EXPECT_EQ(0, m_interface.ReceiveResponse(response, &m_event, &m_handler, nullptr, 1));
    EXPECT_EQ("", response);
    m_pty.Write("yyDA:12\rDA:34\r");
    EXPECT_EQ(1, m_interface.ReceiveResponse(response, &m_event, &m_handler, nullptr, 1));
    EXPECT_EQ("DA:34", response);
}

TEST_F(OpenInterfaceTest, StrayByteInsideALineIsOneCharacter)
{
    m_pty.Write(" DA:1\xff" "2\r");
    wxString target;
    EXPECT_EQ(1, m_interface.ReceiveResponse(target, &m_event, &m_handler, nullptr, 1));
    ASSERT_EQ(6u, target.length());
    EXPECT_EQ(wxString::FromUTF8("DA:1\xc3\xbf" "2"), target);
}

TEST_F(OpenInterfaceTest, ReceiveResponseWaitsInHalfSecondSlices)
{
    wxString target;
    m_pty.Write("DA:12");
    Later clock(700, [this]() { m_pty.Write("3456\r"); });
    EXPECT_EQ(1, m_interface.ReceiveResponse(target, &m_event, &m_handler, nullptr, 2));
    EXPECT_EQ("DA:123456", target);
    EXPECT_GE(m_handler.Count(), 2u);
    clock.Join();

    // No carriage return in time: 0, and the partial text stays.
    wxString partial;
    m_pty.Write("DA:12");
    size_t before = m_handler.Count();
    EXPECT_EQ(0, m_interface.ReceiveResponse(partial, &m_event, &m_handler, nullptr, 1));
    EXPECT_EQ("DA:12", partial);
    EXPECT_EQ(2u, m_handler.Count() - before);
    EXPECT_EQ(0, m_interface.ReceiveResponse(partial, &m_event, &m_handler, nullptr, 0));
    EXPECT_EQ(2u, m_handler.Count() - before);
}

// Up to a deadline: a slice of at most half a second, each shown first; a
// line already there is taken even when the deadline has passed.
TEST_F(OpenInterfaceTest, ReceiveResponseUpToADeadline)
{
    const auto now = [] { return std::chrono::steady_clock::now(); };
    wxString target;
    size_t before = m_handler.Count();
    const auto start = now();
    EXPECT_EQ(0, m_interface.ReceiveResponse(target, &m_event, &m_handler, nullptr,
                                             start + std::chrono::milliseconds(1200)));
    const auto elapsed = now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(1200));
    // A last slice of a whole 500 ms would end at 1500 ms.
    EXPECT_LT(elapsed, std::chrono::milliseconds(1450))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
    EXPECT_EQ(3u, m_handler.Count() - before) << "slices of 500, 500 and 200 ms";

    // The line is waiting on the port's side before the read begins.
    m_pty.Write("TA:1\r");
    pollfd waiting = {m_pty.Spare(), POLLIN, 0};
    ASSERT_EQ(1, ::poll(&waiting, 1, 5000)) << "the line never reached the port";
    before = m_handler.Count();
    EXPECT_EQ(1, m_interface.ReceiveResponse(target, &m_event, &m_handler, nullptr, start));
    EXPECT_EQ("TA:1", target);
    EXPECT_EQ(0, m_interface.ReceiveResponse(target, nullptr, nullptr, nullptr, start));
    EXPECT_EQ(1u, m_handler.Count() - before) << "a call without an event shows nothing";
}

// The time of the last byte counts part of a line as well as a whole one:
// the receive of an answer tells a quiet line by it.
TEST_F(OpenInterfaceTest, TheLastByteTimeCountsPartOfALine)
{
    using Clock = std::chrono::steady_clock;
    EXPECT_EQ(Clock::time_point(), m_interface.GetLastByteTime()) << "no byte has come since the open";
    wxString target;
    const auto start = Clock::now();
    m_pty.Write("PRO");
    EXPECT_EQ(0, m_interface.ReceiveResponse(target, nullptr, nullptr, nullptr,
                                             start + std::chrono::milliseconds(300)));
    EXPECT_EQ("PRO", target);
    const auto partAt = m_interface.GetLastByteTime();
    EXPECT_GT(partAt, start);
    EXPECT_LT(partAt, start + std::chrono::milliseconds(250)) << "the time is the byte's, not the deadline's";

    m_pty.Write("C:Atmel\r");
    EXPECT_EQ(1, m_interface.ReceiveResponse(target, nullptr, nullptr, nullptr, 1));
    EXPECT_EQ("PROC:Atmel", target);
    EXPECT_GT(m_interface.GetLastByteTime(), partAt);
}

TEST_F(OpenInterfaceTest, HangUpIsAnErrorNotAnAnswer)
{
    m_pty.Write("DA:12");
    Later hangUp(100, [this]() { m_pty.CloseMaster(); });
    auto start = std::chrono::steady_clock::now();
    wxString target;
    EXPECT_EQ(-1, m_interface.ReceiveResponse(target, &m_event, &m_handler, nullptr, 20));
    EXPECT_EQ(-3, m_interface.Receive(target, 20000, 0));
    EXPECT_EQ(-4, m_interface.Receive(target, 0, 3));
    EXPECT_LT(ElapsedMs(start), 10000);
    EXPECT_TRUE(target.StartsWith("DA:12"));

    wxString response, error;
    EXPECT_EQ(0, m_interface.ExchangeCommand("Erase", ":00", response, error, &m_event, &m_handler,
                                             nullptr));
    EXPECT_EQ("There was a problem with the serial port", error);
    EXPECT_LT(ElapsedMs(start), 10000);
}

// Stop requests, seen through a real worker thread.
TEST_F(OpenInterfaceTest, StopRequestBeforeAnAttemptEndsTheCall)
{
    wxString target, response, error = "old";
    EXPECT_EQ(-2, TestWorker::RunCancelled([&](wxThread* t) {
                  return m_interface.SendCommand("ZM", &m_event, &m_handler, t, 3);
              }));
    EXPECT_EQ(-2, TestWorker::RunCancelled([&](wxThread* t) {
                  return m_interface.ReceiveResponse(target, &m_event, &m_handler, t, 1);
              }));
    EXPECT_EQ(-1, TestWorker::RunCancelled([&](wxThread* t) {
                  return m_interface.ExchangeCommand("Erase", ":00", response, error, &m_event,
                                                     &m_handler, t);
              }));
    EXPECT_EQ("", error);
    EXPECT_EQ(0u, m_handler.Count());
    EXPECT_EQ("", m_pty.ReadAll(20));
}

TEST_F(OpenInterfaceTest, StopRequestDuringACompleteSendStillCounts)
{
    std::atomic<bool> inSend{false};
    SleepRecorder::SetHook([&](size_t) {
        // On the worker: hold the send until the cancel has been made.
        inSend = true;
        while (!wxThread::This()->TestDestroy())
            wxMilliSleep(1);
    });
    TestWorker worker([&](wxThread* t) {
        return m_interface.SendCommand("ZM", &m_event, &m_handler, t, 3);
    });
    ASSERT_EQ(wxTHREAD_NO_ERROR, worker.Run());
    while (!inSend)
        wxMilliSleep(1);
    worker.Delete();
    SleepRecorder::SetHook(nullptr);
    EXPECT_EQ(-2, worker.Result());
    EXPECT_EQ("ZM", m_pty.ReadAll());
    EXPECT_EQ(1u, m_handler.Count());
}

TEST_F(OpenInterfaceTest, StopRequestWhileWaitingForALineEndsWithinASlice)
{
    wxString target;
    std::atomic<bool> started{false};
    TestWorker worker([&](wxThread* t) {
        started = true;
        return m_interface.ReceiveResponse(target, &m_event, &m_handler, t, 30);
    });
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(wxTHREAD_NO_ERROR, worker.Run());
    while (!started)
        wxMilliSleep(1);
    wxMilliSleep(100);
    worker.Delete();
    EXPECT_EQ(-2, worker.Result());
    EXPECT_LT(ElapsedMs(start), 10000);
}

// The command exchange: one row per outcome, the far end answering after
// it has seen the command.
struct ExchangeRow
{
    const char* name;
    const char* description;
    const char* expected;
    const char* waiting; // on the line before the exchange
    const char* answer;  // nullptr: no answer
    int result;
    const char* error;
};

const ExchangeRow s_exchangeRows[] = {
    {"accepted", "Erase Bank 0", "", "", ":R\r", 1, ""},
    {"own expected answer", "Switch to Fast Mode", ":?", "", ":?\r", 1, ""},
    {"answer in lower case", "Erase Bank 0", "", "", ":r\r", -4,
     "Unexpected response to command: Erase Bank 0 [:r]"},
    {"different answer without description", "", "", "", ":E5\r", -4,
     "Unexpected response from the device [:E5]"},
    {"no answer", "Erase Bank 0", "", "", nullptr, -3, "No response to command: Erase Bank 0"},
    {"no answer without description", "", "", "", nullptr, -3,
     "There was a problem communicating with the device"},
    // Compared once the wait is over, as a whole line would be.
    {"answer without its carriage return", "Erase Bank 0", "", "", ":R", 1, ""},
    {"other answer without its carriage return", "Erase Bank 0", "", "", ":C", -4,
     "Unexpected response to command: Erase Bank 0 [:C]"},
    {"answer split at its blank", "", ":R 1", "", ":R| 1\r", 1, ""},
    {"stale answer waiting is discarded", "Erase Bank 0", "", "junk\r:R\r", nullptr, -3,
     "No response to command: Erase Bank 0"},
    {"noise then the answer", "Erase Bank 0", "", "\xff\xfe", ":R\r", 1, ""},
};

class ExchangeTest : public OpenInterfaceTest, public ::testing::WithParamInterface<ExchangeRow>
{
};

TEST_P(ExchangeTest, ResultAndMessage)
{
    const ExchangeRow& row = GetParam();
    const std::string command = ":10000000";
    m_pty.Write(row.waiting);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string seen;
    std::thread clock([&]() {
        seen = m_pty.ReadUntilSeen(command, 3000);
        if (row.answer)
        {
            // A "|" cuts the answer: the rest comes in a later receive window.
            const std::string answer = row.answer;
            const std::string::size_type cut = answer.find('|');
            m_pty.Write(answer.substr(0, cut));
            if (cut != std::string::npos)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                m_pty.Write(answer.substr(cut + 1));
            }
        }
    });
    wxString response = "old", error = "old";
    int result = m_interface.ExchangeCommand(row.description, command, response, error, &m_event,
                                             &m_handler, nullptr, row.expected);
    clock.join();
    EXPECT_EQ(row.result, result);
    EXPECT_EQ(wxString(row.error), error);
    EXPECT_EQ(command, seen);
    // The discard's quiet wait is a sleep of the time seam, then the send's two.
    EXPECT_EQ((std::vector<unsigned long>{25, 10, 10}), SleepRecorder::Take());
    if (row.result == 1)
    {
        EXPECT_EQ(wxString(*row.expected ? row.expected : ":R"), response);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ExchangeTest, ::testing::ValuesIn(s_exchangeRows),
                         [](const ::testing::TestParamInfo<ExchangeRow>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(OpenInterfaceTest, ExchangeGivesUpOnInputThatNeverPauses)
{
    TimeSeam::SetSleepFunction(nullptr); // the discard waits on the real line
    // The noise comes from a thread of this process; on a loaded machine the
    // scheduler may hold it longer than the discard's quiet wait, and then
    // the line did pause and the command rightly goes out. Such a try is
    // not one of input that never pauses: it is made again.
    for (int attempt = 1;; ++attempt)
    {
        std::atomic<bool> stop{false};
        std::atomic<long long> longestGapMs{0};
        // Kept full, so the line never pauses for the discard's wait.
        std::thread noise([&]() {
            const std::string block(256, 'x');
            auto last = std::chrono::steady_clock::now();
            while (!stop)
            {
                m_pty.Write(block, &stop);
                const long long gap = ElapsedMs(last);
                if (gap > longestGapMs)
                    longestGapMs = gap;
                last = std::chrono::steady_clock::now();
            }
        });
        auto start = std::chrono::steady_clock::now();
        wxString response, error;
        int result = m_interface.ExchangeCommand("Erase Bank 0", ":00", response, error, &m_event,
                                                 &m_handler, nullptr);
        long long elapsed = ElapsedMs(start);
        stop = true;
        noise.join();
        const std::string sent = m_pty.ReadAll(20);
        if (!sent.empty() && longestGapMs >= 20 && attempt < 5)
            continue;
        EXPECT_EQ(0, result);
        EXPECT_EQ("There was a problem with the serial port", error);
        EXPECT_LT(elapsed, 15000);
        EXPECT_EQ("", sent) << "the command went out (longest pause of the noise " << longestGapMs
                            << " ms)";
        break;
    }
}

TEST_F(OpenInterfaceTest, ExchangeDiscardHonoursTheStopRequest)
{
    TimeSeam::SetSleepFunction(nullptr); // the discard waits on the real line
    std::atomic<bool> stop{false};
    // Kept full, so the line never pauses for the discard's wait.
    std::thread noise([&]() {
        const std::string block(256, 'x');
        while (!stop)
            m_pty.Write(block, &stop);
    });
    wxString response, error = "old";
    std::atomic<bool> started{false};
    TestWorker worker([&](wxThread* t) {
        started = true;
        return m_interface.ExchangeCommand("Erase Bank 0", ":00", response, error, &m_event,
                                           &m_handler, t);
    });
    ASSERT_EQ(wxTHREAD_NO_ERROR, worker.Run());
    while (!started)
        wxMilliSleep(1);
    wxMilliSleep(50);
    worker.Delete();
    stop = true;
    noise.join();
    EXPECT_EQ(-1, worker.Result());
    EXPECT_EQ("", error);
}

TEST_F(OpenInterfaceTest, ExchangeReportsACommandThatDidNotGoOut)
{
    m_pty.FillOutput('x');
    wxString response, error;
    EXPECT_EQ(-2, m_interface.ExchangeCommand("Erase Bank 0", ":00", response, error, &m_event,
                                              &m_handler, nullptr));
    EXPECT_EQ("Failed to send command: Erase Bank 0", error);
    EXPECT_EQ(-2, m_interface.ExchangeCommand("", ":00", response, error, &m_event, &m_handler,
                                              nullptr));
    EXPECT_EQ("There was a problem communicating with the device", error);
}
}
