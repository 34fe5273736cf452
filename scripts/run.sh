#!/usr/bin/env bash
# Sets everything up, builds Tavrin and starts it. The program keeps its
# settings and picture list beside its executable, so it is started from a
# folder of its own (out/ in the checkout): put pictures below out/ or point
# it at a folder with "Set Scan Directory".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
mkdir -p "$root/out"
cp "$root/build/app/tavrin" "$root/out/tavrin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Tavrin inside a virtual X server (xvfb-run)."
  exec xvfb-run -a "$root/out/tavrin"
fi
exec "$root/out/tavrin"
