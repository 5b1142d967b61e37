#!/usr/bin/env bash
# Copies the screenshots that the README shows from a test run's output
# (BUILD_DIR/screenshots, default build) into docs/. Make them with
# scripts/test.sh, which runs the window tests under a window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
src=${BUILD_DIR:-build}/screenshots
copy() { cp "$src/$1" "docs/$2"; }
copy main-window-after-read.png main-window.png
copy GeneralTabs_System.png tab-system.png
copy GeneralTabs_Communication.png tab-communication.png
copy GeneralTabs_Time.png tab-time.png
copy GeneralTabs_Version.png tab-version.png
copy OutputTabs_IRIG.png tab-irig.png
copy OutputTabs_PulseA.png tab-pulse-a.png
copy OutputTabs_PulseB.png tab-pulse-b.png
echo "docs/ updated from $src"
