#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
tools/build.sh
if [ -x build/src/app/polemer ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    exec build/src/app/polemer "$@"
fi
if [ -x build/src/app/polemer ]; then
    echo "No display: the default calculation through polemer-cli instead."
fi
if [ -x build/src/cli/polemer-cli ]; then
    exec build/src/cli/polemer-cli field "$@"
fi
echo "Built the library polemer_core and its tests in build/."
