// The Intel HEX reader: records, errors, the version block and the list.

#include "Device.h"
#include "FirmwareTestSupport.h"

#include <wx/mstream.h>

#include <gtest/gtest.h>

#include <cstring>

using FwTest::HexImage;
using FwTest::HexRecord;
using FwTest::MakeImage;
using FwTest::WithChecksum;

namespace
{
// Cases are named by their name field.
struct ParamName
{
    // Templated on the parameter type so that one functor names both the ErrorCase and the
    // VersionCase suites. gtest accepts only letters, digits and underscores in these names, and
    // each name must be unique within its suite, which is why the case names are written that way.
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const
    {
        return info.param.name;
    }
};

// Pairs the loader's result with its error text as a std::string, so the expectations can compare
// it against plain string literals.
struct LoadResult
{
    bool ok;
    std::string error;
};

// Runs LoadFirmwareImage over the text through an in-memory stream. The expected argument is the
// processor word a file name would give, for example "atmel". Each successful load adds an image
// to device.m_aFirmwareImages, so one device can collect several images.
LoadResult Load(MyDevice& device, const std::string& text, const std::string& expected)
{
    wxMemoryInputStream stream(text.data(), text.size());
    // Seeded with a non-empty value on purpose. A success must leave the text empty, which
    // StoresEveryRecordAndKeepsTheRestErased checks as "". A refusal must overwrite it with its
    // own message.
    wxString error = "stale";
    const bool ok = device.LoadFirmwareImage(&stream, expected, error);
    return LoadResult{ok, error.ToStdString()};
}

// A valid Atmel image of 0x0000-0x01FF, one 16-byte record a line.
std::string ValidText()
{
    return MakeImage(0x01FF, "Atmel").ToHex();
}

// Returns the first count lines, each with its '\n'. count must not exceed the number of
// '\n'-ended lines in text.
std::string FirstLines(const std::string& text, int count)
{
    std::size_t pos = 0;
    for (int i = 0; i < count; ++i)
        pos = text.find('\n', pos) + 1;
    return text.substr(0, pos);
}

// Thirty-two hex digits: the data field of a record whose count is 10 (16 bytes). No checksum is
// added, so each caller appends its own or leaves it out on purpose.
std::string Bytes16()
{
    std::string digits;
    for (int i = 0; i < 16; ++i)
        digits += "A5";
    return digits;
}

// The text in UTF-16 with its byte-order mark, one code unit a character.
std::string Utf16(const std::string& text, bool bigEndian = false)
{
    // The first two bytes are the byte-order mark. Each char then becomes one code unit, with its
    // zero byte after it for little-endian and before it for big-endian, so "A" gives 41 00 or 00
    // 41.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text)
    {
        const std::string unit = bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
        out += unit;
    }
    return out;
}

// A UTF-16 text's characters as bytes; any other text as it is.
std::string Plain(const std::string& text)
{
    // Only a text that starts with one of the two UTF-16 marks is converted.
    if (text.compare(0, 2, "\xFF\xFE") != 0 && text.compare(0, 2, "\xFE\xFF") != 0)
        return text;
    std::string plain;
    // Starts just past the mark, at the byte that holds the character: offset 2 for little-endian
    // (FF FE 41 00 …) and offset 3 for big-endian (FE FF 00 41 …). It then steps one two-byte code
    // unit at a time.
    for (std::size_t i = text[0] == '\xFF' ? 2 : 3; i < text.size(); i += 2)
        plain += text[i];
    return plain;
}

// The longest record there is: 255 data bytes, the image's own from 0x0040,
// so that the image stays as it was.
std::string LongestRecord(const HexImage& image)
{
    // Copies the image's own bytes 0x0040 through 0x013E. Writing them again therefore leaves the
    // image, its version block and its length as they were.
    const std::vector<std::uint8_t> bytes(image.Bytes().begin() + 0x40, image.Bytes().begin() + 0x40 + 255);
    // A type 0 record with 255 data bytes spans 1 + 2 + 4 + 2 + 510 + 2 = 521 characters, exactly
    // the line bound named in the reader's message. LineAboveTheLongestRecord adds one digit to
    // reach 522.
    return HexRecord(0, 0x40, bytes);
}

// A stream that delivers some bytes and then fails.
class FailingStream : public wxInputStream
{
public:
    explicit FailingStream(const std::string& text) : m_text(text) {}

protected:
    // Serves the text in pieces no larger than the caller asks for. Once every byte has gone out,
    // each further call returns 0 with wxSTREAM_READ_ERROR rather than signalling end of stream,
    // so the reader meets a failure after the last byte instead of a clean end.
    size_t OnSysRead(void* buffer, size_t size) override
    {
        if (m_pos >= m_text.size())
        {
            m_lasterror = wxSTREAM_READ_ERROR;
            return 0;
        }
        const size_t n = std::min(size, m_text.size() - m_pos);
        std::memcpy(buffer, m_text.data() + m_pos, n);
        m_pos += n;
        return n;
    }

private:
    std::string m_text;
    // Offset of the next byte to hand out; it only grows.
    size_t m_pos = 0;
};

// One refused input: the text to load and the exact message the reader must give for it.
struct ErrorCase
{
    const char* name;
    std::string text;
    std::string error;
};

// gtest prints a failing parameter through PrintTo. Printing only the row's name keeps it from
// dumping texts larger than 2 MB, such as the one in TextAboveTheBound.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirmwareReaderErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(FirmwareReaderErrors, RefusesWithItsText)
{
    MyDevice device;
    // Every row expects "atmel", the word that matches kValid's Atmel block. Rows built on kValid
    // therefore fail because of their text, not because of a name mismatch.
    const LoadResult result = Load(device, GetParam().text, "atmel");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(GetParam().error, result.error);
    // A refused load must add no image, not even a partial one.
    EXPECT_TRUE(device.m_aFirmwareImages.empty());
}

// Built once and shared by the error rows below and by the later tests; ValidText traces its 33
// lines.
const std::string kValid = ValidText();

// Offsets count characters from the colon at 0 and point at the field that could not be read: the
// count at 1, the address at 3, data from 9. For a 16-byte record the checksum sits at 1 + 2 + 4 +
// 2 + 32 = 41, and CutInsideData stops after six data bytes, at 9 + 12 = 21. Ranges give the first
// and last address. For example, 16 bytes at 0xFFF8 end at 0x10007, and a linear base of 0xFFFF
// places a record given at 0xFFF0 at 0xFFFFFFF0, whose 32 bytes end at 0x10000000F, past 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Firmware, FirmwareReaderErrors,
    ::testing::Values(
        ErrorCase{"NotARecord", "This is not a HEX file\r\n", "Does not appear to be a valid hex File (line 1)"},
        ErrorCase{"NotARecordAtLine3", FirstLines(kValid, 2) + "X" + Bytes16() + "\r\n" + kValid,
                  "Does not appear to be a valid hex File (line 3)"},
        ErrorCase{"CountNotHex", ":G000000000000\r\n", "Hex file line 1 has illegal value (offset=1)"},
        // The toolkit's own conversion would take these; a record never has them.
        ErrorCase{"CountWithBlank", ": 1000000" + Bytes16() + "00\r\n", "Hex file line 1 has illegal value (offset=1)"},
        ErrorCase{"CountWithSign", ":+1000000" + Bytes16() + "00\r\n", "Hex file line 1 has illegal value (offset=1)"},
        ErrorCase{"AddressWithSign", ":01-1230000FF\r\n", "Hex file line 1 has illegal value (offset=3)"},
        ErrorCase{"AddressWithBlank", ":0100 10000FF\r\n", "Hex file line 1 has illegal value (offset=5)"},
        ErrorCase{"DataWithBlank", ":020000000 1FD\r\n", "Hex file line 1 has illegal value (offset=9)"},
        ErrorCase{"DataWithHexPrefix", ":0200000000x1FD\r\n", "Hex file line 1 has illegal value (offset=11)"},
        ErrorCase{"EndsBeforeChecksumEven", ":10000000" + Bytes16() + "\r\n",
                  "Hex file line 1 has illegal value (offset=41)"},
        // The last single digit is read as a pair; the next pair is missing.
        ErrorCase{"EndsBeforeChecksumOdd", ":100000000102030405060\r\n",
                  "Hex file line 1 has illegal value (offset=23)"},
        ErrorCase{"CutInsideData", ":10000000010203040506\r\n", "Hex file line 1 has illegal value (offset=21)"},
        // A cut record is never skipped as a blank line would be.
        ErrorCase{"ShortRecord", ":10000000\r\n" + kValid, "Hex file line 1 has illegal value (offset=9)"},
        // A NUL byte ends the line there; the text stream never stalls on it.
        ErrorCase{"NulInsideRecord", ":10000000A5A5A5" + std::string(1, '\0') + "A5A5A5A5A5A5A5A5A5A5A5A5A500\r\n",
                  "Hex file line 1 has illegal value (offset=15)"},
        ErrorCase{"ChecksumFailed", ":0300300002337A1F\r\n", "Hex file line 1 checksum failed"},
        ErrorCase{"ChecksumFailedAtLine2", FirstLines(kValid, 1) + ":0300300002337A1D\r\n",
                  "Hex file line 2 checksum failed"},
        ErrorCase{"RecordPastTheEnd", HexRecord(0, 0xFFF8, std::vector<std::uint8_t>(16, 0x11)) + "\r\n",
                  "Hex file record out of range (0xfff8 - 0x10007)"},
        ErrorCase{"LinearBaseOne", HexRecord(4, 0, {0x00, 0x01}) + "\r\n" + kValid,
                  "Hex file record out of range (0x10000 - 0x1000f)"},
        ErrorCase{"LinearBaseHighest",
                  HexRecord(4, 0, {0xFF, 0xFF}) + "\r\n" + HexRecord(0, 0xFFF0, std::vector<std::uint8_t>(32, 0)) + "\r\n",
                  "Hex file record out of range (0xfffffff0 - 0x10000000f)"},
        ErrorCase{"SegmentRecord", HexRecord(2, 0, {0x10, 0x00}) + "\r\n" + kValid,
                  "Non-supported 8086 segment record type"},
        ErrorCase{"LinearRecordOfFour", HexRecord(4, 0, {0, 0, 0, 0}) + "\r\n",
                  "Illegal extended linear address record (len=4 s/b 2)"},
        ErrorCase{"LinearRecordOfNone", HexRecord(4, 0, {}) + "\r\n",
                  "Illegal extended linear address record (len=0 s/b 2)"},
        ErrorCase{"NoVersionBlock", HexRecord(0, 0, std::vector<std::uint8_t>(16, 0x2A)) + "\r\n:00000001FF\r\n",
                  "Hex file doesn't contain model indicator"},
        ErrorCase{"Empty", "", "Hex file has no end of file record"},
        // A file cut at a line end must not load as a smaller image.
        ErrorCase{"NoEndOfFileRecord", FirstLines(kValid, 20), "Hex file has no end of file record"},
        ErrorCase{"CutAfterTheVersionBlockAndABlankLine", FirstLines(kValid, 32) + "\r\n",
                  "Hex file has no end of file record"},
        // A lost line end: the second record's bytes would never be written.
        ErrorCase{"TwoRecordsOnOneLine",
                  FirstLines(kValid, 2) + ":0300300002337A1E" + FirstLines(kValid, 4).substr(FirstLines(kValid, 3).size())
                      + kValid.substr(FirstLines(kValid, 4).size()),
                  "Hex file line 3 holds more than one record"},
        ErrorCase{"RecordStartInTheTextAfterTheChecksum", FirstLines(kValid, 1) + ":0300300002337A1E ;see:x\r\n" + kValid,
                  "Hex file line 2 holds more than one record"},
        ErrorCase{"Utf16LineNumbers", Utf16(FirstLines(kValid, 1) + ":0300300002337A1D\r\n" + kValid),
                  "Hex file line 2 checksum failed"},
        // Records after a blank line count: this one breaks the image.
        ErrorCase{"BadRecordAfterBlankLine", kValid + "\r\n" + ":0300300002337A1F\r\n",
                  "Hex file line 35 checksum failed"},
        // A record that lost its colon after a blank line, records after it.
        ErrorCase{"DamagedRecordAfterBlankLine", FirstLines(kValid, 3) + "\r\n0300300002337A1E\r\n" + kValid,
                  "Does not appear to be a valid hex File (line 5)"},
        ErrorCase{"TextAfterBlankLineThenRecords", FirstLines(kValid, 3) + "\r\nBuilt from the sources\r\n" + kValid,
                  "Does not appear to be a valid hex File (line 5)"},
        // Line numbers are the file's own, whatever its line ends.
        ErrorCase{"LfCrLineEnds", ":00000001FF\n\r\n\r:0300300002337A1F\n\r", "Hex file line 3 checksum failed"},
        ErrorCase{"CrLineEnds", ":00000001FF\r\r:0300300002337A1F\r", "Hex file line 3 checksum failed"},
        ErrorCase{"LfLineEnds", ":00000001FF\n\n:0300300002337A1F\n", "Hex file line 3 checksum failed"},
        ErrorCase{"NulBytesInAShortLine",
                  ":00000001FF\r\n" + std::string(3, '\0') + "\r\n:0300300002337A1F\r\n",
                  "Hex file line 3 checksum failed"},
        ErrorCase{"LineAboveTheLongestRecord", FirstLines(kValid, 2) + HexRecord(0, 0x40, std::vector<std::uint8_t>(255, 1))
                                                   + "0" + "\r\n" + kValid,
                  "Hex file line 3 is longer than 521 characters"},
        ErrorCase{"TextAboveTheBound", kValid + std::string(2 * 1024 * 1024, '\n'),
                  "Hex file is larger than 2097152 bytes"},
        // The bound counts a UTF-16 text's bytes as they are.
        ErrorCase{"Utf16TextAboveTheBound", Utf16(kValid + std::string(1024 * 1024, '\n')),
                  "Hex file is larger than 2097152 bytes"}),
    ParamName());

TEST(FirmwareReader, NullStreamIsRefused)
{
    // Seeded so that the check shows the message is written for a null stream too.
    MyDevice device;
    wxString error = "stale";
    EXPECT_FALSE(device.LoadFirmwareImage(nullptr, "atmel", error));
    EXPECT_EQ("Invalid input stream", error);
}

// A stream that fails midway must not give an image with bytes missing.
TEST(FirmwareReader, StreamFailureIsRefused)
{
    MyDevice device;
    // All of kValid, its end-of-file record included, is delivered before the failure. The refusal
    // therefore shows that a read error after the last record still voids the load.
    FailingStream stream(kValid);
    wxString error;
    EXPECT_FALSE(device.LoadFirmwareImage(&stream, "atmel", error));
    EXPECT_EQ("Invalid input stream", error);
    EXPECT_TRUE(device.m_aFirmwareImages.empty());
}

TEST(FirmwareReader, StoresEveryRecordAndKeepsTheRestErased)
{
    HexImage image = MakeImage(0x01FF, "Atmel");
    // Two bytes far past the version block, leaving 0x0200 through 0x7FFF unwritten. Their last
    // address, 0x8001, means 0x8002 bytes, which round up to a multiple of 128 for Atmel: 0x8080.
    image.Put(0x8000, std::vector<std::uint8_t>{0x00, 0x01});
    MyDevice device;
    const LoadResult result = Load(device, image.ToHex(), "atmel");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ("", result.error);
    ASSERT_EQ(1u, device.m_aFirmwareImages.size());
    const FirmwareImage& loaded = *device.m_aFirmwareImages[0];
    EXPECT_TRUE(loaded.m_bValid);
    // All 65536 bytes are compared, so every byte that no record wrote must equal the erased value
    // HexImage holds there.
    EXPECT_EQ(0, std::memcmp(image.Bytes().data(), loaded.m_aData, 65536));
    EXPECT_EQ(0x8080, loaded.m_nLength);
    EXPECT_EQ("Atmel", loaded.m_strProcessor);
    EXPECT_EQ("7386", loaded.m_strModel);
    EXPECT_EQ("14 Aug 2013", loaded.m_strVersion);
}

TEST(FirmwareReader, ReadsTheRecordsThatFollow)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    const std::string body = ValidText();
    // head is the first three lines and tail is everything after them; each case places its
    // variant between the two.
    const std::string head = FirstLines(body, 3);
    const std::string tail = body.substr(head.size());
    // The record has count 03, address 0030, type 00 and data 02 33 7A. These bytes sum to 0xE2,
    // and the checksum is its two's complement, 0x1E. The error rows ending in 1F or 1D fail on
    // exactly this sum.
    const std::string example = ":0300300002337A1E\r\n";
    const Case cases[] = {
        {"example record", head + example + tail},
        {"lower-case digits", head + ":0300300002337a1e\r\n" + tail},
        {"end-of-file record in the middle", head + ":00000001FF\r\n" + example + tail},
        {"blank line in the middle", head + "\r\n" + example + "\n\n" + tail},
        {"white space line in the middle", head + "   \t\r\n" + example + tail},
        {"linear base 0", head + HexRecord(4, 0, {0, 0}) + "\r\n" + example + tail},
        {"unknown record types", head + HexRecord(3, 0, {1, 2, 3, 4}) + "\r\n" + HexRecord(5, 0, {1, 2, 3, 4}) + "\r\n"
                                     + example + tail},
        {"LF line ends", head + ":0300300002337A1E\n" + tail},
        {"CR line ends", head + ":0300300002337A1E\r" + tail},
        {"no line end at the end", head + example + tail.substr(0, tail.size() - 2)},
        {"characters after the checksum", head + ":0300300002337A1E;note\r\n" + tail},
        {"notes after a blank line", body + "\r\nBuilt from the sources of 1 Aug 2013\r\nsecond note line\r\n"},
        // Neither a byte-order mark nor white space after the checksum
        // counts towards the line bound.
        {"the longest record with a trailing blank", head + LongestRecord(MakeImage(0x01FF, "Atmel")) + " \r\n" + example + tail},
        {"the longest record with trailing white space", head + LongestRecord(MakeImage(0x01FF, "Atmel"))
                                                             + std::string(600, ' ') + "\t\r\n" + example + tail},
        {"the longest record after a byte-order mark",
         "\xEF\xBB\xBF" + LongestRecord(MakeImage(0x01FF, "Atmel")) + "\r\n" + head + example + tail},
        // UTF-16 with its mark: the same characters, the same image.
        {"UTF-16 little-endian", Utf16(LongestRecord(MakeImage(0x01FF, "Atmel")) + " \r\n" + head + example + tail)},
        {"UTF-16 big-endian", Utf16(head + example + tail, true)},
        {"NUL bytes after a blank line", body + "\r\n" + std::string(2, '\0') + "Built from the sources\r\n"},
    };
    for (const Case& c : cases)
    {
        // An ASSERT inside the loop ends the whole test at the first failing case, and the trace
        // names which case it was.
        SCOPED_TRACE(c.name);
        MyDevice device;
        const LoadResult result = Load(device, c.text, "atmel");
        ASSERT_TRUE(result.ok) << result.error;
        // Read only after ok is asserted, once the load has added its image.
        const FirmwareImage& loaded = *device.m_aFirmwareImages[0];
        // The example record overwrites the pattern at 0x0030 where it is there.
        const std::string plain = Plain(c.text);
        if (plain.find("3A1E") != std::string::npos || plain.find("3a1e") != std::string::npos)
        {
            EXPECT_EQ(0x02, loaded.m_aData[0x30]);
            EXPECT_EQ(0x33, loaded.m_aData[0x31]);
            EXPECT_EQ(0x7A, loaded.m_aData[0x32]);
        }
        // Every case must keep the block's date and the length 0x0200. Records, notes and white
        // space added around the image change neither, and the example's bytes at 0x0030 lie
        // inside that length.
        EXPECT_EQ("14 Aug 2013", loaded.m_strVersion);
        EXPECT_EQ(0x0200, loaded.m_nLength);
    }
}

// Notes that follow the records directly were never allowed.
TEST(FirmwareReader, TextRightAfterTheRecordsIsRefused)
{
    MyDevice device;
    const LoadResult result = Load(device, kValid + "Built from the sources of 1 Aug 2013\r\n", "atmel");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ("Does not appear to be a valid hex File (line 34)", result.error);
}

// One version block: the date and processor texts written into it, the word the file name gives,
// and the expected outcome.
struct VersionCase
{
    const char* name;
    std::string date;
    std::string processorText;
    std::string expected;       // the processor word from the file name
    std::string error;          // empty: accepted
    std::string processor;      // stored when accepted
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirmwareVersionBlock : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(FirmwareVersionBlock, ChecksDateAndProcessor)
{
    const VersionCase& c = GetParam();
    HexImage image;
    // The data runs up to 0x00FF, and the block is written over it at 0x0040.
    image.Fill(0, 0x00FF);
    image.PutVersionBlock(0x0040, c.date, c.processorText);
    MyDevice device;
    const LoadResult result = Load(device, image.ToHex(), c.expected);
    EXPECT_EQ(c.error, result.error);
    ASSERT_EQ(c.error.empty(), result.ok);
    if (result.ok)
    {
        // The stored processor keeps the file's capitals but drops trailing white space, as the
        // rows show: "ATMEL   " is stored as "ATMEL".
        EXPECT_EQ(c.processor, device.GetImageProcessor(0).ToStdString());
        EXPECT_EQ(c.date, device.GetImageVersion(0).ToStdString());
        EXPECT_EQ("7386", device.GetImageModel(0).ToStdString());
    }
}

// Blocks dated before 2012 store Philips whatever their processor text says, and are refused
// against any other word. From 2012 on, the text decides: it is matched against the word without
// regard to case, and a leading blank or an unknown name is refused. The date must be a day, a
// three-letter month and a year, with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    Firmware, FirmwareVersionBlock,
    ::testing::Values(
        VersionCase{"Before2012IsPhilips", "15 Mar 2011", "Atmel", "philips", "", "Philips"},
        VersionCase{"Before2012IgnoresTheProcessorText", "31 Dec 2011", "\x01\x02 junk", "philips", "", "Philips"},
        VersionCase{"Before2012AgainstAtmel", "15 Mar 2011", "Atmel", "atmel", "Hex file name differs from contents", ""},
        VersionCase{"From2012Atmel", "1 Jan 2012", "Atmel", "atmel", "", "Atmel"},
        VersionCase{"CapitalsAndTrailingBlanks", "30 Jul 2013", "ATMEL   ", "atmel", "", "ATMEL"},
        VersionCase{"TrailingTabAndNewline", "30 Jul 2013", "Tekmos\t\n", "tekmos", "", "Tekmos"},
        VersionCase{"LowerCaseTekmos", "14 Aug 2013", "tekmos", "tekmos", "", "tekmos"},
        VersionCase{"From2012Philips", "2 Feb 2014", "Philips", "philips", "", "Philips"},
        VersionCase{"LeadingBlank", "30 Jul 2013", " Atmel", "atmel", "Hex file doesn't contain a valid processor type", ""},
        VersionCase{"UnknownProcessor", "30 Jul 2013", "Motorola", "philips",
                    "Hex file doesn't contain a valid processor type", ""},
        VersionCase{"NoProcessor", "30 Jul 2013", "", "philips", "Hex file doesn't contain a valid processor type", ""},
        VersionCase{"ProcessorMismatch", "30 Jul 2013", "Tekmos", "atmel", "Hex file name differs from contents", ""},
        VersionCase{"OneDigitDay", "1 Jul 2013", "Atmel", "atmel", "", "Atmel"},
        VersionCase{"TrailingBlankAfterYear", "1 Jul 2013 ", "Atmel", "atmel",
                    "Unrecognized version data in hex file (1 Jul 2013 )", ""},
        VersionCase{"FullMonthName", "1 July 2013", "Atmel", "atmel",
                    "Unrecognized version data in hex file (1 July 2013)", ""},
        VersionCase{"NotADate", "Version 2", "Atmel", "atmel", "Unrecognized version data in hex file (Version 2)", ""},
        VersionCase{"NoDate", "", "Atmel", "atmel", "Unrecognized version data in hex file ()", ""}),
    ParamName());

TEST(FirmwareReader, MarkerDecoyBeforeTheBlockIsPassedOver)
{
    HexImage image;
    image.Fill(0, 0x00FF);
    // This decoy starts like the marker but stops before the marker's end, and it lies ahead of
    // the real block at 0x0080.
    image.Put(0x0010, std::string("*Mod*Model:73"));
    image.PutVersionBlock(0x0080, "30 Jul 2013", "Tekmos");
    MyDevice device;
    const LoadResult result = Load(device, image.ToHex(), "tekmos");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ("Tekmos", device.GetImageProcessor(0));
    // The search reports the real block's start, passing over the decoy at 0x0010.
    EXPECT_EQ(0x0080, MyDevice::FindInImage(device.m_aFirmwareImages[0].get(), "*Model:738"));
}

// Texts of a block near the end stop at the end of the data.
TEST(FirmwareReader, VersionBlockAtTheEndGivesShortTexts)
{
    struct Case
    {
        const char* name;
        int at;
        std::string tail;       // bytes from the marker to the end of the data
        std::string error;
    };
    // Each tail ends at 0xFFFF, since 0xFFF6 + 10, 0xFFF0 + 16 and 0xFFE0 + 32 all reach 0x10000.
    // The strings are built with explicit lengths so their NUL separators survive.
    const Case cases[] = {
        {"marker ends the data", 0xFFF6, "*Model:738", "Unrecognized version data in hex file ()"},
        {"date cut by the end", 0xFFF0, std::string("*Model:7386\0" "30 J", 16),
         "Unrecognized version data in hex file (30 J)"},
        {"processor cut by the end", 0xFFE0, std::string("*Model:7386\0" "30 Jul 2013\0" "Atmel   ", 32), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HexImage image;
        image.Fill(0, 0x00FF);
        image.Put(c.at, c.tail);
        MyDevice device;
        const LoadResult result = Load(device, image.ToHex(), "atmel");
        EXPECT_EQ(c.error, result.error);
        // Only the last case loads. Its cut processor text "Atmel   " loses the trailing blanks,
        // and data reaching 0xFFFF gives the full 65536 bytes.
        if (c.error.empty())
        {
            ASSERT_TRUE(result.ok);
            EXPECT_EQ("Atmel", device.GetImageProcessor(0));
            EXPECT_EQ(65536, device.GetImageLength(0));
        }
    }
}

// The largest image that can be written, one data byte a record with a
// blank line after each, stays inside the bound.
TEST(FirmwareReader, AWholeImageInOneByteRecordsIsRead)
{
    const HexImage image = MakeImage(0xFFFF, "Atmel");
    std::string text;
    // Each record looks like ":01AAAA00DDCC", 13 characters, or 17 with its two line ends. 65536
    // of them plus the end-of-file record and its line end make 1,114,127 bytes, under the bound
    // of 2,097,152 that the ASSERT_LE below checks.
    for (int address = 0; address < 65536; ++address)
        text += HexRecord(0, address, {image.Bytes()[address]}) + "\r\n\r\n";
    text += ":00000001FF\r\n";
    ASSERT_LE(text.size(), size_t(MyDevice::HEXFILE_MAX_BYTES));
    MyDevice device;
    const LoadResult result = Load(device, text, "atmel");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(0, std::memcmp(image.Bytes().data(), device.m_aFirmwareImages[0]->m_aData, 65536));
}

// A data record without data bytes writes nothing, so it names no length.
TEST(FirmwareReader, AnEmptyDataRecordDoesNotRaiseTheLength)
{
    MyDevice device;
    // The empty record names 0x8000 before any data. The length stays 0x0200, whereas a two-byte
    // record at that address gave 0x8080 in StoresEveryRecordAndKeepsTheRestErased.
    const LoadResult result = Load(device, HexRecord(0, 0x8000, {}) + "\r\n" + ValidText(), "atmel");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(0x0200, device.GetImageLength(0));
}

TEST(FirmwareReader, LengthIsRoundedForTheProcessor)
{
    struct Case
    {
        int lastAddress;
        const char* processor;
        int length;
    };
    // The length is the last address plus one, rounded up to a multiple of 16 for Philips and
    // Tekmos and of 128 for Atmel. For example, 0x2000 gives 0x2001, which becomes 8208 (0x2010)
    // or 8320 (0x2080), and 0x2080 for Atmel gives 8448 (0x2100).
    const Case cases[] = {
        {0x1FFF, "Philips", 8192}, {0x1FFF, "Atmel", 8192}, {0x2000, "Philips", 8208},
        {0x2000, "Tekmos", 8208},  {0x2000, "Atmel", 8320}, {0x207F, "Atmel", 8320},
        {0x2080, "Atmel", 8448},   {0x200F, "Philips", 8208}, {0x2010, "Philips", 8224},
        {0xFFFF, "Atmel", 65536},  {0xFFFF, "Tekmos", 65536},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.processor) + " to " + std::to_string(c.lastAddress));
        MyDevice device;
        // The expected word is the processor name in lower case, as a file name would carry it.
        wxString word = wxString(c.processor).Lower();
        const LoadResult result = Load(device, MakeImage(c.lastAddress, c.processor).ToHex(), word.ToStdString());
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(c.length, device.GetImageLength(0));
    }

    // A block alone at 0 ends at 0x001F (Philips) or 0x001D (Atmel).
    for (const char* processor : {"Philips", "Atmel"})
    {
        HexImage image;
        image.PutVersionBlock(0, "30 Jul 2013", processor);
        MyDevice device;
        const LoadResult result = Load(device, image.ToHex(), wxString(processor).Lower().ToStdString());
        ASSERT_TRUE(result.ok) << result.error;
        // The block's own last byte sets the length. 0x001F + 1 is 32, already a multiple of 16,
        // while 0x001D + 1 = 30 rounds up to 128 for Atmel.
        EXPECT_EQ(std::string(processor) == "Atmel" ? 128 : 32, device.GetImageLength(0));
    }
}

TEST(FirmwareImageList, KeepsImagesInOrderAndAnswersOutsideIt)
{
    MyDevice device;
    // Images are kept in load order, so index 0 is the first load.
    ASSERT_TRUE(Load(device, MakeImage(0x1FFF, "Atmel", "30 Jul 2013").ToHex(), "atmel").ok);
    ASSERT_TRUE(Load(device, MakeImage(0x2000, "Tekmos", "2 Sep 2014").ToHex(), "tekmos").ok);
    // A failed load leaves the list as it was.
    EXPECT_FALSE(Load(device, MakeImage(0x2000, "Tekmos").ToHex(), "atmel").ok);

    // The refused third load, a Tekmos image checked against "atmel", left the two earlier images
    // in place.
    ASSERT_EQ(2u, device.m_aFirmwareImages.size());
    EXPECT_EQ("Atmel", device.GetImageProcessor(0));
    EXPECT_EQ("30 Jul 2013", device.GetImageVersion(0));
    // Ending at 0x1FFF gives 8192 for Atmel, and the Tekmos image ending at 0x2000 gives 8208, as
    // in LengthIsRoundedForTheProcessor.
    EXPECT_EQ(8192, device.GetImageLength(0));
    EXPECT_EQ("Tekmos", device.GetImageProcessor(1));
    EXPECT_EQ("2 Sep 2014", device.GetImageVersion(1));
    EXPECT_EQ("7386", device.GetImageModel(1));
    EXPECT_EQ(8208, device.GetImageLength(1));
    // One index before the start and one past the end: the text getters return "" and the length
    // getter returns -1, rather than failing.
    for (int index : {-1, 2})
    {
        EXPECT_EQ("", device.GetImageModel(index));
        EXPECT_EQ("", device.GetImageProcessor(index));
        EXPECT_EQ("", device.GetImageVersion(index));
        EXPECT_EQ(-1, device.GetImageLength(index));
    }

    // ResetSettings leaves loaded images alone. Only ClearFirmwareImages empties the list, after
    // which index 0 is outside it.
    device.ResetSettings();
    EXPECT_EQ(2u, device.m_aFirmwareImages.size());
    device.ClearFirmwareImages();
    EXPECT_TRUE(device.m_aFirmwareImages.empty());
    EXPECT_EQ(-1, device.GetImageLength(0));
}

TEST(FirmwareImageList, FindInImage)
{
    FirmwareImage image;
    // A cut start of the marker at 0x20 lies before the whole marker at 0x1234.
    std::memcpy(image.m_aData + 0x20, "*Mo", 3);
    std::memcpy(image.m_aData + 0x1234, "*Model:738", 10);
    std::memcpy(image.m_aData + 0xFFF6, "*Model:738", 10);
    // The first whole match is returned, while the three-byte pattern finds its own copy at 0x20.
    EXPECT_EQ(0x1234, MyDevice::FindInImage(&image, "*Model:738"));
    EXPECT_EQ(0x20, MyDevice::FindInImage(&image, "*Mo"));
    // A null image and an empty pattern are both reported as not found.
    EXPECT_EQ(wxNOT_FOUND, MyDevice::FindInImage(nullptr, "*Model:738"));
    EXPECT_EQ(wxNOT_FOUND, MyDevice::FindInImage(&image, ""));
    EXPECT_EQ(wxNOT_FOUND, MyDevice::FindInImage(&image, "*Model:739"));

    // A match must lie wholly inside the data.
    std::memset(image.m_aData + 0x1234, 0xFF, 10);
    // With the copy at 0x1234 erased, the copy at 0xFFF6 is found; it ends at 0xFFFF, the last
    // byte of the data.
    EXPECT_EQ(0xFFF6, MyDevice::FindInImage(&image, "*Model:738"));
    std::memcpy(image.m_aData + 0xFFF8, "*Model:7", 8);
    // Writing "*Model:7" from 0xFFF8 leaves "*M" at 0xFFF6 and 0xFFF7. A full marker starting at
    // 0xFFF8 would need two bytes past 0xFFFF, so nothing matches.
    EXPECT_EQ(wxNOT_FOUND, MyDevice::FindInImage(&image, "*Model:738"));
}
}
