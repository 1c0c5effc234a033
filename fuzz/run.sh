#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (the fuzz preset: clang++-14, address and
# undefined-behaviour sanitizers, into build/fuzz/) and runs each for a
# bounded time.
#   fuzz/run.sh [seconds-per-target]      (default 30)
# A target's share scales its time: a target that covers few inputs a second
# gets more. New inputs found go to build/fuzz/corpus/<target>/, the seeds in
# fuzz/corpus/<target>/ are only read. A crash leaves its input as
# build/fuzz/crash-* and stops the script with a failure.
set -eu

seconds=${1:-30}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out="$root/build/fuzz"

# target:longest-input:share
targets="number:4096:1 ini:4096:1 receive:8192:1 cellbuffer:4096:2 spot:4096:1 telnet:4096:1 adif:8192:1"

cd "$root"
cmake --preset fuzz >/dev/null
names=""
for entry in $targets; do
    names="$names fuzz_${entry%%:*}"
done
# shellcheck disable=SC2086
cmake --build --preset fuzz -j"${FUZZ_JOBS:-4}" --target $names

for entry in $targets; do
    name=${entry%%:*}
    rest=${entry#*:}
    maxlen=${rest%%:*}
    share=${rest#*:}
    time=$((seconds * share))
    mkdir -p "$out/corpus/$name"
    echo "running $name for ${time}s"
    # Each write of the settings file syncs it to disk; on tmpfs that costs
    # nothing, so the runs go much faster there.
    # The fuzzer's progress goes to its log; a failure shows the end of it.
    log="$out/$name.log"
    if ! (cd "$out" && TMPDIR=${FUZZ_TMPDIR:-/dev/shm} "$out/fuzz/fuzz_$name" \
        -max_total_time="$time" -max_len="$maxlen" -print_final_stats=1 \
        "corpus/$name" "$here/corpus/$name") >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz target $name failed; its log is $log" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/$name: /" || true
done
