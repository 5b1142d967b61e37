// Firmware images: the Intel HEX reader, the version block and the list.

#include "Device.h"
#include "RegularFile.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace
{
// Offsets in the version block, from the marker's first byte.
const char MODEL_MARKER[] = "*Model:738";
const long long MODEL_OFFSET = 7;
const long long VERSION_OFFSET = 12;
const long long PROCESSOR_OFFSET = 24;

// A line this short cannot hold a whole record.
const size_t SHORT_LINE = 10;

// Lines of a HEX text, one byte one character, or one UTF-16 code unit one
// character when the text begins with a UTF-16 byte-order mark; a UTF-8
// mark is skipped. A line ends at CR, LF, or either pair of them (CR LF,
// LF CR), so that line numbers are the file's own; a NUL is an ordinary
// character. Reading stops at the bounds of the whole text (its bytes as
// they are) and of one line (its characters, neither the mark nor white
// space after the last other character counted), so that no stream can
// make it run on.
class HexLineReader
{
public:
    enum Result
    {
        eLINE,
        eEND,
        eFAILED,
        eTEXT_TOO_LARGE,
        eLINE_TOO_LONG
    };

    explicit HexLineReader(wxInputStream& stream) : m_stream(stream) {}

    Result Next(std::string& line)
    {
        if (!m_started)
            Start();
        line.clear();
        int c = Get();
        if (c == kEnd)
            return eEND;
        for (;; c = Get())
        {
            if (c == kEnd)
                return eLINE;
            if (c < 0)
                return c == kFailed ? eFAILED : eTEXT_TOO_LARGE;
            if (c == '\r' || c == '\n')
            {
                const int next = Peek();
                if ((next == '\r' || next == '\n') && next != c)
                    Get();
                return eLINE;
            }
            // White space counts towards the bound only once something
            // follows it; the text's own bound limits how much there is.
            const bool blank = c == ' ' || c == '\t' || c == '\v' || c == '\f';
            if (!blank && line.size() >= size_t(MyDevice::HEXLINE_MAX_CHARS))
                return eLINE_TOO_LONG;
            line += char(c);
        }
    }

private:
    static const int kEnd = -1;
    static const int kFailed = -2;
    static const int kTooLarge = -3;
    // What a character beyond Latin-1 becomes: no digit, colon or blank.
    static const int kOther = 0xFF;

    enum Encoding
    {
        eBYTES,
        eUTF16LE,
        eUTF16BE
    };

    // The byte-order mark, if any, decides how the rest is read; bytes that
    // turn out to be no mark are the text's own.
    void Start()
    {
        m_started = true;
        int bytes[3];
        int count = 0;
        bytes[count++] = GetByte();
        if (bytes[0] == 0xEF || bytes[0] == 0xFF || bytes[0] == 0xFE)
            bytes[count++] = GetByte();
        if (bytes[0] == 0xEF && bytes[1] == 0xBB)
            bytes[count++] = GetByte();
        if (count == 3 && bytes[2] == 0xBF)
            return;
        if (count == 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        {
            m_encoding = eUTF16LE;
            return;
        }
        if (count == 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        {
            m_encoding = eUTF16BE;
            return;
        }
        for (int i = 0; i < count && bytes[i] >= 0; ++i)
            m_pending[m_pendingCount++] = bytes[i];
    }

    int Peek()
    {
        if (!m_haveChar)
        {
            m_char = Decode();
            m_haveChar = true;
        }
        return m_char;
    }

    int Get()
    {
        const int c = Peek();
        if (c >= 0)
            m_haveChar = false;
        return c;
    }

    // One character: a byte, or a UTF-16 code unit (a lone last byte is a
    // character of its own).
    int Decode()
    {
        const int first = GetByte();
        if (m_encoding == eBYTES || first < 0)
            return first;
        const int second = GetByte();
        if (second == kEnd)
            return kOther;
        if (second < 0)
            return second;
        const int unit = m_encoding == eUTF16LE ? first | (second << 8) : (first << 8) | second;
        return unit <= 0xFF ? unit : kOther;
    }

    int GetByte()
    {
        if (m_pendingNext < m_pendingCount)
            return m_pending[m_pendingNext++];
        if (m_pos == m_len && !Fill())
            return m_state;
        return static_cast<unsigned char>(m_buffer[m_pos++]);
    }

    bool Fill()
    {
        if (m_state != 0)
            return false;
        // One byte past the bound is enough to know the text is too long.
        const size_t room = size_t(MyDevice::HEXFILE_MAX_BYTES) + 1 - m_total;
        m_stream.Read(m_buffer, std::min(sizeof m_buffer, room));
        m_pos = 0;
        m_len = m_stream.LastRead();
        m_total += m_len;
        if (m_total > size_t(MyDevice::HEXFILE_MAX_BYTES))
        {
            m_len = 0;
            m_state = kTooLarge;
            return false;
        }
        if (m_len > 0)
            return true;
        const wxStreamError error = m_stream.GetLastError();
        m_state = (error == wxSTREAM_NO_ERROR || error == wxSTREAM_EOF) ? kEnd : kFailed;
        return false;
    }

    wxInputStream& m_stream;
    char m_buffer[8192];
    size_t m_pos = 0;
    size_t m_len = 0;
    size_t m_total = 0;
    int m_state = 0;
    bool m_started = false;
    Encoding m_encoding = eBYTES;
    int m_pending[3] = {};
    int m_pendingCount = 0;
    int m_pendingNext = 0;
    bool m_haveChar = false;
    int m_char = 0;
};

// Only the digits themselves: the toolkit's conversion also takes a blank
// or a sign, and a negative address would write before the image.
int HexDigit(wxUniChar c)
{
    const wxUniChar::value_type v = c.GetValue();
    if (v >= '0' && v <= '9')
        return int(v - '0');
    if (v >= 'A' && v <= 'F')
        return int(v - 'A' + 10);
    if (v >= 'a' && v <= 'f')
        return int(v - 'a' + 10);
    return -1;
}

// Reads count characters from offset as one hexadecimal number. A field cut
// by the line's end reads as the digits that are left; none left fails.
bool ReadHex(const wxString& line, size_t offset, size_t count, long long& value)
{
    if (offset >= line.length())
        return false;
    const size_t end = std::min(line.length(), offset + count);
    value = 0;
    for (size_t i = offset; i < end; ++i)
    {
        const int digit = HexDigit(line[i]);
        if (digit < 0)
            return false;
        value = value * 16 + digit;
    }
    return true;
}

// A text of the version block: up to its NUL, never past the data.
wxString ReadImageText(const FirmwareImage& image, long long offset)
{
    if (offset < 0 || offset >= FirmwareImage::IMAGE_SIZE)
        return wxString();
    const unsigned char* p = image.m_aData + offset;
    const size_t room = size_t(FirmwareImage::IMAGE_SIZE - offset);
    const void* nul = std::memchr(p, 0, room);
    const size_t len = nul ? size_t(static_cast<const unsigned char*>(nul) - p) : room;
    return wxString(reinterpret_cast<const char*>(p), wxConvISO8859_1, len);
}

// One record line into the image; false with strError set. An end-of-file
// record sets endOfFile.
bool ReadRecord(const wxString& line, int lineNumber, FirmwareImage& image, long long& base,
                long long& lastAddress, bool& endOfFile, wxString& strError)
{
    if (line[0] != ':')
    {
        strError = wxString::Format(_("Does not appear to be a valid hex File (line %d)"), lineNumber);
        return false;
    }
    long long count = 0;
    if (line.length() < 3 || !ReadHex(line, 1, 2, count))
    {
        strError = wxString::Format(_("Hex file line %d has illegal value (offset=1)"), lineNumber);
        return false;
    }

    // Address (two bytes), type, data and checksum, in pairs from offset 3.
    unsigned char bytes[4 + 255];
    const size_t pairs = size_t(count) + 4;
    long long sum = count;
    for (size_t k = 0; k < pairs; ++k)
    {
        const size_t offset = 3 + 2 * k;
        long long value = 0;
        if (!ReadHex(line, offset, 2, value))
        {
            strError = wxString::Format(_("Hex file line %d has illegal value (offset=%d)"),
                                        lineNumber, int(offset));
            return false;
        }
        bytes[k] = static_cast<unsigned char>(value);
        sum += value;
    }
    if (sum % 256 != 0)
    {
        strError = wxString::Format(_("Hex file line %d checksum failed"), lineNumber);
        return false;
    }
    // Other text after the checksum is ignored, but not a record's start:
    // the line lost its end, and the second record's bytes would be lost.
    if (line.find(':', 3 + 2 * pairs) != wxString::npos)
    {
        strError = wxString::Format(_("Hex file line %d holds more than one record"), lineNumber);
        return false;
    }

    long long type = 0;
    if (!ReadHex(line, 7, 2, type))
    {
        strError = wxString::Format(_("Problem parsing hex file at line %d"), lineNumber);
        return false;
    }
    switch (type)
    {
    case 0:
    {
        long long address = 0;
        if (!ReadHex(line, 3, 4, address))
        {
            strError = wxString::Format(_("Problem parsing hex file at line %d"), lineNumber);
            return false;
        }
        const long long first = base + address;
        const long long last = first + count - 1;
        if (last > 0xFFFF)
        {
            // Six digits and more stay whole; the text keeps its own form.
            wxString format = _("Hex file record out of range (0x%04x - 0x%04x)");
            format.Replace(wxS("%04x"), wxS("%04llx"));
            strError = wxString::Format(format, static_cast<unsigned long long>(first),
                                        static_cast<unsigned long long>(last));
            return false;
        }
        // A record without data bytes writes nothing and names no length.
        if (count > 0 && last > lastAddress)
            lastAddress = last;
        for (long long i = 0; i < count; ++i)
            image.m_aData[address + i] = bytes[3 + i];
        break;
    }
    case 1:
        // End of file: reading goes on to the stream's end.
        endOfFile = true;
        break;
    case 2:
        strError = wxS("Non-supported 8086 segment record type");
        return false;
    case 4:
    {
        if (count != 2)
        {
            strError = wxString::Format(_("Illegal extended linear address record (len=%d s/b 2)"),
                                        int(count));
            return false;
        }
        long long upper = 0;
        if (!ReadHex(line, 9, 4, upper))
        {
            strError = wxString::Format(_("Problem parsing hex file at line %d"), lineNumber);
            return false;
        }
        base = upper * 65536;
        break;
    }
    default:
        break;
    }
    return true;
}

// Takes the version block's texts into the image; false with strError set.
bool ReadVersionBlock(FirmwareImage& image, wxString& strError)
{
    const int marker = MyDevice::FindInImage(&image, MODEL_MARKER);
    if (marker == wxNOT_FOUND)
    {
        strError = wxS("Hex file doesn't contain model indicator");
        return false;
    }
    image.m_strModel = ReadImageText(image, marker + MODEL_OFFSET);
    image.m_strVersion = ReadImageText(image, marker + VERSION_OFFSET);

    wxDateTime date;
    if (!MyDevice::ParseFirmwareDate(image.m_strVersion, date))
    {
        strError = wxString::Format(_("Unrecognized version data in hex file (%s)"), image.m_strVersion);
        return false;
    }
    if (date.GetYear() > 2011)
    {
        wxString processor = ReadImageText(image, marker + PROCESSOR_OFFSET);
        processor.Trim(true);
        if (MyDevice::GetProcessorFamily(processor).empty())
        {
            strError = wxS("Hex file doesn't contain a valid processor type");
            return false;
        }
        image.m_strProcessor = processor;
    }
    else
    {
        image.m_strProcessor = wxS("Philips");
    }
    return true;
}
}

FirmwareImage::FirmwareImage() : m_bValid(false), m_nLength(0)
{
    std::memset(m_aData, 0xFF, sizeof(m_aData));
}

bool MyDevice::LoadFirmwareImage(wxInputStream* pStream, const wxString& strExpectedProcessor,
                                 wxString& strError)
{
    strError.clear();
    if (pStream == nullptr)
    {
        strError = wxS("Invalid input stream");
        return false;
    }

    std::unique_ptr<FirmwareImage> pImage(new FirmwareImage);
    HexLineReader reader(*pStream);
    std::string bytes;
    long long base = 0;
    long long lastAddress = 0;
    int lineNumber = 0;
    bool endOfFile = false;
    bool afterShortLine = false;
    int noteLine = 0;
    for (;;)
    {
        const HexLineReader::Result result = reader.Next(bytes);
        if (result == HexLineReader::eEND)
            break;
        if (result == HexLineReader::eFAILED)
        {
            // A failure midway would leave the image silently short.
            strError = wxS("Invalid input stream");
            return false;
        }
        if (result == HexLineReader::eTEXT_TOO_LARGE)
        {
            strError = wxString::Format(_("Hex file is larger than %d bytes"), HEXFILE_MAX_BYTES);
            return false;
        }
        ++lineNumber;
        if (result == HexLineReader::eLINE_TOO_LONG)
        {
            strError = wxString::Format(_("Hex file line %d is longer than %d characters"), lineNumber,
                                        HEXLINE_MAX_CHARS);
            return false;
        }
        const bool record = !bytes.empty() && bytes[0] == ':';
        if (noteLine > 0)
        {
            // Text after a blank line is a note only when no record follows
            // it; otherwise it is a damaged record inside the image.
            if (record)
            {
                strError = wxString::Format(_("Does not appear to be a valid hex File (line %d)"), noteLine);
                return false;
            }
            continue;
        }
        if (!record && bytes.size() <= SHORT_LINE)
        {
            // Blank lines between records are skipped, not taken for the end.
            afterShortLine = true;
            continue;
        }
        if (!record && afterShortLine)
        {
            noteLine = lineNumber;
            continue;
        }
        const wxString line(bytes.data(), wxConvISO8859_1, bytes.size());
        if (!ReadRecord(line, lineNumber, *pImage, base, lastAddress, endOfFile, strError))
            return false;
    }
    // A file cut at a line end would otherwise load as a smaller image, and
    // the rest of the flash would be erased.
    if (!endOfFile)
    {
        strError = wxS("Hex file has no end of file record");
        return false;
    }

    if (!ReadVersionBlock(*pImage, strError))
        return false;
    if (!pImage->m_strProcessor.IsSameAs(strExpectedProcessor, false))
    {
        strError = wxS("Hex file name differs from contents");
        return false;
    }

    const long long unit = pImage->m_strProcessor.IsSameAs(wxS("Atmel"), false) ? 128 : 16;
    const long long length = lastAddress + 1;
    pImage->m_nLength = int((length + unit - 1) / unit * unit);
    pImage->m_bValid = true;
    m_aFirmwareImages.push_back(std::move(pImage));
    return true;
}

void MyDevice::ClearFirmwareImages()
{
    m_aFirmwareImages.clear();
}

wxString MyDevice::GetImageModel(int index) const
{
    if (index < 0 || size_t(index) >= m_aFirmwareImages.size())
        return wxString();
    return m_aFirmwareImages[index]->m_strModel;
}

wxString MyDevice::GetImageProcessor(int index) const
{
    if (index < 0 || size_t(index) >= m_aFirmwareImages.size())
        return wxString();
    return m_aFirmwareImages[index]->m_strProcessor;
}

wxString MyDevice::GetImageVersion(int index) const
{
    if (index < 0 || size_t(index) >= m_aFirmwareImages.size())
        return wxString();
    return m_aFirmwareImages[index]->m_strVersion;
}

int MyDevice::GetImageLength(int index) const
{
    if (index < 0 || size_t(index) >= m_aFirmwareImages.size())
        return -1;
    return m_aFirmwareImages[index]->m_nLength;
}

int MyDevice::FindInImage(const FirmwareImage* pImage, const wxString& strMarker)
{
    if (pImage == nullptr || strMarker.empty())
        return wxNOT_FOUND;
    const wxCharBuffer marker = strMarker.mb_str(wxConvISO8859_1);
    const size_t len = marker.length();
    if (len == 0 || len > size_t(FirmwareImage::IMAGE_SIZE))
        return wxNOT_FOUND;
    const unsigned char* data = pImage->m_aData;
    const size_t last = FirmwareImage::IMAGE_SIZE - len;
    for (size_t pos = 0; pos <= last;)
    {
        const void* hit = std::memchr(data + pos, static_cast<unsigned char>(marker[0]), last - pos + 1);
        if (hit == nullptr)
            break;
        pos = size_t(static_cast<const unsigned char*>(hit) - data);
        if (std::memcmp(data + pos, marker.data(), len) == 0)
            return int(pos);
        ++pos;
    }
    return wxNOT_FOUND;
}

bool MyDevice::ParseFirmwareDate(const wxString& text, wxDateTime& date)
{
    wxString::const_iterator end;
    return date.ParseFormat(text, wxS("%d %b %Y"), &end) && end == text.end();
}

wxString MyDevice::GetProcessorWord(const wxString& name)
{
    if (name.Contains(wxS("atmel")))
        return wxS("atmel");
    if (name.Contains(wxS("tekmos")))
        return wxS("tekmos");
    return wxS("philips");
}

bool MyDevice::LoadFirmwareFile(const wxString& strPath, wxString& strError)
{
    strError.clear();
    // Failures are told by the error text alone.
    wxLogNull quiet;
    const bool zip = strPath.AfterLast('.').IsSameAs(wxS("zip"), false);
    int fd = -1;
    int error = 0;
    switch (OpenRegularFile(strPath, zip ? LLONG_MAX : HEXFILE_MAX_BYTES, fd, &error))
    {
    case eREGULARFILE_OK:
        break;
    case eREGULARFILE_NOT_REGULAR:
        strError = wxString::Format(_("%s is not a regular file"), strPath);
        return false;
    case eREGULARFILE_TOO_LARGE:
        strError = wxString::Format(_("Hex file is larger than %d bytes"), HEXFILE_MAX_BYTES);
        return false;
    case eREGULARFILE_CANNOT_OPEN:
        // Why, in the system's words: a file the user may not read is no
        // invalid stream and no empty archive.
        strError = wxString::Format(zip ? _("Cannot open the zip file %s (%s)") : _("Cannot open the hex file %s (%s)"),
                                    strPath, wxSysErrorMsgStr(error));
        return false;
    }
    wxFileInputStream file(fd);
    if (!zip)
        return LoadFirmwareImage(&file, GetProcessorWord(wxFileName(strPath).GetFullName()), strError);
    if (!LoadFirmwareArchive(file, strError))
        return false;
    if (m_aFirmwareImages.empty())
    {
        strError = wxString::Format(_("No firmware image could be read from %s"), strPath);
        return false;
    }
    return true;
}

bool MyDevice::LoadFirmwareArchive(wxInputStream& stream, wxString& strError)
{
    strError.clear();
    wxLogNull quiet;
    wxZipInputStream zip(stream, wxConvLocal);
    const int claimed = zip.GetTotalEntries();
    if (claimed > ZIP_MAX_ENTRIES)
        strError = wxString::Format(_("Zip file conatins too many files (%d)"), claimed);
    else if (claimed < 1)
        strError = wxS("Zip file contains no files");
    int entries = 0;
    // Each entry is read from the archive itself: its name never becomes
    // part of a location, so "#" or "file:" in it is just text.
    for (std::unique_ptr<wxZipEntry> entry(strError.empty() ? zip.GetNextEntry() : nullptr); entry;
         entry.reset(zip.GetNextEntry()))
    {
        // The end record's count may lie: the entries are counted as read.
        if (++entries > ZIP_MAX_ENTRIES)
        {
            strError = wxString::Format(_("Zip file conatins too many files (%d)"), entries);
            break;
        }
        if (entry->IsDir())
            continue;
        if (entry->GetSize() > HEXFILE_MAX_BYTES)
        {
            strError = wxString::Format(_("Hex file is larger than %d bytes"), HEXFILE_MAX_BYTES);
            break;
        }
        if (!zip.OpenEntry(*entry))
            continue;
        const bool loaded = LoadFirmwareImage(&zip, GetProcessorWord(entry->GetName()), strError);
        zip.CloseEntry();
        if (!loaded)
            break;
        // The upload takes the first image of the clock's family: a second
        // one would never be uploaded, whichever of the two is the newer.
        const wxString family = GetProcessorFamily(m_aFirmwareImages.back()->m_strProcessor);
        const auto sameFamily = [&family](const std::unique_ptr<FirmwareImage>& pImage) {
            return GetProcessorFamily(pImage->m_strProcessor) == family;
        };
        if (std::any_of(m_aFirmwareImages.begin(), m_aFirmwareImages.end() - 1, sameFamily))
        {
            strError = wxString::Format(_("Zip file contains more than one %s image"), family);
            break;
        }
    }
    if (strError.empty())
        return true;
    ClearFirmwareImages();
    return false;
}
