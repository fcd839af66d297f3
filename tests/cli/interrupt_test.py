#!/usr/bin/env python3
"""polemer-cli map and network interrupted at many moments, over outputs that exist.

Usage: interrupt_test.py POLEMER_CLI POLEMER_TERRAIN_GEN [RUNS_PER_COMMAND]

Each command first runs to the end twice, with two sets of inputs: the files
of the one are the old set, those of the other the new. Then, again and again,
the old set is put in place and the command with the new inputs is sent SIGINT
or SIGTERM, at a random moment of its run or a random moment after its staging
folder appears (the files are being written). Afterwards the folder must hold
the old set or the new one, byte for byte and whole: never a mixture, never a
missing file, and no staging folder. The delays come from a seeded generator
(POLEMER_INTERRUPT_SEED, printed), so that a failure can be run again.
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

STAGING = ".polemer-"


def run_to_end(args, cwd):
    started = time.monotonic()
    done = subprocess.run(args, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit(f"{' '.join(args)}: exit {done.returncode}: {done.stderr.decode()}")
    return time.monotonic() - started


def files_of(folder, names):
    out = {}
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = f.read()
    return out


def put(folder, files):
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def interrupt(args, out, rng, duration):
    """Starts the command, sends it a signal; returns (signal, exit status, staging seen)."""
    sig = rng.choice([signal.SIGINT, signal.SIGTERM])
    while_writing = rng.random() < 0.5
    delay = rng.uniform(0, 0.03) if while_writing else rng.uniform(0, 1.3 * duration)
    process = subprocess.Popen(args, cwd=out, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    seen = False
    if while_writing:
        deadline = time.monotonic() + 30
        while process.poll() is None and time.monotonic() < deadline:
            if any(name.startswith(STAGING) for name in os.listdir(out)):
                seen = True
                break
            time.sleep(0.0002)
    time.sleep(delay)
    if process.poll() is None:
        process.send_signal(sig)
    return sig, process.wait(), seen


def main():
    cli, generator = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    seed = int(os.environ.get("POLEMER_INTERRUPT_SEED", "2027"))
    print(f"seed {seed}")
    rng = random.Random(seed)
    failures = []
    work = tempfile.mkdtemp(prefix="polemer-interrupt-")
    try:
        subprocess.run([generator, "--kind", "fractal", "--srtm", "45,7", "--output", work],
                       check=True, stdout=subprocess.DEVNULL)
        dem = os.path.join(work, "N45E007.hgt")
        stations = os.path.join(work, "stations.csv")
        with open(stations, "w") as f:
            f.write("id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz\n"
                    "A,45.5,7.5,50,0,600\nB,45.45,7.6,80,3,602\n")
        commands = {
            "map": (["map", "--dem", dem, "--tx", "45.5,7.5", "--radius", "8",
                     "--tx-mast-height", "50", "--output", "m.tif", "--kml", "m.kml",
                     "--threshold", "60"],
                    ["m-legend.png", "m.kml", "m.png", "m.tif"], ["--frequency", "200", "--threshold", "55"]),
            "network": (["network", "--dem", dem, "--stations", stations, "--radius", "6",
                         "--output", "n.tif"],
                        ["n.tif"], ["--rx-height", "20"]),
        }
        for command, (args, names, other) in commands.items():
            sets = {}
            duration = 0.0
            for kind, extra in (("old", other), ("new", [])):
                folder = os.path.join(work, f"{command}-{kind}")
                os.mkdir(folder)
                duration = run_to_end([cli] + args + extra, folder)
                sets[kind] = files_of(folder, names)
            for name in names:
                if sets["old"][name] == sets["new"][name]:
                    sys.exit(f"{command}: the two runs wrote the same {name}: no test")
            out = os.path.join(work, f"{command}-out")
            os.mkdir(out)
            tally = {"old": 0, "new": 0, "old while writing": 0}
            for i in range(runs):
                put(out, sets["old"])
                sig, status, seen = interrupt([cli] + args, out, rng, duration)
                listing = sorted(os.listdir(out))
                what = f"{command} run {i} ({sig.name}, exit {status})"
                if listing != names:
                    failures.append(f"{what}: the folder holds {listing}, not {names}")
                    continue
                found = files_of(out, names)
                kinds = {name: next((k for k in ("old", "new") if found[name] == sets[k][name]),
                                    "neither") for name in names}
                if len(set(kinds.values())) != 1 or "neither" in kinds.values():
                    failures.append(f"{what}: a mixture: {kinds}")
                    continue
                kind = kinds[names[0]]
                # Stopped: the interrupted status, or the signal itself before its
                # handler was in place or after it had gone.
                allowed = {0, -sig} if kind == "new" else {130, -sig}
                if status not in allowed:
                    failures.append(f"{what}: the {kind} set with exit status {status}")
                tally[kind] += 1
                if kind == "old" and seen:
                    tally["old while writing"] += 1
            print(f"{command}: {runs} runs, " + ", ".join(f"{v} {k}" for k, v in tally.items()))
            for folder in (work, out):
                left = [n for n in os.listdir(folder) if n.startswith(STAGING)]
                if left:
                    failures.append(f"{command}: staging left in {folder}: {left}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
