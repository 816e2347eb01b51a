#!/bin/sh
# Write calls to the terminal per progress line, counted with strace on a
# pseudo-terminal (goal: at most 2). $1 is the build directory.
set -e
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
command -v strace >/dev/null 2>&1 || { echo "strace missing (scripts/install-deps.sh)"; exit 1; }
python3 "$here/terminal_writes.py" "$build/wadextract"
