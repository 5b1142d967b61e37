// Device > Upload Firmware: choosing a HEX file or a zip archive, loading
// its images, the summary and the messages, and the upload that follows.

#include "FileCommandsSupport.h"

#include <wx/filename.h>

using Frame = wx7386UtilityFrame;

namespace
{
const char kDate[] = "14 Aug 2013";

// One image per processor, each of its own length.
files::HexImage AtmelImage()
{
    return files::MakeHexImage(0x017F, "Atmel", kDate);       // 384 bytes, 128-byte units
}
files::HexImage TekmosImage()
{
    return files::MakeHexImage(0x01F0, "Tekmos", kDate);      // 497 -> 512 bytes
}
files::HexImage PhilipsImage()
{
    return files::MakeHexImage(0x0200, "Philips", kDate);     // 513 -> 528 bytes
}

// A HEX text whose third record has a wrong checksum.
std::string HexWithBadRecord()
{
    // The loop steps past the first two CRLF line ends, so line holds the index where the third
    // record starts. The text needs at least three CRLF-terminated records for this search to land
    // there.
    std::string hex = AtmelImage().hex;
    size_t line = 0;
    for (int i = 0; i < 2; ++i)
        line = hex.find("\r\n", line) + 2;
    const size_t sum = hex.find("\r\n", line) - 1;
    // A '0' becomes '1' and any other digit becomes '0', so the digit always changes. For example,
    // a record ending "A5" ends "A0" afterwards.
    hex[sum] = hex[sum] == '0' ? '1' : '0';
    return hex;
}

wxString Summary(const std::vector<std::pair<const char*, int>>& images)
{
    // The plural "s" and the later Note appear only for two or more images. For one image the
    // whole text is "Successfully loaded firmware image\n1: Version: 14 Aug 2013, Size:
    // 384\n\nContinue with Upload?".
    wxString text = wxString::Format("Successfully loaded firmware image%s\n", images.size() >= 2 ? "s" : "");
    int i = 0;
    for (const auto& image : images)
        text += wxString::Format("%d: Version: %s, Size: %d\n", ++i, image.first, image.second);
    if (images.size() >= 2)
        text += "\nNote: The program will automatically select the appropriate image to be uploaded to the target "
                "device.\n";
    return text + "\nContinue with Upload?";
}
}

class FirmwareSelectionTest : public gui::MainWindowTest
{
protected:
    // Joins with a forward slash onto the test's home folder. The stored FirmwarePath is compared
    // against home itself, without the slash.
    wxString Path(const wxString& name) const { return home + wxT("/") + name; }

    // Chooses path in the dialog; answers the message box after it with
    // summaryAnswer (the summary's Cancel by default).
    void Choose(const wxString& path, int summaryAnswer = wxID_CANCEL, files::FileDialogSeen* seen = nullptr)
    {
        // Answers are queued before the menu fires, in the order the window asks: the file dialog
        // first, then the summary or error box.
        gui::Dialogs().Push(files::ChooseFile(path, seen));
        gui::Dialogs().Push(summaryAnswer);
        ASSERT_TRUE(Menu(Frame::ID_MENU_UPLOAD_FIRMWARE));
    }

    void ExpectNoUpload()
    {
        // Each field is checked after the dialogs close. A cancelled summary must leave no
        // operation, no progress window, no worker thread and no loaded images, even when loading
        // succeeded.
        EXPECT_EQ(frame->m_eOperation, eOPERATION_NONE);
        EXPECT_EQ(Progress(), nullptr);
        EXPECT_EQ(frame->GetThread(), nullptr);
        EXPECT_TRUE(frame->m_Device.m_aFirmwareImages.empty());
        // Pumping lets any queued events run first, so a command posted late would still show up
        // in the clock's log before the check.
        gui::Pump();
        EXPECT_TRUE(clock.Log().empty()) << "nothing may reach the clock";
    }
};

// The dialog's filter follows the stored name's extension.
struct FilterCase
{
    const char* name;
    const char* stored;     // nullptr: no stored name
    int filterIndex;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class FilterTest : public FirmwareSelectionTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(FilterTest, DialogOpensOnTheFilterOfTheLastNameAndCancelLoadsNothing)
{
    const FilterCase& c = GetParam();
    // With no stored name, nothing is written to the settings, so the dialog gets no directory or
    // filename.
    if (c.stored)
        StoreSettings({{"FirmwarePath", home}, {"FirmwareName", c.stored}});
    CreateFrame();

    files::FileDialogSeen seen;
    // Only one answer is pushed, because cancelling the file dialog shows no message box.
    gui::Dialogs().Push(files::ChooseFile(wxEmptyString, &seen, wxID_CANCEL));
    ASSERT_TRUE(Menu(Frame::ID_MENU_UPLOAD_FIRMWARE));
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.filterIndex, c.filterIndex);
    EXPECT_EQ(seen.title, "Load 7386 Firmware File");
    EXPECT_EQ(seen.wildcard, "Firmware Zip Files (*.zip)|*.zip|Firmware Hex Files (*.hex)|*.hex|All Files (*.*)|*.*");
    // Masking checks only these two flags, so other style bits may also be set.
    EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_FILE_MUST_EXIST), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(seen.parent, frame);
    EXPECT_EQ(seen.filename, c.stored ? c.stored : "");
    EXPECT_EQ(seen.directory, c.stored ? home : wxString());
    EXPECT_EQ(frame->m_strFirmwareName, c.stored ? c.stored : "") << "a cancelled choice keeps the name";
    ExpectNoUpload();
}

// The extension is matched without regard to case ("FW.ZIP", "fw.Hex"). A bare "zip" still selects
// the zip filter. Only the last extension counts, so "fw.zip.bak" falls to All Files.
INSTANTIATE_TEST_SUITE_P(
    Firmware, FilterTest,
    ::testing::Values(FilterCase{"NoName", nullptr, 2}, FilterCase{"Zip", "fw.zip", 0},
                      FilterCase{"ZipCapitals", "FW.ZIP", 0}, FilterCase{"Hex", "fw.hex", 1},
                      FilterCase{"HexMixedCase", "fw.Hex", 1}, FilterCase{"WholeNameZip", "zip", 0},
                      FilterCase{"OtherExtension", "fw.bin", 2}, FilterCase{"ZipNotLast", "fw.zip.bak", 2}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// A firmware file and what the window says about it.
struct SelectionCase
{
    const char* name;
    const char* file;                       // the chosen file, in the test's folder
    // When this is null, the hex text is written to the file as it is, whatever its extension.
    // NotAZip uses this to put plain text in a .zip.
    std::vector<files::ZipItem> (*zip)();   // nullptr: the file is written from hex
    std::string (*hex)();
    const char* caption;
    // Takes the chosen path because some messages, such as the one for an archive with only a
    // folder, include it.
    wxString (*message)(const wxString& path);
};

void PrintTo(const SelectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectionTest : public FirmwareSelectionTest, public ::testing::WithParamInterface<SelectionCase>
{
};

TEST_P(SelectionTest, LoadsTheImagesAndSaysWhatItFound)
{
    const SelectionCase& c = GetParam();
    CreateFrame();
    const wxString path = Path(c.file);
    // The file is written after CreateFrame, so the frame sees only the settings from setup.
    if (c.zip)
        ASSERT_TRUE(files::WriteZip(path, c.zip()));
    else
        ASSERT_TRUE(files::WriteFile(path, c.hex()));

    Choose(path);

    // Index 0 is the file dialog, and index 1 is the summary or error box that answers it.
    ASSERT_EQ(gui::Dialogs().shown.size(), 2u);
    const gui::ShownDialog& box = gui::Dialogs().shown[1];
    EXPECT_EQ(box.className, "wxMessageDialog");
    EXPECT_EQ(box.title, c.caption);
    EXPECT_EQ(box.message, c.message(path));
    // Path and name are kept even when loading fails, as the cases with "Message" captions show.
    EXPECT_EQ(frame->m_strFirmwarePath, home);
    EXPECT_EQ(frame->m_strFirmwareName, c.file);
    ExpectNoUpload();
}

namespace
{
std::vector<files::ZipItem> ThreeImages()
{
    return {{"fw_atmel.hex", AtmelImage().hex}, {"fw_tekmos.hex", TekmosImage().hex},
            {"fw_philips.hex", PhilipsImage().hex}};
}
wxString ThreeImagesSummary(const wxString&)
{
    // Sizes follow the archive order in ThreeImages: Atmel 384, Tekmos 512, Philips 528.
    return Summary({{kDate, 384}, {kDate, 512}, {kDate, 528}});
}
wxString OneAtmelSummary(const wxString&)
{
    return Summary({{kDate, 384}});
}
}

// A message must match the window's text exactly, including its spelling. EmptyZip and NotAZip
// share one message, while OnlyAFolder has entries but no image, so it gets the message naming the
// path.
INSTANTIATE_TEST_SUITE_P(
    Firmware, SelectionTest,
    ::testing::Values(
        SelectionCase{"OneHexFile", "fw_atmel.hex", nullptr, [] { return AtmelImage().hex; },
                      "Load Firmware Image File", OneAtmelSummary},
        // The processor word is searched case-sensitively: "Tekmos" gives "philips".
        SelectionCase{"NameInCapitals", "fw_Tekmos.hex", nullptr, [] { return TekmosImage().hex; }, "Message",
                      [](const wxString&) { return wxString("Hex file name differs from contents"); }},
        SelectionCase{"HexWithABadRecord", "fw_atmel.hex", nullptr, HexWithBadRecord, "Message",
                      [](const wxString&) { return wxString("Hex file line 3 checksum failed"); }},
        SelectionCase{"ZipOfThree", "fw.zip", ThreeImages, nullptr, "Load Firmware Image File",
                      ThreeImagesSummary},
        SelectionCase{"ZipInCapitals", "FW.ZIP", [] { return std::vector<files::ZipItem>{{"fw_atmel.hex", AtmelImage().hex}}; },
                      nullptr, "Load Firmware Image File", OneAtmelSummary},
        // Read from the archive, never through a location built from the name.
        SelectionCase{"EntryNamedWithHash", "fw.zip",
                      [] {
                          // The processor word is still found inside these odd names, atmel and
                          // philips. That gives two images of 384 and 528 bytes, in archive order.
                          return std::vector<files::ZipItem>{{"fw#zip:x_atmel.hex", AtmelImage().hex},
                                                             {"file:fw_philips#.hex", PhilipsImage().hex}};
                      },
                      nullptr, "Load Firmware Image File",
                      [](const wxString&) { return Summary({{kDate, 384}, {kDate, 528}}); }},
        SelectionCase{"FolderEntrySkipped", "fw.zip",
                      [] {
                          // The folder entry is skipped and the file inside it loads, so the
                          // summary shows one image.
                          return std::vector<files::ZipItem>{{"images/", ""},
                                                             {"images/fw_atmel.hex", AtmelImage().hex}};
                      },
                      nullptr, "Load Firmware Image File", OneAtmelSummary},
        SelectionCase{"ZipOfFourWithAFolder", "fw.zip",
                      [] {
                          std::vector<files::ZipItem> items = ThreeImages();
                          // The folder goes first, and the count of four includes it, although
                          // FolderEntrySkipped shows folders are not loaded as images.
                          items.insert(items.begin(), files::ZipItem{"images/", ""});
                          return items;
                      },
                      nullptr, "Message",
                      [](const wxString&) { return wxString("Zip file conatins too many files (4)"); }},
        SelectionCase{"EmptyZip", "fw.zip", [] { return std::vector<files::ZipItem>{}; }, nullptr, "Message",
                      [](const wxString&) { return wxString("Zip file contains no files"); }},
        SelectionCase{"NotAZip", "fw.zip", nullptr, [] { return std::string("not an archive\r\n"); }, "Message",
                      [](const wxString&) { return wxString("Zip file contains no files"); }},
        // The second entry fails: the first one's image goes too.
        SelectionCase{"SecondEntryFails", "fw.zip",
                      [] {
                          // The Tekmos-named entry carries the Atmel image, so the check between
                          // file name and contents fails on the second entry.
                          return std::vector<files::ZipItem>{{"fw_atmel.hex", AtmelImage().hex},
                                                             {"fw_tekmos.hex", AtmelImage().hex},
                                                             {"fw_philips.hex", PhilipsImage().hex}};
                      },
                      nullptr, "Message",
                      [](const wxString&) { return wxString("Hex file name differs from contents"); }},
        // The upload takes the first image of the clock's family: two of
        // one family are refused, with its name.
        SelectionCase{"TwoImagesOfOneFamily", "fw.zip",
                      [] {
                          // Both names contain "atmel" and both images are valid, so only the
                          // family check can refuse them.
                          return std::vector<files::ZipItem>{{"fw_atmel_old.hex", AtmelImage().hex},
                                                             {"fw_atmel_new.hex", AtmelImage().hex}};
                      },
                      nullptr, "Message",
                      [](const wxString&) { return wxString("Zip file contains more than one Atmel image"); }},
        SelectionCase{"OnlyAFolder", "fw.zip", [] { return std::vector<files::ZipItem>{{"images/", ""}}; },
                      nullptr, "Message",
                      [](const wxString& path) { return "No firmware image could be read from " + path; }}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST_F(FirmwareSelectionTest, TheNextDialogOpensOnTheZipFilter)
{
    CreateFrame();
    const wxString path = Path("fw.zip");
    ASSERT_TRUE(files::WriteZip(path, ThreeImages()));
    // The summary is cancelled by default, yet the chosen path and name are still remembered for
    // the next dialog below.
    Choose(path);

    files::FileDialogSeen seen;
    gui::Dialogs().Push(files::ChooseFile(wxEmptyString, &seen, wxID_CANCEL));
    ASSERT_TRUE(Menu(Frame::ID_MENU_UPLOAD_FIRMWARE));
    // The filter comes from the remembered name "fw.zip", not from settings written before the
    // frame was created.
    EXPECT_EQ(seen.filterIndex, 0);
    EXPECT_EQ(seen.directory, home);
    EXPECT_EQ(seen.filename, "fw.zip");
    ExpectNoUpload();
}

// A device picked as firmware is never read: the message comes at once.
TEST_F(FirmwareSelectionTest, ADevicePickedAsFirmwareGivesAMessageAtOnce)
{
    CreateFrame();
    // The message names the chosen path, so a regular-file check must come before any read.
    Choose(wxT("/dev/zero"));
    ASSERT_EQ(gui::Dialogs().shown.size(), 2u);
    EXPECT_EQ(gui::Dialogs().shown[1].title, "Message");
    EXPECT_EQ(gui::Dialogs().shown[1].message, "/dev/zero is not a regular file");
    ExpectNoUpload();
}

// The image that fits the clock goes up; the clock's flash then holds
// exactly the file's image.
struct UploadCase
{
    const char* name;
    const char* processor;      // the clock's
    bool zip;
    // Set: the clock first sends a status line in the form of the processor
    // query's fall-back, and its answer this long after it.
    int answerAfterStatusMs = -1;
};

void PrintTo(const UploadCase& c, std::ostream* os)
{
    *os << c.name;
}

class UploadTest : public FirmwareSelectionTest, public ::testing::WithParamInterface<UploadCase>
{
};

TEST_P(UploadTest, TheChosenImageReachesTheClockWhole)
{
    const UploadCase& c = GetParam();
    SimulatedClock::Identity identity = clock.GetIdentity();
    identity.processor = c.processor;
    // The identity is set before CreateFrame, so every query the frame makes sees this processor.
    clock.SetIdentity(identity);
    if (c.answerAfterStatusMs >= 0)
    {
        SimulatedClock::Fault status;
        // The fault makes the clock send the "SYNC?\r" line before its answer to the "PT" command,
        // with the answer delayMs after it.
        status.kind = SimulatedClock::FaultKind::GarbageBefore;
        status.command = "PT";
        status.text = "SYNC?\r";
        status.delayMs = c.answerAfterStatusMs;
        clock.AddFault(status);
    }
    CreateFrame();

    files::HexImage expected;
    wxString path;
    if (c.zip)
    {
        path = Path("fw.zip");
        ASSERT_TRUE(files::WriteZip(path, ThreeImages()));
        // The archive holds all three images, but the cases use only Atmel and Tekmos clocks. Any
        // processor other than Tekmos therefore expects the Atmel image.
        expected = std::string(c.processor) == "Tekmos" ? TekmosImage() : AtmelImage();
    }
    else
    {
        path = Path("fw_atmel.hex");
        expected = AtmelImage();
        ASSERT_TRUE(files::WriteFile(path, expected.hex));
    }
    // Answering OK to the summary is what starts the upload. The progress window must exist as
    // soon as Menu returns.
    Choose(path, wxID_OK);
    ASSERT_NE(Progress(), nullptr) << "the upload did not start";
    EXPECT_EQ(frame->m_eOperation, eOPERATION_UPLOAD);
    EXPECT_EQ(Progress()->GetTitle(), "Uploading Firmware");
    EXPECT_EQ(Progress()->FindWindow(wxID_CANCEL), nullptr) << "the upload cannot be cancelled";
    // 120 seconds is an upper bound on the whole upload, not a time it is expected to take.
    ASSERT_TRUE(WaitIdle(std::chrono::seconds(120)));

    // Still two dialogs: a successful upload adds no box after the summary.
    ASSERT_EQ(gui::Dialogs().shown.size(), 2u) << "no message after the upload";
    EXPECT_TRUE(clock.Loader().finished);
    const std::vector<std::uint8_t> flash = clock.UploadedImage();
    // Sizes are compared first so that a length mismatch is reported on its own, before the byte
    // comparison.
    ASSERT_EQ(flash.size(), expected.bytes.size());
    EXPECT_TRUE(flash == expected.bytes) << "the clock's image differs from the file's";
    // Unlike a cancelled summary, which empties the list, a finished upload keeps every image it
    // loaded: three from the archive, one from a hex file.
    EXPECT_EQ(frame->m_Device.m_aFirmwareImages.size(), c.zip ? 3u : 1u) << "the images stay loaded";
}

// The third case delays the processor's answer by 300 ms after the status line, so the window's
// wait must outlast that gap.
INSTANTIATE_TEST_SUITE_P(Firmware, UploadTest,
                         ::testing::Values(UploadCase{"HexFile", "Atmel", false},
                                           UploadCase{"SecondImageOfAZip", "Tekmos", true},
                                           // The window's upload waits as long for the
                                           // processor's answer as the worker allows it.
                                           UploadCase{"ProcessorAnsweringWellAfterAStatusLine", "Atmel", true, 300}),
                         [](const ::testing::TestParamInfo<UploadCase>& info) { return std::string(info.param.name); });
