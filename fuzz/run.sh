#!/bin/sh
# Builds the libFuzzer targets with clang++-14 (address and undefined-behaviour
# sanitizers) and runs each for a bounded time.
#   fuzz/run.sh [seconds-per-target]      (default 30)
# Builds into build/fuzz/; new inputs found go to build/fuzz/corpus/<target>/,
# the seeds in fuzz/corpus/<target>/ are only read. A crash leaves its input
# as build/fuzz/crash-* and stops the script with a failure.
set -eu

seconds=${1:-30}
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../src" && pwd)
out="$here/../build/fuzz"
mkdir -p "$out"

CXX=${CXX:-clang++-14}
flags="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined"
qt=$(pkg-config --cflags --libs Qt6Core)
core="-I$src/platform/core"
ini="-I$src/platform/ini $src/platform/ini/NumberText.cpp"

build() { # target sources-and-flags...
    name=$1
    shift
    echo "building $name"
    # shellcheck disable=SC2086
    $CXX $flags "$@" $core $qt -o "$out/$name"
}

# shellcheck disable=SC2086
build number "$here/ini/fuzz_number.cpp" $ini
# shellcheck disable=SC2086
build ini "$here/ini/fuzz_ini.cpp" "$src/platform/ini/IniFile.cpp" $ini
build receive "$here/receive/fuzz_receive.cpp" "-I$src/platform/serial" \
    "$src/platform/serial/ReceiveSequence.cpp" "-I$src/monitor" "$src/monitor/LineRouter.cpp"
build cellbuffer "$here/cellbuffer/fuzz_cellbuffer.cpp" "-I$src/platform/termview" \
    "$src/platform/termview/CellBuffer.cpp"
build telnet "$here/telnet/fuzz_telnet.cpp" "-I$src/network" "$src/network/TelnetCodec.cpp"

# target:longest-input
for entry in number:4096 ini:4096 receive:8192 cellbuffer:4096 telnet:4096; do
    name=${entry%%:*}
    mkdir -p "$out/corpus/$name"
    echo "running $name for ${seconds}s"
    # Each write of the settings file syncs it to disk; on tmpfs that costs
    # nothing, so the runs go much faster there.
    # The fuzzer's progress goes to its log; a failure shows the end of it.
    log="$out/$name.log"
    if ! (cd "$out" && TMPDIR=${FUZZ_TMPDIR:-/dev/shm} "./$name" -max_total_time="$seconds" \
        -max_len="${entry#*:}" -print_final_stats=1 "corpus/$name" "$here/corpus/$name") \
        >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz target $name failed; its log is $log" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/$name: /" || true
done
