#pragma once
#include "serial/com_win32.h"

using PlatformPort = com_win32;
