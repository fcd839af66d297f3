"""Times polemer-cli network on the synthetic network of tools/synthetic_network.py
(a 2-degree tile, 3" pixels) as a planner runs it: the first station wanted, it
and every fifth station on its frequency one SFN (dvbt-8k-1/4), the interferers
out to three times the service radius, at 1 % of time, and people counted.

    python3 tools/sfn_speed.py CLI STATIONS RADIUS_KM [CORES [OPTION...]]

prints the wall time in seconds; CORES (e.g. 0,1) runs it under taskset, and
the options after it go to the command (e.g. --locations 95 --summation lnm).
"""

import subprocess
import sys
import tempfile
import time
from pathlib import Path

import synthetic_network


def main():
    cli, stations, radius = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    cores = sys.argv[4] if len(sys.argv) > 4 else None
    gen = str(Path(cli).resolve().parent.parent / "terrain" / "polemer-terrain-gen")
    with tempfile.TemporaryDirectory() as folder:
        dem, plain = synthetic_network.write(folder, stations, 2.0)
        lines = Path(plain).read_text().splitlines()
        rows = [lines[0] + ",sfn,delay_us"]
        frequency = lines[1].split(",")[5]
        for k, line in enumerate(lines[1:]):
            member = line.split(",")[5] == frequency and (k == 0 or k % 5 == 0)
            rows.append(line + (",net,0" if member else ",,"))
        sfn = Path(folder) / "sfn.csv"
        sfn.write_text("\n".join(rows) + "\n")
        people = Path(folder) / "people.tif"
        subprocess.run([gen, "--kind", "population", "--output", str(people)], check=True,
                       stdout=subprocess.DEVNULL)
        command = [cli, "network", "--stations", str(sfn), "--dem", str(dem), "--radius", radius,
                   "--resolution", "3", "--wanted", "S01", "--protection-ratio", "20",
                   "--system", "dvbt-8k-1/4", "--population", str(people),
                   "--output", str(Path(folder) / "n.tif")] + sys.argv[5:]
        if cores:
            command = ["taskset", "-c", cores] + command
        start = time.monotonic()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        print(f"{stations} stations, {radius} km: {time.monotonic() - start:.2f} s")


if __name__ == "__main__":
    main()
