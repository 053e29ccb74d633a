#!/usr/bin/env bash
# Viewer: time to the first page's pixels, one zoom step and one fit, peak memory, on a
# generated 5,000-page document beside a 10-page one. Targets: 5,000 pages within 1.5 x the
# 10-page times, peak memory under 400 MB.
set -euo pipefail
W="$BENCH_WORK"
[ -f "$W/pages_10.pdf" ] || "$BENCH_BIN/bench_make_pdf" "$W/pages_10.pdf" 10
[ -f "$W/pages_5000.pdf" ] || "$BENCH_BIN/bench_make_pdf" "$W/pages_5000.pdf" 5000

run() { "$BENCH_BIN/bench_viewer" "$1" 2>/dev/null; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
small=""; large=""
for i in 1 2 3; do
  small+="$(run "$W/pages_10.pdf")"$'\n'
  large+="$(run "$W/pages_5000.pdf")"$'\n'
done
median() { sort -n | sed -n '2p'; }
for metric in open_first_page_ms zoom_ms fit_ms; do
  s=$(printf '%s' "$small" | field "$metric" | median)
  l=$(printf '%s' "$large" | field "$metric" | median)
  ratio=$(awk -v a="$l" -v b="$s" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  echo "viewer $metric: 10 pages ${s} ms, 5000 pages ${l} ms, ratio ${ratio} (target <= 1.5)"
done
rss=$(printf '%s' "$large" | field peak_rss_mb | sort -n | tail -1)
echo "viewer peak RSS on 5000 pages: ${rss} MB (target < 400)"
