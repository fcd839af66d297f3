#!/usr/bin/env bash
# ./run.sh without a display: one line of progress, then the default
# calculation of polemer-cli; the build, of the two programs only, in its log.
set -euo pipefail
cd "$1"
out=$(DISPLAY='' WAYLAND_DISPLAY='' ./run.sh)
expected="Setting up and building polemer and polemer-cli (the log: build/run-build.log)
No display: polemer-cli computes the default inputs instead.
$(build/src/cli/polemer-cli field)"
if [ "$out" != "$expected" ]; then
    printf 'run.sh wrote:\n%s\n\ninstead of:\n%s\n' "$out" "$expected" >&2
    exit 1
fi
log=build/run-build.log
grep -q 'polemer-cli' "$log" || { echo "$log does not show the build of polemer-cli" >&2; exit 1; }
if grep -E 'polemer_app_tests|core_tests|cli_tests|_bench' "$log" >&2; then
    echo "run.sh built tests or benchmarks" >&2
    exit 1
fi
echo "run.sh: as expected"
