#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What Orca says of Tarvik 16: the program under Xvfb with Orca
# (`orca --debug-file`), speech-dispatcher, rigctld's dummy radio and
# nodesim as a telnet node that drops the line now and then, all with a home
# and a session bus of their own. Prints Orca's SPEECH OUTPUT lines for each
# step: F6 into the pane, a new spot after End in the pane, the status bar
# (Orca's command, Insert+KP_Enter twice), a tune, a reconnect, the spot
# table with a skimmer feed as a second source (rows read, F6 out of it), a
# band map.
#   scripts/orca-speech.sh [BUILD_DIR]   (default build/release)
# With T16_ORCA_DEBUG=FILE, Orca's whole debug log is kept in FILE.
# Needs orca, speech-dispatcher, libhamlib-utils, xvfb, openbox, xdotool.
set -euo pipefail
if [ -z "${T16_ORCA_OWN_BUS:-}" ]; then
  T16_ORCA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
keep=${T16_ORCA_DEBUG:+$(realpath -m "$T16_ORCA_DEBUG")}
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/release}" && pwd)
for tool in orca speech-dispatcher rigctld; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
source scripts/xsession.sh
xsessionStart orca

# The dummy radio on a port of its own.
rig_port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rigctld -m 1 -T 127.0.0.1 -t "$rig_port" >"$work/rigctld.log" 2>&1 &
pids+=($!)

# The node over telnet, dropping the line after 60 lines; it takes the next
# connection as the program reconnects.
"$build/tools/nodesim/nodesim" --listen 0 --loop --no-login --drop-after 60 \
  --session tools/nodesim/sample-session.txt >"$work/nodesim.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/nodesim.out" ] && break; sleep 0.1; done
node=$(head -n 1 "$work/nodesim.out")
[ -n "$node" ] || { echo "nodesim did not listen" >&2; exit 1; }
# A skimmer feed followed in the background, for the spot table's grades.
"$build/tools/nodesim/nodesim" --listen 0 --skimmer --rate 20 --no-login >"$work/skimmer.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/skimmer.out" ] && break; sleep 0.1; done
skimmer=$(head -n 1 "$work/skimmer.out")
[ -n "$skimmer" ] || { echo "the skimmer feed did not listen" >&2; exit 1; }
printf '[Ports]\nCOM1=telnet://%s\nCOM6=telnet://%s\n\n[Node COM1]\nCallsign=Q1OPR\n\n[Node COM6]\nCallsign=Q1OPR\n\n[Sources]\nCOM6=Skimmer\n\n[Rig Control]\nHost=127.0.0.1\nPort=%s\n' \
  "$node" "$skimmer" "$rig_port" >"$XDG_CONFIG_HOME/Tarvik16.ini"

"$build/src/shell/tarvik16" >"$work/app.log" 2>&1 &
app=$!
pids+=($app)
window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$app" --name Tarvik 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "the window did not show" >&2; exit 1; }
xdotool windowactivate --sync "$window"

orca --replace --debug-file="$work/orca.debug" >"$work/orca.log" 2>&1 &
pids+=($!)
sleep 8 # Orca starts and reads the window

said() { # says what Orca spoke since the mark, under a heading
  echo "== $1"
  tail -n +"$mark" "$work/orca.debug" | grep -a 'SPEECH OUTPUT' | sed 's/^/   /' || echo "   (nothing)"
  markNow
}
markNow() { mark=$(($(wc -l <"$work/orca.debug") + 1)); }
key() { xdotool key --clearmodifiers --delay 150 "$@"; }
markNow

key alt+m
sleep 5
said "Monitor (Alt+M)"
key F6
sleep 2
key F6
sleep 2
markNow
key F6
sleep 2
said "F6 into the pane"
key Prior
sleep 2
markNow
key End
sleep 6
said "a new spot after End in the pane"
key Insert+KP_Enter Insert+KP_Enter
sleep 3
said "the status bar (Insert+KP_Enter twice)"
key alt+p d
sleep 2
key Return
sleep 3
said "a tune (Spots, Go to the DX Window, Enter)"
echo "   rigctld's frequency now: $(rigctl -m 2 -r "127.0.0.1:$rig_port" f 2>&1)"
sleep 25
said "a reconnect (the node drops the line after 60 lines and takes the next connection)"
key alt+p t
sleep 3
said "the spot table (Spots, Spot Table)"
key Down
sleep 2
key Down
sleep 2
said "Down twice in the table"
key F6
sleep 2
said "F6 out of the table"
rigctl -m 2 -r "127.0.0.1:$rig_port" F 14025000 >/dev/null 2>&1 || true
sleep 2
key alt+p b
sleep 2
key Return
sleep 3
said "a band map (Spots, Band Map..., Enter for the radio's band)"
key Down
sleep 2
key Down
sleep 2
said "Down twice in the band map"
xdotool windowactivate --sync "$window"
sleep 1
key alt+f x
sleep 2
if [ -n "$keep" ]; then cp "$work/orca.debug" "$keep"; fi
