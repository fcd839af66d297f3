#!/usr/bin/env bash
# Configures build/ (when it is new, or with the options given) and builds it:
# every target, or those named.
#   tools/build.sh [--target NAME]... [CMAKE_OPTION]...
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
options=()
while [ $# -gt 0 ]; do
    if [ "$1" = --target ] && [ $# -gt 1 ]; then
        targets+=(--target "$2")
        shift 2
    else
        options+=("$1")
        shift
    fi
done
if [ ! -f build/CMakeCache.txt ] || [ ${#options[@]} -gt 0 ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
fi
cmake --build build -j"$(nproc)" "${targets[@]}"
