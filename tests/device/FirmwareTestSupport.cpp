/*
 * Builds firmware images and their Intel HEX text in memory for the firmware tests. HexImage keeps
 * a value and a written flag for each of 65536 addresses. Put and its helpers set both, and ToHex
 * walks the flags to emit data records for the written runs, then the end-of-file record.
 * HexRecord lays out each record, and WithChecksum appends the checksum over its hex pairs.
 */
#include "FirmwareTestSupport.h"

#include <cstdio>

namespace FwTest
{
namespace
{
std::string Hex2(unsigned value)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// Any character that is not a hex digit counts as 0 in the checksum sum.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}
}

std::string HexRecord(int type, int address, const std::vector<std::uint8_t>& data)
{
    std::string body = ":" + Hex2(unsigned(data.size())) + Hex2(unsigned(address) >> 8) + Hex2(unsigned(address))
                       + Hex2(unsigned(type));
    for (std::uint8_t b : data)
        body += Hex2(b);
    return WithChecksum(body);
}

// Sums the byte pairs after the colon and appends their two's complement. For ":00000001" the sum
// 1 gives "FF". A sum of 0x100 gives "00", because Hex2 keeps only the low byte.
std::string WithChecksum(const std::string& body)
{
    unsigned sum = 0;
    for (std::size_t i = 1; i + 1 < body.size(); i += 2)
        sum += unsigned(HexValue(body[i]) * 16 + HexValue(body[i + 1]));
    return body + Hex2(0x100 - (sum & 0xFF));
}

HexImage::HexImage() : m_bytes(65536, 0xFF), m_written(65536, false) {}

void HexImage::Put(int address, const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        // at() throws std::out_of_range at 0x10000, which leaves the bytes before that address
        // already written.
        m_bytes.at(address + i) = bytes[i];
        m_written.at(address + i) = true;
    }
}

void HexImage::Put(int address, const std::string& text)
{
    Put(address, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void HexImage::Fill(int from, int to)
{
    std::vector<std::uint8_t> bytes;
    for (int a = from; a <= to; ++a)
        bytes.push_back(std::uint8_t((a * 7 + (a >> 8) * 13 + 1) & 0xFF));
    Put(from, bytes);
}

void HexImage::PutVersionBlock(int at, const std::string& date, const std::string& processor,
                               const std::string& model)
{
    Put(at, std::string("*Model:"));
    // The model and date get terminators. A model longer than four characters, or a date longer
    // than eleven, runs into the next field, and the later Put overwrites it.
    Put(at + 7, model + std::string(1, '\0'));
    Put(at + 12, date + std::string(1, '\0'));
    Put(at + 24, processor + std::string(1, '\0'));
}

std::string HexImage::ToHex(int perRecord) const
{
    std::string text;
    int a = 0;
    while (a < 65536)
    {
        if (!m_written[a])
        {
            ++a;
            continue;
        }
        std::vector<std::uint8_t> data;
        const int start = a;
        // A record ends at perRecord bytes, at an unwritten byte or at the image end, so a gap
        // starts a new record at a new address.
        while (a < 65536 && m_written[a] && int(data.size()) < perRecord)
            data.push_back(m_bytes[a++]);
        text += HexRecord(0, start, data) + "\r\n";
    }
    return text + ":00000001FF\r\n";
}

HexImage MakeImage(int lastAddress, const std::string& processor, const std::string& date)
{
    HexImage image;
    image.Fill(0, lastAddress);
    image.PutVersionBlock(0x0100, date, processor);
    return image;
}
}
