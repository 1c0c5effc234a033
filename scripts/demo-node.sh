# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by run.sh and run-telnet.sh: builds Tarvik 16, starts the bundled
# simulated cluster node in the background for the demo in folder DEMO (its
# settings folder DEMO/config, its log DEMO/node.log) with the nodesim
# options given, stops it again when the script ends, and sets NODE_SAYS to
# the first line nodesim prints (where it can be reached).
#
#   start_demo_node DEMO [nodesim options...]

start_demo_node() {
  local demo=$1
  shift
  bash scripts/install-deps.sh
  cmake --preset release
  cmake --build --preset release -j"$(nproc)"

  mkdir -p "$demo/config"
  rm -f "$demo/nodesim.out"
  ./build/release/tools/nodesim/nodesim --loop --baud 4800 --echo-log "$demo/node.log" "$@" \
    > "$demo/nodesim.out" &
  DEMO_NODE_PID=$!
  trap 'kill "$DEMO_NODE_PID" 2>/dev/null || true' EXIT

  for _ in $(seq 50); do
    [ -s "$demo/nodesim.out" ] && break
    sleep 0.1
  done
  NODE_SAYS=$(head -n 1 "$demo/nodesim.out")
  [ -n "$NODE_SAYS" ] || { echo "The simulated node did not start" >&2; exit 1; }
}
