// The firmware commands of varnocfg-cli: pack, info and update, run as a technician or a
// firmware engineer would, against simulated cards.
#include "card/cardprotocol.h"
#include "json/json.h"
#include "serial/com_posix.h"
#include "tests/cli/runcli.h"
#include "tests/firmware/updatefixture.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives a path in the file system's encoding, as the program's arguments and the POSIX calls take
// it.
std::string path(const wxString& p)
{
    return std::string(p.fn_str());
}

// Cuts the text at its last newline first, so the final newline does not add an empty line; text
// behind the last newline is dropped. The '\0' turns off wxSplit's escape character: by default a
// backslash at the end of a line would join it to the next, and the output checked here can hold
// backslashes.
std::vector<std::string> linesOf(const wxString& text)
{
    std::vector<std::string> lines;
    for (const wxString& line : wxSplit(text.BeforeLast('\n'), '\n', '\0'))
        lines.push_back(std::string(line.utf8_str()));
    return lines;
}

// The window's log lines, and apart from them the progress lines that a file or a pipe
// gets while the blocks are written ("COM3: Programming: 40 %, 0:01 elapsed").
std::vector<std::string> logLinesOf(const wxString& text, std::vector<std::string>* progress = nullptr)
{
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(text)) {
        // The colon before the word tells the two kinds apart: "COM3: Programming: 10 %" is
        // progress, while "Programming Flash application sector: OK!" stays a log line. Without a
        // list to take them, progress lines are dropped, since their times vary from run to run.
        if (line.find(": Programming: ") == std::string::npos)
            lines.push_back(line);
        else if (progress)
            progress->push_back(line);
    }
    return lines;
}

// {1E, 97, 05} gives "1E 97 05" with the default separator, as the info command prints a
// signature, and "1E9705" with an empty one, as the card's identifier carries its CRC.
std::string hexLine(const std::array<uint8_t, 3>& bytes, const char* separator = " ")
{
    return wxString::Format("%02X%s%02X%s%02X", bytes[0], separator, bytes[1], separator, bytes[2]).ToStdString();
}

std::vector<uint8_t> readBytes(const wxString& file)
{
    wxFFile in(file, "rb");
    std::vector<uint8_t> bytes(static_cast<size_t>(in.Length()));
    in.Read(bytes.data(), bytes.size());
    return bytes;
}

// Intel HEX for an image, 16 bytes a record, with a linear address record first.
std::string intelHex(const std::vector<uint8_t>& image)
{
    // This record sets the upper 16 address bits to zero. Its checksum follows the rule used
    // below: 02 + 04 = 06, and the negative of that in one byte is FA.
    std::string text = ":020000040000FA\r\n";
    for (size_t offset = 0; offset < image.size(); offset += 16) {
        // The last record is shorter when the image does not fill it: of 3001 bytes, 187 records
        // take 2992 and the last one holds 9.
        const size_t count = std::min<size_t>(16, image.size() - offset);
        // Length, address with the high byte first, and type 0 for data. The address has 16 bits
        // and no second upper address follows, so an image for this function must not be larger
        // than 65536 bytes.
        std::vector<uint8_t> record = {uint8_t(count), uint8_t(offset >> 8), uint8_t(offset), 0};
        record.insert(record.end(), image.begin() + long(offset), image.begin() + long(offset + count));
        uint8_t sum = 0;
        for (uint8_t b : record)
            sum = uint8_t(sum + b);
        // The checksum is the two's complement of the sum, so all bytes of a record, checksum
        // included, add up to 0 modulo 256.
        record.push_back(uint8_t(-sum));
        text += ":";
        for (uint8_t b : record)
            text += wxString::Format("%02X", unsigned(b)).ToStdString();
        text += "\r\n";
    }
    return text + ":00000001FF\r\n";
}

// Runs the program on the folder of the simulated ports, while firmware files, records and other
// input go to a temporary folder of their own. Cards are added by the tests that need them; a scan
// in a test without any finds no bootloader.
class FirmwareCliTest : public ::testing::Test
{
protected:
    CliRun run(const std::vector<std::string>& arguments) { return runCli(ports.folder(), arguments); }

    // The file object is a temporary that closes with its statement, so the text is complete on
    // disk when the path is returned. An existing file of the same name is overwritten.
    wxString write(const wxString& name, const std::string& text)
    {
        wxFFile(dir.file(name), "wb").Write(text.data(), text.size());
        return dir.file(name);
    }

    // Packs an image for the simulated card; returns the output file.
    wxString pack(const wxString& input, const std::vector<std::string>& extra = {})
    {
        // The output name is the same at each call, so a second call packs over the first result:
        // read the bytes before packing again.
        const wxString output = dir.file("packed.frw");
        std::vector<std::string> words = {"pack", "--signature", "1E9705", "--page-size", "256",
                                          "--description", "Release 2.0 – test"};
        // Extra options come behind the defaults and before the two paths. A --description given
        // here therefore follows the default one, and the test with the escape sequences relies on
        // the later one being used.
        words.insert(words.end(), extra.begin(), extra.end());
        words.push_back(path(input));
        words.push_back(path(output));
        const CliRun result = run(words);
        // ASSERT_EQ would not compile here, as it needs a function that returns void. A failed
        // pack is reported and the test goes on with the path.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return output;
    }

    TempDir dir;
    SimulatedPorts ports;
};

} // namespace

TEST_F(FirmwareCliTest, PackBuildsFromBinaryOrIntelHexAFileThatInfoAccepts)
{
    // 3001 bytes ending in erased bytes: padding and the CRC rule both meet the tail.
    std::vector<uint8_t> image = pattern(3001, 3);
    image[2999] = image[3000] = 0xFF;
    const wxString binary = write("app.bin", std::string(image.begin(), image.end()));
    // The result is read before the next pack replaces packed.frw; otherwise both reads would see
    // the same file and the comparison would prove nothing.
    const std::vector<uint8_t> fromBinary = readBytes(pack(binary));
    const std::vector<uint8_t> fromHex = readBytes(pack(write("app.hex", intelHex(image))));
    EXPECT_EQ(fromHex, fromBinary);

    std::vector<uint8_t> padded = image;
    // The image is padded with erased bytes to a multiple of 16: 3001 becomes 188 * 16 = 3008.
    padded.resize(3008, 0xFF);
    FirmwareFields expected;
    expected.deviceSignature = {0x1E, 0x97, 0x05};
    expected.pageSize = 256;
    expected.middle = utf16("Release 2.0 ");
    // The dash of "Release 2.0 – test" is U+2013, stored low byte first as 13 20. It is added by
    // hand between two pieces of plain ASCII.
    expected.middle.insert(expected.middle.end(), {0x13, 0x20});
    const std::vector<uint8_t> rest = utf16(" test");
    expected.middle.insert(expected.middle.end(), rest.begin(), rest.end());
    expected.image = padded;
    // The CRC stops before the erased tail: 2999 of the 3001 bytes count, and neither the two FF
    // bytes at the end nor the 7 bytes of padding enter it.
    expected.applicationCRC = varnosim::applicationCrc(image.data(), 2999);
    EXPECT_EQ(fromBinary, firmwareFile(expected));

    const CliRun info = run({"info", path(dir.file("packed.frw"))});
    EXPECT_EQ(info.exitCode, 0);
    // The numbers hang together: the image starts at offset 57 and ends at 57 + 3008 = 3065, and 4
    // more bytes make 3069. At 256 bytes a page, 3008 bytes are 11.75 pages, shown as 12.
    EXPECT_EQ(linesOf(info.out), (std::vector<std::string>{
                                     "Opening file '" + path(dir.file("packed.frw")) + "'...", "Reading file...",
                                     "Checking file CRC: OK!", "Checking Header version: OK!",
                                     "Checking file structure: OK!", "File loaded successfully!", "",
                                     "Description:       Release 2.0 – test", "Header version:    0",
                                     "Device signature:  1E 97 05", "Image:             3008 bytes from file offset 57",
                                     "Page size:         256 bytes, 12 pages",
                                     "Application CRC:   " + hexLine(expected.applicationCRC),
                                     "File size:         3069 bytes"}));
}

// Each refusal must give its exit code and exactly one line of error. The later checks look at
// what the whole series left behind, so a case that wrote something after refusing would show up
// there.
TEST_F(FirmwareCliTest, PackRefusesWhatWouldNotMakeAGoodFile)
{
    const std::string good = intelHex(pattern(64));
    const wxString hex = write("app.hex", good);
    std::string broken = good;
    // ":100010" starts the data record for address 0x0010, the third line of the file after the
    // address record and the one for 0x0000. Nine characters on, past the colon, length, address
    // and type, is its first data digit; changing it makes the checksum wrong.
    char& digit = broken[broken.find(":100010") + 9];
    digit = digit == '0' ? '1' : '0';
    const wxString badHex = write("bad.hex", broken);
    // The second record gives address 0x0012 another byte than the first.
    const wxString overlapping = write("overlap.hex", ":100010000102030405060708090A0B0C0D0E0F1058\n"
                                                      ":01001200FFEE\n:00000001FF\n");
    const std::string out = path(dir.file("out.frw"));
    const std::string fifo = path(dir.file("fifo.frw"));
    // Opening a FIFO for writing waits until somebody reads from it. A pack that merely opened its
    // output would hang here, so it has to look at the kind of file first.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct
    {
        // Code 2 stands for a mistake in the command line, 5 for a file that cannot be read, used
        // or written. Among the page sizes, 1 and 65536 are powers of two and are refused all the
        // same, so the range counts besides the form.
        std::vector<std::string> words;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"pack", "--page-size", "256", path(hex), out}, 2, "pack needs --signature"},
        {{"pack", "--signature", "1E97", "--page-size", "256", path(hex), out}, 2, "--signature takes"},
        {{"pack", "--signature", "1E9705", "--page-size", "0", path(hex), out}, 2, "--page-size takes"},
        {{"pack", "--signature", "1E9705", "--page-size", "1", path(hex), out}, 2, "a power of two"},
        {{"pack", "--signature", "1E9705", "--page-size", "3", path(hex), out}, 2, "a power of two"},
        {{"pack", "--signature", "1E9705", "--page-size", "100", path(hex), out}, 2, "a power of two"},
        {{"pack", "--signature", "1E9705", "--page-size", "255", path(hex), out}, 2, "a power of two"},
        {{"pack", "--signature", "1E9705", "--page-size", "65536", path(hex), out}, 2, "a power of two"},
        {{"pack", "--signature", "1E9705", "--page-size", "256", path(overlapping), out}, 5,
         "line 2: the byte at address 0x12 differs from the one an earlier record gave"},
        {{"pack", "--signature", "1E9705", "--page-size", "256", path(hex), fifo}, 5, "is not a regular file"},
        {{"pack", "--signature", "1E9705", "--page-size", "256", path(hex), path(dir.file("none/out.frw"))}, 5,
         "none/out.frw cannot be written: the folder does not exist\n"},
        {{"pack", "--signature", "1E9705", "--page-size", "256", path(hex), path(hex)}, 2, "would replace the input"},
        {{"pack", "--signature", "1E9705", "--page-size", "256", path(badHex), out}, 5, "line 3: the checksum"},
        {{"pack", "--signature", "1E9705", "--page-size", "256", path(dir.file("none.bin")), out}, 5, "none.bin"},
    };
    for (const auto& c : cases) {
        const CliRun result = run(c.words);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        EXPECT_TRUE(result.err.Contains(c.message)) << result.err;
        // A single newline also shows that no message of the library comes along with the
        // program's own.
        EXPECT_EQ(result.err.Freq('\n'), 1u) << "one line: " << result.err;
    }
    struct stat status = {};
    EXPECT_TRUE(stat(fifo.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) << "the FIFO is left alone";
    EXPECT_FALSE(wxFileExists(dir.file("out.frw")));
    // One case named the input as the output too; its bytes must be the ones written at the start.
    EXPECT_EQ(readBytes(hex), std::vector<uint8_t>(good.begin(), good.end()));
}

TEST_F(FirmwareCliTest, PackNeverWritesThroughALinkPlacedBesideTheOutput)
{
    const wxString victim = write("victim.txt", "precious");
    // The name that the pack helper uses, so the link laid below stands beside the very file that
    // is about to be written.
    const std::string output = path(dir.file("packed.frw"));
    // Where a temporary file of a predictable name would be.
    symlink(victim.fn_str(), (output + ".partial").c_str());
    pack(write("app.hex", intelHex(pattern(64))));
    wxString text;
    wxFFile(victim).ReadAll(&text);
    EXPECT_EQ(text, "precious");
    struct stat status = {};
    // lstat looks at the name itself; stat would follow a link and report the regular file behind
    // it, and the check below would pass for a link as well.
    ASSERT_EQ(lstat(output.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode)) << "the output is a file of its own, not a link";
    EXPECT_EQ(run({"info", output}).exitCode, 0);
}

// An existing output is replaced only when it is a firmware file (a new build of the same
// image), and keeps the permissions it had; anything else stays as it was.
TEST_F(FirmwareCliTest, PackReplacesOnlyAFirmwareFileAndKeepsItsPermissions)
{
    const wxString output = pack(write("app.hex", intelHex(pattern(64))));
    // Mode 0640 is not what a new file gets under the common umask 022, which would be 0644, so
    // finding it again after the second pack means that it was carried over.
    ASSERT_EQ(chmod(output.fn_str(), 0640), 0);
    // The image differs from the first, but the output path is the same, so this call has to
    // replace a valid firmware file.
    const std::vector<uint8_t> second = readBytes(pack(write("app2.hex", intelHex(pattern(64, 9)))));
    EXPECT_EQ(run({"info", path(output)}).exitCode, 0);
    struct stat status = {};
    ASSERT_EQ(stat(output.fn_str(), &status), 0);
    // The mask leaves out the file type, which st_mode holds together with the permissions.
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    std::vector<uint8_t> corrupted = second;
    corrupted[30] ^= 0x01;
    // A text, the first half of a valid file, and a valid file with one bit flipped. The last two
    // begin like a firmware file, so a look at the first bytes would not be enough to refuse them.
    const std::string others[] = {
        "a technician's notes\n",
        std::string(second.begin(), second.begin() + long(second.size() / 2)),
        std::string(corrupted.begin(), corrupted.end()),
    };
    for (const std::string& other : others) {
        // The target is written afresh for each case, so what one case did to it cannot hide in
        // the next.
        const wxString target = write("target.frw", other);
        const CliRun result = run({"pack", "--signature", "1E9705", "--page-size", "256",
                                   path(dir.file("app.hex")), path(target)});
        EXPECT_EQ(result.exitCode, 5);
        EXPECT_TRUE(result.err.Contains("is not a firmware file: pack replaces only firmware files.")) << result.err;
        const std::vector<uint8_t> kept = readBytes(target);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), other) << "left as it was";
    }
}

TEST_F(FirmwareCliTest, InfoAndUpdateSayWhyAPathIsNoFirmwareFile)
{
    // The message is the complete error text after the program's name, compared for equality.
    // /dev/zero has no end, so a program that tried to read the file whole would never come back.
    struct
    {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"info", path(dir.path())}, path(dir.path()) + " is a folder, not a firmware file"},
        {{"info", "/dev/zero"}, "/dev/zero is not a regular file, not a firmware file"},
        {{"update", path(dir.path())}, path(dir.path()) + " is a folder, not a firmware file"},
        {{"info", path(dir.file("missing.frw"))}, path(dir.file("missing.frw")) + ": no such file"},
    };
    for (const auto& c : cases) {
        const CliRun result = run(c.words);
        EXPECT_EQ(result.exitCode, 5);
        EXPECT_EQ(std::string(result.err.utf8_str()), "varnocfg-cli: " + c.message + "\n");
    }
}

// The card is there and could be updated, so the busy port is the one reason for the command to
// end. Exit code 3 blames the port; a scan that skipped it would end as a missing bootloader, with
// 4.
TEST_F(FirmwareCliTest, UpdateOnAHeldPortSaysWhoHoldsIt)
{
    ports.addCard(1);
    com_posix holder(nullptr, ports.names());
    // The holder lives in the test process and keeps the port until the end of the test, so the
    // program, a process of its own, meets it as foreign.
    ASSERT_TRUE(holder.openPort(1, 38400, 8, 0, 0, 0));
    const CliRun result = run({"--port", "1", "update", path(writeFile(dir, "update.frw", simFirmwareFile()))});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.out.empty()) << "no scan that finds nothing: " << result.out;
    EXPECT_TRUE(result.err.StartsWith("varnocfg-cli: COM1: held by another process")) << result.err;
}

TEST_F(FirmwareCliTest, InfoEndsWithTheFileErrorForABadFile)
{
    std::vector<uint8_t> file = simFirmwareFile();
    // One flipped bit is enough for the file's CRC check to fail, and the log must stop there
    // without reaching the header checks.
    file[50] ^= 1;
    const wxString corrupted = writeFile(dir, "corrupted.frw", file);
    const CliRun result = run({"info", path(corrupted)});
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_EQ(linesOf(result.out),
              (std::vector<std::string>{"Opening file '" + path(corrupted) + "'...", "Reading file...",
                                        "Checking file CRC: file is corrupted!", "Failed loading file!"}));
    EXPECT_TRUE(result.err.empty()) << "the log lines say it all";

    // A missing file is told on standard error instead, while the damaged one above was told by
    // the log on standard output; both end with 5.
    const CliRun missing = run({"info", path(dir.file("missing.frw"))});
    EXPECT_EQ(missing.exitCode, 5);
    EXPECT_TRUE(missing.err.Contains("missing.frw: no such file"));
}

TEST_F(FirmwareCliTest, APackedFileUpdatesTheCardWhichThenRunsIt)
{
    // The card sits on the third port, so a scan without --port has to pass COM1 and COM2 first,
    // as the expected log shows.
    ports.addCard(3);
    // Padded to 5008 bytes and written in pages of 256, this image takes 19.6 pages, that is 20
    // blocks, which the progress check below counts on.
    const std::vector<uint8_t> image = pattern(5000, 9);
    const wxString file = pack(write("app.hex", intelHex(image)));
    const CliRun result = run({"update", path(file)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> progress;
    EXPECT_EQ(logLinesOf(result.out, &progress),
              (std::vector<std::string>{"Scanning COM ports...", "Scanning COM1", "Scanning COM2", "Scanning COM3",
                                        "Found compatible boot on COM3!", "Boot version 1.0.2",
                                        "Checking device signature: OK!", "Erasing application sector: OK!",
                                        "Programming Flash application sector: OK!",
                                        "Writing application section CR: OK!",
                                        "Checking application section CRC: OK!",
                                        "Device firmware updated successfully!"}));
    // Twenty blocks, a line at each further tenth of them, the last at the end.
    ASSERT_EQ(progress.size(), 10u) << result.out;
    // rfind with position 0 tests for a prefix. The seconds are left open after their first digit,
    // because the time a run takes varies.
    EXPECT_EQ(progress.front().rfind("COM3: Programming: 10 %, 0:0", 0), 0u) << progress.front();
    EXPECT_EQ(progress.back().rfind("COM3: Programming: 100 %, 0:0", 0), 0u) << progress.back();

    // The card's application, asked as the window asks it, names the image it now runs.
    com_posix port(nullptr, ports.names());
    // The application talks at 2400 bit/s, unlike the bootloader with its 38400. The port is
    // opened after the update has ended, when the program no longer holds it.
    ASSERT_TRUE(port.openPort(3, 2400, 8, 0, 0, 0));
    EXPECT_EQ(getCardId(&port), "VRNAPP " + hexLine(varnosim::applicationCrc(image.data(), image.size()), ""));
}

// One card with the wrong signature serves four runs. They tell apart a card that does not fit
// (6), a port that cannot be used (3) and a file that is refused (5).
TEST_F(FirmwareCliTest, UpdateExitCodesTellWhatWentWrong)
{
    varnosim::Options other;
    // The file is made for 1E 97 05, so the update has to stop at the signature check.
    other.signature = {0x1E, 0x95, 0x0F};
    ports.addCard(3, other);
    const std::string file = path(writeFile(dir, "update.frw", simFirmwareFile()));
    std::vector<uint8_t> corrupted = simFirmwareFile();
    corrupted[7] ^= 1;
    const std::string bad = path(writeFile(dir, "bad.frw", corrupted));

    const CliRun mismatch = run({"--json", "update", file});
    EXPECT_EQ(mismatch.exitCode, 6);
    const std::string problem = "Device signature 1E 95 0F, the file expects 1E 97 05; boot version 1.0.2";
    // The start of the output is compared in one piece, so the order of the keys counts as well.
    // The comparison ends inside the log, and a second one picks up the rest.
    EXPECT_TRUE(mismatch.out.StartsWith("{\"cards\":[{\"port\":\"COM3\",\"device\":\"" + path(ports.folder())
                                        + "/ports/com3\",\"result\":\"failed\",\"exitCode\":6,\"problem\":\""
                                        + problem + "\",\"verified\":false,\"output\":{\"outcome\":\"incompatible-"
                                                    "device\",\"log\":[\"Scanning COM ports...\""))
        << mismatch.out;
    EXPECT_TRUE(mismatch.out.Contains("\"status\":\"Found incompatible device 'VRNBOOT' version 1.0.2 on COM3! "
                                      "Aborting...\",\"port\":\"COM3\",\"verified\":false,\"eraseConfirmed\":null,"
                                      "\"bootVersion\":\"1.0.2\",\"signature\":\"1E 95 0F\",\"fileSha256\":\""))
        << mismatch.out;
    EXPECT_EQ(mismatch.err, "varnocfg-cli: " + problem + "\n");

    const CliRun onePort = run({"--port", "2", "update", file});
    EXPECT_EQ(onePort.exitCode, 3) << "COM2 points nowhere";
    EXPECT_TRUE(onePort.err.StartsWith("varnocfg-cli: COM2: no such device")) << onePort.err;

    const CliRun byPath = run({"--port", path(ports.folder() + "/ports/com3"), "update", file});
    EXPECT_EQ(byPath.exitCode, 6);
    EXPECT_EQ(linesOf(byPath.out)[1], "Scanning COM3");

    // The unsuitable card is still there, but the code is 5 and not 6: a file that fails its own
    // checks ends the command before a card is judged.
    const CliRun refused = run({"update", bad});
    EXPECT_EQ(refused.exitCode, 5);
    EXPECT_EQ(linesOf(refused.out).back(), "Failed loading file!");
}

// No card is added, so the scan goes through the ports in vain. Code 4 keeps this apart from 3,
// where a port asked for cannot be opened.
TEST_F(FirmwareCliTest, UpdateWithoutAnyBootloaderIsACommunicationError)
{
    const CliRun result = run({"update", path(writeFile(dir, "update.frw", simFirmwareFile()))});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(linesOf(result.out).back(), "No supported boot found!");

    const CliRun json = run({"--json", "update", path(dir.file("update.frw"))});
    EXPECT_EQ(json.exitCode, 4);
    // Even without a card the JSON holds one entry: its port is null and its outcome says why, so
    // a reader of cards[0] needs no special case for an empty list.
    const Json card = Json::parse(json.out.utf8_string())["cards"][0];
    EXPECT_TRUE(card["port"].is_null()) << json.out;
    EXPECT_EQ(card["problem"], "No supported boot found!");
    EXPECT_EQ(card["output"]["outcome"], "no-bootloader");
}

// A card that never checked the image: the same bytes to the card as the success it is, but
// said with its reason; when the line wants confirmed cards only, the card is told that the
// update failed, so that it does not start an image nobody checked.
TEST_F(FirmwareCliTest, AnUpdateTheCardDidNotCheckIsNotVerified)
{
    const std::string file = path(writeFile(dir, "update.frw", simFirmwareFile()));
    // The faults make the simulated card answer otherwise than usual; the reason is the text
    // expected in the record and in the JSON. Two different faults share the first reason, and the
    // last case adds the unconfirmed erase to it.
    struct
    {
        std::vector<std::string> faults;
        const char* reason; // null: verified
    } cases[] = {
        {{}, nullptr},
        {{"reply=x:3F"}, "the card cannot check the image"},
        {{"reply=X:3F"}, "the card cannot check the image"},
        {{"reply=E:3F", "reply=x:3F"}, "the card did not confirm the erase and cannot check the image"},
    };
    for (const auto& c : cases) {
        const bool verified = c.reason == nullptr;
        varnosim::Simulator& card = ports.addCard(3);
        card.setFaults(c.faults);
        // The first run does not insist on a verified card: it ends with 0 for all the cases, and
        // only the last line, the record and its reason tell them apart.
        const CliRun plain = run({"--port", "3", "--record", path(dir.file("plain.jsonl")), "update", file});
        EXPECT_EQ(plain.exitCode, 0) << plain.err;
        EXPECT_EQ(linesOf(plain.out).back(), verified ? "Device firmware updated successfully!"
                                                      : "The card did not check the written image: the update "
                                                        "is not verified.");
        // The case with two faults is the one where the erase is not confirmed, so the number of
        // faults tells when this line must appear.
        EXPECT_EQ(plain.out.Contains("The card did not confirm the erase."), c.faults.size() == 2) << plain.out;
        EXPECT_EQ(card.state().finishResult, '0') << "the card is told that the update succeeded";
        wxString records;
        wxFFile(dir.file("plain.jsonl")).ReadAll(&records);
        // All cases write to the same record file, so the newest entry is its last line: the final
        // newline is cut off first, then whatever comes before the last remaining newline.
        const Json record = Json::parse(records.BeforeLast('\n').AfterLast('\n').utf8_string());
        EXPECT_EQ(record["result"], verified ? "ok" : "ok-unverified");
        EXPECT_EQ(record["problem"], verified ? Json("") : Json(c.reason)) << records;

        // The same card with the same faults, now with --require-verified: the unverified cases
        // turn from 0 into 6, and the verified one stays a success.
        const CliRun required = run({"--port", "3", "--json", "update", "--require-verified", file});
        EXPECT_EQ(required.exitCode, verified ? 0 : 6) << required.err;
        EXPECT_EQ(card.state().finishResult, verified ? '0' : '1');
        const Json entry = Json::parse(required.out.utf8_string())["cards"][0];
        EXPECT_EQ(entry["result"], verified ? "ok" : "failed") << required.out;
        EXPECT_EQ(entry["output"]["eraseConfirmed"], c.faults.size() != 2);
        if (!verified) {
            EXPECT_EQ(entry["output"]["outcome"], "not-verified");
            EXPECT_EQ(entry["problem"], "The card did not check the written image (" + std::string(c.reason)
                                            + "); only a verified update is accepted; boot version 1.0.2");
        }
    }
}

// What a card, a port or a firmware file says reaches the terminal with its control
// characters spelt out: a boot version that holds an escape sequence, an identifier that
// would retitle the terminal, a description that would clear it. Bytes that are no text
// never reach the library's decoding.
TEST_F(FirmwareCliTest, TextFromOutsideReachesTheTerminalEscaped)
{
    // True when an escape byte reached either stream unchanged. The escaped form does not trip it,
    // since that is a backslash followed by plain letters and digits.
    const auto raw = [](const CliRun& result) { return result.out.Contains("\x1B") || result.err.Contains("\x1B"); };
    varnosim::Options hostile;
    // A version is shown as its bytes joined by dots, as in 1.0.2, so these three are expected as
    // \x1B.[.\xE9. The last byte is not ASCII and not valid UTF-8 on its own.
    hostile.version = {'\x1B', '[', '\xE9'};
    // The signature does not fit the file, so the update fails and its problem text, which quotes
    // the boot version, goes to standard error.
    hostile.signature = {0x1E, 0x95, 0x0F};
    ports.addCard(3, hostile);
    ASSERT_TRUE(ports.addCard(4).setFaults(std::vector<std::string>{"id-extra:\x1B]0;x\x07"}));
    const std::string file = path(writeFile(dir, "update.frw", simFirmwareFile()));

    const CliRun one = run({"--port", "3", "update", file});
    EXPECT_EQ(one.exitCode, 6) << one.err;
    EXPECT_FALSE(raw(one)) << one.out << one.err;
    EXPECT_FALSE(one.err.Contains("FromHi8bit")) << one.err;
    EXPECT_TRUE(one.err.Contains("boot version \\x1B.[.\\xE9")) << one.err;

    // With --all the card on port 4 is asked too. Its identifier carries extra bytes behind
    // VRNBOOT, which the output must quote in escaped form.
    const CliRun all = run({"update", "--all", file});
    EXPECT_FALSE(raw(all)) << all.out << all.err;
    EXPECT_TRUE(all.out.Contains("the port answered \"VRNBOOT\\x1B]0;x\\x07\"")) << all.out;

    const wxString packed = pack(write("image.bin", std::string(64, 'x')), {"--description", "A\x1B[2J\x1B]0;t\x07"});
    // The description is printed by info and by pack itself, so both outputs are checked. The
    // second pack has an output name of its own and leaves the file that info reads alone.
    for (const CliRun& shown : {run({"info", path(packed)}), run({"pack", "--signature", "1E9705", "--page-size", "256",
                                                                 "--description", "B\x1B[2J", path(dir.file("image.bin")),
                                                                 path(dir.file("second.frw"))})}) {
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_FALSE(raw(shown)) << shown.out;
        EXPECT_TRUE(shown.out.Contains("\\x1B[2J")) << shown.out;
    }

    // A program that holds a port may call itself anything.
    ports.addCard(5);
    // The child reports through this pipe that it has done its open; listing the ports earlier
    // could find the port still free.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The port must be held by another process, because the name to be shown is that process's own
    // and the test program should keep its name.
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The kernel keeps at most 15 bytes of such a name; these 10 fit, so the listing can be
        // checked for the whole of it.
        prctl(PR_SET_NAME, "\x1B]0;x\x07hold", 0, 0, 0);
        const int device = open((path(ports.folder()) + "/ports/com5").c_str(), O_RDWR | O_NOCTTY);
        (void)!::write(ready[1], "x", 1);
        // The child sleeps with the device open until it is killed. Should pause ever return,
        // _exit ends it without running the test framework's cleanup a second time.
        pause();
        _exit(device >= 0 ? 0 : 1);
    }
    char signal = 0;
    // Blocks until the child's byte arrives, which it sends after its open call.
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    const CliRun listed = run({"--port", "5", "ports"});
    // The listing is complete by now. SIGKILL ends the child wherever it waits, and waitpid
    // collects it so that no zombie is left behind.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_FALSE(raw(listed)) << listed.out;
    EXPECT_TRUE(listed.out.Contains("\\x1B]0;x\\x07hold")) << listed.out;
}

// update --identify: the card's new firmware says who it is, and the record, the JSON and the
// summary name the card; a new firmware that stays silent leaves the update not verified.
TEST_F(FirmwareCliTest, IdentifyAsksTheNewFirmwareWhichCardWasUpdated)
{
    // One file and one card serve the whole test, and the steps build on each other: the card
    // answers in the first three runs and is silenced for the last two.
    const std::string file = path(writeFile(dir, "update.frw", simFirmwareFile()));
    varnosim::Options options;
    // A serial number of its own tells this card from the one added on port 4 later, which keeps
    // the simulator's default.
    options.serial = "SN0042";
    varnosim::Simulator& card = ports.addCard(3, options);
    const std::string records = path(dir.file("cards.jsonl"));

    const CliRun plain = run({"--port", "3", "update", "--identify", file});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(linesOf(plain.out).back(), "New firmware: VARNO HT-40, serial number SN0042") << plain.out;

    // This is the only run with --record, so the file holds a single line, and cutting off its
    // final newline leaves one JSON object to parse.
    const CliRun json = run({"--port", "3", "--json", "--record", records, "update", "--identify", file});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const Json entry = Json::parse(json.out.utf8_string())["cards"][0];
    EXPECT_EQ(entry["output"]["serial"], "SN0042") << json.out;
    EXPECT_EQ(entry["output"]["model"], "VARNO HT-40");
    wxString recorded;
    wxFFile(dir.file("cards.jsonl")).ReadAll(&recorded);
    EXPECT_EQ(Json::parse(recorded.BeforeLast('\n').utf8_string())["serial"], "SN0042") << recorded;

    ports.addCard(4);
    // With two ports the result is a summary line for each card, where the serial numbers show
    // that no card was given the other's identity.
    const CliRun two = run({"--port", "3,4", "update", "--identify", file});
    EXPECT_EQ(two.exitCode, 0) << two.err;
    EXPECT_TRUE(two.out.Contains("COM3  OK; VARNO HT-40, serial number SN0042\n")) << two.out;
    EXPECT_TRUE(two.out.Contains("COM4  OK; VARNO HT-40, serial number SIM-000001\n")) << two.out;

    // The new firmware never answers MDL: the bootloader still had its 'q' '0'.
    card.setFaults(std::vector<std::string>{"no-reply=MDL"});
    const CliRun silent = run({"--port", "3", "--json", "update", "--identify", file});
    // Without --require-verified a silent new firmware does not fail the card: the code stays 0,
    // and the missing answer shows in "verified" and in the problem text.
    EXPECT_EQ(silent.exitCode, 0) << silent.err;
    const Json unverified = Json::parse(silent.out.utf8_string())["cards"][0];
    EXPECT_EQ(unverified["verified"], false) << silent.out;
    EXPECT_EQ(unverified["problem"], "the new firmware did not answer");
    // A default Json is null: the serial number is reported as unknown and not as an empty text.
    EXPECT_EQ(unverified["output"]["serial"], Json());
    EXPECT_EQ(card.state().finishResult, '0');

    // The same option gives 6 for a card that did not check its image; here the image was checked
    // and the new firmware stayed silent, which counts as a communication error.
    const CliRun required = run({"--port", "3", "update", "--identify", "--require-verified", file});
    EXPECT_EQ(required.exitCode, 4) << "as a card that does not answer\n" << required.out << required.err;
    EXPECT_TRUE(required.out.Contains("New firmware: the new firmware did not answer.")) << required.out;
}
