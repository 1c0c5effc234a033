#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The demo's settings edit (set_ini_entry of scripts/demo-node.sh): one entry
# set, every other entry and section kept, names matched without case.
set -euo pipefail
source "$1/scripts/demo-node.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/demo-settings.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

# check NAME INPUT SECTION KEY VALUE EXPECTED (texts with \n escapes)
check() {
  printf '%b' "$2" > "$work/t.ini"
  set_ini_entry "$work/t.ini" "$3" "$4" "$5"
  local want got
  want=$(printf '%b' "$6")
  got=$(cat "$work/t.ini")
  if [ "$got" != "$want" ]; then
    echo "FAIL $1"; echo "--- want"; echo "$want"; echo "--- got"; echo "$got"
    failed=1
  fi
}

check "an entry replaced, a longer key beside it kept" \
  '[Ports]\nCOM1=/dev/old\nCOM10=/dev/ten\n' Ports COM1 /dev/pts/3 \
  '[Ports]\nCOM1=/dev/pts/3\nCOM10=/dev/ten'
check "names in other case, blanks before the equals sign" \
  '[ports]\ncom1 = /dev/old\n' Ports COM1 /dev/pts/3 \
  '[ports]\nCOM1=/dev/pts/3'
check "a new entry at the end of its section, before the blank line" \
  '[Ports]\nCOM1=/dev/pts/3\n\n[Window]\nTop=5\n' Ports COM5 telnet://127.0.0.1:4000 \
  '[Ports]\nCOM1=/dev/pts/3\nCOM5=telnet://127.0.0.1:4000\n\n[Window]\nTop=5'
check "a section with a blank in its name, the other keys of it kept" \
  '[Node COM5]\nCallsign=Q9OLD\nCommands=1\nCommand1=set/skimmer\n' "Node COM5" Callsign Q1OPR \
  '[Node COM5]\nCallsign=Q1OPR\nCommands=1\nCommand1=set/skimmer'
check "a missing section at the end of the file" \
  '[Ports]\nCOM1=/dev/pts/3\n' Sources COM6 Skimmer \
  '[Ports]\nCOM1=/dev/pts/3\n\n[Sources]\nCOM6=Skimmer'
check "the same key in another section left alone" \
  '[Node COM6]\nCallsign=Q9OLD\n[Node COM5]\n' "Node COM5" Callsign Q1OPR \
  '[Node COM6]\nCallsign=Q9OLD\n[Node COM5]\nCallsign=Q1OPR'
check "an empty file" \
  '' Ports COM1 /dev/pts/3 \
  '\n[Ports]\nCOM1=/dev/pts/3'

# Setting the same entries again changes nothing.
printf '[Ports]\nCOM1=/dev/pts/3\n' > "$work/again.ini"
for pass in 1 2; do
  set_ini_entry "$work/again.ini" Ports COM5 telnet://127.0.0.1:4000
  set_ini_entry "$work/again.ini" Sources COM5 Node
  cp "$work/again.ini" "$work/again.$pass"
done
cmp -s "$work/again.1" "$work/again.2" || { echo "FAIL a second run changed the file"; failed=1; }
exit "$failed"
