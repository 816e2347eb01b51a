#!/bin/sh
# The line editor on a pseudo-terminal: write calls to the terminal per
# typed key and per pasted key group (strace), and the time from a key to
# its echo. $1 is the build directory.
set -e
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
command -v strace >/dev/null 2>&1 || { echo "strace missing (scripts/install-deps.sh)"; exit 1; }
python3 "$here/line_editing.py" "$build/wadextract"
