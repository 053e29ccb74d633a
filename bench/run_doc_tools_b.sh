#!/usr/bin/env bash
# Pages to PNG at 144 dpi against mutool draw and pdftoppm; images to PDF against img2pdf;
# peak memory of printing a long document to a PDF-file printer. Same generated files for
# every tool, three rounds each, ratios of the medians.
set -euo pipefail
: "${BENCH_BIN:?}" "${FOLIVEX:?}" "${BENCH_WORK:?}"
W="$BENCH_WORK/doc_tools_b"
rm -rf "$W"
mkdir -p "$W"
DRIVER="$BENCH_BIN/bench_doc_tools_b"
ROUNDS="${ROUNDS:-3}"
PAGES="${PAGES:-200}"

# measure NAME CMD...: runs CMD ROUNDS times, appends "seconds peak_kb" lines to $W/NAME.t
measure() {
  local name="$1"
  shift
  : > "$W/$name.t"
  for _ in $(seq "$ROUNDS"); do
    /usr/bin/time -f "%e %M" -o "$W/$name.one" "$@" > /dev/null 2>> "$W/$name.err"
    cat "$W/$name.one" >> "$W/$name.t"
  done
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
secs() { cut -d' ' -f1 "$W/$1.t" | median; }
peak_mb() { cut -d' ' -f2 "$W/$1.t" | sort -n | tail -1 | awk '{printf "%.0f", $1/1024}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }
row() { printf "  %-34s %8.2f s  %6s MB\n" "$1" "$(secs "$2")" "$(peak_mb "$2")"; }

echo "-- generating inputs"
"$DRIVER" make-pdf "$W/doc.pdf" "$PAGES"
"$DRIVER" make-pdf "$W/print100.pdf" 100
"$DRIVER" make-images "$W/jpg" 50 2000 1500 jpg
"$DRIVER" make-images "$W/png" 50 2000 1500 png

echo "-- pages to PNG at 144 dpi, $PAGES pages"
mkdir -p "$W/ours" "$W/mutool" "$W/poppler"
measure png_ours "$FOLIVEX" to-images "$W/doc.pdf" "$W/ours" --format png
measure png_mutool mutool draw -q -r 144 -o "$W/mutool/p%03d.png" "$W/doc.pdf"
measure png_poppler pdftoppm -r 144 -png "$W/doc.pdf" "$W/poppler/p"
row "folivex to-images" png_ours
row "mutool draw -r 144" png_mutool
row "pdftoppm -r 144 -png" png_poppler
echo "  ratio folivex / mutool draw:  $(ratio "$(secs png_ours)" "$(secs png_mutool)")  (target <= 0.5)"
echo "  ratio folivex / pdftoppm:     $(ratio "$(secs png_ours)" "$(secs png_poppler)")"
echo "  files: $(ls "$W/ours" | wc -l) ours, $(ls "$W/mutool" | wc -l) mutool, $(ls "$W/poppler" | wc -l) pdftoppm"

for kind in jpg png; do
  echo "-- 50 images ($kind, 2000 x 1500) to PDF"
  measure "img_${kind}_ours" "$FOLIVEX" images-to-pdf -o "$W/ours_$kind.pdf" "$W/$kind"/*."$kind"
  measure "img_${kind}_img2pdf" img2pdf -o "$W/img2pdf_$kind.pdf" "$W/$kind"/*."$kind"
  row "folivex images-to-pdf" "img_${kind}_ours"
  row "img2pdf" "img_${kind}_img2pdf"
  echo "  ratio folivex / img2pdf:      $(ratio "$(secs "img_${kind}_ours")" "$(secs "img_${kind}_img2pdf")")  (target <= 1.5)"
  echo "  sizes: $(du -k "$W/ours_$kind.pdf" | cut -f1) KB ours, $(du -k "$W/img2pdf_$kind.pdf" | cut -f1) KB img2pdf"
done

echo "-- printing 100 pages to a PDF-file printer (HighResolution)"
measure print_ours "$DRIVER" print "$W/print100.pdf" "$W/printed.pdf"
row "print_document, 100 pages" print_ours
echo "  peak $(peak_mb print_ours) MB (target < 300 MB); sheets: $(pdfinfo "$W/printed.pdf" | awk '/^Pages:/ {print $2}')"
