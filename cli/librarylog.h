#pragma once
// What the core reports through wxLog outside the commands' own log lines (a settings
// file too large to read, for one) reaches standard error as the program's own lines,
// at once, not as the library's timestamped ones at exit.

void reportLibraryMessagesAsErrors();
