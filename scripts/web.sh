#!/usr/bin/env bash
# Builds TILVEN for the browser and serves it on this machine:
#
#   scripts/web.sh [--port N]   build, then serve the game at http://localhost:N/ (default 8000)
#   scripts/web.sh --build DIR  only build, leaving the static site in DIR
#
# The site is a folder of plain files (index.html, tilven.js, tilven.wasm,
# tilven.data and the page's scripts) that any web server can host.
set -euo pipefail
cd "$(dirname "$0")/.."

out="" port=8000
while (($#)); do
  case "$1" in
    --build) out="${2:?--build needs a folder}"; shift 2 ;;
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' (--help for more)" >&2; exit 2 ;;
  esac
done

# Debian's emscripten; its tools are JavaScript that must find Debian's node modules.
scripts/setup.sh emscripten cmake make python3 imagemagick
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j "$(nproc)"

if [ -n "$out" ]; then
  mkdir -p "$out"
  [ "$(realpath "$out")" = "$(realpath build-web/site)" ] || cp -r build-web/site/. "$out"/
  echo "The site is in $out"
  exit 0
fi
echo
echo "Play TILVEN at http://localhost:$port/   (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
