/*
 * Runs a program in a forked child with its standard streams tied to files in a temporary
 * directory, then gathers how it ended and what it wrote. RunTool is RunToolWith without
 * arguments. The parent waits for the child before reading the files, and the directory goes when
 * the call returns, so the result holds the text itself. Answers and TranscriptOfAnswers build
 * matching input and expected output.
 */
#include "support/run_tool.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

ToolRun RunTool(const std::string& directory, const std::string& input,
                const std::function<void()>& before,
                const std::vector<std::string>& wrapper) {
  return RunToolWith(directory, {}, input, before, wrapper);
}

ToolRun RunToolWith(const std::string& directory,
                    const std::vector<std::string>& arguments,
                    const std::string& input,
                    const std::function<void()>& before,
                    const std::vector<std::string>& wrapper) {
  TempDir io;
  io.Write("stdin", input);
  const std::string outPath = io.Path("stdout");
  const std::string errPath = io.Path("stderr");
  // Made before the fork: the child only execs.
  std::vector<char*> argv;
  // The pointers borrow from the caller's strings, which outlive the exec.
  for (const std::string& arg : wrapper) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  // A wrapper has to find the program itself, so it gets the full path; run directly, the program
  // sees the plain name as argv[0].
  argv.push_back(
      const_cast<char*>(wrapper.empty() ? "wadextract" : WADEXTRACT_BINARY));
  for (const std::string& a : arguments)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal: the screen does nothing
    int in = open(io.Path("stdin").c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(directory.c_str()) != 0)
      _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    close(in);
    close(out);
    close(err);
    // Runs after the redirection, so whatever it prints lands in the captured files.
    if (before) before();
    if (wrapper.empty()) {
      execv(WADEXTRACT_BINARY, argv.data());
    } else {
      execvp(argv[0], argv.data());
    }
    // Reached only when exec fails: 121 tells that apart from 120, a failed setup.
    _exit(121);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ToolRun run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.output = io.Read("stdout");
  run.errorAsWritten = io.Read("stderr");
  run.error = run.errorAsWritten;
#ifdef WADEXTRACT_UNDER_WINE
  // Drops one CR per line end and searches on from the LF, so "a\r\r\nb" becomes "a\r\nb".
  for (std::size_t at = run.error.find("\r\n"); at != std::string::npos;
       at = run.error.find("\r\n", at)) {
    run.error.erase(at, 1);
  }
#endif
  return run;
}

char ProgramPathSeparator() {
#ifdef WADEXTRACT_UNDER_WINE
  return '\\';
#else
  return '/';
#endif
}

std::string Answers(const std::string& wad, const std::string& list,
                    const std::string& extension) {
  return wad + "\r\n" + list + "\r\n" + extension + "\r\n";
}

std::string TranscriptOfAnswers(const std::string& wad, const std::string& list,
                                const std::string& extension) {
  return "Enter the Name of the WAD file to extract from:" + wad + "\r\n" +
         "Enter the name of the resource data file:" + list + "\r\n" +
         "Enter the extension to be added to the output files:" + extension +
         "\r\n";
}
