#!/usr/bin/env bash
# Alt+Enter on an X server without a window manager: the window covers the screen with the
# picture centred, and a second Alt+Enter gives back the window as it was, the picture where it
# was. (SDL's own full screen asks a window manager; without one the window stayed as it was
# while the picture was drawn for the whole screen, shifted and cut off.)
#
#   fullscreen_on_bare_x.sh TRENAZHER
#
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

trenazher=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/x_session.sh
. "$here/x_session.sh"

require_tools Xvfb xdotool xwininfo import compare python3
make_work captures

mkdir -p "$work/bank"
python3 "$here/write_bank.py" "$work/bank"
cd "$work/bank"

# A wide laptop's screen: the 4:3 window is narrower than it.
start_xvfb 1366x768

# The menu waits for its key: the screen stays as it is.
start_trainer "$trenazher" --patient

geometry() {
  xwininfo -id "$window" |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
         /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# Waits (up to 5 s) for the window at GEOMETRY and the screen as in the capture NAME.png, then
# captures the screen as AS.png.
differing=""
expect_screen() {
  local want_geometry=$1 name=$2 as=$3
  for _ in $(seq 50); do
    if [ "$(geometry)" = "$want_geometry" ]; then
      import -window root "$work/$as.png"
      differing=$(compare -metric AE "$work/$name.png" "$work/$as.png" null: 2>&1) || true
      [ "$differing" = "0" ] && return 0
    fi
    sleep 0.1
  done
  echo "FAIL: $as: the window at $(geometry), not $want_geometry; $differing pixels differ" >&2
  exit 1
}

windowed=$(geometry)
[ "$windowed" = "171 0 1024 768" ] ||
  { echo "FAIL: the window opened at $windowed, not centred at 1024 x 768" >&2; exit 1; }
sleep 0.5
import -window root "$work/windowed.png"

xdotool key alt+Return
expect_screen "0 0 1366 768" windowed fullscreen
echo "ok: full screen, the picture centred"
xdotool key alt+Return
expect_screen "$windowed" windowed windowed_again
echo "ok: the window again, the picture where it was"
passed=1
