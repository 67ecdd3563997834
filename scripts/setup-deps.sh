#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, only when some are missing.
set -euo pipefail

PACKAGES=(g++ cmake make pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n libsqlcipher-dev
          libcurl4-openssl-dev libcpp-httplib-dev libxcb1-dev libgtest-dev libbenchmark-dev
          fonts-dejavu-core fonts-liberation2 poppler-utils xvfb xauth postgresql libpq-dev
          libxlsxwriter-dev libzip-dev)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
