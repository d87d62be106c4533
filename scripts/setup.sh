#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need,
# asking apt only for what is missing. With package names as arguments, only
# those (scripts/web.sh needs just the browser build's).
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libpng-dev libgtest-dev
          libbenchmark-dev xvfb xdotool netpbm imagemagick clang bc time procps
          openbox debhelper lintian dpkg-dev appstream
          emscripten chromium python3)
# npm for the browser tests' driver; a node from elsewhere may bring its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)
(($#)) && packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
