#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tarvik 16 and starts it against the bundled simulated cluster node on
# a pseudo-terminal, with a settings folder of its own (build/demo/config), so
# the operator's real settings are never touched. Choose Monitor to start.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/demo-node.sh

demo=build/demo
start_demo_node "$demo"
slave=$NODE_SAYS

# COM1 is the simulated node's pseudo-terminal; every other setting of the
# demo is kept from one run to the next.
ini="$demo/config/Tarvik16.ini"
touch "$ini"
awk -v dev="$slave" '
  BEGIN { done = 0 }
  /^\[/ { if (inports && !done) { print "COM1=" dev; done = 1 } inports = (tolower($0) ~ /^\[ports\]/) }
  inports && tolower($0) ~ /^com1[ \t]*=/ { if (!done) { print "COM1=" dev; done = 1 } next }
  { print }
  END { if (!done) { if (!inports) print "\n[Ports]"; print "COM1=" dev } }
' "$ini" > "$ini.new" && mv "$ini.new" "$ini"

echo "Simulated node on $slave (COM1). Choose Monitor to start; what you type goes to the node."
XDG_CONFIG_HOME="$PWD/$demo/config" ./build/release/src/shell/tarvik16 --demo
