#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers (fuzz/) with clang into build-fuzz/ and runs each,
# seeded from tests/data, from small files written by the program's own writers, and from the
# demonstration survey that `tervalon-cli demo` writes.
#   scripts/fuzz.sh                        every target for 60 s, one after the other
#   scripts/fuzz.sh --time 15              every target for 15 s (what CI runs)
#   scripts/fuzz.sh --runs 1000000 --parallel 4 map_file_fuzzer tag_file_fuzzer
#   scripts/fuzz.sh --time 600 grid_section_fuzzer -- -only_ascii=1   (after --: libFuzzer flags)
# The corpus each target grows is kept in build-fuzz/corpus/<target> and used again next time;
# a crash, hang (10 s), leak or sanitizer report leaves its input in build-fuzz/artifacts/<target>/
# and makes the script fail. Logs: build-fuzz/logs/<target>.log.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TERVALON_FUZZ_BUILD:-$here/build-fuzz}
seconds=60
runs=""
parallel=1
targets=()
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

"$here/scripts/install-deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTERVALON_BUILD_FUZZ=ON -DTERVALON_BUILD_GUI=OFF -DTERVALON_BUILD_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target fuzz_targets tervalon-cli

if [ ${#targets[@]} -eq 0 ]; then mapfile -t targets <"$build/fuzz-targets.txt"; fi

# ---------------------------------------------------------------- seeds
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds/files" "$seeds/small" "$build/tmp"
# The targets write every input to a file: in memory when the machine offers it (four times faster),
# in a folder of this run that goes at the end with whatever a crashed target left in it.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then tmp_root=/dev/shm; else tmp_root=$build/tmp; fi
TMPDIR=$(mktemp -d "$tmp_root/tervalon-fuzz-run.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
"$build/fuzz/fuzz_seeds" "$seeds/files" >/dev/null
"$build/src/cli/tervalon-cli" demo "$seeds/files" >/dev/null
[ -d "$here/tests/data" ] && cp -r "$here/tests/data" "$seeds/files/tests-data"

# The demonstration grids hold 25600 readings each; cut copies to 4 x 3 cells keep the seeds
# small enough for the fuzzer to mutate quickly (the full files stay seeds as well).
n=0
while IFS= read -r -d '' f; do
  n=$((n + 1))
  awk '/^<GRIDDATA>\r?$/ { in_grid = 1; cells = 0; print; next }
       in_grid && /^<\/GRIDDATA>/ { in_grid = 0; print; next }
       in_grid && /^<GRIDWIDTH>/ { print "<GRIDWIDTH>4</GRIDWIDTH>\r"; next }
       in_grid && /^<GRIDHEIGHT>/ { print "<GRIDHEIGHT>3</GRIDHEIGHT>\r"; next }
       in_grid && !/^</ { if (cells++ < 12) print; next }
       { print }' "$f" >"$seeds/small/$n-$(basename "$f")"
done < <(find "$seeds/files" -type f \( -name '*.srd' -o -name '*.svw' -o -name '*.spv' \) -print0)
find "$seeds/files" -type f -name '*.smp' -exec cp {} "$seeds/small/" \;

# Seeds of one target: the files with the given extensions, whole and cut.
seed_dir() {
  local target=$1
  shift
  seed=$seeds/$target
  mkdir -p "$seed"
  local ext
  for ext in "$@"; do
    find "$seeds/files" "$seeds/small" -type f -name "*.$ext" -print0 |
      while IFS= read -r -d '' f; do cp "$f" "$seed/$(echo "$f" | md5sum | cut -c1-12).$ext"; done
  done
}

# The composition target reads a map, "#GRID#" and grid files from one input.
composition_seeds() {
  seed=$seeds/map_composition_fuzzer
  mkdir -p "$seed"
  local i=0 map grid1 grid2
  for map in "$seeds"/small/*.smp; do
    mapfile -t grids < <(tr -d '\r' <"$map" | grep -E '^[A-Za-z0-9_]+$' | sort -u | head -2)
    grid1=$(ls "$seeds"/small/*-"${grids[0]:-none}".srd 2>/dev/null | head -1)
    grid2=$(ls "$seeds"/small/*-"${grids[1]:-none}".srd 2>/dev/null | head -1)
    [ -n "$grid1" ] || continue
    i=$((i + 1))
    { cat "$map"; printf '\n#GRID#\n'; cat "$grid1"; if [ -n "$grid2" ]; then printf '\n#GRID#\n'; cat "$grid2"; fi; } \
      >"$seed/seed$i"
  done
}

# Seed extensions and dictionaries of each target: sets seed (the folder) and dicts.
setup() {
  case "$1" in
    tag_file_fuzzer) seed_dir "$1" spr srd smp svw sim; dicts=(common grid view) ;;
    project_file_fuzzer|options_block_fuzzer) seed_dir "$1" spr; dicts=(common project) ;;
    project_listing_fuzzer) seed_dir "$1" srd smp svw sim spv; dicts=(common grid map view import) ;;
    geo_data_file_fuzzer) seed_dir "$1" srd; dicts=(common grid) ;;
    grid_export_fuzzer) seed_dir "$1" srd svw; dicts=(common grid) ;;
    grid_section_fuzzer|grid_section_parts_fuzzer|data_order_fuzzer) seed_dir "$1" srd svw; dicts=(common grid) ;;
    map_file_fuzzer) seed_dir "$1" smp; dicts=(common map) ;;
    import_file_fuzzer|import_split_fuzzer) seed_dir "$1" sim; dicts=(common import) ;;
    main_view_file_fuzzer|display_dialog_fuzzer) seed_dir "$1" svw; dicts=(common view grid) ;;
    display_settings_fuzzer|filter_history_fuzzer) seed_dir "$1" svw spv; dicts=(common view) ;;
    map_composition_fuzzer) composition_seeds; dicts=(common map grid) ;;
    terrasurveyor_fuzzer) seed_dir "$1" xgd xcp; dicts=(common terrasurveyor) ;;
    epe_text_fuzzer) seed_dir "$1" txt; dicts=(common epe) ;;
    xyz_import_fuzzer) seed_dir "$1" xyz txt; dicts=(common) ;;
    frobisher_fuzzer) seed_dir "$1" txt; dicts=(common) ;;
    traverse_import_fuzzer) seed_dir "$1" csv txt; dicts=(common) ;;
    esri_grid_fuzzer) seed_dir "$1" asc; dicts=(common) ;;
    surfer_grid_fuzzer) seed_dir "$1" grd; dicts=(common) ;;
    segy_reader_fuzzer) seed_dir "$1" sgy; dicts=(common) ;;
    bscan_file_fuzzer) seed_dir "$1" sbs; dicts=(common) ;;
    channel_file_fuzzer) seed_dir "$1" sch; dicts=(common channel) ;;
    instrument_decoder_fuzzer) seed_dir "$1" dump; dicts=(instrument) ;;
    grid_fill_xyz_fuzzer) seed_dir "$1" xyz; dicts=(common) ;;
    keyboard_entry_fuzzer) seed_dir "$1" kbd; dicts=(keyboard) ;;
    ports_ini_fuzzer) seed_dir "$1" ini; dicts=(ini) ;;
    *) seed_dir "$1" spr srd smp svw sim spv; dicts=(common) ;;
  esac
}

# ---------------------------------------------------------------- runs
mkdir -p "$build/logs" "$build/dict"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
limit=(-max_total_time="$seconds")
[ -n "$runs" ] && limit=(-runs="$runs")

run_one() {
  local target=$1 seed dict dicts
  setup "$target"
  dict=$build/dict/$target.dict
  local d
  for d in "${dicts[@]}"; do cat "$here/fuzz/dict/$d.dict"; done >"$dict"
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  if "$build/fuzz/$target" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
      -dict="$dict" -artifact_prefix="$build/artifacts/$target/" "${extra[@]}" \
      "$build/corpus/$target" "$seed" >"$build/logs/$target.log" 2>&1; then
    status=ok
  else
    status=FAILED
  fi
  local log=$build/logs/$target.log
  local first last done_line
  first=$(grep -m1 -oE 'INITED cov: [0-9]+ ft: [0-9]+' "$log" | sed 's/INITED //' || true)
  last=$(grep -oE 'DONE +cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9a-zA-Z]+' "$log" | tail -1 | sed 's/DONE *//' || true)
  done_line=$(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -1 || true)
  echo "$target: $status; after the seeds ${first:-?}; at the end ${last:-?}; ${done_line:-see $log}"
  if [ "$status" != ok ]; then
    grep -E 'ERROR:|runtime error|Test unit written|SUMMARY' "$log" | head -5 | sed 's/^/    /'
    return 1
  fi
}

failed=0
if [ "$parallel" -gt 1 ]; then
  export -f run_one setup seed_dir composition_seeds
  export here build seeds seconds runs
  export limit_text="${limit[*]}" extra_text="${extra[*]:-}"
  printf '%s\n' "${targets[@]}" |
    xargs -P "$parallel" -I{} bash -c 'limit=($limit_text); extra=($extra_text); run_one "$1"' _ {} || failed=1
else
  for t in "${targets[@]}"; do run_one "$t" || failed=1; done
fi
if [ "$failed" -ne 0 ]; then
  echo "fuzz.sh: a target failed; its input is in $build/artifacts/, its log in $build/logs/" >&2
  exit 1
fi
echo "fuzz.sh: every target ran without a finding."
