// Events that signal handlers note and the program takes later, outside the
// handler. Noting is async-signal-safe.
#pragma once

// An interrupt (SIGINT) sent from outside: the Ctrl-Break key while a
// prompt waits, ignored at any other time.
void NoteInterrupt();
bool TakeInterrupt();

// The screen must be drawn anew: the process was continued after a stop
// (its handler has already taken the terminal again), or the window was
// resized.
void NoteRedraw();
bool TakeRedraw();
// Whether a redraw is noted and not taken yet; the note stays.
bool RedrawPending();

// A pipe that every note also writes a byte into. A wait that cannot have
// the system swap the signal mask for it in the same call (a poll, in the
// portable build, for a descriptor that select cannot hold) watches it as
// well, so that a signal handled just before the wait begins still ends it.
// Opens it once; false when the system refuses.
bool OpenEventPipe();
// The pipe's reading end; -1 until it is open.
int EventPipe();
// Drops the bytes in the pipe. Called with the waits' signals held, just
// before the notes are looked at, so that a byte found later is a new note.
void EmptyEventPipe();
