#!/usr/bin/env bash
# Signature: "folivex sign" (typed name, page 5) on a 10-page and a 1,000-page document,
# beside qpdf --overlay putting the same signed page over page 5 of the same files. Prints
# seconds, our/qpdf ratios and peak RSS.
set -euo pipefail
W="$BENCH_WORK"
for n in 10 1000; do
  [ -f "$W/sign_$n.pdf" ] || "$BENCH_BIN/bench_signature_input" "$W/sign_$n.pdf" "$n"
done
# the overlay page for qpdf: the same signature written on a blank one-page document
"$BENCH_BIN/bench_signature_input" "$W/sign_1.pdf" 1
"$FOLIVEX" sign "$W/sign_1.pdf" -o "$W/sign_overlay.pdf" --text "Mario Rossi" --page 1 --x 300 --y 600 >/dev/null

measure() { # prints "seconds rss_mb"
  /usr/bin/time -f "%e %M" -o "$W/time.txt" "$@" >/dev/null 2>&1
  awk '{ printf "%s %.1f\n", $1, $2 / 1024 }' "$W/time.txt"
}
for n in 10 1000; do
  read -r ours ours_rss < <(measure "$FOLIVEX" sign "$W/sign_$n.pdf" -o "$W/signed_$n.pdf" \
                             --text "Mario Rossi" --page 5 --x 300 --y 600)
  read -r peer peer_rss < <(measure qpdf "$W/sign_$n.pdf" --overlay "$W/sign_overlay.pdf" --to=5 --from=1 -- \
                             "$W/overlay_$n.pdf")
  ratio=$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  echo "signatures $n pages: folivex sign ${ours} s (${ours_rss} MB), qpdf --overlay ${peer} s (${peer_rss} MB), ratio ${ratio}"
done
