// varnocfg-cli pack: builds a firmware file from an application image, raw binary or
// Intel HEX, for firmware engineers. The image is padded to whole 16-byte lines with 0xFF
// (erased flash) and the application CRC is computed by the card's rule.
#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "settings/fileproblem.h"
#include "cli/printing/firmwarereport.h"
#include "cli/help.h"
#include "json/json.h"
#include "cli/printing/output.h"
#include "cli/platformfiles.h"
#include "cli/tracefile.h"
#include "firmware/applicationcrc.h"
#include "firmware/crcengine.h"
#include "firmware/firmwarebuilder.h"
#include "firmware/firmwareheader.h"
#include "firmware/firmwareloader.h"
#include "firmware/intelhex.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/wxcrt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct PackRequest
{
    FirmwareContents contents;
    // These two flags tell a given option from an untouched default, so that a missing signature
    // or page size is refused.
    bool signatureGiven = false;
    bool pageSizeGiven = false;
    wxString format; // "bin", "hex" or empty: by the input's extension
    wxString input;
    wxString output;
};

// The whole text must be a number within the limits; the maximum is passed first. Base 0 goes by
// the prefix: 128 and 0x80 are equal, and 010 is octal, so 8.
bool parseNumber(const wxString& text, unsigned long maximum, unsigned long minimum, unsigned long& number)
{
    return text.ToULong(&number, 0) && number >= minimum && number <= maximum;
}

// Six hex digits; spaces, colons and dashes are skipped, so 1E9705 and 1E-97-05 both give 0x1E,
// 0x97, 0x05. On false some bytes may already be set, and the caller gives the request up.
bool parseSignature(const wxString& text, std::array<uint8_t, 3>& signature)
{
    wxString digits;
    for (wxUniChar c : text)
        if (c != ' ' && c != ':' && c != '-')
            digits += c;
    if (digits.length() != 6)
        return false;
    for (size_t i = 0; i < 3; ++i) {
        unsigned long byte = 0;
        // ToULong alone would take a sign, and "+5" would pass as a byte; hence the test of both
        // characters.
        if (!digits.Mid(2 * i, 2).ToULong(&byte, 16) || !wxIsxdigit(digits[2 * i]) ||
            !wxIsxdigit(digits[2 * i + 1]))
            return false;
        signature[i] = static_cast<uint8_t>(byte);
    }
    return true;
}

// "--name value" or "--name=value"; advances past what it used.
bool takeValue(const std::vector<wxString>& words, size_t& at, const wxString& name, wxString& value)
{
    // The rest is stored only on a match: --format=hex gives "hex", and --description= gives an
    // empty value that counts as given.
    if (words[at].StartsWith(name + "=", &value))
        return true;
    if (words[at] != name || at + 1 >= words.size())
        return false;
    // Moves the caller's index too, so its loop does not take the value for a file name. The next
    // word is used even if it begins with a dash.
    value = words[++at];
    return true;
}

bool isOption(const wxString& word, const wxString& name)
{
    return word == name || word.StartsWith(name + "=");
}

// Options and files may be mixed in any order, and the last of a repeated option counts. The first
// problem ends the parsing, with its text in error and request partly filled.
bool parsePackArguments(const std::vector<wxString>& words, PackRequest& request, wxString& error)
{
    std::vector<wxString> files;
    for (size_t at = 0; at < words.size(); ++at) {
        const wxString& word = words[at];
        wxString value;
        unsigned long number = 0;
        if (isOption(word, "--signature")) {
            if (!takeValue(words, at, "--signature", value) || !parseSignature(value, request.contents.deviceSignature)) {
                error = _("--signature takes the three signature bytes in hex, e.g. 1E9705.");
                return false;
            }
            request.signatureGiven = true;
        } else if (isOption(word, "--page-size")) {
            // Flash pages are powers of two; with any other size the bootloader places the
            // blocks where the card's pages do not start, and the application is garbled.
            if (!takeValue(words, at, "--page-size", value) || !parseNumber(value, 0x8000, 2, number) ||
                (number & (number - 1)) != 0) {
                error = _("--page-size takes the flash page size in bytes: a power of two from 2 to 32768.");
                return false;
            }
            // 128 & 127 is 0 and passes; 96 & 95 is 64 and was refused. The largest size, 32768,
            // still fits in 16 bits.
            request.contents.pageSize = static_cast<uint16_t>(number);
            request.pageSizeGiven = true;
        } else if (isOption(word, "--description")) {
            if (!takeValue(words, at, "--description", value)) {
                error = _("--description needs a value.");
                return false;
            }
            request.contents.description = value;
        } else if (isOption(word, "--header-version")) {
            if (!takeValue(words, at, "--header-version", value) || !parseNumber(value, 0xFFFF, 0, number)) {
                error = _("--header-version takes a number from 0 to 65535.");
                return false;
            }
            request.contents.headerVersion = static_cast<uint16_t>(number);
        } else if (isOption(word, "--format")) {
            if (!takeValue(words, at, "--format", value) || (value != "bin" && value != "hex")) {
                error = _("--format takes bin or hex.");
                return false;
            }
            request.format = value;
        } else if (word.StartsWith("-") && word != "-") {
            error = wxString::Format(_("pack: unknown argument \"%s\"."), word);
            return false;
        } else {
            // Order decides: the first is the input, the second the output. A lone "-" lands here
            // as a plain file name, not as standard input.
            files.push_back(word);
        }
    }
    if (!request.signatureGiven || !request.pageSizeGiven || files.size() != 2) {
        error = _("pack needs --signature, --page-size, an input file and an output file.");
        return false;
    }
    // Measured in UTF-16 bytes, not characters, because that is the unit of the limit.
    if (utf16le(request.contents.description).size() > maximumDescriptionBytes) {
        error = wxString::Format(_("--description holds at most %d characters; a character beyond U+FFFF (an "
                                   "emoji, for one) counts as two."),
                                 int(maximumDescriptionBytes / 2));
        return false;
    }
    request.input = files[0];
    request.output = files[1];
    // SameAs compares normalised paths, so "a.frw" and "./a.frw" count as one. writeFileSafely()
    // would not stop this case when the input is itself a firmware file.
    if (wxFileName(request.input).SameAs(wxFileName(request.output))) {
        error = _("pack: the output file would replace the input.");
        return false;
    }
    return true;
}

bool readWholeFile(const wxString& path, std::vector<uint8_t>& bytes, wxString& error)
{
    FILE* file = wxFopen(path, "rb");
    if (!file) {
        error = path + ": " + wxString(std::strerror(errno));
        return false;
    }
    bytes.clear();
    uint8_t chunk[65536];
    size_t n = 0;
    // A text file several times the largest image is still fine to read; more is a mistake.
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= 16 * maximumFirmwareFileSize)
        bytes.insert(bytes.end(), chunk, chunk + n);
    // fread gives 0 both at the end and on an error; only ferror tells them apart, and it must be
    // asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = wxString::Format(_("%s: the file could not be read"), path);
        return false;
    }
    return true;
}

// --format beats the extension. Without it "APP.HEX" is Intel HEX, and an unlisted extension, or
// none, means raw binary.
bool isHexInput(const PackRequest& request)
{
    if (!request.format.empty())
        return request.format == "hex";
    const wxString extension = wxFileName(request.input).GetExt().Lower();
    return extension == "hex" || extension == "ihx" || extension == "ihex";
}

// Whether the file passes the checks a load makes: its CRC and its structure.
bool isFirmwareFile(const std::vector<uint8_t>& bytes)
{
    // Must come first: FirmwareHeader below gets a bare pointer and no length.
    if (bytes.size() < firmwareFileMinimum || bytes.size() > maximumFirmwareFileSize)
        return false;
    CrcEngine crc;
    crc.init(CrcEngine::jamPolynomial, CrcEngine::jamInitial);
    crc.update(bytes.data(), bytes.size());
    // The file ends with its own CRC, so running over all of it leaves 0 when it is intact.
    return crc.value() == 0 && firmwareStructureIsSound(FirmwareHeader(bytes.data()), bytes.size());
}

// Written to a new file of its own beside the output and renamed over it, so an
// interrupted run leaves no half file; the output must be new or a firmware file (an
// earlier build of the same image, typically): a mistyped name must not cost a document.
bool writeFileSafely(const wxString& path, const std::vector<uint8_t>& bytes, wxString& error)
{
    const PathKind kind = pathKind(path);
    if (kind != PathKind::absent && kind != PathKind::regular) {
        error = wxString::Format(_("%s is not a regular file: pack replaces only firmware files."), path);
        return false;
    }
    std::vector<uint8_t> existing;
    // Only an existing file is read and checked; for a new name the test stops at the kind.
    if (kind == PathKind::regular && (!readWholeFile(path, existing, error) || !isFirmwareFile(existing))) {
        error = wxString::Format(_("%s is not a firmware file: pack replaces only firmware files."), path);
        return false;
    }
    if (const int problem = replaceFile(path, bytes); problem != 0) {
        error = wxString::Format(_("%s cannot be written: %s"), path, fileProblem(problem));
        return false;
    }
    return true;
}

} // namespace

// Bad arguments end with exitUsage, a trace that cannot start with its own code, and later
// problems with exitFile. The output is written after every check on the image, so a refused input
// leaves an earlier build as it was.
int runPack(CliContext& context, const std::vector<wxString>& arguments)
{
    PackRequest request;
    wxString error;
    if (!parsePackArguments(arguments, request, error)) {
        reportError(error + " " + helpHint());
        return exitUsage;
    }
    // Both names go along because --trace must not name a file of the command.
    if (const int traced = startTrace(context, {request.input, request.output}); traced != exitSuccess)
        return traced;

    std::vector<uint8_t> input;
    if (!readWholeFile(request.input, input, error)) {
        reportError(error);
        return exitFile;
    }
    std::vector<uint8_t>& image = request.contents.image;
    if (isHexInput(request)) {
        if (!readIntelHex(input, maximumFirmwareFileSize, image, error)) {
            reportError(request.input + ": " + error);
            return exitFile;
        }
    } else {
        image = std::move(input);
    }
    // Padding would not catch this: 0 bytes round up to 0.
    if (image.empty()) {
        reportError(request.input + ": " + _("the file holds no data"));
        return exitFile;
    }
    // Rounds up to a multiple of 16: 100 bytes become 112, with 12 bytes of 0xFF added, and 112
    // stay 112.
    image.resize((image.size() + 15) / 16 * 16, 0xFF);
    request.contents.applicationCRC = applicationCrc(image.data(), image.size());

    std::vector<uint8_t> file;
    // The HEX reader's limit covers only the image, and a raw binary has met none yet; header and
    // CRC come on top, so the finished file is measured.
    if (!buildFirmwareFile(request.contents, file) || file.size() > maximumFirmwareFileSize) {
        reportError(wxString::Format(_("%s: the image is too large for a firmware file (%lu bytes at most)"),
                                     request.input, static_cast<unsigned long>(maximumFirmwareFileSize)));
        return exitFile;
    }
    if (!writeFileSafely(request.output, file, error)) {
        reportError(error);
        return exitFile;
    }

    // Read back from the built bytes, so the report shows what was written, not what was asked
    // for.
    const FirmwareHeader header(file.data());
    if (context.options.json) {
        Json json;
        json["file"] = request.output;
        json["header"] = headerJson(header, file.size());
        printText(jsonText(json));
    } else {
        printText(wxString::Format(_("Wrote %s"), request.output) + "\n\n" + headerText(header, file.size()));
    }
    return exitSuccess;
}
