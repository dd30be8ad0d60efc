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

readonly kSkip=77
trenazher=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool xwininfo import compare python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed" >&2
    exit $kSkip
  fi
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
passed=0
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ $passed -eq 1 ]; then
    rm -rf "$work"
  else
    echo "the captures are kept in $work" >&2
  fi
}
trap cleanup EXIT

mkdir -p "$work/bank"
python3 "$here/write_bank.py" "$work/bank"
cd "$work/bank"

# A wide laptop's screen: the 4:3 window is narrower than it.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp"

# The menu waits for its key: the screen stays as it is.
"$trenazher" --patient 2>"$work/window.log" &
app_pid=$!

window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^trenazher$' 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "FAIL: no window appeared" >&2; cat "$work/window.log" >&2; exit 1; }
xdotool windowfocus --sync "$window"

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
