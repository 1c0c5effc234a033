#!/usr/bin/env bash
# Builds Tarvik 16 and starts it beside the bundled simulated cluster node
# listening for telnet on 127.0.0.1, with a settings folder of its own
# (build/demo-telnet/config). Add the node under Settings, Network Node with
# the host and port printed here, then choose Monitor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j"$(nproc)"

demo=build/demo-telnet
mkdir -p "$demo/config"
rm -f "$demo/nodesim.out"
./build/release/tools/nodesim/nodesim --listen 0 --loop --baud 4800 --echo-log "$demo/node.log" \
  > "$demo/nodesim.out" &
node=$!
trap 'kill "$node" 2>/dev/null || true' EXIT

for _ in $(seq 50); do
  [ -s "$demo/nodesim.out" ] && break
  sleep 0.1
done
address=$(head -n 1 "$demo/nodesim.out")
[ -n "$address" ] || { echo "The simulated node did not start" >&2; exit 1; }

echo "Simulated node listening on $address (telnet)."
echo "In Tarvik 16: Settings, Network Node: host ${address%:*}, port ${address##*:}, any callsign; then Monitor."
XDG_CONFIG_HOME="$PWD/$demo/config" ./build/release/src/shell/tarvik16
