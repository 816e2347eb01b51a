#!/bin/sh
# Runs a Windows test program under Wine on a pseudo-terminal of its own
# (script(1)), where Wine gives it a console, as a console window would.
# Its output goes to LOG meanwhile and is shown once it ends, so that none
# of it is drawn on the console whose cells the cases read back. The exit
# code is the program's; a case skipped (no console after all) fails.
#   on_console.sh LOG PROGRAM.exe ARGS...
set -e
log=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
command="sh '$here/../../cmake/wine-run.sh'"
for argument in "$@"; do command="$command '$argument'"; done
# script(1) types its own standard input at the terminal, and what it sends
# for the end once that ends, which the console takes for a key: the input
# is kept open, with nothing on it, until the program is done.
quiet=$log.input
rm -f "$quiet"
mkfifo "$quiet"
status=0
script -qfec "$command >'$log' 2>&1" /dev/null <"$quiet" >/dev/null &
exec 3>"$quiet"
wait $! || status=$?
exec 3>&-
rm -f "$quiet"
cat "$log"
# A case skipped found no console: the run would show nothing.
if grep -q '^\[  SKIPPED \]' "$log"; then
  echo "on_console.sh: no console under Wine here" >&2
  exit 1
fi
exit $status
