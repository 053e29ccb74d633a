#!/usr/bin/env bash
# Compression against mutool clean -gggg -z and qpdf --object-streams=generate, and rotation
# of every page against qpdf --rotate=+90, side by side on the same generated files.
# Prints the median time of each tool, our ratio to each peer, output sizes and peak RSS.
set -euo pipefail
: "${BENCH_BIN:?}" "${FOLIVEX:?}" "${BENCH_WORK:?}"
W="$BENCH_WORK/page_tools_a"
mkdir -p "$W"
PAGES="${PAGE_TOOLS_PAGES:-1000}"
REPEAT="${BENCH_REPEAT:-3}"

"$BENCH_BIN/bench_page_tools_a" "$W/base.pdf" "$PAGES"
# what users bring: uncompressed streams, and the packed form with object streams
qpdf --stream-data=uncompress --object-streams=disable "$W/base.pdf" "$W/plain.pdf"
qpdf --object-streams=generate "$W/base.pdf" "$W/packed.pdf"

# run NAME CMD...: times CMD REPEAT times; leaves the median seconds in $median and the
# peak RSS (KiB) of the median run in $rss
run() {
  local name="$1"; shift
  local times=() line
  : > "$W/$name.runs"
  for _ in $(seq "$REPEAT"); do
    /usr/bin/time -f "%e %M" -o "$W/$name.time" "$@" > /dev/null 2>&1
    cat "$W/$name.time" >> "$W/$name.runs"
  done
  line="$(sort -n "$W/$name.runs" | sed -n "$(( (REPEAT + 1) / 2 ))p")"
  median="${line% *}"
  rss="${line#* }"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.01; printf "%.2f", a / b }'; }
size() { stat -c %s "$1"; }

for input in plain packed; do
  in="$W/$input.pdf"
  echo "-- compressione: $input.pdf, $PAGES pagine, $(size "$in") byte"
  run folivex "$FOLIVEX" compress "$in" -o "$W/c_folivex.pdf"; t_f=$median; m_f=$rss
  run mutool mutool clean -gggg -z "$in" "$W/c_mutool.pdf"; t_m=$median; m_m=$rss
  run qpdf qpdf --object-streams=generate "$in" "$W/c_qpdf.pdf"; t_q=$median; m_q=$rss
  s_f=$(size "$W/c_folivex.pdf"); s_m=$(size "$W/c_mutool.pdf"); s_q=$(size "$W/c_qpdf.pdf")
  printf "  %-8s %8ss %10s byte %8s KiB\n" folivex "$t_f" "$s_f" "$m_f" mutool "$t_m" "$s_m" "$m_m" qpdf "$t_q" "$s_q" "$m_q"
  echo "  tempo folivex/mutool $(ratio "$t_f" "$t_m")  folivex/qpdf $(ratio "$t_f" "$t_q")"
  echo "  dimensione folivex/mutool $(ratio "$s_f" "$s_m")  folivex/qpdf $(ratio "$s_f" "$s_q")"
  qpdf --check "$W/c_folivex.pdf" > /dev/null 2>&1 && echo "  qpdf --check: ok" || echo "  qpdf --check: ERRORE"
done

for input in plain packed; do
  in="$W/$input.pdf"
  echo "-- rotazione di tutte le pagine: $input.pdf, $PAGES pagine"
  run folivex "$FOLIVEX" rotate "$in" -o "$W/r_folivex.pdf" --angle 90 --pages tutte; t_f=$median; m_f=$rss
  run qpdf qpdf --rotate=+90 "$in" "$W/r_qpdf.pdf"; t_q=$median; m_q=$rss
  printf "  %-8s %8ss %8s KiB\n" folivex "$t_f" "$m_f" qpdf "$t_q" "$m_q"
  echo "  tempo folivex/qpdf $(ratio "$t_f" "$t_q")"
done
