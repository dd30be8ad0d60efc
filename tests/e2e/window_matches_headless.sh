#!/usr/bin/env bash
# The trainer in a real X server shows, pixel for pixel, what the headless run of the same keys
# shows, and leaves with status 0 through menu item 3.
#
#   window_matches_headless.sh TRENAZHER
#
# Starts Xvfb, runs `TRENAZHER --no-aspect --scale 1` on a small bank in a fresh folder, types
# the keys with xdotool and compares window captures with the shots of `TRENAZHER --headless`.
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

readonly kSkip=77
trenazher=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool import compare python3; do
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
    echo "the shots and captures are kept in $work" >&2
  fi
}
trap cleanup EXIT

# The keys of the session, as the headless script and as xdotool names, side by side: each key
# is followed by the shot of the screen it leads to.
steps=(
  "-      -       menu"      # the menu, highlight on item 2
  "Down   Down    down"      # item 3
  "Down   Down    wrapped"   # past the last item: item 1
  "End    End     end"       # item 3
  "Up     Up      up"        # item 2
  "Enter  Return  question"  # a training question, waiting for the answer's number
  "Esc    Escape  menu_again"
  "End    End     end_again"
)
final_keys=("Enter Return")  # item 3: the trainer ends

mkdir -p "$work/bank" "$work/headless" "$work/window"
python3 "$here/write_bank.py" "$work/bank"
cd "$work/bank"

# The headless run: each key half a second after the one before; a shot just before each key.
{
  for step in "${steps[@]}"; do
    read -r key _ shot <<<"$step"
    [ "$key" != "-" ] && echo "key $key"
    echo "wait 0.5"
    echo "shot $shot"
  done
  for step in "${final_keys[@]}"; do
    read -r key _ <<<"$step"
    echo "key $key"
  done
} >"$work/keys.txt"

set +e
headless_log=$("$trenazher" --headless --script "$work/keys.txt" --shots "$work/headless" 2>&1)
status=$?
set -e
if grep -q "not available" <<<"$headless_log"; then
  echo "skipped: this build has no headless run" >&2
  passed=1
  exit $kSkip
fi
if [ $status -ne 0 ]; then
  echo "FAIL: the headless run ended with status $status: $headless_log" >&2
  exit 1
fi

# A display of our own; Xvfb picks a free number and writes it to the descriptor given.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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
# In sanitizer builds: D-Bus, which SDL opens, keeps its allocations to the end.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp"

"$trenazher" --no-aspect --scale 1 2>"$work/window.log" &
app_pid=$!

window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^trenazher$' 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "FAIL: no window appeared" >&2; cat "$work/window.log" >&2; exit 1; }
xdotool windowfocus --sync "$window"

# Waits (up to 5 s) for the window to show the headless shot NAME; the program draws at its own
# pace, so a capture can come before the key has been acted on.
differing=""
expect_shot() {
  local name=$1
  for _ in $(seq 50); do
    import -window "$window" "$work/window/$name.png"
    differing=$(compare -metric AE "$work/headless/$name.png" "$work/window/$name.png" null: 2>&1) ||
      true
    [ "$differing" = "0" ] && return 0
    sleep 0.1
  done
  return 1
}

failed=0
for step in "${steps[@]}"; do
  read -r _ xkey shot <<<"$step"
  [ "$xkey" != "-" ] && xdotool key "$xkey"
  if expect_shot "$shot"; then
    echo "ok: $shot"
  else
    echo "FAIL: $shot: $differing pixels differ from the headless shot" >&2
    failed=1
    break
  fi
done
[ $failed -eq 0 ] || { kill "$app_pid"; exit 1; }

for step in "${final_keys[@]}"; do
  read -r _ xkey <<<"$step"
  xdotool key "$xkey"
done
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "FAIL: the trainer did not end after item 3" >&2
  exit 1
fi
set +e
wait "$app_pid"
status=$?
set -e
app_pid=""
if [ $status -ne 0 ]; then
  echo "FAIL: the trainer ended with status $status" >&2
  cat "$work/window.log" >&2
  exit 1
fi
echo "ok: item 3 ended the trainer with status 0"
passed=1
