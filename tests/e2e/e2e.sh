#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on a real X server, driven by keys as an operator drives it:
# what the offscreen tests cannot see (a window manager, the Alt key's press
# and release from the X server). Against nodesim on a pseudo-terminal, with
# a home and a settings folder of its own. Each step is bounded in time and
# a failed one says what the operator would have met.
#   tests/e2e/e2e.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: e2e.sh BUILD_DIR}" && pwd)
app=$build/src/shell/tarvik16
nodesim=$build/tools/nodesim/nodesim
session=$(dirname "$0")/../../tools/nodesim/sample-session.txt
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is needed (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/t16-e2e-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "e2e FAILED: $*" >&2
  [ -s "$work/app.log" ] && { echo "--- the program's output:" >&2; tail -n 20 "$work/app.log" >&2; }
  exit 1
}
# waitFor SECONDS WHAT COMMAND...: runs COMMAND until it succeeds.
waitFor() {
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "$what (after ${seconds}s)"
    sleep 0.2
  done
}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/run LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_SCALE_FACTOR QT_FONT_DPI QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME

# A display of its own: Xvfb picks a free number and tells it.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 -u "$displayfd" number || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$number QT_QPA_PLATFORM=xcb
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

"$nodesim" --loop --baud 9600 --session "$session" --echo-log "$work/node.log" >"$work/nodesim.out" 2>&1 &
pids+=($!)
waitFor 10 "nodesim did not give its pseudo-terminal" test -s "$work/nodesim.out"
slave=$(head -n 1 "$work/nodesim.out")
ini=$XDG_CONFIG_HOME/Tarvik16.ini
printf '[Ports]\nCOM1=%s\n' "$slave" >"$ini"

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)
window=
findWindow() { window=$(xdotool search --onlyvisible --pid "$app_pid" --name 'Tarvik' 2>/dev/null | head -n 1) && [ -n "$window" ]; }
waitFor 20 "the main window did not show" findWindow
xdotool windowactivate --sync "$window" || fail "the window manager did not activate the window"

portOpen() { ls -l "/proc/$app_pid/fd" 2>/dev/null | grep -q -- "-> $slave\$"; }
key() { xdotool key --clearmodifiers --delay 100 "$@"; }

# Monitor by its letter opens the port; Exit by the File menu's letters then
# saves the settings and closes the port.
echo "e2e: Alt+M, then Alt+F, X"
key alt+m
waitFor 10 "Alt+M did not open the port (Monitoring ON)" portOpen
before=$(stat -c %Y.%s "$ini")
sleep 1.1 # a saved file then has another modification time
key alt+f
sleep 0.5
key x
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
waitFor 10 "Alt+F, X did not exit the program (the menu did not take the key)" exited
wait "$app_pid" || fail "the program ended with status $?"
[ "$(stat -c %Y.%s "$ini")" != "$before" ] || fail "Exit did not save the settings"
grep -q "COM1=$slave" "$ini" || fail "the saved settings lost the port: $(cat "$ini")"
echo "e2e: passed"
