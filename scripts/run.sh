#!/usr/bin/env bash
# Installs what is missing, builds Tervalon and starts the desktop program.
# Arguments are passed to the program (a project file to open, for example).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build"
exec "$here/build/src/gui/tervalon" "$@"
