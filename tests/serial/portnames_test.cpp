/*
 * Checks how a port number becomes a device path: an entry named com and the number in the ports
 * folder comes first, and a built-in table answers otherwise. Only the path is worked out; nothing
 * is opened.
 */
#include "serial/portnames.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <unistd.h>

namespace {

TEST(PortNames, DefaultTable)
{
    // The rows sit at the edges of the ranges. From 17 on the number is the port less 13, so 17
    // gives ttyS4 and 255 gives ttyS242.
    const struct
    {
        uint8_t port;
        const char* device;
    } table[] = {
        {1, "/dev/ttyS0"},    {4, "/dev/ttyS3"},    {5, "/dev/ttyUSB0"}, {12, "/dev/ttyUSB7"},
        {13, "/dev/ttyACM0"}, {16, "/dev/ttyACM3"}, {17, "/dev/ttyS4"},  {255, "/dev/ttyS242"},
    };
    for (const auto& row : table)
        EXPECT_EQ(PortNames("/nonexistent").devicePath(row.port), row.device) << int(row.port);
    EXPECT_EQ(PortNames("/nonexistent").devicePath(0), "");
}

TEST(PortNames, AnEntryInThePortsFolderWins)
{
    TempDir folder;
    wxFileName::Mkdir(folder.file("ports"));
    symlink("/dev/null", folder.file("ports/com5").fn_str());
    symlink("/dev/gone", folder.file("ports/com6").fn_str());

    const PortNames names(folder.file("ports"));
    EXPECT_EQ(names.devicePath(5), folder.file("ports/com5"));
    EXPECT_EQ(names.devicePath(6), folder.file("ports/com6"))
        << "a link that points nowhere still names the device the technician meant";
    // Without an entry of its own, port 7 falls back to the table.
    EXPECT_EQ(names.devicePath(7), "/dev/ttyUSB2");
}

} // namespace
