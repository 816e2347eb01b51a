#!/bin/sh
# Installs what building and testing need, on Debian, only when missing.
# On any other system it installs nothing: it names what seems to be
# missing, and the README says what to install by hand.
set -e
missing=""
need() { # need COMMAND-OR-FILE PACKAGE
  case "$1" in
    /*) [ -e "$1" ] || missing="$missing $2" ;;
    *) command -v "$1" >/dev/null 2>&1 || missing="$missing $2" ;;
  esac
}
if [ ! -f /etc/debian_version ] || ! command -v apt-get >/dev/null 2>&1; then
  need cmake cmake
  need pkg-config pkg-config
  need strace strace
  need python3 python3
  need emcc emscripten
  need chromium chromium
  if [ -n "$missing" ]; then
    echo "not Debian: nothing installed; these seem to be missing:$missing" >&2
    echo "(see README.md, Other systems)" >&2
  fi
  exit 0
fi
need cmake cmake
need g++ g++
need make make
need pkg-config pkg-config
need /usr/include/gtest/gtest.h libgtest-dev
need /usr/include/vterm.h libvterm-dev
need strace strace
need python3 python3
# The Windows program: cross-built with MinGW-w64, tested under Wine; its
# manual as text for the zip.
need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64
need wine wine
need /usr/lib/wine/wine64 wine64
need nroff groff-base
need col bsdextrautils
# The web page: built with emscripten, its tests under node and in
# headless Chromium, which puppeteer-core drives (installed below from the
# lock file of tests/web/; it downloads no browser of its own).
need emcc emscripten
need node nodejs
need npm npm
need chromium chromium
# Real WADs for the round trip of --list and the extraction, and for
# --unpack.
need /usr/share/games/doom/freedoom1.wad freedoom
need /usr/share/games/doom/freedm.wad freedm
if [ "${1:-}" = fuzz ]; then
  need clang++ clang
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a \
    >/dev/null 2>&1 || missing="$missing libclang-rt-dev"
fi
if [ -n "$missing" ]; then
  echo "installing:$missing"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
fi
# The page's test driver, at the versions of its lock file.
web_tests="$(dirname "$0")/../tests/web"
if [ ! -d "$web_tests/node_modules/puppeteer-core" ]; then
  (cd "$web_tests" && npm ci --no-audit --no-fund --silent)
fi
