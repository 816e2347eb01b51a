// The end-to-end cases that the Windows program runs under Wine. Every case
// runs unless it is left out below for a reason of Wine's or of the test's
// own Linux means; a filter given on the command line (ctest gives one per
// case) takes the place of this one.
#include <gtest/gtest.h>

namespace {

constexpr const char* CasesUnderWine =
    "*"
    "-"
    // Stops, continues and ends by signal are Unix signals sent to Wine's
    // own process; a Windows program meets the console's control events
    // instead (the interrupt cases of Signals run).
    "Signals.EndedFromOutsideAtAPromptTheTerminalIsPutBack:"
    "Signals.TerminatedDuringALongExtractionFinishedFilesStayIntact:"
    "Signals.StoppedTheTerminalIsPutBackAndContinuedItIsTakenAgain:"
    "Signals.AStopThatTheSystemDropsLeavesTheRunGoingOn:"
    "Signals.AtTheKeyPromptOnlyAKeyEndsTheWait:"
    "Signals.ASignalIgnoredAtStartStaysIgnored:"
    "Signals.AStopOrContinueDuringAnEndLeavesTheTerminalPutBack:"
    "Signals.ThePipeAndFileSizeSignalsDoNotEndTheRun:"
    // A terminal that stops taking output holds up Wine's own console,
    // which writes the program's screen to it.
    "Signals.TheNormalEndOnATerminalThatTakesNoOutputStillComes:"
    // Job control (a job in the background, `fg`) is the shell's and the
    // Unix terminal's; Wine's own process meets it, not the program.
    "Signals.StartedInTheBackgroundItWaitsStoppedForTheForeground:"
    "Signals.StartedInTheBackgroundWithBothStreamsRedirectedItRunsToTheEnd:"
    "Screen.StopAndContinueDrawTheScreenAnew:"
    // Wine's console keeps the terminal's first size: a resize reaches the
    // program neither as an event nor as a new window (the part a smaller
    // window shows is tested as a function in tests/host_windows).
    "Resize.*:"
    // Wine's console sounds byte 7 itself and sends nothing to the terminal.
    "LineEditing.AltWithACharacterBeepsOnceAndKeepsTheLine:"
    // Wine's console writes its own set-up to the terminal before the
    // program runs.
    "CommandLine.HelpLeavesTheTerminalUntouched:"
    // Wine gives the program bytes that are no UTF-8 as U+FFFD (the Windows
    // host's own malformed text, a lone surrogate, is tested in
    // tests/host_windows).
    "CommandLine.BytesOfNoCharacterInAUsageErrorAreEscaped:"
    // Wine decodes the terminal's key sequences itself, and gives some of
    // the Linux console's (ESC [1~ for Home) as virtual key 0; the key table
    // is tested on console key events (tests/host_windows).
    "LineEditing.TheEditingKeysOfXtermAndOfTheLinuxConsole:"
    // The same for the table shared with the page: Wine's own decoding of
    // the terminal's bytes does not give a lone Esc as the Esc key before
    // the keys after it (the Esc key is tested on console key events).
    "LineEditing.TheSharedTableOfEditingKeys:"
    // Keys typed before Wine's console takes the terminal reach it through
    // the cooked settings: Enter comes as a line feed, which the console
    // gives as Ctrl-Enter (Ctrl-J), as from the keyboard.
    "LineEditing.EnterTypedBeforeTheStartFinishesTheAnswer:"
    "LineEditing.AnEscTypedBeforeTheStartErasesTheLine:"
    // Wine leaves the terminal's signal keys on: the Ctrl-Z that ends the
    // typed list stops Wine itself (windows_e2e_test.cc types a list
    // without it).
    "FileNames.ListTypedAtTheKeyboard:"
    "FileNames.ListPastedWithTheThirdAnswer:"
    "FileNames.ListTypedAtTheKeyboardWithBothStreamsRedirected:"
    // The Windows program's help and version end their lines with CR LF
    // and point to the zip's README (windows_e2e_test.cc).
    "CommandLine.HelpAndVersionGoToStandardOutputWithLineFeeds:"
    // These run the tool under another user, and Wine runs only for the
    // owner of its prefix.
    "Faults.ReadOnlyOutputDirectoryIsReportedAndTheWadFileKept:"
    "StartDirectory.*:"
    // The failure is injected into the Linux host's own system calls by
    // their count; the Linux host without openat2 is no case of Wine's (the
    // confinement cases run as the system answers).
    "Faults.DirectoryReadThatFailsIsDeviceIoError:"
    "OpenAt2/Confinement.*/Missing:"
    "OpenAt2/Confinement.*/Filtered:"
    // Wine itself does not start under a small address-space limit.
    "MemoryLimit.*:"
    // FIFOs and sockets are Unix files that the Windows host never meets:
    // Wine opens a FIFO as any file, waiting for its other end (the file
    // table's refusal of a pipe is tested over its fake).
    "Faults.FifosAndSocketsAreNeverWaitedFor:"
    // Windows finds a name in another case itself: the file system folds it
    // (that the tool folds none of its own is the Linux program's case).
    "ListCommand.TakesTheSystemsOwnPaths:"
    // A FIFO and /dev/null are Unix files that a Windows program meets only
    // under Wine, which lists them as plain files (the null device of
    // Windows, NUL, is written as it is: tests/host_windows).
    "ListCommand.FailuresAreOneLineExitCode1AndWriteNoList:"
    "ListCommand.TheListFileIsReplacedNotWrittenInPlace:"
    // The file-size limit's signal ends Wine's own process.
    "ListCommand.AListFileTheDiskCannotHoldIsExitCode1:"
    // Wine makes the standard output handle of a Unix descriptor without
    // the rights to read its file information (GetFileInformationByHandle
    // refuses it; FileIdInfo has no volume serial), so the Windows program
    // cannot tell there that standard output is the WAD; on Windows the
    // handle is the file's own.
    "RedirectedOutput.StandardOutputThatIsTheWadOrTheListIsRefused:"
    "ListCommand.StandardOutputThatIsTheWadOrTheListIsRefused:"
    // Freedoom's round trip under Wine runs on one WAD only
    // (windows_e2e_test.cc), beside the Linux program's list.
    "ListCommand.TheRoundTripOnFreedoom:"
    // Wine's console writes its own set-up to the terminal.
    "ListCommand.LeavesTheTerminalUntouched:"
    // Wine shows a Unix link to a file as the file itself, so the check
    // before the first write cannot see it; the output's own open still
    // refuses it and nothing outside is touched (the link cases of the
    // Windows paths run over the fakes in tests/host_windows).
    "Unpack.ALinkInTheFolderIsNeitherFollowedNorReplaced:"
    // The file-size limit that stands for a full disk ends Wine itself.
    "Unpack.AFullDiskKeepsTheLumpsWrittenAndSaysHowMany";

}  // namespace

int main(int argc, char** argv) {
  ::testing::GTEST_FLAG(filter) = CasesUnderWine;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
