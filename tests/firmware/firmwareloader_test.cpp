/*
 * Writes firmware files, good ones and ones with chosen faults, into a temporary directory, loads
 * them and compares what the loader returns, shows and leaves behind. LoaderTest holds the stream,
 * image and header that the loader works on, so a second load in one test starts from the state
 * the first one left. The table rows cover files that are opened and then accepted or refused,
 * while the single tests cover the header's contents, state kept or released between loads, paths
 * that cannot be opened and a buffer that cannot be allocated.
 */
#include "firmware/firmwareloader.h"
#include "tests/firmware/firmwarefiles.h"
#include "tests/firmware/recorder.h"
#include "tests/support/rowname.h"

#include <gtest/gtest.h>

#include <functional>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stands for the line that names the file; expected() swaps it for the real text, since the path
// is known only when the test runs.
const char* const kOpening = "<opening>";
const char* const kReading = "Reading file...";
const char* const kCrcOk = "Checking file CRC: OK!";
const char* const kVersionOk = "Checking Header version: OK!";
const char* const kStructureOk = "Checking file structure: OK!";
const char* const kLoaded = "File loaded successfully!";
const char* const kFailed = "Failed loading file!";
const char* const kCorrupted = "Checking file CRC: file is corrupted!";
const char* const kBadStructure = "Checking file structure: error in structure!";
const char* const kTooLarge = "File size exceed maximum handling capacity!";
const char* const kClickUpdate = "Click on 'Update Firmware' button to start firmware update process";

FirmwareFields goodFields()
{
    FirmwareFields f;
    f.middle = utf16("Demo 1.2");
    f.image = pattern(4096);
    return f;
}

// The change is made before the file is sealed, so its check bytes are right and the loader gets
// past the CRC to the check the row is about.
std::vector<uint8_t> withFields(const std::function<void(FirmwareFields&)>& change)
{
    FirmwareFields f = goodFields();
    change(f);
    return firmwareFile(f);
}

// A good file of exactly the given length: the gap before the description takes up the
// difference, the image being whole 16-byte lines.
std::vector<uint8_t> goodFileOfLength(size_t length)
{
    FirmwareFields f;
    // 21 header bytes and 4 check bytes; a shorter length would wrap the unsigned subtraction. For
    // 0x100000 there remain 1048551 bytes: 1048544 for the image and 7 for the gap.
    const size_t fixed = 21 + 4;
    f.image = pattern((length - fixed) / 16 * 16);
    f.middle.assign(length - fixed - f.image.size(), 0x20);
    f.descriptionLength = 0;
    return firmwareFile(f);
}

class LoaderTest : public ::testing::Test
{
protected:
    FirmwareLoadResult load(const wxString& path)
    {
        // Set before every load, so that 0 afterwards means the loader reset the gauge and 7 that
        // it left it alone.
        observer.gaugeValue = 7;
        return loadFirmwareFile(path, stream, image, header, observer);
    }

    std::vector<std::string> expected(std::vector<std::string> lines, const wxString& path) const
    {
        for (std::string& line : lines)
            if (line == kOpening)
                line = "Opening file '" + str(path) + "'...";
        return lines;
    }

    bool loaded() const { return !image.empty() && header.has_value(); }

    // Runs in the child process of a death test and ends it with _exit: code 0 when the load
    // failed as expected, 1 when it did not, 2 when the memory size could not be read.
    [[noreturn]] void loadWithoutRoomFor(const wxString& path)
    {
        // A fixed threshold sends the megabyte to a mapping of its own.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        long pages = 0;
        FILE* statm = fopen("/proc/self/statm", "r");
        if (!statm || fscanf(statm, "%ld", &pages) != 1)
            _exit(2);
        fclose(statm);
        // The first field of statm is the size of the address space in pages. Half a megabyte on
        // top leaves room for small strings and vectors but not for the 1 MiB buffer.
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + 512 * 1024;
        const rlimit cap{limit, limit};
        setrlimit(RLIMIT_AS, &cap);
        const bool failed = load(path) == FirmwareLoadResult::Failed;
        const bool shown =
            observer.lines == expected({kOpening, "Memory allocation failed for file buffer!", kFailed}, path);
        _exit(failed && shown && !loaded() ? 0 : 1);
    }

    TempDir dir;
    std::ifstream stream;
    std::vector<uint8_t> image;
    std::optional<FirmwareHeader> header;
    RecordingObserver observer;
    ReportLog reports;
};

struct LoadCase
{
    const char* name;
    // A function rather than the bytes, so a file is built only when its row runs and the megabyte
    // ones are not held in the table.
    std::function<std::vector<uint8_t>()> bytes;
    FirmwareLoadResult result;
    std::vector<std::string> lines;
    const char* errorReport; // nullptr: none
};

// These two must be defined before kCases, which copies them while it is initialized.
const std::vector<std::string> kGoodLines = {kOpening, kReading, kCrcOk, kVersionOk, kStructureOk, kLoaded};
const std::vector<std::string> kStructureLines = {kOpening, kReading, kCrcOk, kVersionOk, kBadStructure, kFailed};

// A wrong header version is only noted and the file still loads. 0x1008 leaves 8 bytes over after
// whole 16-byte lines. A description length of 30 with the image at offset 21 would start the
// description at -9. The two rows without a complete header expect no version line.
const LoadCase kCases[] = {
    {"good", [] { return firmwareFile(goodFields()); }, FirmwareLoadResult::Loaded, kGoodLines, nullptr},
    {"exactly 1 MiB", [] { return goodFileOfLength(0x100000); }, FirmwareLoadResult::Loaded, kGoodLines, nullptr},
    {"1 MiB and a byte", [] { return goodFileOfLength(0x100001); }, FirmwareLoadResult::Failed,
     {kOpening, kTooLarge, kFailed}, kTooLarge},
    {"empty", [] { return std::vector<uint8_t>(); }, FirmwareLoadResult::Failed,
     {kOpening, kReading, kCorrupted, kFailed}, kCorrupted},
    {"one byte changed",
     [] {
         std::vector<uint8_t> file = firmwareFile(goodFields());
         file[300] ^= 0x80;
         return file;
     },
     FirmwareLoadResult::Failed, {kOpening, kReading, kCorrupted, kFailed}, kCorrupted},
    {"header version 1", [] { return withFields([](FirmwareFields& f) { f.headerVersion = 1; }); },
     FirmwareLoadResult::Loaded,
     {kOpening, kReading, kCrcOk,
      "Checking Header version: header version doesn't match, header in file is 1 but expected 0", kStructureOk,
      kLoaded},
     nullptr},
    {"image size 0x1008", [] { return withFields([](FirmwareFields& f) { f.image = pattern(0x1008); }); },
     FirmwareLoadResult::Failed, kStructureLines, "Wrong file size!"},
    // Beyond the image size: what would make the update read outside the file or never
    // advance is refused the same way.
    {"only the check bytes",
     [] {
         std::vector<uint8_t> file;
         seal(file);
         return file;
     },
     FirmwareLoadResult::Failed, {kOpening, kReading, kCrcOk, kBadStructure, kFailed}, "Wrong file size!"},
    {"header cut short",
     [] {
         std::vector<uint8_t> file = firmwareFile(goodFields());
         // One byte short of the 21-byte header, then sealed again so that the CRC passes and the
         // structure check has to refuse it.
         file.resize(20);
         seal(file);
         return file;
     },
     FirmwareLoadResult::Failed, {kOpening, kReading, kCrcOk, kBadStructure, kFailed}, "Wrong file size!"},
    {"description before the file",
     [] { return withFields([](FirmwareFields& f) { f.middle.clear(); f.descriptionLength = 30; }); },
     FirmwareLoadResult::Failed, kStructureLines, "Wrong file size!"},
    {"image past the end", [] { return withFields([](FirmwareFields& f) { f.imageSize = 4096 + 16; }); },
     FirmwareLoadResult::Failed, kStructureLines, "Wrong file size!"},
    {"page size 0", [] { return withFields([](FirmwareFields& f) { f.pageSize = 0; }); },
     FirmwareLoadResult::Failed, kStructureLines, "Wrong file size!"},
    // Both would have the update erase the card for nothing.
    {"image size 0", [] { return withFields([](FirmwareFields& f) { f.image.clear(); }); },
     FirmwareLoadResult::Failed, kStructureLines, "Wrong file size!"},
    {"image inside the header",
     [] {
         std::vector<uint8_t> file = withFields([](FirmwareFields& f) {
             f.middle = utf16("ab");
             f.image = pattern(32);
         });
         file.resize(file.size() - fileCheckSize);
         // The offset's low byte held 21 + 4 = 25 and its high byte is 0. At 9 the image would
         // begin inside the header, while the description would still start inside the file, at 5.
         file[2] = 9; // the image offset, after the 4-byte description
         seal(file);
         return file;
     },
     FirmwareLoadResult::Failed, kStructureLines, "Wrong file size!"},
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoadCases : public LoaderTest, public ::testing::WithParamInterface<LoadCase>
{
};

} // namespace

TEST_P(LoadCases, ShowsEveryStepAndKeepsOnlyAGoodFile)
{
    const LoadCase& c = GetParam();
    const wxString path = writeFile(dir, "case.frw", c.bytes());
    EXPECT_EQ(load(path), c.result);
    EXPECT_EQ(observer.lines, expected(c.lines, path));
    EXPECT_FALSE(stream.is_open());
    if (c.errorReport)
        EXPECT_EQ(reports.at(wxLOG_Error), std::vector<std::string>{c.errorReport});
    else
        EXPECT_TRUE(reports.at(wxLOG_Error).empty());
    if (c.result == FirmwareLoadResult::Loaded) {
        EXPECT_TRUE(loaded());
        EXPECT_EQ(observer.statusText, kClickUpdate);
        EXPECT_EQ(observer.gaugeValue, 0);
        EXPECT_EQ(reports.at(wxLOG_Info).front(), kCrcOk) << "the CRC passes as a verbose report";
    } else {
        EXPECT_FALSE(loaded());
        EXPECT_TRUE(image.empty());
        EXPECT_EQ(observer.statusText, "") << "a failed load leaves the status bar alone";
        EXPECT_EQ(observer.gaugeValue, 7) << "and the gauge";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LoadCases, ::testing::ValuesIn(kCases), RowName());

TEST_F(LoaderTest, AGoodFileOffersItsHeaderImageAndDescription)
{
    FirmwareFields f = goodFields();
    f.headerVersion = 1;
    const wxString path = writeFile(dir, "good.frw", firmwareFile(f));
    ASSERT_EQ(load(path), FirmwareLoadResult::Loaded);
    // The buffer keeps the whole file, header and check bytes included: 4137 bytes, with the image
    // at 21 + 16 = 37.
    EXPECT_EQ(image.size(), 21 + 16 + 4096 + 4u);
    EXPECT_EQ(header->imageOffset(), 37);
    EXPECT_EQ(header->imageSize(), 4096u);
    EXPECT_EQ(header->pageSize(), 128);
    EXPECT_EQ(std::vector<uint8_t>(header->deviceSignature(), header->deviceSignature() + 3),
              (std::vector<uint8_t>{0x1E, 0x95, 0x02}));
    EXPECT_EQ(std::vector<uint8_t>(header->applicationCRC(), header->applicationCRC() + 3),
              (std::vector<uint8_t>{0xA1, 0xB2, 0xC3}));
    EXPECT_EQ(std::vector<uint8_t>(header->image(), header->image() + 4096), f.image);
    EXPECT_EQ(str(header->description()), "Demo 1.2");
    EXPECT_EQ(reports.at(wxLOG_Info),
              (std::vector<std::string>{
                  kCrcOk, "Checking Header version: header version doesn't match, header in file is 1 but expected 0"}));
}

TEST_F(LoaderTest, DescriptionLengthDecidesWhatIsShown)
{
    // The description is the last part of middle, as long as length says. In the second row 7 is
    // an odd count, so the lone 0x44 is dropped. In the third the first two bytes are gap; the
    // other 8 are UTF-16 units, low byte first: 0x20AC, the pair 0xD83D 0xDE00 (U+1F600) and a
    // 0xD800 without a partner, which is shown as U+FFFD.
    struct
    {
        std::vector<uint8_t> middle;
        uint8_t length;
        std::string shown;
    } cases[] = {
        {utf16("ignored"), 0, ""},
        {{0x41, 0x00, 0x42, 0x00, 0x43, 0x00, 0x44}, 7, "ABC"},
        {{0x20, 0x20, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8}, 8, "\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        FirmwareFields f = goodFields();
        f.middle = c.middle;
        f.descriptionLength = c.length;
        ASSERT_EQ(load(writeFile(dir, "description.frw", firmwareFile(f))), FirmwareLoadResult::Loaded);
        EXPECT_EQ(str(header->description()), c.shown) << int(c.length);
    }
}

TEST_F(LoaderTest, APathThatIsNoFileOnlyClearsTheLogAndResetsTheGauge)
{
    ASSERT_EQ(load(writeFile(dir, "good.frw", firmwareFile(goodFields()))), FirmwareLoadResult::Loaded);
    observer.statusText = "kept";
    // One path does not exist and the other is a directory; both count as no file. The empty log
    // shows that the lines of the first load were cleared.
    for (const wxString& path : {dir.file("missing.frw"), dir.path()}) {
        EXPECT_EQ(load(path), FirmwareLoadResult::NoFile);
        EXPECT_TRUE(observer.lines.empty());
        EXPECT_EQ(observer.gaugeValue, 0);
        EXPECT_EQ(observer.statusText, "kept");
        EXPECT_TRUE(loaded()) << "the file loaded before stays";
    }
}

TEST_F(LoaderTest, AFileThatCannotBeOpenedReleasesTheImage)
{
    // Root reads any file whatever its mode; a write-only kernel attribute refuses even root.
    wxString path = writeFile(dir, "locked.frw", firmwareFile(goodFields()));
    chmod(path.fn_str(), 0);
    if (geteuid() == 0)
        path = "/sys/devices/pci0000:00/0000:00:00.0/rescan";
    if (access(path.fn_str(), F_OK) != 0)
        GTEST_SKIP() << "no unreadable file at hand";

    // A loaded image is needed first, or the checks for an empty one would pass without the loader
    // releasing anything.
    ASSERT_EQ(load(writeFile(dir, "good.frw", firmwareFile(goodFields()))), FirmwareLoadResult::Loaded);
    EXPECT_EQ(load(path), FirmwareLoadResult::CannotOpen);
    EXPECT_EQ(observer.lines, std::vector<std::string>{"Error opening file for input!"});
    EXPECT_EQ(observer.statusText, "Error opening file for input!");
    EXPECT_EQ(reports.at(wxLOG_Error), std::vector<std::string>{"Error opening file for input!"});
    EXPECT_EQ(observer.gaugeValue, 0);
    EXPECT_FALSE(loaded());
    EXPECT_TRUE(image.empty());
}

TEST_F(LoaderTest, AGoodFileThenACorruptedOneLeavesNothingLoaded)
{
    std::vector<uint8_t> bytes = firmwareFile(goodFields());
    ASSERT_EQ(load(writeFile(dir, "good.frw", bytes)), FirmwareLoadResult::Loaded);
    // The last byte belongs to the check bytes, so header and image are intact and only the CRC
    // refuses the file.
    bytes.back() ^= 1;
    EXPECT_EQ(load(writeFile(dir, "bad.frw", bytes)), FirmwareLoadResult::Failed);
    EXPECT_FALSE(loaded());
}

TEST_F(LoaderTest, NoMemoryForTheBufferIsAFailedLoad)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve address space of their own";
#endif
    const wxString path = writeFile(dir, "large.frw", goodFileOfLength(0x100000));
    // In a child whose address space cannot grow by the megabyte the buffer needs; a
    // fresh one, whose heap holds no space that earlier tests freed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In this style the child starts the test program anew and runs this test from its top, so it
    // writes its own large file before it gets here.
    EXPECT_EXIT(loadWithoutRoomFor(path), ::testing::ExitedWithCode(0), "");
}
