#!/bin/sh
# Runs a validator of the desktop integration when it is installed: without it
# the test is skipped (exit status 77, the SKIP_RETURN_CODE of these tests).
#   validate.sh [--silent] TOOL ARGS...
# --silent fails the test on any output too, for a tool that reports its hints
# and warnings with exit status 0.
silent=false
if [ "$1" = --silent ]; then silent=true; shift; fi
tool=$1
if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (tools/setup.sh installs it)"
    exit 77
fi
output=$("$@" 2>&1)
status=$?
[ -n "$output" ] && printf '%s\n' "$output"
[ "$status" -ne 0 ] && exit "$status"
if $silent && [ -n "$output" ]; then exit 1; fi
exit 0
