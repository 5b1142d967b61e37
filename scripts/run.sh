#!/usr/bin/env bash
# Installs what is needed, builds and starts the utility.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build --target 7386Utility -j "$(nproc)"
exec ./build/src/app/7386Utility
