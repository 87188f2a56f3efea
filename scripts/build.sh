#!/usr/bin/env bash
# Configures and builds Tervalon into build/ (or the folder given as the first argument).
# Further arguments go to CMake, e.g. scripts/build.sh build-asan -DTERVALON_SANITIZE=ON
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
[ $# -gt 0 ] && shift
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" --parallel "$jobs"
