"""The scaling of a network over Dask workers on this machine: a network of 20
stations on a synthetic tile, computed by a LocalCluster of 1 and of 2 worker
processes (one thread each), in one run. Prints "name<TAB>nanoseconds".

    PYTHONPATH=build-bench/python python3 bench/network_dask.py
"""

import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))

import synthetic_network  # noqa: E402
from distributed import Client, LocalCluster  # noqa: E402

import polemer  # noqa: E402


def main():
    with tempfile.TemporaryDirectory() as folder:
        dem, stations = synthetic_network.write(folder, 20, 0.5)
        arguments = dict(stations=stations, dem=dem, radius=12, resolution=6, tile_rows=16)
        for workers in (1, 2):
            with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                              dashboard_address=None, silence_logs=40) as cluster, \
                    Client(cluster) as client:
                polemer.network.compute(**arguments, client=client)  # every worker reads the tile
                times = []
                for _ in range(3):
                    start = time.perf_counter_ns()
                    polemer.network.compute(**arguments, client=client)
                    times.append(time.perf_counter_ns() - start)
            print(f"Dask_Network20_{workers}Worker{'s' if workers > 1 else ''}\t"
                  f"{statistics.median(times):.1f}")


if __name__ == "__main__":
    main()
