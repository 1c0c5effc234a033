#!/usr/bin/env bash
# Builds Tarvik 16 and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j"$(nproc)"
exec ./build/release/src/shell/tarvik16
