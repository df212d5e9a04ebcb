#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# Idempotent: only packages that are missing are installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache python3
  clang clang-tools libclang-rt-14-dev lld
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev qt6-translations-l10n libgl-dev
  zlib1g-dev libdeflate-dev libsqlite3-dev libjpeg-dev libpng-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libavdevice-dev
  libcurl4-openssl-dev
  ffmpeg
  libgtest-dev libgmock-dev libbenchmark-dev googletest
  nettle-dev libfreetype-dev xfonts-base
  fonts-dejavu-core fontconfig xvfb x11-utils socat tzdata vsftpd
  x11-apps xdotool imagemagick openbox
  iproute2 xdg-utils desktop-file-utils shared-mime-info
  locales python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
else
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The French locale (a decimal comma), under which the tests run a second
# time; made once.
if ! locale -a 2>/dev/null | grep -qix 'fr_FR\.utf-\?8'; then
  echo "install-deps: making the locale fr_FR.UTF-8"
  $SUDO localedef -i fr_FR -f UTF-8 fr_FR.UTF-8
fi
