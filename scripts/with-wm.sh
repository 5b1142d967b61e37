#!/usr/bin/env bash
# Runs a command on the current X display (DISPLAY) with openbox managing
# it, as on a user's desktop: placement, frames and frame extents only
# happen under a window manager. Openbox is up before the command starts
# and is ended after it; the command's exit status is returned.
set -euo pipefail
: "${DISPLAY:?no X display; run under xvfb-run -a}"
command -v openbox >/dev/null || { echo "openbox is not installed (scripts/install-deps.sh)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/with-wm.XXXXXX")
wm=""
cleanup() {
  if [ -n "$wm" ] && kill -0 "$wm" 2>/dev/null; then
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# Openbox runs the startup command once it manages the screen.
openbox --sm-disable --startup "touch $work/ready" >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  [ -e "$work/ready" ] && break
  if ! kill -0 "$wm" 2>/dev/null; then
    echo "openbox did not start:" >&2; cat "$work/openbox.log" >&2; exit 1
  fi
  sleep 0.1
done
[ -e "$work/ready" ] || { echo "openbox did not come up within 10 s" >&2; exit 1; }
status=0
"$@" || status=$?
exit "$status"
