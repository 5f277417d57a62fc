#!/usr/bin/env bash
# Installs what building, running and testing need, when it is missing.
set -euo pipefail
packages=(cmake make g++ pkg-config ccache ninja-build clang lld
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-serialport-dev libgl-dev
  libssl-dev libsqlite3-dev libpq-dev libjpeg-dev libxlsxwriter-dev libminizip-dev libgsf-1-dev
  postgresql xvfb xauth fonts-noto-cjk qt6-translations-l10n fonts-wqy-microhei poppler-utils
  openbox xdotool x11-apps)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
