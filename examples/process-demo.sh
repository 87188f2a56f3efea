#!/usr/bin/env bash
# Processes the demonstration survey end to end with tervalon-cli and leaves views the desktop
# program opens with their filter histories:
#   demo survey -> an EPE magnetometer text written here -> import -> split into grids ->
#   the demo's map -> main views -> despike, destripe, destagger on one view -> the same
#   history replayed onto the others by a batch script -> PNG picture and world file.
# Usage: examples/process-demo.sh <folder>      (TERVALON_CLI names the program, default
#        tervalon-cli on the PATH). The folder must not hold a Demo_Survey yet.
set -eu
cli=${TERVALON_CLI:-tervalon-cli}
[ $# -eq 1 ] || { echo "usage: $0 <folder>" >&2; exit 2; }
out=$1
mkdir -p "$out"
survey=$out/Demo_Survey
spr=$survey/Demo_Survey.spr

# 1. The demonstration survey: grids, maps and their views.
"$cli" demo "$out"

# 2. Two 20 m grids more, walked in zig-zag with a gradiometer: 40 traverses of 80 readings
#    (4 a metre), a ditch across them, a few iron spikes, and every other traverse two readings late.
awk 'BEGIN {
  srand(7);
  for (line = 0; line < 40; ++line) {
    text = "";
    for (i = 0; i < 80; ++i) {
      x = (line % 2) ? 79 - i : i;                # the walking direction turns each traverse
      late = (line % 2) ? 2 : 0;                   # stagger: the return traverses trail by two
      v = 0.3 * sin((x + late) / 9.0) + (line % 2) * 0.8 - 0.4;   # stripes between directions
      if ((x + late) >= 30 && (x + late) <= 36) v += 4.5;        # the ditch
      if (rand() < 0.01) v += 40;                                 # iron
      text = text sprintf("%.2f,", v + (rand() - 0.5) * 0.3);
    }
    print text "aaa";
  }
}' >"$out/walk.txt"
"$cli" import file epe "$out/walk.txt" "$spr" --name Walk --lines-per-grid 20 --line-length 20 \
  --readings-per-metre 4
"$cli" import split "$survey/Walk.sim" "$spr" --prefix Walk --order tl,x,parallel

# 3. The demo's map of the magnetometer grids, and a main view of it and of each new grid.
"$cli" map show "$survey/MagMap.smp"
"$cli" view new --from MagMap --name Processed "$spr"
"$cli" view new --from Walk1 --name WalkView1 "$spr"
"$cli" view new --from Walk2 --name WalkView2 "$spr"

# 4. The processing, chosen on one view as in the Filters menu.
view=$survey/Processed.svw
"$cli" filter "$view" despike --threshold 5 --action normal
"$cli" filter "$view" destripe --method zero-mean
"$cli" filter "$view" destagger --slider 5 --lines horizontal

# Georeferenced for the world file: the map's 60 m x 40 m in metres of a local grid.
"$cli" view set "$view" --physical 500000,200040,500060,200040,500000,200000,500060,200000

# 5. The same recipe for the other views, from a script (one command a line, paths quoted).
cat >"$out/process.txt" <<SCRIPT
# the magnetometer grids processed as the map view was
replay "$view" "$survey/WalkView1.svw" "$survey/WalkView2.svw"
view show "$survey/WalkView1.svw"
export png "$view" "$out/Processed.png"
export world "$view" "$out/Processed.pgw"
SCRIPT
"$cli" batch "$out/process.txt"

# 6. What the desktop program will show under "Filter History".
"$cli" view show "$view"
