#!/bin/sh
# Runs a Windows program under Wine: no debug chatter, and a Wine prefix of
# the build's own, so the user's ~/.wine is never touched. The prefix is
# WINEPREFIX when set, else wine-prefix in the current build folder found
# from the program's path (build-windows/...).
#   wine-run.sh PROGRAM.exe ARGS...     run it
#   wine-run.sh --init PREFIX           make the prefix once (wineboot)
set -e
if [ "${1:-}" = --init ]; then
  WINEPREFIX=$2 WINEDEBUG=-all wineboot --init >/dev/null 2>&1 || true
  # wineboot returns before the prefix is written out: wait for the server.
  WINEPREFIX=$2 wineserver -w
  test -f "$2/system.reg"
  exit 0
fi
if [ -z "${WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$1")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do
    dir=$(dirname "$dir")
  done
  WINEPREFIX=$dir/wine-prefix
fi
export WINEPREFIX
export WINEDEBUG=-all
exec wine "$@"
