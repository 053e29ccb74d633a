#!/usr/bin/env bash
# Merge and split against qpdf and mutool on the same generated files: median wall time
# of RUNS runs, ratio to the fastest peer, peak RSS (/usr/bin/time) and output size. The
# inputs are text pages in an embedded font, so the sizes show whether duplicate fonts of
# the inputs are merged.
set -euo pipefail
: "${BENCH_BIN:?}" "${FOLIVEX:?}" "${BENCH_WORK:?}"
RUNS="${RUNS:-5}"
W="$BENCH_WORK/doc_tools_a"
rm -rf "$W"
mkdir -p "$W/small"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

gen="$BENCH_BIN/bench_doc_tools_a"
for i in $(seq -w 1 20); do "$gen" "$W/small/s$i.pdf" 3; done
"$gen" "$W/big1.pdf" 1000
"$gen" "$W/big2.pdf" 1000
small=("$W"/small/s*.pdf)

# measure LABEL OUTPUT CLEANUP -- COMMAND...: prints "label median_s peak_kb size_bytes"
measure() {
  local label="$1" output="$2" cleanup="$3"
  shift 4
  local times=() peak=0
  for _ in $(seq "$RUNS"); do
    eval "$cleanup"
    local start="$EPOCHREALTIME"
    /usr/bin/time -f "%M" -o "$W/time.txt" "$@" >/dev/null 2>"$W/err.txt" || {
      echo "$label: FAILED"; cat "$W/err.txt"; return 1; }
    local end="$EPOCHREALTIME"
    read -r m <"$W/time.txt"
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
    [ "$m" -gt "$peak" ] && peak="$m"
  done
  local median
  median="$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
  local size
  size="$(du -sb "$output" | cut -f1)"
  echo "$label $median $peak $size"
}

report() { # title, then lines "label median peak size" with ours first
  local title="$1"
  shift
  echo "-- $title"
  printf '%s\n' "$@" | awk '
    NR == 1 { ours = $2 }
    NR > 1 && (best == "" || $2 < best) { best = $2; bestname = $1 }
    { rows[NR] = $0 }
    END {
      for (i = 1; i <= NR; i++) {
        split(rows[i], f, " ")
        printf "   %-14s %7.3f s  peak %7.1f MB  output %8.2f MB\n", f[1], f[2], f[3] / 1024, f[4] / 1048576
      }
      if (best > 0) printf "   ratio folivex / fastest peer (%s): %.2f\n", bestname, ours / best
    }'
}

out="$W/out.pdf"
r1="$(measure folivex "$out" "rm -f $out" -- "$FOLIVEX" merge -o "$out" "${small[@]}")"
r2="$(measure qpdf "$out" "rm -f $out" -- qpdf --empty --pages "${small[@]}" -- "$out")"
r3="$(measure mutool "$out" "rm -f $out" -- mutool merge -o "$out" "${small[@]}")"
report "merge of 20 files of 3 pages" "$r1" "$r2" "$r3"

r1="$(measure folivex "$out" "rm -f $out" -- "$FOLIVEX" merge -o "$out" "$W/big1.pdf" "$W/big2.pdf")"
r2="$(measure qpdf "$out" "rm -f $out" -- qpdf --empty --pages "$W/big1.pdf" "$W/big2.pdf" -- "$out")"
r3="$(measure mutool "$out" "rm -f $out" -- mutool merge -o "$out" "$W/big1.pdf" "$W/big2.pdf")"
report "merge of two files of 1,000 pages" "$r1" "$r2" "$r3"

d="$W/split"
r1="$(measure folivex "$d" "rm -rf $d; mkdir -p $d" -- "$FOLIVEX" split "$W/big1.pdf" --start 1 --end 1000 --dir "$d")"
r2="$(measure qpdf "$d" "rm -rf $d; mkdir -p $d" -- qpdf --split-pages "$W/big1.pdf" "$d/p-%d.pdf")"
report "split of 1,000 pages into single files (output = all files)" "$r1" "$r2"
