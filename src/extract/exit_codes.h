// Every exit code the tool ends with, in one table.
#pragma once

namespace ExitCode {
// Every entry extracted, a break at a question, --help, --version, a
// command-line mode that did all it was asked.
inline constexpr int Success = 0;
// A command-line mode (--list) that failed, or --help or --version whose
// text standard output did not take.
inline constexpr int CommandFailure = 1;
inline constexpr int UsageError = 2;
// A run-time error of the dialogue, or a start-up failure before it.
inline constexpr int RunTimeError = 255;
}  // namespace ExitCode
