// Events that signal handlers note and the terminal's users take later,
// outside the handler. Noting is async-signal-safe.
#pragma once

// An interrupt (SIGINT) sent from outside: the Ctrl-Break key while a
// prompt waits, ignored at any other time.
void NoteInterrupt();
bool TakeInterrupt();

// The process was continued (after a stop; its handler has taken the
// terminal again) or the window was resized: the screen must be drawn anew.
void NoteResumed();
bool TakeResumed();
// Whether one is noted and not taken yet (the flag stays).
bool ResumedPending();
