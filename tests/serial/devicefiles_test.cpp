// The names that stay with a USB socket or an adapter, whatever the order of plugging.
#include "serial/devicefiles.h"
#include "tests/serial/ptypeer.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <unistd.h>

namespace {

// stableNames goes by the device a path leads to, not by its text, and picks the by-path and by-id
// links that lead to the same one. The vectors are compared in order, so the by-id name ahead of
// the by-path name would fail.
TEST(StableNames, TheSocketsAndTheAdaptersLinksLeadingToTheDeviceBySocketFirst)
{
    PtyPeer adapter(3);
    PtyPeer other(4);
    ASSERT_TRUE(adapter.ok() && other.ok());
    TempDir serial;
    wxFileName::Mkdir(serial.file("by-path"));
    wxFileName::Mkdir(serial.file("by-id"));
    const auto link = [&serial](const wxString& target, const wxString& name) {
        symlink(target.fn_str(), serial.file(name).fn_str());
    };
    link(adapter.slave(), "by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    link(adapter.slave(), "by-path/pci-0000:00:14.0-usb-0:2:1.0-port0");
    link(other.slave(), "by-path/pci-0000:00:14.0-usb-0:3:1.0-port0");
    // A link whose target is gone. The query for that same target below must still answer nothing,
    // although the two texts are equal.
    link("/dev/nonexistent-adapter", "by-id/usb-gone-if00-port0");

    const std::vector<wxString> expected = {serial.file("by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"),
                                            serial.file("by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")};
    EXPECT_EQ(stableNames(adapter.slave(), serial.path()), expected);
    EXPECT_EQ(stableNames(adapter.folder() + "/ports/com3", serial.path()), expected)
        << "a port reached through its ports/ link has the same names";
    EXPECT_TRUE(stableNames("/dev/nonexistent-adapter", serial.path()).empty());
    // A folder that does not exist gives an empty list, just like a device without links.
    EXPECT_TRUE(stableNames(adapter.slave(), serial.file("missing")).empty());
}

} // namespace
