#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tarvik 16 and starts it against the bundled simulated cluster node on
# a pseudo-terminal, with a settings folder of its own (build/demo/config), so
# the operator's real settings are never touched. Choose Monitor to start.
#
#   bash scripts/run.sh [--sources]
#
# With --sources it also starts two simulated nodes on 127.0.0.1 for the
# program to follow in the background: a human node on COM5 and a skimmer
# feed (10 spots a second) on COM6, in a demo of its own
# (build/demo-sources/config), and stops them when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/demo-node.sh

sources=no
case "${1:-}" in
  "") ;;
  --sources) sources=yes ;;
  *) echo "usage: bash scripts/run.sh [--sources]" >&2; exit 2 ;;
esac

demo=build/demo
[ "$sources" = no ] || demo=build/demo-sources
start_demo_node "$demo"
slave=$NODE_SAYS

# COM1 is the simulated node's pseudo-terminal; every other setting of the
# demo is kept from one run to the next.
ini="$demo/config/Tarvik16.ini"
set_ini_entry "$ini" Ports COM1 "$slave"
echo "Simulated node on $slave (COM1). Choose Monitor to start; what you type goes to the node."

if [ "$sources" = yes ]; then
  launch_demo_node "$demo" -com5 --listen 0 --loop
  human=$NODE_SAYS
  launch_demo_node "$demo" -com6 --listen 0 --skimmer --rate 10
  skimmer=$NODE_SAYS
  set_ini_entry "$ini" Ports COM5 "telnet://$human"
  set_ini_entry "$ini" Ports COM6 "telnet://$skimmer"
  set_ini_entry "$ini" "Node COM5" Callsign Q1OPR
  set_ini_entry "$ini" "Node COM6" Callsign Q1OPR
  set_ini_entry "$ini" Sources COM5 Node
  set_ini_entry "$ini" Sources COM6 Skimmer
  echo "Background sources: a node on $human (COM5), a skimmer feed on $skimmer (COM6)."
fi

XDG_CONFIG_HOME="$PWD/$demo/config" ./build/release/src/shell/tarvik16 --demo
