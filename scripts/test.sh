#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (window tests in a
# virtual X server, under a window manager). BUILD_DIR and configure
# arguments as for build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh "$@"
dir=${BUILD_DIR:-build}
# Most tests spend their time waiting on a pseudo-terminal, not computing, so
# a small machine still runs several at once.
jobs=$(nproc)
[ "$jobs" -lt 6 ] && jobs=6
# One virtual X server with a window manager on it, as on a desktop; every
# test process of the run shares them.
xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/with-wm.sh \
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
