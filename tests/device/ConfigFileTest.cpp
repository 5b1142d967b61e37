// Configuration files: the writer's exact bytes, the reader's results and
// the round trip through both.

#include "Device.h"
#include "Notifier.h"
#include "SettingsTestModels.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

// Unset choices are written as -1 and numbers as stored; of those lines
// only the pulse delays and widths (total 0) and the out-of-lock line (-1,
// "Unlock Off") read back.
TEST_F(ConfigFile, ResetModelWritesUnsetValuesAndReadsBackFiveLines)
{
    MyDevice reset;
    const fs::path path = Path("reset.7386");
    ASSERT_TRUE(reset.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp));
    const std::string text = ReadBytes(path);
    for (const char* line : { "\r\nPMA:-1\r\n", "\r\nPDA:0\r\n", "\r\nPWB:0\r\n",
                              "\r\nALA:000 H:00 M:00 S:00.00\r\n", "\r\nPF:0\r\n",
                              "\r\nDT1:-1\r\n", "\r\nDT2:-1 -1 -1 0\r\n",
                              "\r\nLT:-60939\r\n", "\r\nLK:-1\r\n", "\r\nDA:-1\r\n",
                              "\r\nFP:-1 -1\r\n", "\r\nUA:-1 -1 -1 -1\r\n",
                              "\r\nBR1:-1 R:-001 T:-1\r\n" })
        EXPECT_NE(text.find(line), std::string::npos) << line;

    MyDevice loaded;
    EXPECT_EQ(loaded.LoadConfigurationFile(ToWx(path)), 5);
    MyDevice expected;
    expected.m_nOutOfLockMode = 0;
    expected.m_nUnlockDelay = 1;
    SettingsTest::ExpectSameSettings(loaded, expected);
}

TEST_F(ConfigFile, OutOfLockModesSurviveTheRoundTrip)
{
    const struct
    {
        int mode;
        int delay;
        const char* line;
        int readDelay;
    } cases[] = {
        { 0, 30, "LK:-1", 1 }, { 1, 30, "LK:0", 1 }, { 2, 30, "LK:30", 30 },
        { -1, 30, "LK:-1", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        MyDevice d;
        d.m_nOutOfLockMode = c.mode;
        d.m_nUnlockDelay = c.delay;
        const fs::path path = Path("lk.7386");
        ASSERT_TRUE(d.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp));
        EXPECT_NE(ReadBytes(path).find(std::string("\r\n") + c.line + "\r\n"), std::string::npos);
        MyDevice loaded;
        loaded.LoadConfigurationFile(ToWx(path));
        EXPECT_EQ(loaded.m_nOutOfLockMode, c.mode < 0 ? 0 : c.mode);
        EXPECT_EQ(loaded.m_nUnlockDelay, c.readDelay);
    }
}

TEST_F(ConfigFile, TimestampIsWrittenAsUtf8)
{
    MyDevice d;
    const fs::path path = Path("utf8.7386");
    ASSERT_TRUE(d.SaveConfigurationFile(ToWx(path), "1.4", wxString::FromUTF8("12:00 M\xc3\x89Z")));
    EXPECT_NE(ReadBytes(path).find("\r\n# Timestamp: 12:00 M\xc3\x89Z\r\n"), std::string::npos);
}

TEST_F(ConfigFile, AFileThatCannotBeOpenedGivesTheMessageAndFalse)
{
    // A folder, a pipe or no name at all are no files to replace.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    MyDevice d;
    for (const fs::path& path : { Path("missing-folder") / "x.7386", m_dir, Path("pipe"),
                                  fs::path() })
    {
        SCOPED_TRACE(path.string());
        m_messages.clear();
        EXPECT_FALSE(d.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0], "Message|Error: file open failed");
    }
}

// A file that can be read but not replaced: false, and no message of its own.
TEST_F(ConfigFile, AFailedWriteGivesFalseWithoutAMessage)
{
    const fs::path path = "/proc/version";
    if (ReadBytes(path).empty())
        GTEST_SKIP() << "no /proc/version to read";
    MyDevice d;
    EXPECT_FALSE(d.SaveConfigurationFile(ToWx(path), "1.4", kTimestamp));
    EXPECT_TRUE(m_messages.empty());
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
        { "a refused line keeps the fields before its failing one", "FP:2 5\r\n", 0,
          [](const MyDevice& d) { EXPECT_EQ(d.m_nFrontPanelBacklight, 2);
                                  EXPECT_EQ(d.m_nFrontPanelKeypad, -1); } },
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
