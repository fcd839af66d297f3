#!/usr/bin/env bash
# Builds in Release (build-bench/) and prints one table of figures, each with
# its ratio to the baseline measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
if [ ! -f build-bench/CMakeCache.txt ]; then
    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPOLEMER_BUILD_TESTS=OFF >/dev/null
fi
cmake --build build-bench -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen

results=$(mktemp)
trap 'rm -f "$results"' EXIT

# Google Benchmark figures as "name<TAB>nanoseconds", medians of 5 repetitions.
gbench() {
    "$@" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
         --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /_median"?$/ {
            name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
            # A figure timed by the benchmark itself is its real time.
            time = name ~ /\/manual_time$/ ? $3 : $4
            sub(/\/iterations:[0-9]+/, "", name); sub(/\/manual_time$/, "", name)
            unit = $5; gsub(/"/, "", unit)
            scale = unit == "ms" ? 1e6 : unit == "us" ? 1e3 : 1
            printf "%s\t%.1f\n", name, time * scale
        }' >> "$results"
    true
}
gbench build-bench/bench/core_bench
gbench build-bench/bench/cli_bench
gbench build-bench/bench/p1546_bench
gbench build-bench/bench/p1812_bench
gbench build-bench/bench/terrain_bench
[ -x build-bench/bench/window_bench ] && gbench build-bench/bench/window_bench
# The map window's figures come with counters (the event loop's pauses): its
# own lines, printed at the end.
map_figures=
if [ -x build-bench/bench/map_bench ]; then
    map_figures=$(build-bench/bench/map_bench 2>/dev/null | grep '^BM_' || true)
fi
if [ -d build-bench/python/polemer ]; then
    PYTHONPATH=build-bench/python /usr/bin/python3 bench/python_bench.py >> "$results"
    PYTHONPATH=build-bench/python /usr/bin/python3 bench/network_dask.py 2>/dev/null >> "$results"
fi

# Whole processes: wall times in nanoseconds.
run_once() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $((end - start))
}
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] }'; }

# The median of 7 runs.
process_median() {
    local name=$1; shift
    for _ in 1 2 3 4 5 6 7; do run_once "$@"; done | median | awk -v n="$name" '{ printf "%s\t%s\n", n, $1 }' >> "$results"
}
# Programs run in turn, 21 times each, so that a drift of the machine's speed
# falls on all alike; the median of each. Arguments: name program, repeated.
process_interleaved() {
    local -a names=() programs=() times=()
    while [ $# -gt 1 ]; do names+=("$1"); programs+=("$2"); shift 2; done
    for _ in $(seq 21); do
        for k in "${!programs[@]}"; do times[k]+="$(run_once "${programs[k]}") "; done
    done
    for k in "${!names[@]}"; do
        # shellcheck disable=SC2086 # the times are words
        printf '%s\t%s\n' "${names[k]}" "$(printf '%s\n' ${times[k]} | median)" >> "$results"
    done
}
process_median Process_Sweep100k build-bench/src/cli/polemer-cli sweep --separator . --to 100000
process_median Process_P1546Sweep1M build-bench/src/cli/polemer-cli p1546 --separator . \
    --from 1 --to 1000 --step 0.001
if [ -x build-bench/bench/startup_polemer ] && [ -x build-bench/bench/startup_minimal ]; then
    process_interleaved Process_StartupToFirstResults build-bench/bench/startup_polemer \
                        Process_StartupMinimalQtWindow build-bench/bench/startup_minimal \
                        Process_StartupFloor build-bench/bench/startup_floor
fi

# name, baseline, goal for the ratio (empty: none)
pairs="Calculation_Defaults Baseline_Defaults 3
Calculation_Rotating64 Baseline_Rotating64 3
TextToReal FromChars -
RealToText ToChars -
Sweep100k Baseline_Sweep100k -
Keystroke Keystroke_VectorStateLeft -
ChartKeystroke ChartKeystroke_VectorStateLeft -
P1546Point P1546TableInterpolation -
MapPixel P1546GivenProfile -
P1812Path/100 P1812ProfileFloor/100 -
P1812Path/1000 P1812ProfileFloor/1000 -
P1812Path/10000 P1812ProfileFloor/10000 -
Process_StartupToFirstResults Process_StartupMinimalQtWindow 1.3
Process_StartupToFirstResults Process_StartupFloor 1.1
Keystroke KeystrokeFloor 1.2
ChartKeystroke ChartKeystrokeFloor 1.5
Python_P1546Array1M P1546Array1M 1.5
Dask_Network20_2Workers Dask_Network20_1Worker -"

printf '%-34s %14s   %-30s %8s %6s\n' "figure" "time" "baseline" "ratio" "goal"
while read -r name base goal; do
    t=$(awk -F'\t' -v k="BM_$name" -v p="$name" '$1 == k || $1 == p { print $2 }' "$results")
    b=$(awk -F'\t' -v k="BM_$base" -v p="$base" '$1 == k || $1 == p { print $2 }' "$results")
    [ -n "$t" ] && [ -n "$b" ] || continue
    awk -v n="$name" -v t="$t" -v bn="$base" -v b="$b" -v g="$goal" 'BEGIN {
        unit = t >= 1e6 ? "ms" : t >= 1e3 ? "us" : "ns"; div = unit == "ms" ? 1e6 : unit == "us" ? 1e3 : 1
        printf "%-34s %11.2f %s   %-30s %7.2fx %6s\n", n, t / div, unit, bn, t / b, g == "-" ? "" : "<=" g "x"
    }'
done <<< "$pairs"
# Figures without a baseline of their own.
for name in Process_Sweep100k Process_P1546Sweep1M P1546Grid1M Python_P1546Array1M_EveryCore ChartCurves; do
    t=$(awk -F'\t' -v k="BM_$name" -v p="$name" '$1 == k || $1 == p { print $2 }' "$results")
    [ -n "$t" ] && awk -v n="$name" -v t="$t" 'BEGIN {
        unit = t >= 1e6 ? "ms" : t >= 1e3 ? "us" : "ns"; div = unit == "ms" ? 1e6 : unit == "us" ? 1e3 : 1
        printf "%-34s %11.2f %s\n", n, t / div, unit }'
done
if [ -n "$map_figures" ]; then
    echo
    echo "The map window, one run each (max_pause_ms: the event loop's longest wait, wall time;"
    echo "max_event_cpu_ms: the longest CPU time of one event, the window's own work):"
    echo "$map_figures"
fi
