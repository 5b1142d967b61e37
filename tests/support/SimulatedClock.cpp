/*
 * Emulates a serial-attached clock on a pseudo-terminal so that a program can be tested against
 * it. Start opens a pty pair and a wake pipe, then runs Serve on its own thread. Serve reads bytes
 * from the master and Feed builds them into commands (signed decimal arguments followed by two
 * capital letters) or, in load mode, into ':'-started records ended by a carriage return. Command
 * and Record take the mutex, apply the command to the stored settings, loader state and 64 KiB
 * flash image, and shape a Reply through the configured fault rules; Perform then sends that
 * reply, optionally paced at the line's character time. The test thread reads and sets state
 * through mutex-locked accessors, and Stop ends the thread through the stopping flag and one byte
 * written to the wake pipe.
 */
#include "SimulatedClock.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Inclusive at both ends, so a value equal to lo or hi counts as in range.
bool In(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Output longer than 255 characters is cut off by vsnprintf at the size of the buffer.
std::string Format(const char* fmt, ...)
{
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// Turns a termios speed constant back into bits per second. Any speed not listed gives 0, which
// CharTime treats as a line that cannot be paced.
int SpeedToBaud(speed_t s)
{
    switch (s) {
    case B50: return 50;
    case B75: return 75;
    case B110: return 110;
    case B134: return 134;
    case B150: return 150;
    case B200: return 200;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B1800: return 1800;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}

// The arguments in front of the mnemonic: empty, or signed decimals
// separated by single commas.
bool SplitArguments(const std::string& text, std::vector<long long>& args)
{
    // An empty text is the no-argument case and is accepted as such; any other text needs at least
    // one digit per field. For example "1,-2" gives {1, -2}, while "1,", ",2" and "+" are all
    // refused.
    args.clear();
    if (text.empty())
        return true;
    std::size_t i = 0;
    for (;;) {
        bool negative = false;
        // A sign is optional and only one is read; "--1" fails, because the second '-' is not a
        // digit.
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            negative = text[i++] == '-';
        std::size_t digits = 0;
        long long v = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Accepting at most 15 digits keeps v below 10^15, so it can never overflow a long
            // long.
            if (++digits > 15)
                return false;
            v = v * 10 + (text[i++] - '0');
        }
        if (digits == 0)
            return false;
        args.push_back(negative ? -v : v);
        if (i == text.size())
            return true;
        // Anything after a number other than a comma refuses the whole text, and a comma at the
        // very end leaves a field with no digits.
        if (text[i++] != ',')
            return false;
    }
}

// The clock's firmware date as "%d %b %Y"; 0 when it does not read.
long DateNumber(const std::string& text)
{
    // Worked example: "30 Jul 2013" gives 2013 * 10000 + 7 * 100 + 30 = 20130730, so later dates
    // compare as larger numbers.
    static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    int day = 0, year = 0;
    char month[4] = {0};
    int used = 0;
    // %n must equal the text length, so trailing characters such as "30 Jul 2013x" make the date
    // unreadable. A longer month word like "July" breaks the scan as well, because %3s stops at
    // "Jul" and the next %d then meets 'y'.
    if (std::sscanf(text.c_str(), "%d %3s %d%n", &day, month, &year, &used) != 3
        || static_cast<std::size_t>(used) != text.size())
        return 0;
    for (int m = 0; m < 12; ++m) {
        bool same = true;
        // The month is matched case-insensitively on three letters. Only the day is range-checked;
        // the year is taken as it is.
        for (int k = 0; k < 3; ++k)
            same = same && std::tolower(static_cast<unsigned char>(month[k])) == months[m][k];
        if (same && In(day, 1, 31))
            return year * 10000L + (m + 1) * 100L + day;
    }
    return 0;
}

// Accepts only upper-case hex digits. A record written with lower-case hex is therefore refused as
// not hexadecimal.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool SimulatedClock::Channel::operator==(const Channel& o) const
{
    return pulseMode == o.pulseMode && pulseType == o.pulseType && pulsePolarity == o.pulsePolarity
        && pulseTimeReference == o.pulseTimeReference && pulseDelay == o.pulseDelay
        && pulseWidth == o.pulseWidth && alarmDay == o.alarmDay && alarmHours == o.alarmHours
        && alarmMinutes == o.alarmMinutes && alarmSeconds == o.alarmSeconds
        && alarmHundredths == o.alarmHundredths && irigP1344 == o.irigP1344
        && irigTimeReference == o.irigTimeReference;
}

bool SimulatedClock::Port::operator==(const Port& o) const
{
    return baudRate == o.baudRate && dataBits == o.dataBits && stopBits == o.stopBits
        && parity == o.parity && broadcastType == o.broadcastType
        && broadcastRate == o.broadcastRate && broadcastTimeReference == o.broadcastTimeReference;
}

bool SimulatedClock::DstRule::operator==(const DstRule& o) const
{
    return month == o.month && week == o.week && dayOfWeek == o.dayOfWeek
        && minuteOfDay == o.minuteOfDay;
}

// Equal only when both channels, both daylight-saving rules, both ports and each of the single
// fields compare equal.
bool SimulatedClock::Settings::operator==(const Settings& o) const
{
    return channel[0] == o.channel[0] && channel[1] == o.channel[1]
        && pulseFrequency == o.pulseFrequency && dstMode == o.dstMode
        && dstRule[0] == o.dstRule[0] && dstRule[1] == o.dstRule[1]
        && localOffset == o.localOffset && outOfLock == o.outOfLock && eventMode == o.eventMode
        && eventTimeReference == o.eventTimeReference && cableDelay == o.cableDelay
        && frontPanelKeypad == o.frontPanelKeypad && frontPanelBacklight == o.frontPanelBacklight
        && surveyMode == o.surveyMode && port[0] == o.port[0] && port[1] == o.port[1];
}

// Holds all of the clock's state. Fields read by the test thread are guarded by the mutex. The
// fields marked as serving-thread state are touched only by Serve and the calls made from it, so
// they need no lock.
class SimulatedClock::Impl
{
public:
    // What one received command or record makes the clock send back.
    struct Reply
    {
        // When set, the master is closed once the first part has been sent, and the serving thread
        // ends.
        bool hangUp = false;
        int delayMs = 0;            // before anything is sent
        std::string first;          // sent at once
        int pauseMs = 0;            // between first and rest
        std::string rest;
        // Armed by Perform and sent by Serve on each poll timeout until a new command or record
        // replaces the reply.
        std::string repeat;         // sent every repeatEveryMs until the next command
        int repeatEveryMs = 0;
        int floodMs = 0;            // bytes without a carriage return before anything else
        std::string floodText;
    };
    struct FaultRule
    {
        Fault fault;
        // Counts every command that matches the rule's mnemonic and text, including those before
        // the rule's window opens, so the window is positioned by this count.
        int seen = 0;
    };

    // Guards the settings, log, answers, garbage, fault lists, loader status, flash image and
    // flags shared with the test thread.
    mutable std::mutex mutex;
    // Notified whenever a log entry is added and on a hang-up, which lets WaitForCommands recheck
    // its count.
    mutable std::condition_variable logChanged;

    // The clock's end of the pty. It is non-blocking, so WriteAll and Flood wait on poll instead
    // of inside write.
    int master = -1;
    // Kept open so the master does not see a lasting hang-up while the program has no descriptor
    // open; its termios also give the line settings.
    int slave = -1;
    // Stop writes one byte into wake[1]. Because that byte is never read, every later poll on
    // wake[0] returns at once, which aborts each wait in turn.
    int wake[2] = {-1, -1};
    std::string slavePath;
    std::string linkPath;
    std::thread thread;
    // Read without the mutex between and during waits.
    std::atomic<bool> stopping{false};
    bool running = false;
    bool hungUp = false;

    Settings settings;
    Identity identity;
    int eventsCleared = 0;
    int clearEventsConfirmation = kSimClearEventsConfirmation;
    std::string lastAnswer;             // the last answer line given, without "\r"
    std::vector<std::string> log;
    // Grows in step with log, one entry per command or record, so the same index pairs what
    // arrived with what was sent back.
    std::vector<std::string> answers;   // what was sent for each log entry
    // Received bytes that became neither a command nor a record.
    std::string garbage;
    std::vector<FaultRule> faults;
    // Added to the delay of every command and record reply, on top of any fault delays.
    int answerDelayMs = 0;
    bool pacing = false;

    LoaderConfig loaderConfig;
    std::vector<LoaderFault> loaderFaults;
    LoaderStatus loader;
    // Starts erased to 0xFF. Bank 0 covers addresses below 0x2000 and bank 1 the rest.
    std::vector<std::uint8_t> flash = std::vector<std::uint8_t>(65536, 0xFF);
    int loaderBaud = 0;
    // The next address a program record must carry in each bank; it advances by 16 with each
    // accepted record.
    int nextAddress[2] = {0, 0x2000};
    // Per record letter, indexed by the letter's unsigned byte value, so that loader faults can
    // pick the n-th record of one letter.
    int letterCount[256] = {};
    int recordCount = 0;

    // Serving-thread state.
    std::string argText;
    // Holds the first capital of a mnemonic while the second is awaited; 0 means none.
    char pendingLetter = 0;
    std::string record;
    bool recordWrongRate = false;
    // The modelled time at which the last received character came off the wire. It advances one
    // character time per byte.
    Clock::time_point rxWire{};
    // The modelled time at which the last sent character reaches the far end. Paced sends queue
    // after it.
    Clock::time_point txWire{};
    std::string repeatLine;
    Clock::duration repeatEvery{};
    Clock::time_point nextRepeat{};

    // The public destructor calls Stop first, so the serving thread has ended before these
    // descriptors are closed.
    ~Impl() { Close(); }

    void Close()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
        master = slave = -1;
    }

    // Reads the termios of the slave side, which are the settings the program applied on its own
    // descriptor of the same pty. A default Line comes back if the slave is closed or tcgetattr
    // fails.
    Line ReadLine() const
    {
        Line line;
        termios t{};
        if (slave < 0 || tcgetattr(slave, &t) != 0)
            return line;
        line.baud = SpeedToBaud(cfgetospeed(&t));
        // CS8 and any unrecognised size both give 8 data bits.
        switch (t.c_cflag & CSIZE) {
        case CS5: line.dataBits = 5; break;
        case CS6: line.dataBits = 6; break;
        case CS7: line.dataBits = 7; break;
        default: line.dataBits = 8; break;
        }
        line.parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? 'O' : 'E') : 'N';
        line.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
        // Raw only when no canonical mode, echo, signals, input translation, software flow control
        // or output processing is left on.
        line.raw = !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN))
            && !(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON)) && !(t.c_oflag & OPOST);
        line.hardwareFlow = (t.c_cflag & CRTSCTS) != 0;
        return line;
    }

    // Start bit, data bits, optional parity bit and stop bits, divided by the baud rate. Example:
    // 9600 8N1 gives 10 / 9600 s, about 1.04 ms per character.
    static Clock::duration CharTime(const Line& line)
    {
        if (line.baud <= 0)
            return Clock::duration::zero();
        int bits = 1 + line.dataBits + (line.parity != 'N' ? 1 : 0) + line.stopBits;
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(bits) / line.baud));
    }

    // Sleeps until the time point; false when asked to stop.
    bool SleepUntil(Clock::time_point until)
    {
        // ppoll can return early, on a signal or through timer rounding, so the deadline is
        // checked again on each pass.
        for (;;) {
            if (stopping)
                return false;
            auto now = Clock::now();
            if (now >= until)
                return true;
            auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now).count();
            timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
            pollfd p{wake[0], POLLIN, 0};
            // Readable wake data, or any other event on the pipe, counts as a request to stop.
            if (ppoll(&p, 1, &ts, nullptr) > 0)
                return false;
        }
    }

    bool SleepMs(int ms)
    {
        return ms <= 0 || SleepUntil(Clock::now() + std::chrono::milliseconds(ms));
    }

    // Returns true once every byte is written, and false on a write error or a stop request.
    // EAGAIN and EINTR only lead to a wait for room.
    bool WriteAll(const char* data, std::size_t size)
    {
        while (size > 0) {
            ssize_t n = ::write(master, data, size);
            if (n > 0) {
                data += n;
                size -= static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            pollfd p[2] = {{master, POLLOUT, 0}, {wake[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0 && errno != EINTR)
                return false;
            if (p[1].revents)
                return false;
        }
        return true;
    }

    // Sends the text starting no earlier than `start`. Paced, no character
    // reaches the far end before the wire would have brought it: characters
    // due within a millisecond go out together when the last of them is due
    // (fewer wake-ups), and a late wake-up is caught up, so lateness does not
    // add up over a line.
    bool Send(const std::string& text, Clock::time_point start)
    {
        if (text.empty())
            return true;
        bool paced;
        {
            std::lock_guard<std::mutex> lock(mutex);
            paced = pacing;
        }
        // A zero char time, either unpaced or at an unknown baud rate, sends the whole text at
        // once.
        Clock::duration charTime = paced ? CharTime(ReadLine()) : Clock::duration::zero();
        if (charTime == Clock::duration::zero())
            return WriteAll(text.data(), text.size());
        // txWire never moves back. A send that starts while an earlier one is still due queues
        // behind it on the modelled wire.
        txWire = std::max(txWire, start);
        const auto group = std::chrono::milliseconds(1);
        std::size_t sent = 0;
        while (sent < text.size()) {
            std::size_t count = 1;
            // The group grows until its time passes 1 ms, and it always holds at least one
            // character. At 115200 8N1 (about 87 µs each) groups are 12 characters long; at 9600
            // every character goes out alone.
            while (sent + count < text.size() && charTime * static_cast<long>(count) <= group)
                ++count;
            // The due time builds on txWire rather than on the current time, so a late wake-up
            // sends the next group at once and the schedule catches up.
            Clock::time_point due = txWire + charTime * static_cast<long>(count);
            if (!SleepUntil(due) || !WriteAll(text.data() + sent, count))
                return false;
            sent += count;
            txWire = due;
        }
        return true;
    }

    // A hang-up discards what the far end has not read yet, so a half line
    // sent just before it is left for the program to read first.
    bool WaitUntilRead(bool sentSomething)
    {
        if (!sentSomething)
            return true;
        // TIOCINQ on the slave gives the number of bytes waiting for the program to read; a failed
        // ioctl counts as none.
        auto queued = [this] {
            int n = 0;
            return ::ioctl(slave, TIOCINQ, &n) == 0 ? n : 0;
        };
        // First up to 50 ms for the sent bytes to show up on the slave side, then up to 2 s for
        // the program to drain them. Running out of time still leads to the hang-up; only a stop
        // request returns false.
        auto until = Clock::now() + std::chrono::milliseconds(50);
        while (queued() == 0 && Clock::now() < until)
            if (!SleepMs(1))
                return false;
        until = Clock::now() + std::chrono::seconds(2);
        while (queued() > 0 && Clock::now() < until)
            if (!SleepMs(2))
                return false;
        return true;
    }

    // Closing the master gives the program a hang-up on its side. master is set to -1 so that
    // Close does not close the descriptor twice.
    void HangUpNow()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            hungUp = true;
        }
        if (master >= 0)
            ::close(master);
        master = -1;
        logChanged.notify_all();
    }

    // Sends the text over and over for ms, as fast as the far end takes it
    // (paced: at the line rate); a far end that stops reading only makes
    // the clock wait for the time to run out. False when asked to stop.
    bool Flood(const std::string& text, int ms)
    {
        if (ms <= 0 || text.empty())
            return true;
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
        bool paced;
        {
            std::lock_guard<std::mutex> lock(mutex);
            paced = pacing;
        }
        if (paced) {
            // Paced, the text is sent whole again and again, so the last copy can finish up to one
            // text length after the deadline.
            while (Clock::now() < until)
                if (!Send(text, Clock::now()))
                    return false;
            return true;
        }
        std::string chunk;
        // The chunk is built from whole copies of at least 4 KiB, so fewer write calls are needed
        // at full speed.
        while (chunk.size() < 4096)
            chunk += text;
        while (!stopping) {
            // Rounded up: the flood never ends before its time.
            const Clock::time_point now = Clock::now();
            if (now >= until)
                return true;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
            const ssize_t n = ::write(master, chunk.data(), chunk.size());
            // Any progress, or an interrupted write, simply tries again until the deadline.
            if (n > 0 || (n < 0 && errno == EINTR))
                continue;
            if (n < 0 && errno != EAGAIN)
                return false;
            pollfd p[2] = {{master, POLLOUT, 0}, {wake[0], POLLIN, 0}};
            // Waits for room on the master, for a stop request, or for the remaining time to pass,
            // whichever comes first.
            if (::poll(p, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
                return false;
            if (p[1].revents)
                return false;
        }
        // Reached only when stopping is set.
        return false;
    }

    // Carries out a reply to what was complete at `arrival` (paced, the time
    // its last character would have come off the wire; the clock takes it at
    // once, only what it sends waits); false when the clock stops serving.
    bool Perform(const Reply& reply, Clock::time_point arrival)
    {
        // Whatever comes next from the program ends an endless repeat.
        repeatLine = reply.repeat;
        // At least 1 ms, so an EchoForever rule with a zero delay cannot make Serve spin.
        repeatEvery = std::chrono::milliseconds(std::max(1, reply.repeatEveryMs));
        nextRepeat = arrival + std::chrono::milliseconds(reply.delayMs);
        // A reply that only arms a repeat returns here, and the repeat starts after the reply's
        // delay.
        if (!reply.hangUp && reply.first.empty() && reply.rest.empty() && reply.floodMs <= 0)
            return true;
        Clock::time_point start = arrival + std::chrono::milliseconds(reply.delayMs);
        // The flood runs after the delay and before the first part; with a zero floodMs it returns
        // true at once.
        if (!SleepUntil(start) || !Flood(reply.floodText, reply.floodMs))
            return false;
        // The flood may have taken longer than planned, so the first part must not be scheduled in
        // the past.
        if (reply.floodMs > 0)
            start = std::max(start, Clock::now());
        if (!Send(reply.first, start))
            return false;
        if (reply.hangUp) {
            // The master is closed only if the wait was not cut short by Stop. Either way the
            // thread stops serving.
            if (WaitUntilRead(!reply.first.empty()))
                HangUpNow();
            return false;
        }
        // Repeats are scheduled from the moment the first part has left the modelled wire.
        nextRepeat = std::max(Clock::now(), txWire);
        if (reply.rest.empty())
            return true;
        // The pause is counted from the end of the first part on the wire, not from the time it
        // was handed to write.
        Clock::time_point resume = std::max(Clock::now(), txWire) + std::chrono::milliseconds(reply.pauseMs);
        return SleepUntil(resume) && Send(reply.rest, resume);
    }

    // --- ordinary commands; the helpers up to Answer run with the mutex held ---

    std::string ChannelValue(const char* header, int Channel::*field, const std::vector<long long>& a,
                             long long lo, long long hi, bool& known)
    {
        // The arguments are {value, channel}, and the channel must be 0 (A) or 1 (B); any other
        // count or channel makes the command unknown.
        if (a.size() != 2 || !In(a[1], 0, 1)) {
            known = false;
            return {};
        }
        Channel& ch = settings.channel[a[1]];
        // A value in range is stored silently. An out-of-range value is a query, answered for
        // example as "PPA:1" for channel A's stored polarity.
        if (In(a[0], lo, hi)) {
            ch.*field = static_cast<int>(a[0]);
            return {};
        }
        return Format("%s%c:%d", header, static_cast<char>('A' + a[1]), ch.*field);
    }

    std::string SingleValue(const char* header, int& field, const std::vector<long long>& a,
                            long long lo, long long hi, bool& known)
    {
        // Exactly one argument: in range it is stored with an empty answer; out of range it is a
        // query answered as "header:value".
        if (a.size() != 1) {
            known = false;
            return {};
        }
        if (In(a[0], lo, hi)) {
            field = static_cast<int>(a[0]);
            return {};
        }
        return Format("%s:%d", header, field);
    }

    // The answer to a well-formed command, with its write applied.
    std::string Answer(const std::string& mnemonic, const std::vector<long long>& a, bool& known,
                       bool& enterLoadMode)
    {
        // Starts as true; each branch and helper clears it when the shape of the arguments does
        // not fit, and the caller then answers "?".
        known = true;
        Settings& s = settings;
        const std::size_t n = a.size();
        if (mnemonic == "PM") {
            // Only channel B accepts pulse modes up to 3; channel A accepts only 0 and 1.
            long long hi = n == 2 && a[1] == 1 ? 3 : 1;
            return ChannelValue("PM", &Channel::pulseMode, a, 0, hi, known);
        }
        if (mnemonic == "PT") {
            // With no arguments PT reports the processor instead of a channel value.
            if (n == 0)
                return "PROC:" + identity.processor;
            return ChannelValue("PT", &Channel::pulseType, a, 0, 6, known);
        }
        if (mnemonic == "PP")
            return ChannelValue("PP", &Channel::pulsePolarity, a, 0, 1, known);
        if (mnemonic == "PS")
            return ChannelValue("PS", &Channel::pulseTimeReference, a, 0, 1, known);
        if (mnemonic == "PD" || mnemonic == "PW") {
            // Up to two days less a hundredth; all nines asks, though in range.
            std::vector<long long> v = a;
            // 17279999 hundredths is 2 × 86400 × 100 less one. The nines value lies within that
            // range, so it is turned into -1 to make it a query.
            if (n == 2 && v[0] == 9999999)
                v[0] = -1;
            return ChannelValue(mnemonic.c_str(),
                                mnemonic == "PD" ? &Channel::pulseDelay : &Channel::pulseWidth, v,
                                0, 17279999, known);
        }
        if (mnemonic == "AL") {
            // Six arguments set day, hours, minutes, seconds and hundredths; two arguments only
            // query. In both forms the channel is the last argument.
            if ((n != 6 && n != 2) || !In(a[n - 1], 0, 1)) {
                known = false;
                return {};
            }
            Channel& ch = s.channel[a[n - 1]];
            // If any component is out of range, nothing is stored and the current alarm is
            // reported instead.
            if (n == 6 && In(a[0], 1, 366) && In(a[1], 0, 23) && In(a[2], 0, 59) && In(a[3], 0, 59)
                && In(a[4], 0, 99)) {
                ch.alarmDay = static_cast<int>(a[0]);
                ch.alarmHours = static_cast<int>(a[1]);
                ch.alarmMinutes = static_cast<int>(a[2]);
                ch.alarmSeconds = static_cast<int>(a[3]);
                ch.alarmHundredths = static_cast<int>(a[4]);
                return {};
            }
            return Format("AL%c:%03d H:%02d M:%02d S:%02d.%02d", static_cast<char>('A' + a[n - 1]),
                          ch.alarmDay, ch.alarmHours, ch.alarmMinutes, ch.alarmSeconds,
                          ch.alarmHundredths);
        }
        if (mnemonic == "PF")
            return SingleValue("PF", s.pulseFrequency, a, 1, 1000, known);
        if (mnemonic == "DT") {
            // The first argument picks the target: 1 is the DST mode, while 2 and 3 are the start
            // and end rule. Two arguments with 2 or 3 make a query.
            if (n == 2 && a[0] == 1) {
                std::vector<long long> v = {a[1]};
                return SingleValue("DT1", s.dstMode, v, 0, 2, known);
            }
            if ((n == 2 || n == 5) && (a[0] == 2 || a[0] == 3)) {
                DstRule& r = s.dstRule[a[0] - 2];
                if (n == 5 && In(a[1], 0, 11) && In(a[2], 0, 5) && In(a[3], 0, 6)
                    && In(a[4], 0, 1439)) {
                    r.month = static_cast<int>(a[1]);
                    r.week = static_cast<int>(a[2]);
                    r.dayOfWeek = static_cast<int>(a[3]);
                    r.minuteOfDay = static_cast<int>(a[4]);
                    return {};
                }
                return Format("DT%d:%d %d %d %d", static_cast<int>(a[0]), r.month, r.week,
                              r.dayOfWeek, r.minuteOfDay);
            }
            known = false;
            return {};
        }
        if (mnemonic == "LT")
            return SingleValue("LT", s.localOffset, a, -720, 765, known);
        if (mnemonic == "LK")
            return SingleValue("LK", s.outOfLock, a, -1, 99, known);
        if (mnemonic == "EV") {
            // "mode,0EV" sets or queries the event mode. It is tested first, so a confirmation
            // number of 0 would reach this branch rather than clear the events.
            if (n == 2 && a[1] == 0) {
                std::vector<long long> v = {a[0]};
                return SingleValue("EV", s.eventMode, v, 0, 1, known);
            }
            // Clearing the events needs "0,nEV" with n equal to the configured confirmation, and
            // leaves an empty answer.
            if (n == 2 && a[0] == 0 && a[1] == clearEventsConfirmation) {
                ++eventsCleared;
                return {};
            }
            known = false;
            return {};
        }
        if (mnemonic == "TA")
            return SingleValue("TA", s.eventTimeReference, a, 0, 1, known);
        if (mnemonic == "DA")
            return SingleValue("DA", s.cableDelay, a, 0, 999999, known);
        if (mnemonic == "SS")
            return SingleValue("SS", s.surveyMode, a, 0, 1, known);
        if (mnemonic == "FP") {
            if (n != 2) {
                known = false;
                return {};
            }
            if (In(a[0], 0, 1) && In(a[1], 0, 2)) {
                s.frontPanelKeypad = static_cast<int>(a[0]);
                s.frontPanelBacklight = static_cast<int>(a[1]);
                return {};
            }
            // The answer puts the backlight first and the keypad second, the reverse of the
            // argument order.
            return Format("FP:%d %d", s.frontPanelBacklight, s.frontPanelKeypad);
        }
        if (mnemonic == "IR") {
            if (n != 3 || !In(a[2], 0, 1)) {
                known = false;
                return {};
            }
            Channel& ch = s.channel[a[2]];
            if (In(a[0], 0, 1) && In(a[1], 0, 1)) {
                ch.irigP1344 = static_cast<int>(a[0]);
                ch.irigTimeReference = static_cast<int>(a[1]);
                return {};
            }
            return Format("IR%c:%d %d", static_cast<char>('A' + a[2]), ch.irigP1344,
                          ch.irigTimeReference);
        }
        if (mnemonic == "BR") {
            if (n != 4 || !In(a[3], 0, 1)) {
                known = false;
                return {};
            }
            Port& p = s.port[a[3]];
            if (In(a[0], 0, 16) && In(a[1], 0, 9999) && In(a[2], 0, 1)) {
                p.broadcastType = static_cast<int>(a[0]);
                p.broadcastRate = static_cast<int>(a[1]);
                p.broadcastTimeReference = static_cast<int>(a[2]);
                return {};
            }
            // Ports are shown counted from 1, so port index 0 answers as "BR1:...".
            return Format("BR%d:%02d R:%04d T:%02d", static_cast<int>(a[3] + 1), p.broadcastType,
                          p.broadcastRate, p.broadcastTimeReference);
        }
        if (mnemonic == "YB") {
            // A single 0 reports which of the clock's ports the program is connected to.
            if (n == 1 && a[0] == 0)
                return identity.connectedPort == 1 ? "SP:B" : "SP:A";
            // The three-argument form starting with 1 is accepted with an empty answer and changes
            // nothing.
            if (n == 3 && a[0] == 1)
                return {};
            // Selector 5 queries port A's serial settings and 6 port B's; the other three
            // arguments must be zero.
            if (n == 5 && a[0] == 2 && (a[1] == 5 || a[1] == 6) && a[2] == 0 && a[3] == 0
                && a[4] == 0) {
                const Port& p = s.port[a[1] - 5];
                return Format("U%c:%d %d %d %d", static_cast<char>('A' + a[1] - 5), p.baudRate,
                              p.dataBits, p.stopBits, p.parity);
            }
            if (n == 6 && a[0] == 2 && In(a[5], 0, 1) && In(a[1], 0, 6) && In(a[2], 0, 1)
                && In(a[3], 0, 1) && In(a[4], 0, 2)) {
                Port& p = s.port[a[5]];
                p.baudRate = static_cast<int>(a[1]);
                p.dataBits = static_cast<int>(a[2]);
                p.stopBits = static_cast<int>(a[3]);
                p.parity = static_cast<int>(a[4]);
                return {};
            }
            known = false;
            return {};
        }
        if (mnemonic == "ZM" && n == 0)
            return "Model:" + identity.model;
        if (mnemonic == "VE" && n == 0)
            return "FD:" + identity.firmwareDate;
        // Only the six-argument ZU counts; Command then does the switch, because it needs the
        // current baud rate.
        if (mnemonic == "ZU" && n == 6) {
            enterLoadMode = true;
            return {};
        }
        known = false;
        return {};
    }

    bool NewLoader() const
    {
        // Any age other than Old and New decides by the firmware date number. An unreadable date
        // gives 0 and so selects the old loader.
        switch (loaderConfig.age) {
        case LoaderAge::Old: return false;
        case LoaderAge::New: return true;
        default: return DateNumber(identity.firmwareDate) >= 20130730L;
        }
    }

    void EnterLoadMode(const std::vector<long long>& a, int currentBaud)
    {
        // Each entry into load mode starts from a fresh status, an erased image, cleared counters
        // and both banks' first addresses.
        loader = LoaderStatus();
        loader.loadMode = true;
        loader.newLoader = NewLoader();
        loader.loadModeArgs.assign(a.begin(), a.end());
        // The new loader expects its records at the configured fast rate; the old one keeps the
        // rate the ZU command arrived at.
        loaderBaud = loader.newLoader ? loaderConfig.fastBaud : currentBaud;
        nextAddress[0] = 0;
        nextAddress[1] = 0x2000;
        std::fill(std::begin(letterCount), std::end(letterCount), 0);
        recordCount = 0;
        std::fill(flash.begin(), flash.end(), 0xFF);
    }

    // What another command would draw, with nothing it asks for applied.
    std::string AnswerOfQuery(const std::string& query)
    {
        // Too short to hold a two-letter mnemonic. Runs with the mutex held, because Command calls
        // it.
        if (query.size() < 2)
            return "?";
        std::vector<long long> args;
        bool known = false, enterLoadMode = false;
        const Settings kept = settings;
        const int keptCleared = eventsCleared;
        std::string answer;
        if (SplitArguments(query.substr(0, query.size() - 2), args))
            answer = Answer(query.substr(query.size() - 2), args, known, enterLoadMode);
        // Restoring the settings and event counter undoes any write made by the query text; a
        // load-mode request from it is ignored.
        settings = kept;
        eventsCleared = keptCleared;
        return known ? answer : "?";
    }

    Reply Command(const std::string& text, int currentBaud)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Logged before the answer is built, so WaitForCommands sees each command as soon as it
        // arrives.
        log.push_back(text);
        logChanged.notify_all();

        // Feed only passes text that ends in two capitals, so the text is at least two characters
        // long.
        const std::string mnemonic = text.substr(text.size() - 2);
        std::vector<long long> args;
        bool known = false;
        bool enterLoadMode = false;
        std::string answer;
        if (SplitArguments(text.substr(0, text.size() - 2), args))
            answer = Answer(mnemonic, args, known, enterLoadMode);
        if (!known)
            answer = "?";
        // The new loader enters load mode silently, while the old one answers ":R".
        if (enterLoadMode) {
            EnterLoadMode(args, currentBaud);
            if (loader.newLoader)
                answer.clear();
            else
                answer = ":R";
        }

        Reply reply;
        std::string echoLine, garbageText, echoSame, hangUpText, previousLine;
        bool noAnswer = false, repeatAnswer = false;
        int garbagePauseMs = 0;
        std::size_t splitAt = 0;
        bool partial = false;
        // Every matching rule applies in list order. Delays add up, and for ReplaceAnswer and
        // AnswerOf the last matching rule wins.
        for (FaultRule& rule : faults) {
            const Fault& f = rule.fault;
            if (!f.mnemonic.empty() && f.mnemonic != mnemonic)
                continue;
            if (!f.command.empty() && f.command != text)
                continue;
            int index = rule.seen++;
            // The window covers matching commands first to first+count-1, and a negative count has
            // no end. Example: first=1, count=2 affects the 2nd and 3rd matching commands.
            if (index < f.first || (f.count >= 0 && index >= f.first + f.count))
                continue;
            switch (f.kind) {
            case FaultKind::NoAnswer: noAnswer = true; break;
            case FaultKind::LateAnswer: reply.delayMs += f.delayMs; break;
            case FaultKind::PartialLine:
                partial = true;
                splitAt = f.splitAt;
                reply.pauseMs = f.delayMs;
                break;
            case FaultKind::GarbageBefore:
                garbageText += f.text;
                garbagePauseMs = std::max(garbagePauseMs, f.delayMs);
                break;
            case FaultKind::EchoLine: echoLine = text + "\r"; break;
            case FaultKind::EchoSameLine: echoSame = text; break;
            case FaultKind::ReplaceAnswer: answer = f.text; break;
            case FaultKind::HangUp:
                reply.hangUp = true;
                hangUpText = f.text;
                break;
            case FaultKind::PreviousAnswerBefore:
                if (!lastAnswer.empty())
                    previousLine = lastAnswer + "\r";
                break;
            case FaultKind::RepeatAnswer: repeatAnswer = true; break;
            case FaultKind::AnswerOf: answer = AnswerOfQuery(f.text); break;
            case FaultKind::EchoForever:
                reply.repeat = text + "\r";
                reply.repeatEveryMs = f.delayMs;
                break;
            case FaultKind::Flood:
                reply.floodMs = f.delayMs;
                reply.floodText = f.text.empty() ? std::string("#") : f.text;
                break;
            }
        }
        // A hang-up sends only the rule's text, drops the answer and skips the answer delay.
        if (reply.hangUp) {
            reply.first = hangUpText;
            answers.push_back(reply.first);
            return reply;
        }
        if (noAnswer)
            answer.clear();
        // Only real answers are remembered for PreviousAnswerBefore; "?" and silence are not.
        if (!answer.empty() && answer != "?")
            lastAnswer = answer;
        // EchoSameLine puts the command text directly in front of the answer, with no carriage
        // return between them.
        std::string line = echoSame + answer;
        if (!answer.empty())
            line += "\r";
        if (repeatAnswer && !answer.empty())
            line += answer + "\r";
        // A stale previous answer goes before any garbage.
        garbageText = previousLine + garbageText;
        if (partial) {
            // A splitAt of 0 cuts at half the line. Example: "PF:1\r" is 5 characters, so "PF" is
            // sent first and ":1\r" follows after the pause.
            std::size_t cut = splitAt == 0 ? line.size() / 2 : std::min(splitAt, line.size());
            reply.first = echoLine + garbageText + line.substr(0, cut);
            reply.rest = line.substr(cut);
        } else if (garbagePauseMs > 0 && !garbageText.empty()) {
            reply.first = echoLine + garbageText;
            reply.rest = line;
            reply.pauseMs = garbagePauseMs;
        } else {
            reply.first = echoLine + garbageText + line;
        }
        reply.delayMs += answerDelayMs;
        // Records the first and rest parts together; repeats and flood bytes are not recorded.
        answers.push_back(reply.first + reply.rest);
        return reply;
    }

    // --- loader records ---

    Reply Record(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(text);
        logChanged.notify_all();
        ++loader.records;

        Reply reply;
        std::string refusal;
        std::string code = ":R";
        bool erase = false, switchBanks = false, finalRecord = false, noCarriageReturn = false;

        std::vector<int> bytes;
        // Feed makes every record start with ':', so text[1] is the record letter and the rest is
        // hex.
        char letter = text.size() >= 2 ? text[1] : '\0';
        std::string body = text.size() >= 2 ? text.substr(2) : std::string();
        bool hexOk = !body.empty() && body.size() % 2 == 0;
        for (std::size_t i = 0; hexOk && i < body.size(); i += 2) {
            int hi = HexDigit(body[i]), lo = HexDigit(body[i + 1]);
            hexOk = hi >= 0 && lo >= 0;
            bytes.push_back(hi * 16 + lo);
        }
        // The letter's byte value plus every decoded byte, the last of which serves as the
        // checksum, must total 0 modulo 256. Example: 's' (0x73) followed by 0x8D sums to 0x100.
        int sum = static_cast<unsigned char>(letter);
        for (int b : bytes)
            sum += b;

        auto refuse = [&](const std::string& c, const std::string& why) {
            code = c;
            refusal = why;
        };
        if (!hexOk) {
            refuse(":I", "not hexadecimal pairs");
        } else if ((sum & 0xFF) != 0) {
            refuse(":C", Format("checksum off by %d", sum & 0xFF));
        } else if (letter == 's') {
            // A well-formed status record gets the code ":?" and changes nothing.
            if (bytes.size() != 1)
                refuse(":I", "length");
            else
                code = ":?";
        } else if (letter == 'e') {
            if (bytes.size() != 1) {
                refuse(":I", "length");
            } else {
                erase = true;
            }
        } else if (letter == 'p') {
            int bank = loader.bank;
            int address = bytes.size() >= 2 ? bytes[0] * 256 + bytes[1] : -1;
            // A program record is 19 bytes: a two-byte address, 16 data bytes and the checksum
            // byte. The refusal reports the data count as the size less 3.
            if (bytes.size() != 19)
                refuse(":I", Format("%zu data bytes", bytes.size() < 3 ? 0 : bytes.size() - 3));
            else if (!loader.erased[bank])
                refuse(":F", "bank not erased");
            else if (bank == 0 ? address >= 0x2000 : address < 0x2000)
                refuse(":I", Format("address %04X outside the bank", address));
            else if (address != nextAddress[bank])
                refuse(":I", Format("address %04X, expected %04X", address, nextAddress[bank]));
        } else if (letter == 'q') {
            // In bank 0 a q record moves on to bank 1; in bank 1 it ends the load.
            if (bytes.size() != 1)
                refuse(":I", "length");
            else if (loader.bank == 0)
                switchBanks = true;
            else
                finalRecord = true;
        } else {
            refuse(":?", "unknown record letter");
        }

        // Both counters advance for every record, refused ones included, so fault indices count
        // records as sent.
        int index = letterCount[static_cast<unsigned char>(letter)]++;
        int anyIndex = recordCount++;
        bool apply = refusal.empty();
        for (const LoaderFault& f : loaderFaults) {
            // A fault with no letter matches any record by its overall index; one with a letter
            // counts only records of that letter.
            int i = f.letter == '\0' ? anyIndex : index;
            if ((f.letter != '\0' && f.letter != letter) || i < f.index
                || (f.count >= 0 && i >= f.index + f.count))
                continue;
            switch (f.kind) {
            // A wrong code also blocks the record's effect, even for a record that would otherwise
            // be accepted.
            case LoaderFaultKind::WrongCode:
                code = f.code;
                apply = false;
                break;
            case LoaderFaultKind::NoAnswer:
                code.clear();
                apply = false;
                break;
            case LoaderFaultKind::LateAnswer: reply.delayMs += f.delayMs; break;
            case LoaderFaultKind::HangUp: reply.hangUp = true; break;
            case LoaderFaultKind::NoCarriageReturn: noCarriageReturn = true; break;
            }
        }
        // A refusal is logged with the record's 0-based number and its first 12 characters, even
        // when a fault replaced the code sent back.
        if (!refusal.empty())
            loader.refusals.push_back(Format("record %d (%.12s): ", loader.records - 1, text.c_str())
                                      + refusal);
        int eraseMs = 0;
        // Erasing resets only the current bank to 0xFF and adds that bank's configured erase time
        // to the reply delay.
        if (apply && erase) {
            int bank = loader.bank;
            loader.erased[bank] = true;
            if (bank == 0)
                std::fill(flash.begin(), flash.begin() + 0x2000, 0xFF);
            else
                std::fill(flash.begin() + 0x2000, flash.end(), 0xFF);
            eraseMs = bank == 0 ? loaderConfig.bank0EraseMs : loaderConfig.banksEraseMs;
        }
        if (apply && switchBanks)
            loader.bank = 1;
        if (apply && letter == 'p') {
            int address = bytes[0] * 256 + bytes[1];
            for (int k = 0; k < 16; ++k)
                flash[address + k] = static_cast<std::uint8_t>(bytes[2 + k]);
            nextAddress[loader.bank] += 16;
            ++loader.programRecords;
        }
        // Finishing leaves load mode and sends no code at all.
        if (apply && finalRecord) {
            loader.loadMode = false;
            loader.finished = true;
            code.clear();
        }
        if (!code.empty())
            reply.first = noCarriageReturn ? code : code + "\r";
        reply.delayMs += answerDelayMs + eraseMs;
        // A hang-up is logged with an empty answer, although the code is still sent before the
        // master is closed.
        answers.push_back(reply.hangUp ? std::string() : reply.first);
        return reply;
    }

    // --- the stream ---

    void AddGarbage(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        garbage += text;
    }

    bool InLoadMode() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return loader.loadMode;
    }

    // Feeds one received byte; false when the clock stops serving.
    bool Feed(char c, const Line& line, Clock::duration charTime)
    {
        // Every received byte advances the modelled wire time by one character, so a record or
        // command is timed from its last byte.
        rxWire += charTime;
        if (InLoadMode()) {
            // In load mode, bytes outside a record that do not begin one go to the garbage one at
            // a time.
            if (record.empty() && c != ':') {
                AddGarbage(std::string(1, c));
                return true;
            }
            // A new ':' inside a record abandons the unfinished one to the garbage.
            if (c == ':' && !record.empty()) {
                AddGarbage(record);
                record.clear();
            }
            if (record.empty())
                recordWrongRate = false;
            int wanted;
            {
                std::lock_guard<std::mutex> lock(mutex);
                wanted = loaderBaud;
            }
            // One byte received at a rate other than the loader's is enough to taint the whole
            // record.
            if (line.baud != wanted)
                recordWrongRate = true;
            if (c != '\r') {
                record += c;
                if (record.size() > 128) {
                    AddGarbage(record);
                    record.clear();
                }
                return true;
            }
            std::string text;
            text.swap(record);
            // A record at the wrong rate is counted and kept as garbage, and no reply is sent.
            if (recordWrongRate) {
                std::lock_guard<std::mutex> lock(mutex);
                garbage += text + "\r";
                ++loader.wrongRateRecords;
                return true;
            }
            // Paced, the reply is timed from the modelled arrival; unpaced, from the moment the
            // byte was processed.
            Clock::time_point arrival = charTime != Clock::duration::zero() ? rxWire : Clock::now();
            return Perform(Record(text), arrival);
        }

        // A record left over from load mode is moved to the garbage once bytes are read as
        // commands again.
        if (!record.empty()) {
            AddGarbage(record);
            record.clear();
        }
        // An argument character after a single pending capital abandons it. Example: "1A2" leaves
        // "1A" as garbage and starts the arguments again at "2".
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == ',') {
            if (pendingLetter) {
                AddGarbage(argText + pendingLetter);
                argText.clear();
                pendingLetter = 0;
            }
            argText += c;
            if (argText.size() > 128) {
                AddGarbage(argText);
                argText.clear();
            }
            return true;
        }
        // The second capital completes a command such as "5,0PM", which goes to Command at once.
        if (c >= 'A' && c <= 'Z') {
            if (!pendingLetter) {
                pendingLetter = c;
                return true;
            }
            std::string text = argText + pendingLetter + c;
            argText.clear();
            pendingLetter = 0;
            Clock::time_point arrival = charTime != Clock::duration::zero() ? rxWire : Clock::now();
            return Perform(Command(text, line.baud), arrival);
        }
        // Any other byte, including a carriage return or a lower-case letter, throws away the
        // command so far together with itself. A carriage return sent after a complete command
        // therefore lands in the garbage alone.
        AddGarbage(argText + (pendingLetter ? std::string(1, pendingLetter) : std::string()) + c);
        argText.clear();
        pendingLetter = 0;
        return true;
    }

    void Serve()
    {
        // Paced answers sleep for fractions of a character time.
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        char buf[4096];
        while (!stopping) {
            int timeoutMs = -1;
            // Without an armed repeat, poll waits without a time limit.
            if (!repeatLine.empty()) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextRepeat - Clock::now());
                timeoutMs = static_cast<int>(std::max<long long>(0, left.count()));
            }
            pollfd p[2] = {{master, POLLIN, 0}, {wake[0], POLLIN, 0}};
            int ready = ::poll(p, 2, timeoutMs);
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (p[1].revents)
                return;
            // A timeout can only happen while a repeat is armed, so it is the moment to resend the
            // repeat line.
            if (ready == 0) {
                Clock::time_point now = Clock::now();
                if (!Send(repeatLine, now))
                    return;
                nextRepeat = std::max(now, txWire) + repeatEvery;
                continue;
            }
            if (!(p[0].revents & POLLIN)) {
                // No reader on the far side for a moment: a spare slave is kept
                // open, so this only passes; don't spin on it.
                SleepMs(5);
                continue;
            }
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // A read of 0 or a read error, such as EIO, is treated like a hang-up: a short sleep,
            // then the loop tries again.
            if (n <= 0) {
                SleepMs(5);
                continue;
            }
            // The line settings are read once for each batch, so every byte of one read is timed
            // and rate-checked by the same settings.
            Line line = ReadLine();
            bool paced;
            {
                std::lock_guard<std::mutex> lock(mutex);
                paced = pacing;
            }
            Clock::duration charTime = paced ? CharTime(line) : Clock::duration::zero();
            // After an idle spell, modelled arrival starts from now rather than from the last
            // byte's time.
            rxWire = std::max(rxWire, Clock::now());
            for (ssize_t i = 0; i < n; ++i)
                if (!Feed(buf[i], line, charTime))
                    return;
        }
    }
};

SimulatedClock::SimulatedClock() : m_impl(new Impl) {}

SimulatedClock::~SimulatedClock() { Stop(); }

bool SimulatedClock::Start()
{
    Impl& d = *m_impl;
    // Calling it again while running changes nothing and reports success.
    if (d.running)
        return true;
    char name[256] = {0};
    if (openpty(&d.master, &d.slave, name, nullptr, nullptr) != 0)
        return false;
    // If the pipe fails, the pty is closed and errno is kept from the pipe failure.
    if (::pipe(d.wake) != 0) {
        int e = errno;
        d.Close();
        errno = e;
        return false;
    }
    ::fcntl(d.master, F_SETFL, ::fcntl(d.master, F_GETFL) | O_NONBLOCK);
    ::fcntl(d.master, F_SETFD, FD_CLOEXEC);
    ::fcntl(d.slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(d.wake[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(d.wake[1], F_SETFD, FD_CLOEXEC);
    // The slave path stays set after Stop, until a later Start replaces it.
    d.slavePath = name;
    d.stopping = false;
    d.hungUp = false;
    d.running = true;
    // The thread holds a reference to Impl, which stays alive until the destructor's Stop has
    // joined the thread.
    d.thread = std::thread([&d] { d.Serve(); });
    return true;
}

void SimulatedClock::Stop()
{
    Impl& d = *m_impl;
    if (!d.running)
        return;
    // The flag is set before the wake byte is written, so any wait that the byte ends sees
    // stopping on its next check.
    d.stopping = true;
    char c = 1;
    if (::write(d.wake[1], &c, 1) < 0) {
        // The thread also checks the flag between waits.
    }
    // The thread is joined before the descriptors it polls are closed.
    d.thread.join();
    d.running = false;
    d.Close();
    ::close(d.wake[0]);
    ::close(d.wake[1]);
    d.wake[0] = d.wake[1] = -1;
    // The link is removed only if it still points at this clock's slave, so a link that now points
    // elsewhere is left alone.
    if (!d.linkPath.empty()) {
        char target[512];
        ssize_t n = ::readlink(d.linkPath.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == d.slavePath)
            ::unlink(d.linkPath.c_str());
        d.linkPath.clear();
    }
}

std::string SimulatedClock::SlavePath() const { return m_impl->slavePath; }

bool SimulatedClock::CreateLink(const std::string& path)
{
    Impl& d = *m_impl;
    // Before the first Start there is no slave path to point at.
    if (d.slavePath.empty())
        return false;
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0) {
        // A real file or directory is never replaced; the call fails with EEXIST. An existing
        // symlink is replaced.
        if (!S_ISLNK(st.st_mode)) {
            errno = EEXIST;
            return false;
        }
        ::unlink(path.c_str());
    }
    if (::symlink(d.slavePath.c_str(), path.c_str()) != 0)
        return false;
    d.linkPath = path;
    return true;
}

bool SimulatedClock::HungUp() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->hungUp;
}

// Reads the slave's termios directly, without taking the mutex.
SimulatedClock::Line SimulatedClock::CurrentLine() const { return m_impl->ReadLine(); }

SimulatedClock::Settings SimulatedClock::GetSettings() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->settings;
}

void SimulatedClock::SetSettings(const Settings& settings)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->settings = settings;
}

SimulatedClock::Identity SimulatedClock::GetIdentity() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->identity;
}

void SimulatedClock::SetIdentity(const Identity& identity)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->identity = identity;
}

void SimulatedClock::SetClearEventsConfirmation(int number)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->clearEventsConfirmation = number;
}

int SimulatedClock::EventsCleared() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->eventsCleared;
}

std::vector<std::string> SimulatedClock::Log() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->log;
}

// The log, the answers and the garbage are cleared together, so their indices stay paired. Fault
// rule counters are not reset.
void SimulatedClock::ClearLog()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->log.clear();
    m_impl->answers.clear();
    m_impl->garbage.clear();
}

std::vector<std::string> SimulatedClock::Answers() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->answers;
}

std::size_t SimulatedClock::CommandCount() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->log.size();
}

// Counts log entries since the last ClearLog and returns true if n are reached within the timeout.
bool SimulatedClock::WaitForCommands(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    return m_impl->logChanged.wait_for(lock, timeout, [&] { return m_impl->log.size() >= n; });
}

std::string SimulatedClock::Garbage() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->garbage;
}

void SimulatedClock::AddFault(const Fault& fault)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Each rule starts with its match count at 0.
    m_impl->faults.push_back({fault, 0});
}

// Clears the command faults and the loader faults alike.
void SimulatedClock::ClearFaults()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->faults.clear();
    m_impl->loaderFaults.clear();
}

void SimulatedClock::SetAnswerDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->answerDelayMs = ms;
}

void SimulatedClock::SetPacing(bool on)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Read at each Send and at each received batch, so a change applies from the next send or
    // read.
    m_impl->pacing = on;
}

void SimulatedClock::SetLoaderConfig(const LoaderConfig& config)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->loaderConfig = config;
}

SimulatedClock::LoaderConfig SimulatedClock::GetLoaderConfig() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->loaderConfig;
}

void SimulatedClock::AddLoaderFault(const LoaderFault& fault)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->loaderFaults.push_back(fault);
}

SimulatedClock::LoaderStatus SimulatedClock::Loader() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->loader;
}

// Returns a copy of the whole 64 KiB image, erased bytes included.
std::vector<std::uint8_t> SimulatedClock::UploadedImage() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->flash;
}

// Only the load-mode flag is cleared. Counters and refusals stay available, and the following
// bytes are parsed as commands.
void SimulatedClock::ResetLoader()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->loader.loadMode = false;
}
