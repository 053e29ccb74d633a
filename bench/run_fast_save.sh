#!/usr/bin/env bash
# Saving a long document full of duplicates: the engine's save (its own linear duplicate
# merge, then garbage level 2) against mutool clean -gggg -z (the writer's quadratic merge)
# and mutool clean -gg -z (no merge, the linear level). One run, same input.
# Targets: our time at most 2 x the -gg time, our output at most 1 % larger than -gggg's.
set -euo pipefail
: "${BENCH_BIN:?}" "${BENCH_WORK:?}"
pages="${FAST_SAVE_PAGES:-3000}"
work="$BENCH_WORK/fast_save"
mkdir -p "$work"
in="$work/lungo.pdf"

"$BENCH_BIN/bench_fast_save" generate "$in" "$pages"

# label output command...: prints seconds, peak RSS, size and object count
measure() {
  local label=$1 out=$2
  shift 2
  rm -f "$out"
  /usr/bin/time -f "%e %M" -o "$work/$label.time" "$@" >/dev/null
  local secs rss size objects
  read -r secs rss < "$work/$label.time"
  size=$(stat -c %s "$out")
  objects=$(mutool show "$out" trailer | sed -n 's/.*\/Size \([0-9]*\).*/\1/p')
  printf "%-18s %8.2f s %9d KB peak RSS %11d bytes %7d objects\n" "$label" "$secs" "$rss" "$size" "$objects"
  echo "$secs $size" > "$work/$label.result"
}

measure "folivex" "$work/ours.pdf" "$BENCH_BIN/bench_fast_save" save "$in" "$work/ours.pdf"
measure "mutool -gg -z" "$work/gg.pdf" mutool clean -gg -z "$in" "$work/gg.pdf"
measure "mutool -gggg -z" "$work/gggg.pdf" mutool clean -gggg -z "$in" "$work/gggg.pdf"

read -r our_secs our_size < "$work/folivex.result"
read -r gg_secs _ < "$work/mutool -gg -z.result"
read -r _ gggg_size < "$work/mutool -gggg -z.result"
awk -v a="$our_secs" -v b="$gg_secs" 'BEGIN { printf "time  ours / -gg    = %.2f (target <= 2)\n", (b > 0 ? a / b : 0) }'
awk -v a="$our_size" -v b="$gggg_size" 'BEGIN { printf "size  ours / -gggg  = %.4f (target <= 1.01)\n", a / b }'

"$BENCH_BIN/bench_fast_save" dedupe "$in"
check=0
qpdf --check "$work/ours.pdf" >/dev/null 2>&1 || check=$?
echo "qpdf --check on our output: exit $check; pages: $(qpdf --show-npages "$work/ours.pdf") of $pages"
