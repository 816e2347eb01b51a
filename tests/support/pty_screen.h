// Runs the built program on a pseudo-terminal and reads the screen back
// through a real terminal emulator (libvterm), as a user would see it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";
  // When set, standard input / output are these files instead of the
  // terminal (the terminal stays the controlling one).
  std::string stdinFile;
  std::string stdoutFile;
  // Runs in the child just before the program starts.
  std::function<void()> before;
  // The program's command-line arguments.
  std::vector<std::string> arguments;
};

class PtyScreen {
 public:
  PtyScreen(const std::string& directory, const PtyOptions& options = {});
  ~PtyScreen();  // kills the program if it still runs
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // Sends bytes as typed at the keyboard.
  void Type(const std::string& bytes);
  // The window resized as a user drags it: the emulator takes the new size
  // (its cells kept where they fit) and the program is sent SIGWINCH.
  void Resize(int rows, int columns);
  // The terminal goes away (the window closed): the master side is closed,
  // and the system hangs up the program's session.
  void HangUp();

  // Reads what the program wrote until `condition` holds; false on timeout.
  bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
  // Waits until the UTF-8 text stands somewhere on the screen.
  bool WaitForText(const std::string& text, int timeoutMs = 5000);
  // Waits until the program (or `pid`, a process on this terminal) is
  // blocked waiting for input, and takes all it wrote before: what it shows
  // then is what it shows while it waits for a key. False on timeout.
  // (Under Wine, whose waits are the Windows program's own: a fixed pause.)
  bool WaitUntilWaitingForInput(pid_t pid = -1, int timeoutMs = 5000);
  // Reads output for a while (to see that nothing more happens).
  void Settle(int ms = 150);

  int Height() const { return rows_; }
  int Width() const { return columns_; }
  // Row 1..rows as UTF-8, trailing blanks removed.
  std::string Row(int row) const;
  std::vector<std::string> Rows() const;
  // The character code point at row, column (1-based); 0 for an empty cell.
  char32_t Cell(int row, int column) const;
  int CursorRow() const;     // 1-based
  int CursorColumn() const;  // 1-based
  bool CursorVisible() const;

  // Waits for the program to end, reading its output meanwhile. The exit
  // code, or -1 on timeout or when a signal ended it.
  int WaitExit(int timeoutMs = 5000);
  bool Running();
  int TermSignal() const { return termSignal_; }
  pid_t Pid() const { return pid_; }
  int MasterFd() const { return master_; }
  // Every byte the program sent to the terminal.
  const std::string& Output() const { return output_; }

  struct VTermState;

 private:
  void Pump(int timeoutMs);
  int rows_, columns_;
  int master_ = -1;
  pid_t pid_ = -1;
  int exitCode_ = -1;
  int termSignal_ = 0;
  bool exited_ = false;
  std::string output_;
  VTermState* vt_ = nullptr;
};

// The three questions, as the screen shows them.
extern const std::string WadPrompt;
extern const std::string ListPrompt;
extern const std::string ExtensionPrompt;

// Types each answer, then Enter, once the cursor stands right after its
// question (answers.size() of the three, in order). False when a question
// did not show in time.
bool AnswerPrompts(PtyScreen& screen, const std::vector<std::string>& answers);

// The state letter of process `pid` from /proc ('S' asleep, 'T' stopped).
char ProcessState(pid_t pid);
// Whether process `pid` sleeps in a system call that waits for input
// (poll, ppoll, select, read).
bool WaitsForInput(pid_t pid);

// Whether the cursor's row reads "Press any key to return to system".
bool AtKeyPrompt(const PtyScreen& screen);

// Answers the key prompt once it waits for the key (a key typed during its
// pause would be emptied away with the type-ahead). The exit code (as
// WaitExit); `pid`: the program's, when not the terminal's first process.
int AnswerKeyPrompt(PtyScreen& screen, pid_t pid = -1);
