# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by run.sh and run-telnet.sh: builds Tarvik 16, starts the bundled
# simulated cluster node in the background for the demo in folder DEMO (its
# settings folder DEMO/config, its log DEMO/node.log) with the nodesim
# options given, stops it again when the script ends, and sets NODE_SAYS to
# the first line nodesim prints (where it can be reached).
#
#   start_demo_node DEMO [nodesim options...]
#
# launch_demo_node starts one more nodesim beside it (no build), with its
# log DEMO/nodeTAG.log, likewise stopped at the end:
#
#   launch_demo_node DEMO TAG [nodesim options...]
#
# set_ini_entry sets one entry of a settings file, keeping every other:
#
#   set_ini_entry FILE SECTION KEY VALUE

DEMO_NODE_PIDS=()

stop_demo_nodes() {
  local pid
  for pid in "${DEMO_NODE_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}

launch_demo_node() {
  local demo=$1 tag=$2
  shift 2
  mkdir -p "$demo/config"
  rm -f "$demo/nodesim$tag.out"
  ./build/release/tools/nodesim/nodesim --echo-log "$demo/node$tag.log" "$@" \
    > "$demo/nodesim$tag.out" &
  DEMO_NODE_PIDS+=("$!")
  trap stop_demo_nodes EXIT

  for _ in $(seq 50); do
    [ -s "$demo/nodesim$tag.out" ] && break
    sleep 0.1
  done
  NODE_SAYS=$(head -n 1 "$demo/nodesim$tag.out")
  [ -n "$NODE_SAYS" ] || { echo "The simulated node did not start" >&2; exit 1; }
}

start_demo_node() {
  local demo=$1
  shift
  bash scripts/install-deps.sh
  cmake --preset release
  cmake --build --preset release -j"$(nproc)"
  launch_demo_node "$demo" "" --loop --baud 4800 "$@"
}

# Section and key names are matched without regard to case. A missing entry
# goes at the end of its section (before the blank lines that end it), a
# missing section at the end of the file.
set_ini_entry() {
  local file=$1
  touch "$file"
  awk -v section="$2" -v key="$3" -v value="$4" '
    BEGIN { done = 0; header = "[" tolower(section) "]"; k = tolower(key); blanks = "" }
    /^[ \t]*$/ { blanks = blanks $0 "\n"; next }
    /^\[/ { if (inside && !done) { print key "=" value; done = 1 } inside = (index(tolower($0), header) == 1) }
    { printf "%s", blanks; blanks = "" }
    inside && index(tolower($0), k) == 1 && substr($0, length(k) + 1) ~ /^[ \t]*=/ {
      if (!done) { print key "=" value; done = 1 } next }
    { print }
    END {
      if (!done && inside) { print key "=" value; done = 1 }
      printf "%s", blanks
      if (!done) { print "\n[" section "]"; print key "=" value }
    }
  ' "$file" > "$file.new" && mv "$file.new" "$file"
}
