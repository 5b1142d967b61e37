// Configuration files: the writer's exact bytes, the reader's results and
// the round trip through both.

#include "Device.h"
#include "FileSave.h"
#include "Notifier.h"
#include "SettingsTestModels.h"
#include "ChildProcess.h"
#include "UnprivilegedUser.h"
#include "WriteRanges.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const char* const kTimestamp = "2026-01-02 03:04:05 UTC";

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

wxString ToWx(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// A private folder per test, and the notifier's messages recorded.
class ConfigFile : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "configfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_previous = SetMessageNotifier([this](const wxString& message, const wxString& caption) {
            m_messages.push_back(caption + "|" + message);
        });
    }

    void TearDown() override
    {
        SetMessageNotifier(m_previous);
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    fs::path Path(const char* name) const { return m_dir / name; }

    // Writes the text as a file and loads it into a reset model.
    int LoadText(const std::string& text, MyDevice& d)
    {
        const fs::path path = Path("in.7386");
        WriteBytes(path, text);
        return d.LoadConfigurationFile(ToWx(path));
    }

    fs::path m_dir;
    std::vector<wxString> m_messages;
    MessageNotifier m_previous;
};

const fs::path kGolden = fs::path(TEST_DATA_DIR) / "full.7386";

} // namespace

TEST_F(ConfigFile, FullModelIsWrittenByteForByte)
{
    MyDevice d;
    SettingsTest::FillModel(d);
    const fs::path path = Path("full.7386");
    ASSERT_TRUE(d.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp));
    const std::string written = ReadBytes(path);
    EXPECT_EQ(written, ReadBytes(kGolden));
    // 46 lines, each with CR LF, no bare LF anywhere.
    size_t crlf = 0;
    for (size_t i = 0; (i = written.find("\r\n", i)) != std::string::npos; i += 2)
        ++crlf;
    EXPECT_EQ(crlf, 46u);
    EXPECT_EQ(written.find_first_of('\n'), written.find("\r\n") + 1);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ConfigFile, SavingReplacesAnExistingFileWhole)
{
    const fs::path path = Path("old.7386");
    WriteBytes(path, std::string(5000, 'x') + "\nEV:0\n");
    MyDevice d;
    SettingsTest::FillModel(d);
    ASSERT_TRUE(d.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp));
    EXPECT_EQ(ReadBytes(path), ReadBytes(kGolden));
}

TEST_F(ConfigFile, FullModelReadsBackWhole)
{
    MyDevice source;
    SettingsTest::FillModel(source);

    MyDevice fromGolden;
    EXPECT_EQ(fromGolden.LoadConfigurationFile(ToWx(kGolden)), 31);
    SettingsTest::ExpectSameSettings(fromGolden, source);

    const fs::path path = Path("trip.7386");
    ASSERT_TRUE(source.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp));
    MyDevice loaded;
    EXPECT_EQ(loaded.LoadConfigurationFile(ToWx(path)), 31);
    SettingsTest::ExpectSameSettings(loaded, source);
}

// Unset choices are written as -1 and numbers as stored; an unread out-of-lock
// mode, pulse delay or pulse width has no line, since every value of theirs
// reads back as one. Nothing of the file reads back.
TEST_F(ConfigFile, ResetModelWritesUnsetValuesAndReadsBackAsUnread)
{
    MyDevice reset;
    const fs::path path = Path("reset.7386");
    ASSERT_TRUE(reset.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp));
    const std::string text = ReadBytes(path);
    for (const char* line : { "\r\nPMA:-1\r\n", "\r\nALA:000 H:00 M:00 S:00.00\r\n", "\r\nPF:0\r\n",
                              "\r\nDT1:-1\r\n", "\r\nDT2:-1 -1 -1 0\r\n",
                              "\r\nLT:-60939\r\n", "\r\nDA:-1\r\n",
                              "\r\nFP:-1 -1\r\n", "\r\nUA:-1 -1 -1 -1\r\n",
                              "\r\nBR1:-1 R:-001 T:-1\r\n" })
        EXPECT_NE(text.find(line), std::string::npos) << line;
    for (const char* header : { "LK:", "PDA:", "PDB:", "PWA:", "PWB:" })
        EXPECT_EQ(text.find(header), std::string::npos) << header;

    MyDevice loaded;
    EXPECT_EQ(loaded.LoadConfigurationFile(ToWx(path)), 0);
    SettingsTest::ExpectSameSettings(loaded, reset);
}

TEST_F(ConfigFile, OutOfLockModesSurviveTheRoundTrip)
{
    const struct
    {
        int mode;
        int delay;
        const char* line;   // nullptr: no out-of-lock line
        int readMode;
        int readDelay;
    } cases[] = {
        { 0, 30, "LK:-1", 0, 1 }, { 1, 30, "LK:0", 1, 1 }, { 2, 30, "LK:30", 2, 30 },
        // Never read: no line, since every value names a mode. "Unlock
        // Delay" without a delay is no value the command can carry (no read
        // or edit leaves it): no line either, so no half of it is read back.
        { -1, 30, nullptr, -1, MyDevice::RESET_UNSET },
        { 2, MyDevice::RESET_UNSET, nullptr, -1, MyDevice::RESET_UNSET },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line ? c.line : "no line");
        MyDevice d;
        d.m_nOutOfLockMode = c.mode;
        d.m_nUnlockDelay = c.delay;
        const fs::path path = Path("lk.7386");
        ASSERT_TRUE(d.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp));
        if (c.line)
            EXPECT_NE(ReadBytes(path).find(std::string("\r\n") + c.line + "\r\n"), std::string::npos);
        else
            EXPECT_EQ(ReadBytes(path).find("LK:"), std::string::npos);
        MyDevice loaded;
        loaded.LoadConfigurationFile(ToWx(path));
        EXPECT_EQ(loaded.m_nOutOfLockMode, c.readMode);
        EXPECT_EQ(loaded.m_nUnlockDelay, c.readDelay);
    }
}

namespace
{
// The format's lenient number: blanks, a sign, the leading digits; a text
// without digits reads as 0 (this program refuses an empty value instead).
long long LenientNumber(const std::string& text)
{
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-')
        ++i;
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = v * 10 + (text[i] - '0');
    return negative ? -v : v;
}

// The "LK" and "LT" lines as another reader of the format stores them; the
// local offset with division truncated toward zero or floored below 0 (the
// format allows either).
struct FormatReader
{
    int mode = MyDevice::RESET_CHOICE;
    int delay = MyDevice::RESET_UNSET;
    int hours = MyDevice::RESET_UNSET;
    int minutes = MyDevice::RESET_UNSET;

    void Read(const std::string& line, bool floor)
    {
        const std::string value = line.substr(line.find(':') + 1);
        const long long v = LenientNumber(value);
        if (line.rfind("LK:", 0) == 0)
        {
            mode = v < 0 ? 0 : v == 0 ? 1 : 2;
            if (v <= 0)
                delay = 1;
            else if (v <= 99)
                delay = int(v);
        }
        else if (line.rfind("LT:", 0) == 0)
        {
            long long h = v / 60;
            long long m = v % 60;
            if (floor && m < 0)
            {
                h -= 1;
                m += 60;
            }
            if (h < -12 || h > 12)
                return;
            hours = int(h);
            if (m >= 0 && m <= 45)
                minutes = int(m);
        }
    }
};
} // namespace

// A setting never read is written so that any reader of the format reads it
// back as never read: every line has a number (a value without digits
// would read as 0), and the out-of-lock and offset encodings hold for such a
// reader too.
TEST_F(ConfigFile, ASettingNeverReadReadsBackAsNeverReadToAnyReaderOfTheFormat)
{
    const int unset = MyDevice::RESET_UNSET;
    const struct
    {
        const char* what;
        int mode, delay, hours, minutes;
        bool half;      // a state no read or edit leaves: written as never read
    } cases[] = {
        { "nothing read", -1, unset, unset, unset, false },
        { "a delay without its mode", -1, 30, unset, unset, false },
        { "Unlock Delay without its delay", 2, unset, unset, unset, true },
        { "offset hours without minutes", -1, unset, 5, unset, true },
        { "negative offset hours without minutes", -1, unset, -5, unset, true },
        { "zero offset hours without minutes", -1, unset, 0, unset, true },
        { "offset minutes without hours", -1, unset, unset, 30, true },
        { "everything read", 2, 45, 3, 45, false },
        { "everything read, west", 0, 1, -3, 30, false },
    };
    for (const auto& given : cases)
    {
        SCOPED_TRACE(given.what);
        MyDevice d;
        d.m_nOutOfLockMode = given.mode;
        d.m_nUnlockDelay = given.delay;
        d.m_nLocalOffsetHours = given.hours;
        d.m_nLocalOffsetMinutes = given.minutes;
        auto c = given;
        if (c.half)
        {
            if (c.mode == 2)
                c.mode = -1;
            if (c.hours == unset || c.minutes == unset)
                c.hours = c.minutes = unset;
        }
        for (bool floor : { false, true })
        {
            FormatReader reader;
            for (const wxString& written : d.GetSettingLines())
            {
                const std::string line = written.ToStdString();
                EXPECT_NE(line.find_first_of("0123456789", line.find(':')), std::string::npos) << line;
                reader.Read(line, floor);
            }
            EXPECT_EQ(reader.mode, c.mode);
            if (c.mode == 2)
            {
                EXPECT_EQ(reader.delay, c.delay);
            }
            // Truncated toward zero, -5 h 59 min reads as -4 h, as any
            // negative offset with minutes does to such a reader.
            if (c.minutes == unset || floor || c.hours >= 0)
            {
                EXPECT_EQ(reader.minutes, c.minutes);
            }
            if (floor || c.hours >= 0)
            {
                EXPECT_EQ(reader.hours, c.hours);
            }
        }
    }
}

TEST_F(ConfigFile, TimestampIsWrittenAsUtf8)
{
    MyDevice d;
    const fs::path path = Path("utf8.7386");
    ASSERT_TRUE(d.SaveConfigurationFile(ToWx(path), "1.4", wxString::FromUTF8("12:00 M\xc3\x89Z")));
    EXPECT_NE(ReadBytes(path).find("\r\n# Timestamp: 12:00 M\xc3\x89Z\r\n"), std::string::npos);
}

namespace
{
// Every entry of the folder: a link with its target, a regular file with
// its size (nothing else is read, so a pipe never blocks).
std::vector<std::string> Listing(const fs::path& dir)
{
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(dir))
    {
        const fs::file_status status = entry.symlink_status();
        std::string what = "other";
        if (fs::is_symlink(status))
            what = fs::read_symlink(entry.path()).string();
        else if (fs::is_regular_file(status))
            what = std::to_string(fs::file_size(entry.path()));
        all.push_back(entry.path().filename().string() + " -> " + what);
    }
    std::sort(all.begin(), all.end());
    return all;
}

// A chain of count links to target, named chain1 (next to the target) up to
// chain<count>.
void MakeChain(const fs::path& dir, const std::string& target, int count)
{
    std::string previous = target;
    for (int i = 1; i <= count; ++i)
    {
        const std::string name = "chain" + std::to_string(i) + ".7386";
        fs::create_symlink(previous, dir / name);
        previous = name;
    }
}
} // namespace

TEST_F(ConfigFile, AFileThatCannotBeOpenedGivesTheMessageAndFalse)
{
    // A folder, a pipe or no name at all are no files to replace; a loop of
    // links, or a chain longer than the system follows (40), cannot be
    // opened. Nothing in the folder changes.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    fs::create_symlink("self.7386", Path("self.7386"));
    fs::create_symlink("b.7386", Path("a.7386"));
    fs::create_symlink("a.7386", Path("b.7386"));
    WriteBytes(Path("target.7386"), "EV:1\r\n");
    MakeChain(m_dir, "target.7386", 41);
    const std::vector<std::string> before = Listing(m_dir);
    MyDevice d;
    SettingsTest::FillModel(d);
    const struct
    {
        fs::path path;
        const char* reason;
    } cases[] = {
        { Path("missing-folder") / "x.7386", "No such file or directory" },
        { m_dir, "Is a directory" },
        { Path("pipe"), "not a regular file" },
        { fs::path(), "No such file or directory" },
        { Path("self.7386"), "Too many levels of symbolic links" },
        { Path("a.7386"), "Too many levels of symbolic links" },
        { Path("chain41.7386"), "Too many levels of symbolic links" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path.string());
        m_messages.clear();
        EXPECT_FALSE(d.SaveConfigurationFile(ToWx(c.path), "1.4", kTimestamp));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0], "Message|Error: file open failed");
        EXPECT_EQ(d.GetSaveFailure(), (c.path.empty() ? wxString() : ToWx(c.path) + ": ") + c.reason + ".");
        EXPECT_EQ(Listing(m_dir), before);
    }
}

// A file that can be read but not replaced: false. Where a plain write can
// open it (as root) the failure comes while writing, with no message of its
// own; otherwise the save refuses it as that write would.
TEST_F(ConfigFile, AFailedWriteGivesFalseWithoutAMessage)
{
    const fs::path path = "/proc/version";
    if (ReadBytes(path).empty())
        GTEST_SKIP() << "no /proc/version to read";
    MyDevice d;
    EXPECT_FALSE(d.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp));
    if (access(path.c_str(), W_OK) == 0)
        EXPECT_TRUE(m_messages.empty());
    else
        EXPECT_EQ(m_messages, std::vector<wxString>{ "Message|Error: file open failed" });
}

TEST_F(ConfigFile, ReaderResults)
{
    using Check = std::function<void(const MyDevice&)>;
    const struct
    {
        const char* what;
        std::string text;
        int result;
        Check check;
    } cases[] = {
        { "old format", "(7386 settings)\r\nEV:1\r\nTA:1\r\n", -2,
          [](const MyDevice& d) { EXPECT_EQ(d.m_nEventMode, -1) << "nothing parsed"; } },
        { "old format mark on a later line only fails that line", "EV:1\r\n(TA:1\r\n", 1,
          nullptr },
        { "empty file", "", 0, nullptr },
        { "only comments and empty lines", "#\r\n\r\n# EV:1\r\n#LK:5\r\n", 0,
          [](const MyDevice& d) { EXPECT_EQ(d.m_nEventMode, -1); } },
        { "partial file", "EV:1\r\nTA:1\r\nXX:1\r\nDA:5\r\nEV:9\r\n", 3,
          [](const MyDevice& d) { EXPECT_EQ(d.m_nCableDelay, 5); EXPECT_EQ(d.m_nEventMode, 1); } },
        { "repeats count each time, the last wins", "EV:0\r\nEV:1\r\nEV:0\r\n", 3,
          [](const MyDevice& d) { EXPECT_EQ(d.m_nEventMode, 0); } },
        { "LF and CR line ends", "EV:1\nTA:1\rDA:7\r\nSS:1", 4,
          [](const MyDevice& d) { EXPECT_EQ(d.m_nCableDelay, 7); EXPECT_EQ(d.m_nSurveyMode, 1); } },
        { "leading blanks fail, trailing blanks do not", " EV:1\r\nTA:1   \r\n", 1,
          [](const MyDevice& d) { EXPECT_EQ(d.m_nEventMode, -1);
                                  EXPECT_EQ(d.m_nEventTimeReference, 1); } },
        { "a line refused in a later field stores nothing of it", "FP:2 5\r\nEV:1\r\n", 1,
          [](const MyDevice& d) { EXPECT_EQ(d.m_nFrontPanelBacklight, -1);
                                  EXPECT_EQ(d.m_nFrontPanelKeypad, -1);
                                  EXPECT_EQ(d.m_nEventMode, 1); } },
        // What older versions saved for a mode without its delay and for
        // hours without minutes: the rest of the file is read.
        { "older half lines are left out", "LK:100\r\nLT:359\r\nLT:-661\r\nDA:5\r\n", 1,
          [](const MyDevice& d) { EXPECT_EQ(d.m_nOutOfLockMode, -1);
                                  EXPECT_EQ(d.m_nUnlockDelay, int(MyDevice::RESET_UNSET));
                                  EXPECT_EQ(d.m_nLocalOffsetHours, int(MyDevice::RESET_UNSET));
                                  EXPECT_EQ(d.m_nLocalOffsetMinutes, int(MyDevice::RESET_UNSET));
                                  EXPECT_EQ(d.m_nCableDelay, 5); } },
        { "setting lines need no header block", "UA:4 1 0 2\r\nBR1:16 R:9999 T:01\r\n", 2,
          nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MyDevice d;
        EXPECT_EQ(LoadText(c.text, d), c.result);
        if (c.check)
            c.check(d);
    }
}

TEST_F(ConfigFile, CompleteFileWithRepeatsCountsMoreThan31)
{
    MyDevice d;
    EXPECT_EQ(LoadText(ReadBytes(kGolden) + "EV:0\r\nDA:12\r\n", d), 33);
    EXPECT_EQ(d.m_nEventMode, 0);
    EXPECT_EQ(d.m_nCableDelay, 12);
}

TEST_F(ConfigFile, NoPathOrNoFileGivesMinusOne)
{
    MyDevice d;
    EXPECT_EQ(d.LoadConfigurationFile(wxEmptyString), -1);
    EXPECT_EQ(d.LoadConfigurationFile(ToWx(Path("missing.7386"))), -1);
    EXPECT_EQ(d.LoadConfigurationFile(ToWx(m_dir)), -1);
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(d.LoadConfigurationFile(ToWx(Path("pipe"))), -1) << "never waits for a writer";
    EXPECT_TRUE(m_messages.empty());
}

namespace
{

// Runs the save in a child process prepared by setup, which returns false
// (with a reason) where it cannot make its condition. The child checks the
// old file itself, since its file system may be its own. Exit codes: 0 the
// save said false and the old bytes stayed; 1 it said true; 2 the old
// bytes changed or a temporary file was left; 3 no setup (skip); 4 the
// save's own message was not the one expected (nullptr: none); 5 the
// failure did not give the system's reason for error. A child that a
// signal ends gives -1.
int SaveInChild(const fs::path& path, const std::function<bool(std::string&)>& setup, const char* message,
                int error, std::string& reason)
{
    const ChildResult result = RunInChild([&](std::string& why) {
        if (!setup(why))
            return 3;
        std::vector<wxString> messages;
        SetMessageNotifier([&messages](const wxString& text, const wxString&) { messages.push_back(text); });
        const std::string before = ReadBytes(path);
        MyDevice d;
        SettingsTest::FillModel(d);
        const bool saved = d.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp);
        if (saved)
            return 1;
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(path.parent_path()))
            files += entry.path().filename().string().find(".7386") != std::string::npos;
        if (ReadBytes(path) != before || files != 1)
            return 2;
        const bool expected = message ? messages.size() == 1 && messages[0] == message : messages.empty();
        if (!expected)
            return 4;
        return d.GetSaveFailure() == ToWx(path) + ": " + strerror(error) + "." ? 0 : 5;
    });
    reason = result.text;
    return result.status;
}

// A private tmpfs of a few blocks on dir, in a mount namespace of this
// process's own.
bool MountPrivateFileSystem(const fs::path& dir, std::string& why)
{
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
    {
        why = "no mount namespace here (" + std::string(strerror(errno)) + ")";
        return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
    {
        why = "cannot mount a tmpfs (" + std::string(strerror(errno)) + ")";
        return false;
    }
    return true;
}

// Fills the file system of dir to the last byte.
bool FillFileSystem(const fs::path& dir, std::string& why)
{
    FILE* filler = std::fopen((dir / "filler").c_str(), "wb");
    if (!filler)
        return why = "no filler file", false;
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0)
    {
    }
    std::fclose(filler);
    // Byte by byte into the last partial block.
    int fd = open((dir / "filler").c_str(), O_WRONLY | O_APPEND);
    while (fd >= 0 && write(fd, "f", 1) == 1)
    {
    }
    if (fd >= 0)
        close(fd);
    return true;
}

// A private tmpfs, filled to the last byte after the old file was put in it.
bool MakeFullFileSystem(const fs::path& dir, const std::string& oldBytes, std::string& why)
{
    if (!MountPrivateFileSystem(dir, why))
        return false;
    WriteBytes(dir / "old.7386", oldBytes);
    return FillFileSystem(dir, why);
}

// A file-size limit of bytes, with SIGXFSZ ignored as the application's
// start-up leaves it.
std::function<bool(std::string&)> FileSizeLimit(rlim_t bytes)
{
    return [bytes](std::string&) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = { bytes, bytes };
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
}

} // namespace

// A save that fails says false and the file there keeps its bytes: one that
// a plain write could not open with the open message, one that fails while
// writing with no message of its own (the window adds its own).
TEST_F(ConfigFile, AFailedSaveKeepsTheOldFileByteForByte)
{
    const std::string oldBytes = "# kept\r\nEV:1\r\n";
    const char* const openFailed = "Error: file open failed";
    const struct
    {
        const char* what;
        fs::path folder;
        std::function<bool(std::string&)> setup;
        const char* message;
        int error;
    } cases[] = {
        { "file size limit of 0", m_dir, FileSizeLimit(0), nullptr, EFBIG },
        { "file size limit below the file's size", m_dir, FileSizeLimit(100), nullptr, EFBIG },
        { "full file system", m_dir / "full",
          [&](std::string& why) { return MakeFullFileSystem(m_dir / "full", oldBytes, why); }, nullptr, ENOSPC },
        // The folder may be written, the file not: a plain write refuses.
        { "a file of mode 444", m_dir / "shared",
          [&](std::string& why) {
              return chmod(m_dir.c_str(), 0755) == 0 && chmod((m_dir / "shared").c_str(), 0777) == 0
                     && chmod((m_dir / "shared" / "old.7386").c_str(), 0444) == 0 && UnprivilegedUser::BecomeForGood(why);
          },
          openFailed, EACCES },
    };
    fs::create_directory(m_dir / "full");
    fs::create_directory(m_dir / "shared");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path path = c.folder / "old.7386";
        WriteBytes(path, oldBytes);
        std::string reason;
        const int result = SaveInChild(path, c.setup, c.message, c.error, reason);
        if (result == 3)
        {
            std::cout << "[  SKIPPED ] " << c.what << ": " << reason << "\n";
            continue;
        }
        EXPECT_EQ(result, 0) << "1: the save said true; 2: the old bytes changed or a temporary file stayed; "
                                "4: not the message expected; 5: not the reason expected; -1: a signal ended the save";
        EXPECT_EQ(ReadBytes(path), oldBytes);
    }
}

namespace
{

// Who a save runs as: nobody where the tests run as root, else the tests'
// own user; and a user that is not the saver.
struct Owner
{
    uid_t user;
    gid_t group;
};
Owner Saver()
{
    return geteuid() == 0 ? Owner{ 65534, 65534 } : Owner{ geteuid(), getegid() };
}
const Owner kOtherUser = { 1234, 1234 };

bool Give(const fs::path& path, Owner owner, mode_t mode, std::string& why)
{
    if (chown(path.c_str(), owner.user, owner.group) == 0 && chmod(path.c_str(), mode) == 0)
        return true;
    why = "cannot give " + path.filename().string() + " to user " + std::to_string(owner.user) + " ("
          + strerror(errno) + ")";
    return false;
}

bool MakeFolder(const fs::path& path, Owner owner, mode_t mode, std::string& why)
{
    return (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && Give(path, owner, mode, why);
}

bool MakeFile(const fs::path& path, const std::string& bytes, Owner owner, mode_t mode, std::string& why)
{
    WriteBytes(path, bytes);
    return Give(path, owner, mode, why);
}

// An access list that also lets user in to read and write, as setfacl
// -m u:<user>:rw writes it; with the default list's name, a folder's list
// for the files made in it (setfacl -d).
const char* const kAccessList = "system.posix_acl_access";
const char* const kDefaultAccessList = "system.posix_acl_default";
bool GiveAccessList(const fs::path& path, Owner user, std::string& why, const char* list = kAccessList)
{
    struct Entry
    {
        uint16_t tag;
        uint16_t permissions;
        uint32_t id;
    };
    const uint32_t version = 2;
    const uint32_t none = UINT32_MAX;
    const Entry entries[] = { { 0x01, 6, none }, { 0x02, 6, user.user }, { 0x04, 4, none },
                              { 0x10, 6, none }, { 0x20, 4, none } };
    std::string value(reinterpret_cast<const char*>(&version), sizeof version);
    value.append(reinterpret_cast<const char*>(entries), sizeof entries);
    if (setxattr(path.c_str(), list, value.data(), value.size(), 0) == 0)
        return true;
    why = "no access lists here (" + std::string(strerror(errno)) + ")";
    return false;
}

struct FileState
{
    bool exists = false;
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    std::string accessList;
};

FileState StateOf(const fs::path& path)
{
    FileState state;
    struct stat st = {};
    if (stat(path.c_str(), &st) != 0)
        return state;
    state.exists = true;
    state.inode = st.st_ino;
    state.owner = st.st_uid;
    state.group = st.st_gid;
    state.mode = st.st_mode & 07777;
    state.links = st.st_nlink;
    char list[256];
    const ssize_t n = getxattr(path.c_str(), kAccessList, list, sizeof list);
    if (n > 0)
        state.accessList.assign(list, size_t(n));
    return state;
}

// Every name under dir, a link with its target.
std::vector<std::string> Names(const fs::path& dir)
{
    std::vector<std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
    {
        std::string name = entry.path().lexically_relative(dir).string();
        if (entry.is_symlink())
            name += " -> " + fs::read_symlink(entry.path()).string();
        all.push_back(name);
    }
    std::sort(all.begin(), all.end());
    return all;
}

enum SaveOutcome
{
    eSAVED,
    eREFUSED,           // false, with no message of the save's own
    eREFUSED_AT_OPEN    // false after the open message
};

struct SaveAsUserRow
{
    const char* what;
    // Run as root in the row's own process, in its folder; false, with why,
    // where the condition cannot be made here.
    std::function<bool(const fs::path& dir, std::string& why)> setup;
    const char* target;                 // the name saved, under the folder
    std::vector<const char*> names;     // the file's own names, hard links included
    bool inPlace;                       // the same file stays, else a new one replaced it
    rlim_t limit;                       // the file-size limit of the save
    SaveOutcome outcome;
    int reason;                         // the system's error on the failure line
};

} // namespace

// Saves as an ordinary user, each in a process of its own. A saved file
// keeps its names, owner, group and mode; a refused one keeps its bytes
// too, and the failure names the file with the system's reason.
TEST_F(ConfigFile, ASaveAsAnOrdinaryUserKeepsTheFileAsAPlainWriteWould)
{
    const std::string oldBytes = "# kept\r\nEV:1\r\n";
    // The new file needs more blocks than the old one holds, so that a
    // full file system refuses it in place too.
    const std::string timestamp(4200, 't');
    const Owner saver = Saver();
    const rlim_t none = RLIM_INFINITY;
    const auto ownFolder = [=](const fs::path& dir, std::string& why) {
        return MakeFolder(dir / "own", saver, 0755, why);
    };
    const auto hardLink = [=](const fs::path& folder, std::string& why) {
        return MakeFile(folder / "old.7386", oldBytes, saver, 0644, why)
               && link((folder / "old.7386").c_str(), (folder / "other.7386").c_str()) == 0;
    };
    const auto othersFileInOwnFolder = [=](const fs::path& dir, std::string& why) {
        return ownFolder(dir, why) && MakeFile(dir / "own" / "old.7386", oldBytes, kOtherUser, 0666, why);
    };
    const auto readOnlyFolder = [=](const fs::path& dir, Owner owner, Owner fileOwner, mode_t fileMode,
                                    std::string& why) {
        return MakeFolder(dir / "ro", owner, 0755, why)
               && MakeFile(dir / "ro" / "old.7386", oldBytes, fileOwner, fileMode, why)
               && Give(dir / "ro", owner, 0555, why);
    };
    const auto fullFileSystem = [=](const fs::path& dir, std::string& why) {
        return MakeFolder(dir / "full", saver, 0755, why) && MountPrivateFileSystem(dir / "full", why)
               && Give(dir / "full", saver, 0755, why);
    };
    const SaveAsUserRow rows[] = {
        // Saved with the new bytes, in place where no temporary file can
        // stand in for the old one.
        { "own file in a read-only folder",
          [=](const fs::path& dir, std::string& why) { return readOnlyFolder(dir, saver, saver, 0644, why); },
          "ro/old.7386", { "ro/old.7386" }, true, none, eSAVED, 0 },
        { "own file in a read-only folder, through a link",
          [=](const fs::path& dir, std::string& why) {
              return readOnlyFolder(dir, saver, saver, 0644, why)
                     && symlink("ro/old.7386", (dir / "link.7386").c_str()) == 0;
          },
          "link.7386", { "ro/old.7386" }, true, none, eSAVED, 0 },
        { "another user's 0666 file in a read-only folder",
          [=](const fs::path& dir, std::string& why) {
              return readOnlyFolder(dir, kOtherUser, kOtherUser, 0666, why);
          },
          "ro/old.7386", { "ro/old.7386" }, true, none, eSAVED, 0 },
        { "another user's 0666 file in a sticky folder",
          [=](const fs::path& dir, std::string& why) {
              return MakeFolder(dir / "tmp", Owner{ 0, 0 }, 01777, why)
                     && MakeFile(dir / "tmp" / "old.7386", oldBytes, kOtherUser, 0666, why);
          },
          "tmp/old.7386", { "tmp/old.7386" }, true, none, eSAVED, 0 },
        { "a hard link: both names, one file",
          [=](const fs::path& dir, std::string& why) { return ownFolder(dir, why) && hardLink(dir / "own", why); },
          "own/old.7386", { "own/old.7386", "own/other.7386" }, true, none, eSAVED, 0 },
        { "another user's 0666 file in the user's folder stays that user's",
          othersFileInOwnFolder,
          "own/old.7386", { "own/old.7386" }, true, none, eSAVED, 0 },
        { "own file with an access list keeps it",
          [=](const fs::path& dir, std::string& why) {
              return ownFolder(dir, why) && MakeFile(dir / "own" / "old.7386", oldBytes, saver, 0644, why)
                     && GiveAccessList(dir / "own" / "old.7386", kOtherUser, why);
          },
          "own/old.7386", { "own/old.7386" }, true, none, eSAVED, 0 },
        { "own file in the user's folder is replaced whole",
          [=](const fs::path& dir, std::string& why) {
              return ownFolder(dir, why) && MakeFile(dir / "own" / "old.7386", oldBytes, saver, 0640, why);
          },
          "own/old.7386", { "own/old.7386" }, false, none, eSAVED, 0 },
        // The folder's default list came after the file: a new file would
        // take it and let the other user read.
        { "own file without an access list in a folder whose default list lets another user in stays without",
          [=](const fs::path& dir, std::string& why) {
              return ownFolder(dir, why) && MakeFile(dir / "own" / "old.7386", oldBytes, saver, 0640, why)
                     && GiveAccessList(dir / "own", kOtherUser, why, kDefaultAccessList);
          },
          "own/old.7386", { "own/old.7386" }, false, none, eSAVED, 0 },
        // Refused with the old bytes back in place.
        { "in place under a file-size limit",
          othersFileInOwnFolder,
          "own/old.7386", { "own/old.7386" }, true, 100, eREFUSED, EFBIG },
        { "a hard link under a file-size limit",
          [=](const fs::path& dir, std::string& why) { return ownFolder(dir, why) && hardLink(dir / "own", why); },
          "own/old.7386", { "own/old.7386", "own/other.7386" }, true, 100, eREFUSED, EFBIG },
        { "in place on a full file system",
          [=](const fs::path& dir, std::string& why) {
              return fullFileSystem(dir, why) && MakeFile(dir / "full" / "old.7386", oldBytes, kOtherUser, 0666, why)
                     && FillFileSystem(dir / "full", why);
          },
          "full/old.7386", { "full/old.7386" }, true, none, eREFUSED, ENOSPC },
        { "a hard link on a full file system",
          [=](const fs::path& dir, std::string& why) {
              return fullFileSystem(dir, why) && hardLink(dir / "full", why) && FillFileSystem(dir / "full", why);
          },
          "full/old.7386", { "full/old.7386", "full/other.7386" }, true, none, eREFUSED, ENOSPC },
        // As a plain write: no new file in a folder the user may not write.
        { "a new file in a read-only folder",
          [=](const fs::path& dir, std::string& why) { return MakeFolder(dir / "ro", kOtherUser, 0755, why); },
          "ro/new.7386", { "ro/new.7386" }, false, none, eREFUSED_AT_OPEN, EACCES },
    };

    MyDevice model;
    SettingsTest::FillModel(model);
    ASSERT_TRUE(model.SaveConfigurationFile(ToWx(Path("new.7386")), "1.4", timestamp));
    const std::string newBytes = ReadBytes(Path("new.7386"));
    // The saver must reach the rows' folders.
    ASSERT_EQ(chmod(m_dir.c_str(), 0755), 0);
    int number = 0;
    std::string skipped;
    for (const SaveAsUserRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        const fs::path dir = m_dir / ("row" + std::to_string(++number));
        ASSERT_TRUE(fs::create_directory(dir));
        const ChildResult result = RunInChild([&](std::string& text) {
            if (!row.setup(dir, text) || !UnprivilegedUser::BecomeForGood(text))
                return 3;
            // As the application's start-up leaves it.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = { row.limit, row.limit };
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return text = "no file-size limit", 3;
            std::vector<FileState> before;
            for (const char* name : row.names)
                before.push_back(StateOf(dir / name));
            const std::vector<std::string> namesBefore = Names(dir);
            std::vector<wxString> messages;
            SetMessageNotifier([&messages](const wxString& message, const wxString&) { messages.push_back(message); });

            const fs::path target = dir / row.target;
            MyDevice d;
            SettingsTest::FillModel(d);
            const bool saved = d.SaveConfigurationFile(ToWx(target), "1.4", timestamp);

            std::string problems;
            const auto problem = [&problems](const std::string& what) { problems += what + "; "; };
            if (saved != (row.outcome == eSAVED))
                problem(saved ? "saved" : "refused");
            const std::vector<wxString> expectedMessages =
                row.outcome == eREFUSED_AT_OPEN ? std::vector<wxString>{ "Error: file open failed" }
                                                : std::vector<wxString>{};
            if (messages != expectedMessages)
                problem("messages: " + std::to_string(messages.size()));
            const wxString failure = d.GetSaveFailure();
            const wxString expectedFailure =
                saved ? wxString() : ToWx(target) + ": " + wxString::FromUTF8(strerror(row.reason)) + ".";
            if (failure != expectedFailure)
                problem("failure \"" + std::string(failure.utf8_str()) + "\"");
            for (size_t i = 0; i < row.names.size(); ++i)
            {
                const std::string name = row.names[i];
                const FileState after = StateOf(dir / name);
                if (after.exists != before[i].exists)
                    problem(name + (after.exists ? " made" : " gone"));
                if (!after.exists || !before[i].exists)
                    continue;
                if ((after.inode == before[i].inode) != row.inPlace)
                    problem(name + (row.inPlace ? " is a new file" : " was written in place"));
                if (after.owner != before[i].owner || after.group != before[i].group)
                    problem(name + " changed its owner or group");
                if (after.mode != before[i].mode || after.accessList != before[i].accessList)
                    problem(name + " changed its mode or access list");
                if (after.links != before[i].links)
                    problem(name + " changed its link count");
                if (ReadBytes(dir / name) != (saved ? newBytes : oldBytes))
                    problem(name + (saved ? " lacks the new bytes" : " lost its old bytes"));
            }
            if (Names(dir) != namesBefore)
                problem("names in the folder changed");
            text = problems;
            return problems.empty() ? 0 : 1;
        });
        if (result.status == 3)
            skipped += std::string(row.what) + ": " + result.text + "; ";
        else
            EXPECT_EQ(result.status, 0) << result.text;
    }
    if (!skipped.empty())
        GTEST_SKIP() << "rows this system cannot make: " << skipped;
}

// A file written in place keeps its old bytes until the new ones are safe,
// as many as a configuration file may hold; a larger one stays untouched.
TEST_F(ConfigFile, AFileWrittenInPlaceIsKeptUpToTheReadersBound)
{
    MyDevice d;
    SettingsTest::FillModel(d);
    for (const size_t size : { size_t(MyDevice::CONFIGFILE_MAX_BYTES), size_t(MyDevice::CONFIGFILE_MAX_BYTES) + 1 })
    {
        SCOPED_TRACE(size);
        const bool within = size <= size_t(MyDevice::CONFIGFILE_MAX_BYTES);
        const std::string oldBytes(size, '#');
        const fs::path path = Path("linked.7386");
        WriteBytes(path, oldBytes);
        // A second name: the file is written in place.
        fs::remove(Path("other.7386"));
        fs::create_hard_link(path, Path("other.7386"));
        EXPECT_EQ(d.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp), within);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(d.GetSaveFailure(), within ? wxString() : ToWx(path) + ": " + strerror(EFBIG) + ".");
        for (const char* name : { "linked.7386", "other.7386" })
            EXPECT_EQ(ReadBytes(Path(name)), within ? ReadBytes(kGolden) : oldBytes) << name;
    }
}

// What SIGXFSZ does is the application's choice: a save leaves it as it was.
TEST_F(ConfigFile, ASaveLeavesTheFileSizeSignalAsItWas)
{
    struct sigaction original = {};
    ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &original), 0);
    for (const auto disposition : { SIG_DFL, SIG_IGN })
    {
        struct sigaction set = {};
        set.sa_handler = disposition;
        ASSERT_EQ(sigaction(SIGXFSZ, &set, nullptr), 0);
        MyDevice d;
        EXPECT_TRUE(d.SaveConfigurationFile(ToWx(Path("signal.7386")), "1.4", kTimestamp));
        struct sigaction after = {};
        ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &after), 0);
        EXPECT_EQ(after.sa_handler, disposition) << (disposition == SIG_DFL ? "default" : "ignored");
    }
    sigaction(SIGXFSZ, &original, nullptr);
}

// The mask is read from the process's status; without its line a new file
// errs to the private side.
TEST_F(ConfigFile, TheFileCreationMaskErrsToPrivateWhereItCannotBeRead)
{
    const fs::path withMask = Path("status-with");
    WriteBytes(withMask, "Name:\tx\nUmask:\t0027\nState:\tR\n");
    const fs::path without = Path("status-without");
    WriteBytes(without, "Name:\tx\nState:\tR\n");
    EXPECT_EQ(FileCreationMask(withMask.c_str()), mode_t(027));
    EXPECT_EQ(FileCreationMask(without.c_str()), mode_t(077));
    EXPECT_EQ(FileCreationMask(Path("missing").c_str()), mode_t(077));
    const mode_t old = umask(022);
    EXPECT_EQ(FileCreationMask(), mode_t(022)) << "this kernel's own status";
    umask(old);
}

TEST_F(ConfigFile, SavingThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    fs::create_directory(Path("real"));
    const fs::path target = Path("real") / "settings.7386";
    WriteBytes(target, "EV:1\r\n");
    const fs::path link = Path("link.7386");
    fs::create_symlink(fs::path("real") / "settings.7386", link);
    MyDevice d;
    SettingsTest::FillModel(d);
    ASSERT_TRUE(d.SaveConfigurationFile(ToWx(link), "1.4", kTimestamp));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path("real") / "settings.7386");
    EXPECT_EQ(ReadBytes(target), ReadBytes(kGolden));
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("real")), fs::directory_iterator()), 1);

    // As many links as the system follows (40) are followed to the target.
    WriteBytes(target, "EV:1\r\n");
    MakeChain(Path("real"), "settings.7386", 40);
    ASSERT_TRUE(d.SaveConfigurationFile(ToWx(Path("real") / "chain40.7386"), "1.4", kTimestamp));
    EXPECT_EQ(ReadBytes(target), ReadBytes(kGolden));
    EXPECT_TRUE(fs::is_symlink(Path("real") / "chain40.7386"));
}

// A replaced file keeps its mode; a new one gets what the user's mask gives.
TEST_F(ConfigFile, ASavedFileKeepsItsModeOrTakesTheUsersMask)
{
    const struct
    {
        const char* what;
        const char* name;
        int existingMode;   // -1: no file there yet
        mode_t mask;
        mode_t saved;
    } cases[] = {
        { "replaced", "mode.7386", 0640, 077, 0640 },
        { "new", "new.7386", -1, 027, 0640 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path path = Path(c.name);
        if (c.existingMode >= 0)
        {
            WriteBytes(path, "EV:1\r\n");
            ASSERT_EQ(chmod(path.c_str(), mode_t(c.existingMode)), 0);
        }
        const mode_t old = umask(c.mask);
        MyDevice d;
        const bool saved = d.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp);
        umask(old);
        ASSERT_TRUE(saved);
        struct stat st = {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.saved);
    }
}

// The temporary file beside the target must fit wherever the target does.
TEST_F(ConfigFile, AFileOfTheLongestNameIsSavedAndReplaced)
{
    const fs::path path = Path((std::string(NAME_MAX - 6, 'n') + ".7386").c_str());
    MyDevice d;
    SettingsTest::FillModel(d);
    ASSERT_TRUE(d.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp));
    ASSERT_TRUE(d.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp));
    EXPECT_EQ(ReadBytes(path), ReadBytes(kGolden));
}

// What cannot be a configuration file is refused at once, before reading.
TEST_F(ConfigFile, OnlyRegularFilesWithinTheBoundAreRead)
{
    std::string atBound;
    while (atBound.size() + 6 <= size_t(MyDevice::CONFIGFILE_MAX_BYTES))
        atBound += "EV:1\r\n";
    atBound.resize(MyDevice::CONFIGFILE_MAX_BYTES, '#');
    WriteBytes(Path("at.7386"), atBound);
    WriteBytes(Path("above.7386"), atBound + "\n");
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    const struct
    {
        fs::path path;
        int result;
    } cases[] = {
        { Path("at.7386"), int(MyDevice::CONFIGFILE_MAX_BYTES / 6) },
        { Path("above.7386"), -1 },
        { "/dev/zero", -1 },
        { Path("pipe"), -1 },
        { m_dir, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path.string());
        const auto start = std::chrono::steady_clock::now();
        MyDevice d;
        EXPECT_EQ(d.LoadConfigurationFile(ToWx(c.path)), c.result);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "hangs";
    }
}

// Open and save again: the second file opens to the same settings, and a
// setting never read (or half read by a refused line) stays so.
TEST_F(ConfigFile, EveryAcceptedFileSurvivesASaveAndOpen)
{
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        { "complete file", ReadBytes(kGolden) },
        { "unlock delay mode with a delay out of range", "LK:100\r\nEV:1\r\n" },
        { "local offset hours with minutes out of range", "LT:-250\r\nEV:1\r\n" },
        { "positive local offset hours, minutes out of range", "LT:239\r\n" },
        { "alarm day with hours out of range", "ALB:045 H:30 M:00 S:00.00\r\n" },
        { "broadcast type with a rate out of range", "BR2:05 R:99999 T:01\r\nEV:0\r\n" },
        { "a port line cut after its data bits", "UA:4 1 7 0\r\n" },
        { "zero delay", "LK:0\r\n" },
        { "no out-of-lock line", "EV:1\r\nTA:0\r\n" },
        { "a line without a value", "LK:\r\nDA:5\r\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MyDevice first;
        LoadText(c.text, first);
        const fs::path saved = Path("saved.7386");
        ASSERT_TRUE(first.SaveConfigurationFile(ToWx(saved), "1.4", kTimestamp));
        MyDevice second;
        second.LoadConfigurationFile(ToWx(saved));
        SettingsTest::ExpectSameSettings(second, first);
        const fs::path again = Path("again.7386");
        ASSERT_TRUE(second.SaveConfigurationFile(ToWx(again), "1.4", kTimestamp));
        EXPECT_EQ(ReadBytes(again), ReadBytes(saved));
    }
}

namespace
{
// The numbers of a setting line's value, as offsets and lengths.
std::vector<std::pair<size_t, size_t>> NumberFields(const std::string& line)
{
    std::vector<std::pair<size_t, size_t>> fields;
    for (size_t i = line.find(':') + 1; i < line.size();)
    {
        if (line[i] < '0' || line[i] > '9')
        {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9')
            ++end;
        const size_t start = (i > 0 && line[i - 1] == '-') ? i - 1 : i;
        fields.emplace_back(start, end - start);
        i = end;
    }
    return fields;
}
} // namespace

// Whatever part of a full file a model was opened from, each line possibly
// broken in one of its fields, Write sends only values the clock's settings
// can hold, and a command for every line that came whole.
TEST_F(ConfigFile, EveryCommandWriteSendsAfterAnOpenCarriesOnlyValuesInRange)
{
    std::vector<std::string> full;
    {
        std::ifstream in(kGolden);
        for (std::string line; std::getline(in, line);)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line[0] != '#')
                full.push_back(line);
        }
    }
    ASSERT_EQ(full.size(), 31u);
    const char* const kBroken[] = { "-7", "-1", "99", "100", "400", "1440", "99999", "17280000", "x" };
    std::mt19937 random(2812);
    auto chance = [&random](int percent) { return int(random() % 100) < percent; };
    size_t outOfRange = 0;
    for (int model = 0; model < 3000; ++model)
    {
        std::string text;
        std::vector<std::string> opened;
        size_t whole = 0;
        for (std::string line : full)
        {
            if (!chance(70))
                continue;
            const auto fields = NumberFields(line);
            if (chance(40) && !fields.empty())
            {
                const auto& field = fields[random() % fields.size()];
                line.replace(field.first, field.second, kBroken[random() % std::size(kBroken)]);
            }
            else
            {
                ++whole;
            }
            opened.push_back(line);
            text += line + "\r\n";
        }
        MyDevice d;
        LoadText(text, d);
        d.m_nConnectedPort = int(random() % 2);     // as the establishing step finds it
        size_t sent = 0;
        std::string faults;
        for (int i = 0; i < MyDevice::GetCommandCount(eOPERATION_WRITE); ++i)
        {
            if (!d.WriteCommandHasValue(i))
                continue;
            ++sent;
            const std::string why = WriteOutOfRange(d.GetCommand(i, eOPERATION_WRITE).ToStdString());
            if (!why.empty())
                faults += "\n  " + why;
        }
        EXPECT_GE(sent, whole + 1) << "a line that came whole is not sent";
        if (!faults.empty())
        {
            // The first few models tell the fault; the count tells how often.
            if (++outOfRange <= 5)
            {
                std::string lines;
                for (const std::string& line : opened)
                    lines += "\n  " + line;
                ADD_FAILURE() << "opened:" << lines << "\nsent out of range:" << faults;
            }
        }
    }
    EXPECT_EQ(outOfRange, 0u) << "models whose Write sends a value out of range";
}
