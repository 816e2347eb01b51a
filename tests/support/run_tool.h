// Runs the built program as a user would with both standard streams
// redirected: in a directory, with no controlling terminal.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ToolRun {
  int exitCode = -1;   // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, if any
  std::string output;  // everything written to standard output
  std::string error;   // everything written to standard error
  // Standard error byte for byte. The Windows program (under Wine) ends its
  // lines with CR LF; `error` has them as LF, so that the cases that both
  // programs run compare one text.
  std::string errorAsWritten;
};

// `input` is fed as standard input; `before` runs in the child just before
// the program starts (for limits and signal settings). A `wrapper` (a
// command and its arguments, such as strace with its options) runs the
// program as its last argument.
ToolRun RunTool(const std::string& directory, const std::string& input,
                const std::function<void()>& before = {},
                const std::vector<std::string>& wrapper = {});
// The same with command-line arguments.
ToolRun RunToolWith(const std::string& directory,
                    const std::vector<std::string>& arguments,
                    const std::string& input,
                    const std::function<void()>& before = {},
                    const std::vector<std::string>& wrapper = {});

// The separator the program under test puts between a folder it was given
// and a name it makes there, in its messages: '\\' for the Windows program.
char ProgramPathSeparator();

// The three answers as redirected input: each ended by CR LF.
std::string Answers(const std::string& wad, const std::string& list,
                    const std::string& extension);

// What a redirected transcript holds for those answers.
std::string TranscriptOfAnswers(const std::string& wad, const std::string& list,
                                const std::string& extension);
