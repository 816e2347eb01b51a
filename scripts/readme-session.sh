#!/bin/sh
# Captures a real session on a pseudo-terminal and puts its screen into the
# README between the session markers, so the README shows what the tool does.
# With --check, only tells whether the README still shows it (exit 1 if not).
set -e
check=""
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
# The check runs inside the suite, beside tests that run the tool: building
# there could link the tool anew under their feet. The suite's build has made
# the capture program and the demo folder already.
if [ -z "$check" ]; then
  cmake --build "$build" --target capture_session >/dev/null
fi
screen=$("$build/tests/capture_session" "$build/demo")
python3 - "$screen" "$root/README.md" "$check" <<'PY'
import re, sys
screen, path, check = sys.argv[1], sys.argv[2], sys.argv[3]
readme = open(path).read()
block = "<!-- session -->\n```\n" + screen + "\n```\n<!-- /session -->"
updated = re.sub(r"<!-- session -->.*?<!-- /session -->", lambda m: block,
                 readme, flags=re.S)
if check:
    if updated != readme:
        print("README.md does not show the session the tool gives now:")
        print(block)
        sys.exit(1)
else:
    open(path, "w").write(updated)
PY
