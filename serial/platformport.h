#pragma once
// PlatformPort: the SerialPort class of the system the program is built for (com_posix
// or com_win32). The build names the header that defines it, so shared code needs no
// platform conditionals.
#include VARNOCFG_PLATFORM_PORT_HEADER
