#!/usr/bin/env bash
# build_page.sh SOURCE_DIR BUILD_DIR: builds the web page for the browser tests into BUILD_DIR/web
# (the emscripten build in BUILD_DIR/web-cmake), as `scripts/web build` does but installing
# nothing; exits 77 (skipped) without Debian's emscripten or rsvg-convert.
set -euo pipefail
if ! [ -x /usr/bin/emcc ]; then
  echo "skipped: Debian's emscripten is not installed (scripts/test installs it)"
  exit 77
fi
if ! command -v rsvg-convert >/dev/null; then
  echo "skipped: rsvg-convert (Debian's librsvg2-bin) is not installed (scripts/test installs it)"
  exit 77
fi
TRENAZHER_NO_INSTALL=1 TRENAZHER_WEB_BUILD="$2/web-cmake" TRENAZHER_WEB_PAGE="$2/web" \
  exec bash "$1/scripts/web" build
