#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the optimised program with its benchmarks and runs them: full-speed
# intake, CPU at 115200 baud, memory over a million lines.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build build/bench -j"$(nproc)" --target tarvik16_bench
exec build/bench/bench/tarvik16_bench --benchmark_counters_tabular=true "$@"
