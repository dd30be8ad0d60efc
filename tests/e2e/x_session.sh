# shellcheck shell=bash disable=SC2034
# (the variables here are read by the tests that source it)
# What the window tests share, sourced by each of them: the tools they need, a work folder
# removed once the test passed (kept for a look otherwise), an Xvfb display of their own and the
# trainer's window on it.
#
# The test sets `passed=1` when it passed; kSkip (77) is ctest's "skipped".

readonly kSkip=77
x_session_folder=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
xvfb_pid=""
app_pid=""
passed=0
window=""

# Exits skipped unless every tool named is installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed" >&2
      exit $kSkip
    fi
  done
}

# A fresh folder in $work; on the way out the trainer and Xvfb are stopped and the folder is
# removed, unless the test failed (then it says what the folder keeps: KEPT).
make_work() {
  kept_what=$1
  work=$(mktemp -d)
  trap x_session_cleanup EXIT
}
x_session_cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ "$passed" -eq 1 ]; then
    rm -rf "$work"
  else
    echo "the $kept_what are kept in $work" >&2
  fi
}

# A display of our own at WIDTHxHEIGHT; Xvfb picks a free number and writes it to the descriptor
# given. Exports DISPLAY and keeps SDL on X.
start_xvfb() {
  local size=$1
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$x_session_folder/lsan.supp"
}

# Starts TRENAZHER ARGS... in the background (stderr to $work/window.log) and waits for its
# window, focused: sets app_pid and window.
start_trainer() {
  "$@" 2>"$work/window.log" &
  app_pid=$!
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^trenazher$' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { echo "FAIL: no window appeared" >&2; cat "$work/window.log" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
}
