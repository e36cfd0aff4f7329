#pragma once
// The line settings of an open terminal device.

#include <cstdint>

// A raw 8-bit channel (no echo, no line editing, no character translation, modem lines
// ignored for reading) with the given speed and framing. Encodings as for
// SerialPort::openPort. False when a value is not one of them or the driver refuses it;
// the device is left as it was then.
bool applyLineSettings(int fd, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                       uint8_t stopBits, uint8_t flowControl);

// Drops DTR. Some adapters and the card's reset circuit react to it; it stays inactive for
// as long as the port is open. Devices without modem lines (pseudo-terminals) refuse the
// request, which is harmless.
void holdDtrInactive(int fd);

// USB adapters hold received bytes back for up to 16 ms unless asked for low latency;
// that would stretch every one-byte acknowledgement of the bootloader. Drivers without
// the setting refuse it, which is harmless.
void requestLowLatency(int fd);
