"""P.1546 from Python on a 10^6-point array, against the C++ library's own loop
over the same points (P1546Array1M in p1546_bench), both on one thread.
Prints "name<TAB>nanoseconds" lines, the median of 5 runs each.

    PYTHONPATH=build-bench/python python3 bench/python_bench.py
"""

import statistics
import time

import numpy as np

import polemer


def main():
    n = 1_000_000
    k = np.arange(n)
    # The same points as the C++ loop: 1 to 1000 km, nine heights in turn.
    distance = 1 + k * (999.0 / (n - 1))
    heights = np.array([37.5, 100, 150, 300, 450, 600, 1200, 75, 20])
    tx_height = heights[k % 9]
    for name, threads in (("Python_P1546Array1M", 1), ("Python_P1546Array1M_EveryCore", None)):
        times = []
        for _ in range(5):
            start = time.perf_counter_ns()
            polemer.p1546.predict(distance=distance, tx_height=tx_height, threads=threads)
            times.append(time.perf_counter_ns() - start)
        print(f"{name}\t{statistics.median(times):.1f}")


if __name__ == "__main__":
    main()
