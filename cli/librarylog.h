#pragma once
// What the core reports through wxLog outside the commands' own log lines (a settings
// file too large to read, for one) reaches standard error as the program's own lines,
// at once, not as the library's timestamped ones at exit.
//
// The library holds back what other threads report until the main thread flushes it,
// which a program without an event loop does only at exit, after the summary, as lines
// with a clock time and no port. So every card's thread reports through a target of its
// own, at once, into the card's error lines.

void reportLibraryMessagesAsErrors();

// Routes the calling thread's library reports as above for as long as it lives.
class ThreadLibraryLog
{
public:
    ThreadLibraryLog();
    ~ThreadLibraryLog();
    ThreadLibraryLog(const ThreadLibraryLog&) = delete;
    ThreadLibraryLog& operator=(const ThreadLibraryLog&) = delete;
};
