// The page as the web host's tests give it: a PageConsole of the page's own
// code (page_console.js), made anew for each rig, whose display the rig
// reads back and whose keys and streams it sets.
#pragma once

#include <string>
#include <vector>

#include "base/key.h"

struct StubPageOptions {
  int width = 80;
  int height = 25;  // width 0: no display
  // Standard input: "console", "file" (with `input`), or "closed".
  std::string inputKind = "console";
  std::string input;
  std::string output = "console";  // "console", "file", "closed", "closedPipe"
  std::string error = "console";
};

// A new page console with these options; its draws kept for the rig.
void MakeStubPage(const StubPageOptions& options);

// The last update the page drew: the character of a cell (a blank before
// any), the cursor's row, column and shape code, and the updates so far.
char32_t StubCell(int row, int column);
int StubCursorRow();
int StubCursorColumn();
int StubCursorShape();
int StubDraws();
int StubBeeps();

// Keys typed at the page's screen as the browser names them; before the
// next wait, or only once the program waits.
void StubType(const std::vector<Key>& keys);
void StubTypeAtNextWait(const std::vector<Key>& keys);
// An interrupt at the next wait, then `then` typed at the wait after.
void StubInterruptAtNextWait(const std::vector<Key>& then);
void StubInterruptNow();
void StubEndInput();
// Waits of the program with nothing to come: a test that waits in vain.
int StubVainWaits();

// What went to the file of standard output (1) or error (2).
std::string StubFileBytes(int stream);
