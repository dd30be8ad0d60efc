#!/usr/bin/env bash
# Builds the web page into build/web for the browser tests, as `scripts/web build` does but
# installing nothing; exits 77 (skipped) without Debian's emscripten or rsvg-convert.
set -euo pipefail
if ! [ -x /usr/bin/emcc ]; then
  echo "skipped: Debian's emscripten is not installed (scripts/web prepare installs it)"
  exit 77
fi
if ! command -v rsvg-convert >/dev/null; then
  echo "skipped: rsvg-convert (Debian's librsvg2-bin) is not installed (scripts/web prepare installs it)"
  exit 77
fi
TRENAZHER_NO_INSTALL=1 exec bash "$1/scripts/web" build
