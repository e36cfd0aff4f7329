#pragma once
// Opening a serial device for this program alone. A device that any other descriptor has
// open (another process, found through /proc, or this process itself) is refused; two
// locks then keep later openers out, because neither covers every program: flock keeps
// out everything that honours it, this program included and root too; TIOCEXCL makes the
// kernel refuse every further open except root's. Processes of other users are visible
// only to root, but a user other than root cannot open a device marked exclusive anyway.
// A mark that nobody holds any more (its process was killed) is taken over.

#include <wx/string.h>

#include <cerrno>

// The errno for a device that is the controlling terminal of this program: the frames
// would go into the user's own terminal.
constexpr int kOwnTerminalError = EDEADLK;

// Read-write, no controlling terminal, non-blocking. Answers the descriptor, or -1 with
// errno set: EBUSY when someone holds the device, ENOTTY when it is not a terminal,
// kOwnTerminalError, or the error of the open itself (ENOENT, EACCES, EIO for a node
// without hardware, ...).
int openExclusive(const wxString& device);

// Lifts both locks and closes; answers the result of the close.
int closeExclusive(int fd);
