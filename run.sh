#!/usr/bin/env bash
# Sets up and builds the program and polemer-cli (only those two; ./test.sh
# builds the rest), then starts the program. Without a display, polemer-cli
# computes the default inputs instead. The output of the set-up and the build
# goes to build/run-build.log.
set -euo pipefail
cd "$(dirname "$0")"
log=build/run-build.log
mkdir -p build
echo "Setting up and building polemer and polemer-cli (the log: $log)"
if ! { tools/setup.sh && tools/build.sh --target polemer --target polemer-cli; } >"$log" 2>&1; then
    echo "The build failed; the end of $log:" >&2
    tail -n 20 "$log" >&2
    exit 1
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    status=0
    build/src/app/polemer "$@" || status=$?
    # 1: the display could not be opened after all, as polemer has just said.
    [ "$status" -ne 1 ] && exit "$status"
else
    echo "No display: polemer-cli computes the default inputs instead."
fi
exec build/src/cli/polemer-cli field "$@"
