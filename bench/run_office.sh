#!/usr/bin/env bash
# Office conversion client: one 10 MB PDF posted as the multipart form to a local HTTPS
# endpoint that answers with a 10 MB document, our client against curl -F on the same
# endpoint. Wall time (median of 5) and peak RSS of the client process alone.
set -euo pipefail
: "${BENCH_BIN:?}" "${BENCH_WORK:?}"
work="$BENCH_WORK/office"
rm -rf "$work" && mkdir -p "$work"
in="$work/documento.pdf"
{ printf '%%PDF-1.7\n'; head -c $((10 * 1048576 - 9)) /dev/urandom; } > "$in"

"$BENCH_BIN/bench_office" serve "$work" > "$work/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -f "$work/port" ] && break; sleep 0.1; done
port="$(cat "$work/port")"
url="https://127.0.0.1:$port/wp-json/tarvelo-pdf/v1/convert-office"

measure() { # label, command...: prints "seconds rss_kb"
  local label="$1"; shift
  local times=() rss=0
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s.%N)
    /usr/bin/time -f %M -o "$work/rss" "$@" > /dev/null
    end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
    local r; r=$(tail -1 "$work/rss"); [ "$r" -gt "$rss" ] && rss=$r
  done
  local median; median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  printf '%-22s %8.3f s  %8d KB\n' "$label" "$median" "$rss" >&2
  echo "$median $rss"
}

ours=$(measure "folivex client" "$BENCH_BIN/bench_office" client "$work" "$in" "$work/out.docx")
peer=$(measure "curl -F" curl -sS --fail --cacert "$work/test-ca.pem" -A Tarvelo-Folivex-4.0 -H "Expect:" \
  -H "Accept: application/vnd.openxmlformats-officedocument.wordprocessingml.document" \
  -F software_version=4.0 -F target_format=word -F computer_name= -F username= \
  -F "file=@$in;type=application/pdf" -o "$work/curl.docx" "$url")  # no "Expect: 100-continue" wait: the endpoint never sends 100
cmp -s "$work/out.docx" "$work/curl.docx" || { echo "outputs differ" >&2; exit 1; }
read -r ot orss <<< "$ours"
read -r pt prss <<< "$peer"
awk -v ot="$ot" -v pt="$pt" -v orss="$orss" -v prss="$prss" \
  'BEGIN { printf "time ratio folivex/curl: %.2f   RSS ratio folivex/curl: %.2f\n", ot / pt, orss / prss }'
