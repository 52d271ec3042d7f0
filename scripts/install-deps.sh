#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Zelvora needs
# (libgedcom-perl: its example royal.ged, a real file of another program, which the
# conversion tests convert).
# Idempotent: when everything is present it returns at once.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-translations-l10n famfamfam-flag-png desktop-file-utils xdotool
  libqt6svg6 qt6-qpa-plugins libgl-dev libxkbcommon-dev
  libcurl4-openssl-dev libssl-dev libmariadb-dev libpugixml-dev libsodium-dev zlib1g-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev
  mariadb-server mariadb-client vsftpd python3-pyftpdlib python3-openssl python3-cryptography openssl
  xvfb xauth imagemagick fonts-dejavu-core locales
  clang libclang-rt-14-dev clang-format
  libgedcom-perl
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Number tests also run under a locale with a decimal comma, and counts are grouped under
# a German and an English locale.
for loc in de_DE en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$"; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO sed -i "s/^# *${loc}.UTF-8 UTF-8/${loc}.UTF-8 UTF-8/" /etc/locale.gen
    grep -q "^${loc}.UTF-8 UTF-8" /etc/locale.gen || echo "${loc}.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  fi
done
