#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarvelo Folivex, on file.pdf when given.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install_deps.sh
./scripts/build.sh build
exec ./build/bin/tarvelo-folivex "$@"
