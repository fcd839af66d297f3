#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS (30 by
# default) from its seed corpus; fails on any finding.
#
# Limits beside libFuzzer's defaults: the elevation reader runs with
# -malloc_limit_mb=1024, so that a file whose header claims a raster of
# gigabytes is reported as an out-of-memory finding rather than left to swap;
# the command line runs with -timeout=10 (its harness passes over grids and
# maps beyond a few thousand points, so any input that takes seconds is a
# finding). The corpus and artifact paths are absolute: the command-line
# harness runs in a folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}

if [ ! -f build-fuzz/CMakeCache.txt ]; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLEMER_FUZZ=ON >/dev/null
fi
cmake --build build-fuzz -j"$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in text_to_real real_to_text field_strength feeder_loss p1546_method p1546_profile \
        p1812_method p1812_profile antenna_pattern geo_point clutter_table stations dem cli_argv; do
    mkdir -p "$work/$target" "$work/tmp"
    cp fuzz/corpus/$target/* "$work/$target/"
    limits=()
    case $target in
        dem) limits=(-malloc_limit_mb=1024) ;;
        cli_argv) limits=(-timeout=10) ;;
    esac
    echo "== fuzz_$target for ${seconds}s"
    # Their own temporary files, even those a crash leaves, go with $work.
    if ! TMPDIR="$work/tmp" build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" \
            -print_final_stats=0 "${limits[@]}" -artifact_prefix="$work/" "$work/$target" \
            > "$work/$target.log" 2>&1 < /dev/null; then
        tail -n 40 "$work/$target.log"
        for crash in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
            [ -f "$crash" ] && { echo "input:"; od -c "$crash" | head -n 20; }
        done
        status=1
    else
        grep -E "^#[0-9]+ +DONE" "$work/$target.log" || tail -n 2 "$work/$target.log"
    fi
done
exit $status
