#!/usr/bin/env bash
# Installs what is missing, builds Tervalon and starts the desktop program.
# With no arguments it opens the demonstration survey, writing it into the user's data directory
# the first time (the program itself, started without arguments, opens nothing). Arguments are
# passed to the program instead (a project file to open, for example).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build"
program="$here/build/src/gui/tervalon"
[ $# -gt 0 ] && exec "$program" "$@"

# The data directory the program uses: the one stored in its settings, else Documents/Tervalon.
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Tervalon/Tervalon.ini"
data_dir=""
if [ -f "$settings" ]; then
  data_dir=$(sed -n '/^\[Settings\]/,/^\[/{s/^DefaultDirec=//p}' "$settings" | head -n 1)
  data_dir=${data_dir#\"}
  data_dir=${data_dir%\"}
fi
if [ -z "$data_dir" ]; then
  documents=""
  command -v xdg-user-dir >/dev/null 2>&1 && documents=$(xdg-user-dir DOCUMENTS 2>/dev/null || true)
  [ -n "$documents" ] && [ "$documents" != "$HOME" ] || documents="$HOME/Documents"
  data_dir="$documents/Tervalon"
fi
demo="$data_dir/Demo_Survey/Demo_Survey.spr"
if [ ! -f "$demo" ]; then
  mkdir -p "$data_dir"
  "$here/build/src/cli/tervalon-cli" demo "$data_dir" >/dev/null
  echo "run: wrote the demonstration survey to $data_dir/Demo_Survey"
fi
exec "$program" "$demo"
