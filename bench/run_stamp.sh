#!/usr/bin/env bash
# Stamping one page of a long document: folivex stamp against qpdf --overlay of a ready-made
# one-page stamp (what a user would script otherwise). Times in seconds, peak RSS in KB.
set -euo pipefail
export LC_ALL=C # printf and awk numbers with a decimal point
: "${BENCH_BIN:?}" "${FOLIVEX:?}" "${BENCH_WORK:?}"
cd "$BENCH_WORK"

measure() { # label command...: prints "label seconds rss"
  local label="$1"; shift
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f %M -o rss.txt "$@" >/dev/null 2>err.txt || { cat err.txt; return 1; }
  end=$(date +%s.%N)
  echo "$label $(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }') $(cat rss.txt)"
}

for pages in 200 1000; do
  "$BENCH_BIN/bench_stamp" "doc_$pages.pdf" "$pages"
  mid=$((pages / 2))
  # the overlay for qpdf: the same stamp on a blank page of the same size
  "$BENCH_BIN/bench_stamp" blank.pdf 1
  "$FOLIVEX" stamp blank.pdf -o overlay.pdf --line APPROVATO --line "Ufficio tecnico" --page 1 --angle 15 >/dev/null
  ours=$(measure folivex "$FOLIVEX" stamp "doc_$pages.pdf" -o "ours_$pages.pdf" --line APPROVATO \
           --line "Ufficio tecnico" --page "$mid" --angle 15)
  peer=$(measure qpdf qpdf "doc_$pages.pdf" --overlay overlay.pdf --to="$mid" --from=1 -- "peer_$pages.pdf")
  read -r _ t_ours rss_ours <<<"$ours"
  read -r _ t_peer rss_peer <<<"$peer"
  printf '%5d pages: folivex %.3f s %d KB | qpdf --overlay %.3f s %d KB | time ratio %.2f\n' \
    "$pages" "$t_ours" "$rss_ours" "$t_peer" "$rss_peer" "$(awk -v a="$t_ours" -v b="$t_peer" 'BEGIN { print a / b }')"
done
