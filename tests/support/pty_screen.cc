/*
 * Starts the program on a pseudo-terminal and keeps a libvterm screen in step with what it writes.
 * Pump is the one place that reads the terminal: it stores the raw bytes and feeds them to the
 * emulator, whose callbacks record the cursor. The screen therefore moves on only while something
 * pumps, which the waits do between two looks at their condition. The functions after the class
 * answer the program's questions and read /proc to tell when a process is blocked for input.
 */
#include "support/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/utf8.h"

// The callbacks reach this through their user pointer, so it is freed only after the emulator.
// Positions are kept zero-based, as libvterm gives them.
struct PtyScreen::VTermState {
  VTerm* term = nullptr;
  VTermScreen* screen = nullptr;
  VTermPos cursor{0, 0};
  bool cursorVisible = true;
};

namespace {

int MoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
  auto* state = static_cast<PtyScreen::VTermState*>(user);
  // Whether the cursor shows is taken from SetTermProp, not from here.
  state->cursor = pos;
  (void)visible;
  return 1;
}

int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* state = static_cast<PtyScreen::VTermState*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) state->cursorVisible = value->boolean;
  return 1;
}

// libvterm keeps the pointer to this table rather than a copy, so it has to outlive every screen.
VTermScreenCallbacks callbacks = [] {
  VTermScreenCallbacks c{};
  c.movecursor = MoveCursor;
  c.settermprop = SetTermProp;
  return c;
}();

}  // namespace

PtyScreen::PtyScreen(const std::string& directory, const PtyOptions& options)
    : rows_(options.rows), columns_(options.columns) {
  vt_ = new VTermState;
  vt_->term = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_->term, 1);
  vt_->screen = vterm_obtain_screen(vt_->term);
  vterm_screen_set_callbacks(vt_->screen, &callbacks, vt_);
  vterm_screen_reset(vt_->screen, 1);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // Built before the fork. The pointers lead into the options' strings, which stay alive until
  // execv has taken them.
  std::vector<char*> argv{const_cast<char*>("wadextract")};
  for (const std::string& a : options.arguments) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  // The size goes in with the fork, so the program's first question about it already gets the
  // right answer.
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    // The codes 120 to 123 tell which step failed in the child: the folder, the exec (121), the
    // input file or the output file. The folder changes first, so relative file names are looked
    // up inside it. _exit keeps the child from running the test process's exit handlers.
    if (chdir(directory.c_str()) != 0) _exit(120);
    setenv("TERM", options.term.c_str(), 1);
    if (!options.stdinFile.empty()) {
      int in = open(options.stdinFile.c_str(), O_RDONLY);
      if (in < 0) _exit(122);
      dup2(in, 0);
      close(in);
    }
    if (!options.stdoutFile.empty()) {
      int out =
          open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) _exit(123);
      dup2(out, 1);
      close(out);
    }
    if (options.before) options.before();
    execv(WADEXTRACT_BINARY, argv.data());
    _exit(121);
  }
  // Pump reads until nothing is left; on a blocking descriptor its last read would hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyScreen::~PtyScreen() {
  // Once Running has reaped the program, its pid may belong to another process, so it must not be
  // signalled. The waitpid after the kill leaves no zombie.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_->term);
  delete vt_;
}

#ifdef WADEXTRACT_UNDER_WINE
// Wine's console puts the terminal in raw mode a few milliseconds after the
// program's first output: keys typed before would meet the line discipline
// (Enter made a line feed), so typing waits for it.
static void WaitForRawTerminal(int master) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  termios settings;
  while (tcgetattr(master, &settings) == 0 && (settings.c_lflag & ICANON) &&
         std::chrono::steady_clock::now() < deadline) {
    usleep(2000);
  }
}
#endif

void PtyScreen::Type(const std::string& bytes) {
  std::size_t done = 0;
  if (master_ < 0) return;
#ifdef WADEXTRACT_UNDER_WINE
  WaitForRawTerminal(master_);
#endif
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;  // the program's side is gone: nothing reads the keys
    } else {
      // The terminal takes no more keys for now, or the write was interrupted. Reading the output
      // meanwhile frees a program that is itself stuck writing and so not reading its keys.
      Pump(10);
    }
  }
}

void PtyScreen::Resize(int rows, int columns) {
  Pump(0);  // what came before belongs to the old size
  rows_ = rows;
  columns_ = columns;
  // The emulator changes before the program is told, so what the program draws in answer meets the
  // new size.
  vterm_set_size(vt_->term, rows, columns);
  vterm_screen_flush_damage(vt_->screen);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the system sends SIGWINCH
}

void PtyScreen::HangUp() {
  Pump(0);
  close(master_);
  // With -1, Type does nothing, Pump only sleeps, and the destructor does not close the descriptor
  // twice.
  master_ = -1;
}

void PtyScreen::Pump(int timeoutMs) {
  if (master_ < 0) {
    // Sleeping for the same time keeps the loops that wait on Pump from spinning after a hang-up.
    if (timeoutMs > 0) usleep(static_cast<useconds_t>(timeoutMs) * 1000);
    return;
  }
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    // This ends on an empty terminal (EAGAIN), and also on the error Linux gives once the
    // program's side is closed.
    if (n <= 0) break;
    output_.append(buffer, static_cast<std::size_t>(n));
    // A block may end inside an escape sequence or a UTF-8 character; the emulator keeps its place
    // until the next block.
    vterm_input_write(vt_->term, buffer, static_cast<std::size_t>(n));
  }
  vterm_screen_flush_damage(vt_->screen);
}

bool PtyScreen::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
#ifdef WADEXTRACT_UNDER_WINE
  // Wine takes seconds to start on a busy machine: the wait for the
  // program's first output is that much longer.
  if (output_.empty()) timeoutMs += 20000;
#endif
  auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The condition is looked at before the deadline, so even a timeout of 0 gives it one chance.
    if (condition()) {
#ifdef WADEXTRACT_UNDER_WINE
      // Wine's console sends one change in several writes (the cells, then
      // the cursor): take what follows until the output pauses (half a
      // second at most, for a program that writes on).
      auto settled =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
      // Starting one off the real size makes the loop run at least once; it stops when a 40 ms
      // pump adds nothing.
      for (std::size_t seen = output_.size() + 1;
           seen != output_.size() &&
           std::chrono::steady_clock::now() < settled;) {
        seen = output_.size();
        Pump(40);
      }
#endif
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Pump(20);
  }
}

bool PtyScreen::WaitForText(const std::string& text, int timeoutMs) {
  return WaitFor(
      [&] {
        for (const std::string& row : Rows()) {
          if (row.find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeoutMs);
}

bool PtyScreen::WaitUntilWaitingForInput(pid_t pid, int timeoutMs) {
#ifdef WADEXTRACT_UNDER_WINE
  (void)pid;
  (void)timeoutMs;
  Settle(300);
  return true;
#else
  // A negative pid stands for the program started on the terminal.
  if (pid < 0) pid = pid_;
  if (!WaitFor([&] { return WaitsForInput(pid); }, timeoutMs)) return false;
  Pump(0);  // it is blocked: all it wrote is there to be read
  return true;
#endif
}

void PtyScreen::Settle(int ms) {
  auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) Pump(10);
}

char32_t PtyScreen::Cell(int row, int column) const {
  VTermScreenCell cell{};
  // Rows and columns count from 1 here and from 0 in libvterm. Only the first code point of the
  // cell is returned, without combining marks.
  VTermPos pos{row - 1, column - 1};
  vterm_screen_get_cell(vt_->screen, pos, &cell);
  return cell.chars[0];
}

std::string PtyScreen::Row(int row) const {
  std::string text;
  // Blanks are held back until a character follows them, so "A  B   " gives "A  B": inner gaps
  // stay and trailing ones go.
  int blanks = 0;
  for (int column = 1; column <= columns_; ++column) {
    char32_t c = Cell(row, column);
    if (c == 0 || c == U' ') {
      ++blanks;
      continue;
    }
    text.append(static_cast<std::size_t>(blanks), ' ');
    blanks = 0;
    AppendUtf8(text, c);
  }
  return text;
}

std::vector<std::string> PtyScreen::Rows() const {
  std::vector<std::string> rows;
  for (int row = 1; row <= rows_; ++row) rows.push_back(Row(row));
  return rows;
}

int PtyScreen::CursorRow() const { return vt_->cursor.row + 1; }
int PtyScreen::CursorColumn() const { return vt_->cursor.col + 1; }
bool PtyScreen::CursorVisible() const { return vt_->cursorVisible; }

// The first call that finds the program ended reaps it and keeps how it ended; later calls answer
// from exited_, as a second waitpid would find no such child. After a signal exitCode_ stays -1.
bool PtyScreen::Running() {
  if (exited_) return false;
  int status = 0;
  pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    exited_ = true;
    if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) termSignal_ = WTERMSIG(status);
    Pump(0);
    return false;
  }
  return true;
}

int PtyScreen::WaitExit(int timeoutMs) {
  WaitFor([&] { return !Running(); }, timeoutMs);
  if (!exited_) return -1;
  // Takes in output that was still on its way when the program ended.
  Settle(20);
  return exitCode_;
}

const std::string WadPrompt = "Enter the Name of the WAD file to extract from:";
const std::string ListPrompt = "Enter the name of the resource data file:";
const std::string ExtensionPrompt =
    "Enter the extension to be added to the output files:";

bool AnswerPrompts(PtyScreen& screen, const std::vector<std::string>& answers) {
  const std::string* prompts[] = {&WadPrompt, &ListPrompt, &ExtensionPrompt};
  for (std::size_t i = 0; i < answers.size() && i < 3; ++i) {
    const std::string& prompt = *prompts[i];
    bool shown = screen.WaitFor([&] {
      // The row must end with the question and the cursor stand right behind it. The 41 characters
      // of ListPrompt, alone on a row, need the cursor in column 42. Comparing bytes with columns
      // holds for ASCII rows only.
      const std::string row = screen.Row(screen.CursorRow());
      return row.size() >= prompt.size() &&
             row.compare(row.size() - prompt.size(), prompt.size(), prompt) ==
                 0 &&
             screen.CursorColumn() == static_cast<int>(row.size()) + 1;
    });
    if (!shown) return false;
    // A carriage return is what the Enter key sends.
    screen.Type(answers[i] + "\r");
  }
  return true;
}

namespace {

// A file that cannot be opened gives an empty string, which the callers take as unknown.
std::string ProcFile(pid_t pid, const char* name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

}  // namespace

char ProcessState(pid_t pid) {
  const std::string stat = ProcFile(pid, "stat");
  // The command name stands in parentheses and may hold spaces or ')' itself, so the last ')'
  // counts: "42 (a) b) S 1" gives 'S'.
  std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size()
             ? '?'
             : stat[close + 2];
}

bool WaitsForInput(pid_t pid) {
  if (ProcessState(pid) != 'S') return false;
  // The system call it sleeps in, by number; where that may not be read,
  // the kernel function it waits in.
  const std::string call = ProcFile(pid, "syscall");
  // The file starts with the call's number only while the process is blocked in one; "running" or
  // "-1" falls through to the kernel function below. A read counts whatever descriptor it is on.
  if (!call.empty() && call[0] >= '0' && call[0] <= '9') {
    const long number = std::stol(call);
    return number == SYS_ppoll || number == SYS_pselect6 || number == SYS_read
#ifdef SYS_poll
           || number == SYS_poll
#endif
#ifdef SYS_select
           || number == SYS_select
#endif
        ;
  }
  const std::string wchan = ProcFile(pid, "wchan");
  return wchan.find("poll") != std::string::npos ||
         wchan.find("select") != std::string::npos ||
         wchan.find("read") != std::string::npos;
}

bool AtKeyPrompt(const PtyScreen& screen) {
  // Row drops trailing blanks, so the whole row can be compared.
  return screen.Row(screen.CursorRow()) == "Press any key to return to system";
}

int AnswerKeyPrompt(PtyScreen& screen, pid_t pid) {
#ifdef WADEXTRACT_UNDER_WINE
  // Wine's waits cannot be seen from here: keys go until the program ends.
  (void)pid;
  // At most 25 keys, 100 ms apart, so about 2.5 seconds of trying before the final wait.
  for (int tries = 0; tries < 25 && screen.Running(); ++tries) {
    screen.Settle(100);
    screen.Type("k");
  }
  return screen.WaitExit();
#else
  if (!screen.WaitFor([&] { return AtKeyPrompt(screen); })) return -1;
  if (!screen.WaitUntilWaitingForInput(pid)) return -1;
  screen.Type("k");
  // The exit code is that of the terminal's first process, even when pid named another one.
  return screen.WaitExit();
#endif
}
