// The firmware file choice after its dialog: only regular files within the
// bounds, and zip archives counted and bounded as they are read.

#include "Device.h"
#include "FirmwareTestSupport.h"
#include "ChildProcess.h"
#include "UnprivilegedUser.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct Entry
{
    std::string name;
    std::string data;
};

void Put16(std::string& bytes, size_t at, unsigned value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

void Put32(std::string& bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// The end record says count entries, whatever the archive holds.
std::string WithClaimedCount(std::string bytes, unsigned count)
{
    const size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    Put16(bytes, end + 8, count);
    Put16(bytes, end + 10, count);
    return bytes;
}

// Every header declares size bytes of inflated data, whatever follows.
std::string WithDeclaredSize(std::string bytes, std::uint32_t size)
{
    for (size_t at = 0; (at = bytes.find(std::string("PK\x03\x04", 4), at)) != std::string::npos; at += 4)
        Put32(bytes, at + 22, size);
    for (size_t at = 0; (at = bytes.find(std::string("PK\x01\x02", 4), at)) != std::string::npos; at += 4)
        Put32(bytes, at + 24, size);
    return bytes;
}

// count entries, the first three of them images, one per processor family
// (the rest are never read).
std::vector<Entry> Images(int count)
{
    const char* const families[] = { "Atmel", "Tekmos", "Philips" };
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i)
    {
        const std::string family = families[i % 3];
        const std::string word = wxString(family).Lower().ToStdString();
        entries.push_back({ "fw" + std::to_string(i) + "_" + word + ".hex",
                            i < 3 ? FwTest::MakeImage(0x01FF, family).ToHex() : std::string("x") });
    }
    return entries;
}

// Loads the file as a user for whom its mode counts (root reads every
// file): in a child process that gives up root where it has it.
std::string LoadAsOrdinaryUser(const fs::path& path)
{
    return RunInChild([&path](std::string& error) {
               if (UnprivilegedUser::BecomeForGood(error))
               {
                   MyDevice device;
                   wxString text;
                   device.LoadFirmwareFile(wxString::FromUTF8(path.string()), text);
                   error = text.ToStdString() + (device.m_aFirmwareImages.empty() ? "" : " (with images)");
               }
               return 0;
           })
        .text;
}

class FirmwareFile : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "firmwarefile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    fs::path Write(const char* name, const std::string& bytes) const
    {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
        return m_dir / name;
    }

    // Through a file: a memory stream grows its buffer a little at a time.
    std::string MakeZip(const std::vector<Entry>& entries) const
    {
        const fs::path path = m_dir / "made.zip";
        {
            wxFFileOutputStream out(path.string(), "wb");
            wxZipOutputStream zip(out);
            for (const Entry& e : entries)
            {
                zip.PutNextEntry(e.name);
                zip.Write(e.data.data(), e.data.size());
            }
            zip.Close();
        }
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_dir;
};

} // namespace

TEST_F(FirmwareFile, WhatCannotBeAnImageIsRefusedAtOnce)
{
    const std::string oversized = std::string(size_t(MyDevice::HEXFILE_MAX_BYTES) + 1, '\n');
    const std::string tooLong = "Hex file is larger than 2097152 bytes";
    const std::string tooMany = "Zip file conatins too many files (4)";
    ASSERT_EQ(mkfifo((m_dir / "pipe.hex").c_str(), 0600), 0);
    fs::create_directory(m_dir / "folder.zip");
    const struct
    {
        const char* what;
        fs::path path;
        std::string error;
    } cases[] = {
        { "a device", "/dev/zero", "/dev/zero is not a regular file" },
        { "a pipe", m_dir / "pipe.hex", (m_dir / "pipe.hex").string() + " is not a regular file" },
        { "a folder", m_dir / "folder.zip", (m_dir / "folder.zip").string() + " is not a regular file" },
        { "a HEX file above the bound", Write("big_atmel.hex", oversized), tooLong },
        { "end record claims 3 of 5", Write("five.zip", WithClaimedCount(MakeZip(Images(5)), 3)), tooMany },
        { "end record claims 3 of 10000", Write("many.zip", WithClaimedCount(MakeZip(Images(10000)), 3)),
          tooMany },
        { "an entry declaring more than the bound", Write("declared.zip", MakeZip({ { "fw_atmel.hex", oversized } })),
          tooLong },
        { "an entry inflating beyond its declared size and the bound",
          Write("inflating.zip", WithDeclaredSize(MakeZip({ { "fw_atmel.hex", std::string(64 << 20, '\n') } }), 100)),
          tooLong },
        // The upload would take the first of two images of one family.
        { "two images of one family",
          Write("two.zip", MakeZip({ { "old_atmel.hex", FwTest::MakeImage(0x01FF, "Atmel", "30 Jul 2013").ToHex() },
                                     { "fw_tekmos.hex", FwTest::MakeImage(0x01FF, "Tekmos").ToHex() },
                                     { "new_atmel.hex", FwTest::MakeImage(0x01FF, "ATMEL").ToHex() } })),
          "Zip file contains more than one Atmel image" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MyDevice device;
        wxString error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(device.LoadFirmwareFile(wxString::FromUTF8(c.path.string()), error));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "hangs";
        EXPECT_EQ(error.ToStdString(), c.error);
        EXPECT_TRUE(device.m_aFirmwareImages.empty());
    }
}

TEST_F(FirmwareFile, AnArchiveOfThreeIsReadWhole)
{
    MyDevice device;
    wxString error;
    EXPECT_TRUE(device.LoadFirmwareFile(wxString::FromUTF8(Write("three.zip", MakeZip(Images(3))).string()), error))
        << error;
    EXPECT_EQ(device.m_aFirmwareImages.size(), 3u);
}

// A file the user may not read says so, for a HEX file and a zip archive.
TEST_F(FirmwareFile, AFileTheUserMayNotReadGivesTheOpenMessageOfItsKind)
{
    ASSERT_EQ(chmod(m_dir.c_str(), 0755), 0);
    const fs::path hex = Write("fw_atmel.hex", FwTest::MakeImage(0x01FF, "Atmel").ToHex());
    const fs::path zip = Write("fw.zip", MakeZip(Images(3)));
    for (const fs::path& path : { hex, zip })
        ASSERT_EQ(chmod(path.c_str(), 0200), 0);
    EXPECT_EQ(LoadAsOrdinaryUser(hex), "Cannot open the hex file " + hex.string() + " (Permission denied)");
    EXPECT_EQ(LoadAsOrdinaryUser(zip), "Cannot open the zip file " + zip.string() + " (Permission denied)");
    // A file that is gone by the time it is read.
    MyDevice device;
    wxString error;
    EXPECT_FALSE(device.LoadFirmwareFile(wxString::FromUTF8((m_dir / "gone.zip").string()), error));
    EXPECT_EQ(error.ToStdString(), "Cannot open the zip file " + (m_dir / "gone.zip").string()
                                       + " (No such file or directory)");
}
