#!/usr/bin/env bash
# Installs what the program needs (nothing when every package is there), builds it and starts
# it. Any arguments (files or folders to add) are passed to the program. Set EDITION to start
# another edition, e.g. EDITION="DVD Ripper".
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The build's own lines go to a log; they are shown when it fails.
mkdir -p build
echo "Building (log: build/start-build.log) ..."
if ! ./scripts/build.sh >build/start-build.log 2>&1; then
  tail -n 40 build/start-build.log
  echo "The build failed; the whole log is in build/start-build.log." >&2
  exit 1
fi
program="build/program/${EDITION:-Video Converter}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: the program runs under Xvfb (a virtual screen, nothing is visible); press Ctrl+C here to stop it."
  echo "On a desktop, run it directly: \"$program\""
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
fi
exec "$program" "$@"
