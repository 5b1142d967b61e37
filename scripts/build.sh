#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build); extra arguments go
# to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
