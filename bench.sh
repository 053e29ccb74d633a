#!/usr/bin/env bash
# Benchmarks of our binaries against the tools a user would otherwise pick, side by side on
# the same generated files. Not part of the tests. Each bench/run_*.sh is one benchmark;
# `./bench.sh NAME` runs only bench/run_NAME.sh.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install_deps.sh
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
peers=(mupdf-tools pdfgrep img2pdf time curl)
missing=()
for p in "${peers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

./scripts/build.sh build
export QT_QPA_PLATFORM=offscreen
export BENCH_BIN="$PWD/build/bench" FOLIVEX="$PWD/build/bin/folivex"
export BENCH_WORK="${BENCH_WORK:-$(mktemp -d /tmp/folivex_bench_XXXXXX)}"

for script in bench/run_*.sh; do
  name="$(basename "$script" .sh)"
  name="${name#run_}"
  if [ "$#" -gt 0 ] && [[ " $* " != *" $name "* ]]; then
    continue
  fi
  echo "== bench: $name"
  bash "$script"
done
