#!/bin/sh
# Console calls of the Windows program per typed key and per progress line,
# counted through the host's seams (goal: at most 1 cell write per key and
# 2 per progress line). Runs the Windows build's bench/console_calls.exe
# under Wine. $1 is the Linux build directory; the Windows build is
# WINDOWS_BUILD, or build-windows beside it.
set -e
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
windows=${WINDOWS_BUILD:-$(dirname "$build")/build-windows}
program=$windows/bench/console_calls.exe
if [ ! -f "$program" ]; then
  echo "skipped: no $program (make windows)"
  exit 0
fi
sh "$here/../cmake/wine-run.sh" "$program"
