#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test Tarvelo Folivex.
# Safe to run again: packages already present are skipped by apt.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config git
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-image-formats-plugins
  qt6-translations-l10n qt6-qpa-plugins libgl-dev libxkbcommon-dev
  # PDF engine (MuPDF static) and what its static link needs
  libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev libharfbuzz-dev
  libfreetype-dev libjpeg-dev zlib1g-dev libbrotli-dev libpng-dev
  # page copying
  libqpdf-dev qpdf
  # TLS for the conversion client, certificates for its tests
  libssl3 openssl ca-certificates
  # independent readers used by the tests, X server for screenshots
  poppler-utils xvfb xauth
  # fonts and locale, so the interface looks and tests the same everywhere
  fonts-dejavu-core fonts-urw-base35 fonts-noto-color-emoji fonts-symbola fontconfig locales
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installazione pacchetti: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Italian locale for the second test pass (decimal comma trap)
if ! locale -a 2>/dev/null | grep -qi '^it_IT\.utf8$'; then
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *it_IT.UTF-8 UTF-8/it_IT.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen || echo 'it_IT.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  else
    echo 'it_IT.UTF-8 UTF-8' | $SUDO tee /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
