#!/bin/sh
# Captures a real session on a pseudo-terminal and puts its screen into the
# README between the session markers, so the README shows what the tool does.
set -e
build=${1:-build}
cmake --build "$build" --target capture_session >/dev/null
screen=$("$build/tests/capture_session" "$build/demo")
python3 - "$screen" <<'PY'
import re, sys
readme = open("README.md").read()
block = "<!-- session -->\n```\n" + sys.argv[1] + "\n```\n<!-- /session -->"
readme = re.sub(r"<!-- session -->.*?<!-- /session -->", lambda m: block,
                readme, flags=re.S)
open("README.md", "w").write(readme)
PY
