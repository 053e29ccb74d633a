#!/usr/bin/env bash
# Protection against `qpdf --encrypt U O 256` and text search against pdfgrep, side by side
# on the same generated 1,000-page document. Prints per-run times, the median of the time
# ratio (ours / peer) and peak RSS. Env: BENCH_BIN, FOLIVEX, BENCH_WORK (see bench.sh).
set -euo pipefail
: "${BENCH_BIN:?}" "${FOLIVEX:?}" "${BENCH_WORK:?}"
export QT_QPA_PLATFORM=offscreen
work="$BENCH_WORK/page_tools_b"
mkdir -p "$work"
pages="${PAGES:-1000}"
runs="${RUNS:-5}"
input="$work/documento_${pages}.pdf"
[ -f "$input" ] || "$BENCH_BIN/bench_page_tools_b" "$input" "$pages"
printf 'Chiave-2024\n' >"$work/password.txt"
echo "input: $input ($pages pages, $(stat -c %s "$input") bytes), $runs runs each"

now() { date +%s.%N; }
# run NAME CMD...: runs CMD with output discarded; sets SECONDS_TAKEN and RSS_KB
run() {
  local t0 t1
  t0=$(now)
  /usr/bin/time -o "$work/rss" -f %M "$@" >"$work/stdout" 2>/dev/null
  t1=$(now)
  SECONDS_TAKEN=$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')
  RSS_KB=$(tail -n 1 "$work/rss")
}
median() { sort -g | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

compare() { # LABEL OURS_CMD... -- PEER_CMD...
  local label="$1"; shift
  local ours=() peer=()
  while [ "$1" != "--" ]; do ours+=("$1"); shift; done
  shift
  peer=("$@")
  local ratios=() ours_rss=0 peer_rss=0
  for i in $(seq "$runs"); do
    run "${ours[@]}"; local a=$SECONDS_TAKEN; ours_rss=$RSS_KB
    cp "$work/stdout" "$work/ours.out"
    run "${peer[@]}"; local b=$SECONDS_TAKEN; peer_rss=$RSS_KB
    cp "$work/stdout" "$work/peer.out"
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')")
    printf '  %s run %d: ours %.3f s, peer %.3f s\n' "$label" "$i" "$a" "$b"
  done
  printf '%s: median time ratio ours/peer %.2f; peak RSS ours %d KB, peer %d KB\n' "$label" \
    "$(printf '%s\n' "${ratios[@]}" | median)" "$ours_rss" "$peer_rss"
}

echo "== protection: folivex protect vs qpdf --encrypt U O 256"
compare "protect" "$FOLIVEX" protect "$input" -o "$work/ours_protetto.pdf" --new-password-file "$work/password.txt" \
  -- qpdf --encrypt Chiave-2024 "$(cat /proc/sys/kernel/random/uuid | tr -d -)" 256 -- "$input" "$work/qpdf_protetto.pdf"
for f in ours_protetto qpdf_protetto; do
  printf '  %s: %d bytes, %s\n' "$f" "$(stat -c %s "$work/$f.pdf")" \
    "$(qpdf --show-encryption --password=Chiave-2024 "$work/$f.pdf" | grep -E '^(R|P) = ' | tr '\n' ' ')"
done

echo "== search: folivex search vs pdfgrep -n -i (same term, same file)"
compare "search" "$FOLIVEX" search "$input" contratto -- pdfgrep -n -i contratto "$input"
ours_pages=$(sort -n "$work/ours.out" | uniq | tr '\n' ' ')
peer_pages=$(cut -d: -f1 "$work/peer.out" | sort -n | uniq | tr '\n' ' ')
if [ "$ours_pages" = "$peer_pages" ]; then
  echo "  same matching pages: $(wc -l <"$work/ours.out")"
else
  echo "  MATCHING PAGES DIFFER: ours $(wc -l <"$work/ours.out"), pdfgrep $(echo "$peer_pages" | wc -w)"
fi
