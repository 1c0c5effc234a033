#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on a real X server, driven by keys as an operator drives it,
# and read as a screen reader reads it from the accessibility bus: what the
# offscreen tests cannot see (a window manager, the Alt key's press and
# release from the X server, at-spi). Against nodesim on a pseudo-terminal,
# with a home, a settings folder and a session bus of its own. Each step is
# bounded in time and a failed one says what the operator would have met.
#   tests/e2e/e2e.sh BUILD_DIR
set -euo pipefail
if [ -z "${T16_E2E_OWN_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "e2e: dbus-run-session is needed (dbus)" >&2; exit 1; }
  T16_E2E_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
build=$(cd "${1:?usage: e2e.sh BUILD_DIR}" && pwd)
app=$build/src/shell/tarvik16
nodesim=$build/tools/nodesim/nodesim
session=$(dirname "$0")/../../tools/nodesim/sample-session.txt
python=${PYTHON:-/usr/bin/python3}
bus=$(cd "$(dirname "$0")" && pwd)/bus.py
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "e2e: $python with Atspi is needed (gir1.2-atspi-2.0, python3-gi)" >&2; exit 1; }
source "$(dirname "$0")/../../scripts/xsession.sh"
xsessionStart e2e
fail() {
  echo "e2e FAILED: $*" >&2
  [ -s "$work/bus.log" ] && { echo "--- the bus reader:" >&2; sort -u "$work/bus.log" | tail -n 5 >&2; }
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
ask() { "$python" "$bus" "$app_pid" "$@" 2>>"$work/bus.log"; }
# reads WANT QUESTION...: the answer to QUESTION has the line WANT.
reads() { local want=$1; shift; ask "$@" | grep -xF -- "$want" >/dev/null; }
expectRead() {
  local what=$1 want=$2; shift 2
  local end=$((SECONDS + 10))
  until reads "$want" "$@"; do
    [ "$SECONDS" -lt "$end" ] ||
      fail "$what: wanted \"$want\", the bus read: $(ask "$@" | tr '\n' '|') (after 10s)"
    sleep 0.2
  done
}

echo "e2e: the status fields on the bus"
expectRead "the status bar" "Monitoring=Monitoring OFF" status
expectRead "the status bar" "Port=COM1" status
expectRead "the focus at start" "terminal: Terminal" focus

echo "e2e: Alt+M opens the port"
key alt+m
waitFor 10 "Alt+M did not open the port" portOpen
expectRead "after Alt+M" "Monitoring=Monitoring ON" status
expectRead "the focus after Alt+M" "terminal: Terminal" focus

echo "e2e: F6 round the panes"
for pane in "text: DX spots" "text: Announcements" "terminal: Terminal"; do
  key F6
  expectRead "F6" "$pane" focus
done

echo "e2e: Page Up and End in the pane"
key Prior
expectRead "Page Up" "Terminal mode=Scrollback Mode" status
key End
expectRead "End" "Terminal mode=Normal Mode" status

echo "e2e: a new spot in the DX window"
ask lines "DX spots" | grep '^DX de' >"$work/spots.before" || true
newSpot() { ask lines "DX spots" | grep '^DX de' | grep -vxF -f "$work/spots.before" >/dev/null; }
[ -s "$work/spots.before" ] || newSpot() { ask lines "DX spots" | grep '^DX de' >/dev/null; }
waitFor 60 "no new spot was read in the DX window" newSpot

echo "e2e: the spot table (Alt+P, T), F6 out of it and back, Esc"
key alt+p
sleep 0.3
key t
expectRead "Spots, Spot Table" "table: Spot table" focus
key F6
expectRead "F6 from the spot table" "terminal: Terminal" focus
key shift+F6
expectRead "Shift+F6 back" "table: Spot table" focus
key Escape
expectRead "Esc in the spot table" "terminal: Terminal" focus

echo "e2e: Alt+M closes the port"
key alt+m
expectRead "after Alt+M again" "Monitoring=Monitoring OFF" status
waitFor 10 "Alt+M did not close the port" eval '! portOpen'

# Monitor and at once Exit, both by their letters: the second command's
# Alt+F must open the File menu, X exit, save the settings and close the port.
before=$(stat -c %Y.%s "$ini")
sleep 1.1 # a saved file then has another modification time
echo "e2e: Alt+M, then Alt+F, X"
key alt+m
waitFor 10 "Alt+M did not open the port" portOpen
key alt+f
sleep 0.5
key x
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
waitFor 10 "Alt+F, X did not exit the program (the menu did not take the key)" exited
wait "$app_pid" || fail "the program ended with status $?"
[ "$(stat -c %Y.%s "$ini")" != "$before" ] || fail "Exit did not save the settings"
grep -q "COM1=$slave" "$ini" || fail "the saved settings lost the port: $(cat "$ini")"
echo "e2e: passed"
