/*
 * Reads a whole firmware file into the caller's buffer and lets it through only after its size,
 * CRC and structure have passed. loadFirmwareFile works in that order, since the header fields can
 * be relied on only once the CRC holds; a header version mismatch is logged without stopping the
 * load. The header is a view into the buffer, so the two are released together. Failures after the
 * file has been opened go through fail, which reports the reason and empties both.
 */
#include "firmware/firmwareloader.h"

#include "firmware/crcengine.h"
#include "firmware/firmwareobserver.h"

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <new>

namespace {

void release(std::vector<uint8_t>& image, std::optional<FirmwareHeader>& header)
{
    // The view points into the image, so it goes first; swapping with an empty vector gives the
    // memory back, where clear would keep the capacity.
    header.reset();
    std::vector<uint8_t>().swap(image);
}

// The end of every load that read the file but did not accept it.
FirmwareLoadResult fail(const wxString& reason, const wxString& report, std::vector<uint8_t>& image,
                        std::optional<FirmwareHeader>& header, FirmwareObserver& observer, wxString* failure)
{
    if (failure)
        *failure = reason;
    observer.log(reason);
    observer.log(_("Failed loading file!"));
    wxLogError("%s", report);
    release(image, header);
    return FirmwareLoadResult::Failed;
}

FirmwareLoadResult failStructure(std::vector<uint8_t>& image, std::optional<FirmwareHeader>& header,
                                 FirmwareObserver& observer, wxString* failure)
{
    return fail(_("Checking file structure: error in structure!"), _("Wrong file size!"), image, header,
                observer, failure);
}

} // namespace

bool firmwareStructureIsSound(const FirmwareHeader& header, size_t fileLength)
{
    // Comes first: below 25 bytes (21 of header, 4 of check) the header could be read past the
    // end, and the subtraction below could wrap.
    if (fileLength < firmwareFileMinimum)
        return false;
    // With a 57-byte file contentEnd is 53; an image at offset 21 then has 32 bytes of room, so a
    // size of 32 passes and 48 does not. The offset is compared with contentEnd before it is
    // subtracted from it, which keeps the unsigned difference from wrapping.
    const size_t contentEnd = fileLength - fileCheckSize;
    const size_t imageOffset = header.imageOffset();
    // An empty image would have the update erase the card and leave it without an
    // application; an image inside the header would program header bytes.
    return header.imageSize() != 0 && header.imageSize() % 16 == 0 && header.pageSize() >= 1 &&
           FirmwareHeader::size <= imageOffset && header.descriptionLength() <= imageOffset &&
           imageOffset <= contentEnd &&
           header.imageSize() <= contentEnd - imageOffset;
}

FirmwareLoadResult loadFirmwareFile(const wxString& path, std::ifstream& stream,
                                    std::vector<uint8_t>& image,
                                    std::optional<FirmwareHeader>& header,
                                    FirmwareObserver& observer, wxString* failure)
{
    observer.clearLog();
    if (!wxFileExists(path)) {
        observer.gauge().setValue(0);
        return FirmwareLoadResult::NoFile;
    }

    // Opened at the end (ate), so that tellg gives the length.
    stream.open(path.fn_str(), std::ios::in | std::ios::binary | std::ios::ate);
    if (!stream.is_open()) {
        release(image, header);
        const wxString reason = _("Error opening file for input!");
        if (failure)
            *failure = reason;
        observer.log(reason);
        observer.status(reason);
        wxLogError("%s", reason);
        observer.gauge().setValue(0);
        return FirmwareLoadResult::CannotOpen;
    }
    observer.log(wxString::Format(_("Opening file '%s'..."), path));

    const std::streamoff end = stream.tellg();
    // tellg gives -1 on failure; that counts as length 0 and ends at the CRC check, where the
    // register still holds its start value.
    const size_t length = end > 0 ? static_cast<size_t>(end) : 0;
    if (length > maximumFirmwareFileSize) {
        stream.close();
        const wxString reason = _("File size exceed maximum handling capacity!");
        return fail(reason, reason, image, header, observer, failure);
    }

    // An earlier image goes before the new buffer is made, so no view is left pointing at memory
    // that resize may move.
    release(image, header);
    try {
        image.resize(length);
    } catch (const std::bad_alloc&) {
        stream.close();
        const wxString reason = _("Memory allocation failed for file buffer!");
        return fail(reason, reason, image, header, observer, failure);
    }

    observer.log(_("Reading file..."));
    stream.seekg(0);
    stream.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(length));
    stream.close();

    CrcEngine crc;
    crc.init(CrcEngine::jamPolynomial, CrcEngine::jamInitial);
    crc.update(image.data(), image.size());
    if (crc.value() != 0) {
        const wxString reason = _("Checking file CRC: file is corrupted!");
        return fail(reason, reason, image, header, observer, failure);
    }
    observer.log(_("Checking file CRC: OK!"));
    wxLogVerbose("%s", _("Checking file CRC: OK!"));

    // A file without room for its header has no version to check: it fails on its structure.
    if (image.size() < firmwareFileMinimum)
        return failStructure(image, header, observer, failure);
    // Valid only while image keeps its storage: whoever resizes or refills the vector later must
    // drop the header too.
    header.emplace(image.data());

    if (header->headerVersion() == FirmwareHeader::currentVersion) {
        observer.log(_("Checking Header version: OK!"));
    } else {
        const wxString mismatch = wxString::Format(
            _("Checking Header version: header version doesn't match, header in file is %1$u but expected %2$u"),
            unsigned(header->headerVersion()), unsigned(FirmwareHeader::currentVersion));
        observer.log(mismatch);
        wxLogVerbose("%s", mismatch);
    }

    if (!firmwareStructureIsSound(*header, image.size()))
        return failStructure(image, header, observer, failure);

    observer.log(_("Checking file structure: OK!"));
    observer.log(_("File loaded successfully!"));
    observer.status(_("Click on 'Update Firmware' button to start firmware update process"));
    observer.gauge().setValue(0);
    return FirmwareLoadResult::Loaded;
}
