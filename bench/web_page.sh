#!/bin/sh
# The page's bench (web_page.mjs) against the Linux build, when the page has
# been built (make web) beside it.
set -e
build=$(cd "${1:-build}" && pwd)
web=${WEB_BUILD:-$build/../build-web}
if [ ! -f "$web/wadextract.html" ]; then
  echo "no page in $web: make web first"
  exit 0
fi
node "$(dirname "$0")/web_page.mjs" "$build" "$web"
