#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tarvik 16 and starts it beside the bundled simulated cluster node
# listening for telnet on 127.0.0.1, with a settings folder of its own
# (build/demo-telnet/config). Add the node under Settings, Network Node with
# the host and port printed here, then choose Monitor.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/demo-node.sh

demo=build/demo-telnet
start_demo_node "$demo" --listen 0
address=$NODE_SAYS

echo "Simulated node listening on $address (telnet)."
echo "In Tarvik 16: Settings, Network Node: host ${address%:*}, port ${address##*:}, any callsign; then Monitor."
XDG_CONFIG_HOME="$PWD/$demo/config" ./build/release/src/shell/tarvik16
