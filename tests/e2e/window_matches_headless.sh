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

trenazher=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/x_session.sh
. "$here/x_session.sh"

require_tools Xvfb xdotool import compare python3
make_work "shots and captures"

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

start_xvfb 1024x768
start_trainer "$trenazher" --no-aspect --scale 1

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
