#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The longer checks: the whole test suite built with the address and
# undefined-behaviour sanitizers (the asan preset, build/asan), then every
# fuzz target for a bounded time (build/fuzz).
#   scripts/test-extra.sh [fuzz-seconds-per-target]      (default 20)
# Expects the packages of scripts/install-deps.sh (clang-14 for the fuzzers).
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${1:-20}
jobs=$(nproc)

cmake --preset asan
cmake --build --preset asan -j"$jobs"
# Leaks are checked too; scripts/lsan.supp lists the system libraries whose
# allocations at exit are not ours.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1 \
    LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --preset asan -j"$jobs"

sh fuzz/run.sh "$fuzz_seconds"
