#pragma once
// Opening a serial device for this program alone. Two locks, because neither covers every
// other program: flock keeps out everything that honours it, this program included and
// root too; TIOCEXCL makes the kernel refuse every further open except root's. A device
// that another holder has already marked exclusive is refused here even to root.

#include <wx/string.h>

// Read-write, no controlling terminal, non-blocking. Answers the descriptor, or -1 with
// errno set: EBUSY when someone holds the device, ENOTTY when it is not a terminal, or
// the error of the open itself (ENOENT, EACCES, EIO for a node without hardware, ...).
int openExclusive(const wxString& device);

// Lifts both locks and closes; answers the result of the close.
int closeExclusive(int fd);
