// LoadFirmwareImage on arbitrary text: it must refuse or accept without
// reading or writing outside the image, and an accepted image must hold
// exactly the bytes of the records in the text, decoded here on their own
// (bytes, or UTF-16 after its byte-order mark); an accepted text has an
// end-of-file record and no line with a second record after its checksum.

#include "Device.h"
#include "FuzzInit.h"

#include <wx/mstream.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

int Nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    std::abort();   // an accepted record holds hex digits only
}

// The text as characters: after a UTF-16 byte-order mark one code unit a
// character (beyond Latin-1 a character that is no digit, colon or blank;
// a lone last byte one such character), a UTF-8 mark dropped, otherwise one
// byte a character.
std::string Characters(const std::uint8_t* text, std::size_t size)
{
    const bool little = size >= 2 && text[0] == 0xFF && text[1] == 0xFE;
    const bool big = size >= 2 && text[0] == 0xFE && text[1] == 0xFF;
    if (!little && !big)
    {
        const std::size_t skip = size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
        return std::string(reinterpret_cast<const char*>(text) + skip, size - skip);
    }
    std::string out;
    for (std::size_t i = 2; i < size; i += 2)
    {
        if (i + 1 == size)
        {
            out += '\xFF';
            break;
        }
        const unsigned unit = little ? text[i] | (text[i + 1] << 8) : (text[i] << 8) | text[i + 1];
        out += unit <= 0xFF ? char(unit) : '\xFF';
    }
    return out;
}

// The image of every record line of an accepted text: data records
// (type 0) written over 0xFF from the linear base (type 4), the highest
// address a data byte was written to (0 when none), and whether an
// end-of-file record (type 1) was there.
struct Reference
{
    std::vector<unsigned char> data = std::vector<unsigned char>(65536, 0xFF);
    long long last = 0;
    bool endOfFile = false;
};

Reference Decode(const std::string& text)
{
    Reference ref;
    long long base = 0;
    std::size_t start = 0;
    const std::size_t size = text.size();
    while (start <= size)
    {
        std::size_t end = start;
        while (end < size && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] != ':')
            continue;
        auto byteAt = [&line](std::size_t offset) {
            // A last single digit is read as that digit alone.
            if (offset + 1 >= line.size())
                return Nibble(line[offset]);
            return Nibble(line[offset]) * 16 + Nibble(line[offset + 1]);
        };
        const int count = byteAt(1);
        // An accepted record holds no second record after its checksum.
        if (line.find(':', 11 + 2 * std::size_t(count)) != std::string::npos)
        {
            std::fprintf(stderr, "a line with two records was accepted\n");
            std::abort();
        }
        const long long address = byteAt(3) * 256LL + byteAt(5);
        const int type = byteAt(7);
        if (type == 0)
        {
            for (int i = 0; i < count; ++i)
                ref.data[std::size_t(base + address + i)] = static_cast<unsigned char>(byteAt(9 + 2 * i));
            if (count > 0)
                ref.last = std::max(ref.last, base + address + count - 1);
        }
        else if (type == 1)
        {
            ref.endOfFile = true;
        }
        else if (type == 4)
        {
            base = (byteAt(9) * 256LL + byteAt(11)) * 65536;
        }
    }
    return ref;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MyDevice device;
    for (const char* processor : {"atmel", "tekmos", "philips"})
    {
        wxMemoryInputStream stream(data, size);
        wxString error;
        const std::size_t before = device.m_aFirmwareImages.size();
        const bool ok = device.LoadFirmwareImage(&stream, processor, error);
        if (ok != error.empty() || device.m_aFirmwareImages.size() != before + (ok ? 1 : 0))
            std::abort();
        if (!ok)
            continue;
        const FirmwareImage* pImage = device.m_aFirmwareImages.back().get();
        const int length = pImage->m_nLength;
        if (length < 16 || length > 65536 || length % 16 != 0 || !pImage->m_bValid
            || !pImage->m_strProcessor.IsSameAs(processor, false))
            std::abort();
        for (int address = 0; address < length; address += 16)
            if (MyDevice::BuildLoaderRecord('p', address, 16, pImage).length() != 41)
                std::abort();
        const Reference ref = Decode(Characters(data, size));
        const long long unit = pImage->m_strProcessor.IsSameAs("Atmel", false) ? 128 : 16;
        if (std::memcmp(ref.data.data(), pImage->m_aData, ref.data.size()) != 0
            || length != (ref.last + 1 + unit - 1) / unit * unit)
        {
            std::fprintf(stderr, "the image differs from the records of the text\n");
            std::abort();
        }
        if (!ref.endOfFile)
        {
            std::fprintf(stderr, "a text without an end-of-file record was accepted\n");
            std::abort();
        }
    }
    return 0;
}
