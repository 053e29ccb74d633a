#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: once as is, once under an
# Italian locale (decimal commas), and once more in a build with AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install_deps.sh
JOBS="$(nproc 2>/dev/null || echo 2)"
export QT_QPA_PLATFORM=offscreen

./scripts/build.sh build
echo "== test (locale di sistema)"
ctest --test-dir build --output-on-failure -j "$JOBS"

echo "== test (LC_ALL=it_IT.UTF-8)"
LC_ALL=it_IT.UTF-8 LANG=it_IT.UTF-8 ctest --test-dir build --output-on-failure -j "$JOBS"

if [ "${FOLIVEX_SKIP_SANITIZE:-0}" != "1" ]; then
  ./scripts/build.sh build-asan -DFOLIVEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  echo "== test (AddressSanitizer + UBSan)"
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$JOBS"
fi
