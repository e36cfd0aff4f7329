/*
 * Probes a COM device with an exclusive overlapped open followed by a query of its line state, and
 * finds its display name among the installed ports. probeDevice turns a refused open into a state
 * through stateFor and into text through systemMessage. friendlyName serves both the probe's
 * description and deviceLabel; it walks the present port devices and compares their registry port
 * names with the one asked for.
 */
#include "serial/portstatus.h"

#include <windows.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>

namespace {

PortState stateFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return PortState::missing;
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED: return PortState::noHardware;
    // Windows answers "access denied" for a COM port that another program has open.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return PortState::busy;
    default: return PortState::failed;
    }
}

wxString systemMessage(DWORD error)
{
    // The system allocates the buffer and LocalFree releases it. When no message is found, text
    // stays null, which LocalFree accepts, and the number is shown instead.
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0,
                                        nullptr);
    wxString message = length ? wxString(text, length) : wxString::Format("error %lu", error);
    LocalFree(text);
    // System messages end in a line break, which Trim removes.
    return message.Trim();
}

wxString registryText(HKEY key, const wchar_t* name)
{
    wchar_t value[256] = {};
    // Registry strings need not be terminated. Holding back one character of the zeroed buffer
    // keeps the text terminated; a value over 510 bytes fails the query and gives an empty string.
    DWORD size = sizeof value - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size)
            != ERROR_SUCCESS
        || type != REG_SZ)
        return wxString();
    return wxString(value);
}

// The friendly name Windows shows for the port in the Device Manager, such as a USB
// adapter's "USB Serial Port (COM5)"; empty for ports without a device entry.
wxString friendlyName(const wxString& device)
{
    // Registry names carry no device prefix, so \\.\com5 becomes COM5 here; a name without the
    // prefix stays as it is.
    wxString port = device.Upper();
    port.StartsWith("\\\\.\\", &port);
    const HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return wxString();
    wxString name;
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof info;
    // Ends at the first name found or when the enumeration runs out; a device whose key cannot be
    // opened is skipped.
    for (DWORD i = 0; name.empty() && SetupDiEnumDeviceInfo(devices, i, &info); ++i) {
        const HKEY key = SetupDiOpenDevRegKey(devices, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE)
            continue;
        const bool match = registryText(key, L"PortName").Upper() == port;
        RegCloseKey(key);
        // Zeroed and filled to one character less than its size, so the text stays terminated.
        wchar_t text[256] = {};
        if (match && SetupDiGetDeviceRegistryPropertyW(devices, &info, SPDRP_FRIENDLYNAME, nullptr,
                                                       reinterpret_cast<BYTE*>(text),
                                                       sizeof text - sizeof(wchar_t), nullptr))
            name = text;
    }
    SetupDiDestroyDeviceInfoList(devices);
    return name;
}

} // namespace

wxString deviceLabel(const wxString& device)
{
    const wxString name = friendlyName(device);
    return name.empty() ? device : name;
}

PortStatus probeDevice(const wxString& device, const DeviceUsers& users)
{
    PortStatus status;
    status.device = device;
    status.holdersVisible = false;
    status.description = friendlyName(device);
    // As a port opens it: Wine lets a COM number without a device open for synchronous
    // I/O, and only the overlapped open or the line state tells.
    const HANDLE handle = CreateFileW(device.wc_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    DCB line{};
    // GetCommState needs the structure's length set beforehand.
    line.DCBlength = sizeof line;
    if (handle == INVALID_HANDLE_VALUE) {
        // Fetched before systemMessage, whose own system calls may replace it.
        const DWORD error = GetLastError();
        status.error = static_cast<int>(error);
        status.errorText = systemMessage(error);
        status.state = stateFor(error);
    } else if (!GetCommState(handle, &line)) {
        // The open itself succeeded, so error stays 0 and errorText empty.
        status.state = PortState::notATerminal;
    } else {
        status.state = PortState::usable;
    }
    // Released before users are looked up, so the probe no longer holds the device itself.
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    status.users = users.of(device);
    return status;
}
