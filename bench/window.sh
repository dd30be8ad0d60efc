#!/usr/bin/env bash
# bench/window.sh [TRENAZHER]: the window's figures under Xvfb.
#   - start-up: wall time from starting the program to the first frame of the menu shown
#     (--report-first-frame), over several runs;
#   - idle: CPU (user + system, /proc/PID/stat) while the menu waits, over 10 s;
#   - key presses: CPU per key press that redraws the menu, at scales 1, 2 and 3 (Xvfb has no
#     window manager to make a window full screen; scale 3, 1920 x 1440, is larger than that).
# Goals: start-up under 150 ms, idle under 1 % of one core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
trenazher=$(realpath "${1:-$root/build/default/app/trenazher}")
runs=${RUNS:-10}

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The bundled bank when there is one, else the end-to-end test's small bank.
if [ -f "$root/sample/QWEST.DBF" ]; then
  cp -r "$root/sample" "$work/bank"
else
  mkdir "$work/bank"
  python3 "$root/tests/e2e/write_bank.py" "$work/bank"
fi
cd "$work/bank"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
clock_ticks=$(getconf CLK_TCK)

# Starts the trainer with the given options; returns once the menu is on the screen, with the
# start-up time in `startup_ms`.
start_trainer() {
  : >"$work/stderr"
  local t0=$EPOCHREALTIME
  "$trenazher" --report-first-frame "$@" 2>"$work/stderr" &
  app_pid=$!
  local shown=""
  for _ in $(seq 500); do
    shown=$(sed -n 's/.*first frame at //p' "$work/stderr")
    [ -n "$shown" ] && break
    sleep 0.01
  done
  [ -n "$shown" ] || { echo "no first frame: $(cat "$work/stderr")" >&2; exit 1; }
  startup_ms=$(echo "($shown - $t0) * 1000" | bc -l)
}
stop_trainer() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

times=()
for _ in $(seq "$runs"); do
  start_trainer
  times+=("$startup_ms")
  stop_trainer
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
printf 'start-up to the first menu frame (%d runs): min %.1f ms, median %.1f ms, max %.1f ms\n' \
  "$runs" "$(head -1 <<<"$sorted")" "$(sed -n "$(((runs + 1) / 2))p" <<<"$sorted")" \
  "$(tail -1 <<<"$sorted")"

# Idle: the menu waits; a key without a meaning halfway keeps its 10-second time-out away.
start_trainer
window=$(xdotool search --onlyvisible --name '^trenazher$' | head -1)
xdotool windowfocus --sync "$window"
sleep 0.5
before=$(cpu_ticks "$app_pid")
sleep 5
xdotool key x
sleep 5
after=$(cpu_ticks "$app_pid")
printf 'idle in the menu over 10 s: %d ticks of 1/%d s, %.2f %% of one core\n' \
  $((after - before)) "$clock_ticks" "$(echo "($after - $before) * 100 / $clock_ticks / 10" | bc -l)"
stop_trainer

# Key presses: Down moves the highlight, so each one redraws the window.
keys=100
for scale in 1 2 3; do
  start_trainer --scale "$scale"
  window=$(xdotool search --onlyvisible --name '^trenazher$' | head -1)
  xdotool windowfocus --sync "$window"
  before=$(cpu_ticks "$app_pid")
  for _ in $(seq $((keys / 10))); do
    xdotool key --delay 20 Down Down Down Down Down Down Down Down Down Down
  done
  sleep 0.3
  after=$(cpu_ticks "$app_pid")
  printf 'a key press that redraws the menu, scale %d: %.1f ms of CPU\n' "$scale" \
    "$(echo "($after - $before) * 1000 / $clock_ticks / $keys" | bc -l)"
  stop_trainer
done
