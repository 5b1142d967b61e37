#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (window tests in a
# virtual X server). BUILD_DIR and configure arguments as for build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh "$@"
dir=${BUILD_DIR:-build}
# Most tests spend their time waiting on a pseudo-terminal, not computing, so
# a small machine still runs several at once.
jobs=$(nproc)
[ "$jobs" -lt 6 ] && jobs=6
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
