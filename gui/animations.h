#pragma once
// The long card and firmware operations block the GUI thread and repaint the window only
// between their steps. A control whose look changes through an animation (GTK's themes fade
// a button into its disabled look over a fifth of a second) would then be drawn as it was
// before the change for the whole wait that follows: "Restore from template" looks enabled
// while the card is read. So the program's controls take a new look at once. Process-wide,
// from the call on.
void showStateChangesAtOnce();
