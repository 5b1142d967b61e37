#ifndef FIRMWARETESTSUPPORT_H
#define FIRMWARETESTSUPPORT_H

// Builds firmware images and their Intel HEX text for the firmware tests,
// so that no product file is needed.

#include <cstdint>
#include <string>
#include <vector>

namespace FwTest
{
// ":" + count, address, type, data and the checksum pair (no line end).
std::string HexRecord(int type, int address, const std::vector<std::uint8_t>& data);
// The body of a record (":" and hex digits) with its checksum pair appended.
std::string WithChecksum(const std::string& body);

// A 64 KiB image: which bytes are written and their values.
class HexImage
{
public:
    HexImage();

    void Put(int address, const std::vector<std::uint8_t>& bytes);
    void Put(int address, const std::string& text);
    // Writes [from, to] with a pattern that differs from byte to byte.
    void Fill(int from, int to);
    // The version block: marker and model at +0/+7, date at +12, processor at +24.
    void PutVersionBlock(int at, const std::string& date, const std::string& processor,
                         const std::string& model = "7386");

    // Data records of up to perRecord bytes for every run of written bytes,
    // then the end-of-file record; lines end with CR LF.
    std::string ToHex(int perRecord = 16) const;

    // The bytes as the reader should decode them (0xFF where none written).
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<bool> m_written;
};

// A complete image of the given processor and date whose highest written
// byte is at lastAddress, with its version block at 0x0100.
HexImage MakeImage(int lastAddress, const std::string& processor, const std::string& date = "14 Aug 2013");
}

#endif
