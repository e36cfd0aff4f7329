#pragma once
#include "serial/com_posix.h"

using PlatformPort = com_posix;
