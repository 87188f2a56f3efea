#!/usr/bin/env bash
# Installs what is missing, builds Tervalon and runs every test.
#   scripts/test.sh            the normal build in build/, all tests (core, command line, GUI offscreen)
#   scripts/test.sh --sanitize the core and command-line tests built with AddressSanitizer and
#                              UndefinedBehaviorSanitizer in build-asan/
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen
if [ "${1:-}" = "--sanitize" ]; then
  "$here/scripts/build.sh" "$here/build-asan" -DTERVALON_SANITIZE=ON -DTERVALON_BUILD_GUI=OFF -DTERVALON_BUILD_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir "$here/build-asan" --output-on-failure --parallel "$jobs"
else
  "$here/scripts/build.sh" "$here/build"
  ctest --test-dir "$here/build" --output-on-failure --parallel "$jobs"
fi
