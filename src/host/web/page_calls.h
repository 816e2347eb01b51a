// What the page offers the program: the calls of page_calls.js, which hand
// each one to the page's console object (page_console.js) that the page, or
// a test's stub of it, gives the module as `Module.page`. Only this host
// calls them.
#pragma once

extern "C" {

// The screen's size in cells; a width of 0 when there is no display.
int wad_page_screen_width(void);
int wad_page_screen_height(void);
// One update of the whole screen: every row in UTF-8, rows ended by '\n',
// the cursor's place (from 1) and shape (0 hidden, 1 underline, 2 block).
void wad_page_draw(const char* text, int length, int cursorRow,
                   int cursorColumn, int shape);
void wad_page_beep(void);

// The next key event typed and not taken yet: the name the browser gives
// it (KeyboardEvent.key) into `name`, its modifiers as PageModifier bits.
// The length of the name, or -1 when no event waits. A name longer than
// `capacity` is cut (no key of the table is that long).
int wad_page_take_key(char* name, int capacity, int* modifiers);
// Waits, giving the page back its turn, until a key event waits, an
// interrupt is sent, or no key can come any more: 0, 1 or 2.
int wad_page_wait_input(void);
void wad_page_discard_input(void);
void wad_page_drop_interrupt(void);

// Where standard input (0) and output (1) and error (2) are: 0 the console,
// 1 a file, 2 closed at start, 3 a pipe whose reader is gone.
int wad_page_stream_kind(int stream);
// One byte of standard input from a file, or -1 at its end.
int wad_page_read_input(void);
// Bytes to standard output (1) or error (2); 0 when the stream refused
// them.
int wad_page_write(int stream, const char* bytes, int length);

}  // extern "C"
