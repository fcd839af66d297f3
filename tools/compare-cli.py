#!/usr/bin/env python3
"""Runs two polemer-cli binaries on the same seeded random command lines and
compares what they write, byte for byte.

    tools/compare-cli.py OLD_CLI NEW_CLI [--cases N] [--seed S] [--jobs J]
                         [--max-shown K] [--profiles DIR]

Each case is one run of field, feeder, sweep, coverage or p1546 with options
drawn from tables of typical, boundary and invalid texts (numbers written
with the separator in force or with the other one, empty texts, words,
repeated and unknown options, --help), in one of a few locales. p1546 also
reads a few generated path profiles, some of them faulty. A case differs when
stdout, stderr or the exit status differs; every difference is printed with
its command line and environment. The exit status is 0 when nothing
differed, 1 when something did, 2 on a usage error of this script.

Only the Python 3 standard library is used.
"""

import argparse
import collections
import concurrent.futures
import os
import random
import shlex
import subprocess
import sys
import tempfile

COMMANDS = ("field", "feeder", "sweep", "coverage", "p1546")

# The environments a case runs in: the separator then comes from the locale
# unless --separator is given.
LOCALES = (
    {"LC_ALL": "C"},
    {"LC_ALL": "ru_RU.UTF-8"},
    {"LC_NUMERIC": "de_DE.UTF-8", "LANG": "en_US.UTF-8"},
    {"LANG": "en_GB.UTF-8"},
    {"LANG": "ar_EG.UTF-8"},
    {},
)

SEPARATORS = (".", ",", "·", "٫", "'", "+", "ab", "")

# Texts that are no number in any locale, or only barely one.
ODD_TEXTS = ("", " ", "abc", "1e999", "-1e999", "1e-999", "nan", "inf", "0x10", "1 0",
             "+5", "--", "1e3", "1E2", ".5", "5.", "-0", "00012", "1,5", "1.5", "\t7")


def number_text(rng, low, high, separator):
    """A number between low and high, written with 0 to 4 decimals and the
    separator given (which may not be the one in force)."""
    x = rng.uniform(low, high)
    digits = rng.choice((0, 0, 1, 2, 4))
    text = f"{x:.{digits}f}"
    return text.replace(".", separator)


class Generator:
    """Draws command lines. `sep` is the separator a case writes its
    numbers with: mostly the one in force, sometimes the other."""

    def __init__(self, rng, profiles):
        self.rng = rng
        self.profiles = profiles

    def value(self, low, high, sep, pool=()):
        r = self.rng.random()
        if r < 0.06:
            return self.rng.choice(ODD_TEXTS)
        if r < 0.25 and pool:
            return self.rng.choice(pool).replace(".", sep)
        return number_text(self.rng, low, high, sep)

    def name(self, valid, invalid):
        """One of the valid names, now and then an invalid one."""
        pool = invalid if self.rng.random() < 0.05 else valid
        return self.rng.choice(pool)

    def environment(self):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        env.update(self.rng.choice(LOCALES))
        return env

    def separator(self, args, env):
        """Maybe adds --separator; the separator numbers are written with."""
        rng = self.rng
        in_force = "."
        locale = env.get("LC_ALL") or env.get("LC_NUMERIC") or env.get("LANG") or ""
        if locale.startswith(("ru", "de")):
            in_force = ","
        elif locale.startswith("ar"):
            in_force = "٫"
        if rng.random() < 0.3:
            s = rng.choice(SEPARATORS) if rng.random() < 0.2 else rng.choice((".", ","))
            args += ["--separator", s]
            in_force = s if len(s) >= 1 else "."
        if rng.random() < 0.07:
            return "," if in_force == "." else "."
        return in_force

    def field_options(self, args, sep, distance=True):
        rng = self.rng
        table = [
            ("--band", None),
            ("--tx-height", (0, 600, ("10", "37.5", "75", "150", "300", "1200"))),
            ("--rx-height", (0, 40, ("1", "3", "10", "20"))),
            ("--terrain", (0, 600, ("0", "10", "50", "150", "500"))),
            ("--density", (0, 100, ("0", "20", "50", "100"))),
            ("--power", (0, 100000, ("1", "100", "1000", "0", "-5"))),
            ("--gain", (-10, 20, ("0", "3", "10"))),
            ("--feeder-loss", (0, 20, ("0", "1.5", "6"))),
            ("--locations", (0, 100, ("1", "10", "50", "90", "99", "0", "100"))),
            ("--time", (0, 100, ("1", "10", "50", "99", "100"))),
        ]
        if distance:
            table.append(("--distance", (0, 700, ("1", "3", "5", "10", "50", "84", "100",
                                                  "155", "200", "400", "600", "601"))))
        for name, limits in table:
            if rng.random() < 0.5:
                continue
            if limits is None:
                value = self.name(("I", "II", "III", "IV", "V"), ("VI", "iv", "", "IV "))
            else:
                value = self.value(limits[0], limits[1], sep, limits[2])
            args += [name, value]

    def grid(self, args, sep, to_high, step_pool):
        rng = self.rng
        if rng.random() < 0.6:
            args += ["--from", self.value(0, 50, sep, ("1", "0", "-1", "0.5"))]
        if rng.random() < 0.8:
            args += ["--to", self.value(1, to_high, sep, ("1", "100", str(to_high)))]
        if rng.random() < 0.8:
            args += ["--step", self.name(step_pool, ("0", "-1", "x")).replace(".", sep)]

    def extras(self, args, options):
        """Now and then a fault of the command line itself."""
        rng = self.rng
        r = rng.random()
        if r < 0.02:
            args.append(rng.choice(("--help", "-h")))
        elif r < 0.04:
            args.append("--bogus")
        elif r < 0.05:
            args.append(rng.choice(options))  # missing value
        elif r < 0.06:
            args.append("stray")
        elif r < 0.09 and len(args) > 2:
            # a repeated option: the last one counts
            i = rng.randrange(1, len(args) - 1)
            if args[i].startswith("--"):
                args += [args[i], args[i + 1]]

    def field(self, env):
        args = ["field"]
        sep = self.separator(args, env)
        self.field_options(args, sep)
        self.extras(args, ["--distance", "--power"])
        return args

    def feeder(self, env):
        args = ["feeder"]
        sep = self.separator(args, env)
        rng = self.rng
        if rng.random() < 0.6:
            args += ["--band", self.name(("I", "II", "III", "IV", "V"), ("X", ""))]
        if rng.random() < 0.8:
            args += ["--length", self.value(0, 300, sep, ("0", "10", "100", "-3"))]
        if rng.random() < 0.6:
            args += ["--attenuation", self.value(0, 1, sep, ("0.01", "0.1", "0"))]
        if rng.random() < 0.6:
            args += ["--at-frequency", self.value(0, 1000, sep, ("100", "0", "500"))]
        self.extras(args, ["--length", "--attenuation"])
        return args

    def sweep(self, env):
        args = ["sweep"]
        sep = self.separator(args, env)
        self.field_options(args, sep, distance=self.rng.random() < 0.05)
        self.grid(args, sep, 600, ("1", "2.5", "5", "10", "0.7", "25"))
        self.extras(args, ["--from", "--step"])
        return args

    def coverage(self, env):
        args = ["coverage"]
        sep = self.separator(args, env)
        rng = self.rng
        if rng.random() < 0.95:
            args += ["--threshold", self.value(-20, 120, sep, ("30", "54", "60", "70"))]
        self.field_options(args, sep, distance=rng.random() < 0.05)
        if rng.random() < 0.5:
            args += ["--to", self.value(1, 650, sep, ("600", "100", "700"))]
        if rng.random() < 0.5:
            args += ["--step", rng.choice(("0.1", "0.5", "1", "5", "0", "-1")).replace(".", sep)]
        self.extras(args, ["--threshold", "--to"])
        return args

    def p1546(self, env):
        rng = self.rng
        args = ["p1546"]
        sep = self.separator(args, env)
        table = [
            ("--frequency", (30, 4000, ("30", "100", "600", "2000", "4000", "0", "-5", "6000"))),
            ("--time", (1, 50, ("1", "10", "50", "0.5", "51"))),
            ("--locations", (1, 99, ("1", "10", "50", "90", "99", "0", "100"))),
            ("--rx-height", (1, 40, ("1", "10", "20", "0", "1001"))),
            ("--rx-clutter-height", (0, 40, ("10", "20", "30"))),
            ("--tx-clutter-height", (0, 40, ("10", "20"))),
            ("--area-width", (0, 2000, ("500", "100", "0"))),
            ("--location-sigma", (0, 12, ("5.5", "0", "-1"))),
            ("--erp", (-30, 100, ("0", "30", "101"))),
        ]
        for name, (low, high, pool) in table:
            if rng.random() < 0.3:
                args += [name, self.value(low, high, sep, pool)]
        if rng.random() < 0.4:
            # whole numbers of decimals mostly, the odd one refused
            args += ["--digits", rng.choice(("0", "1", "2", "3", "6") * 3 + ("7", "-1", "2.5"))]
        if rng.random() < 0.3:
            args += ["--band", self.name(("I", "II", "III", "IV", "V"), ("VI", ""))]
        if rng.random() < 0.4:
            args += ["--environment", self.name(("rural", "suburban", "urban", "dense-urban",
                                                   "sea"), ("city",))]
        mode = rng.random()
        if mode < 0.2 and self.profiles:
            args += ["--profile", rng.choice(self.profiles)]
            if rng.random() < 0.9:
                args += ["--tx-mast-height", self.value(0, 200, sep, ("10", "30", "60"))]
            if rng.random() < 0.05:
                args += ["--tca", "3"]
        else:
            if rng.random() < 0.5:
                args += ["--tx-height", self.value(-50, 1300, sep, ("10", "37.5", "150", "1200"))]
            if rng.random() < 0.25:
                args += ["--tx-mast-height", self.value(0, 200, sep, ("10", "30"))]
            if rng.random() < 0.3:
                args += ["--path", self.name(("land", "sea", "warm-sea", "cold-sea"), ("lake",))]
            if rng.random() < 0.2:
                args += ["--tca", self.value(-5, 45, sep, ("0.55", "40", "0"))]
            if mode < 0.6:
                if rng.random() < 0.9:
                    args += ["--distance", self.value(0, 1100, sep, ("0.04", "0.5", "1", "10",
                                                                     "100", "1000", "1001"))]
            elif mode < 0.85:
                self.grid(args, sep, 1000, ("1", "5", "10", "0.5", "25"))
            else:
                args += ["--threshold", self.value(-10, 100, sep, ("30", "54", "60"))]
                if rng.random() < 0.7:
                    args += ["--to", self.value(1, 1000, sep, ("100", "1000"))]
                if rng.random() < 0.5:
                    args += ["--step", rng.choice(("0.1", "0.5", "1", "5")).replace(".", sep)]
        self.extras(args, ["--distance", "--profile"])
        return args


def write_profiles(directory, rng):
    """A few path profiles: realistic ones over land and sea, and faulty ones
    (a height out of range, an unknown zone, one point, a wrong header)."""
    paths = []

    def write(name, text):
        path = os.path.join(directory, name)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        paths.append(path)

    for k in range(8):
        length = rng.choice((0.5, 3, 15, 40, 120, 400))
        points = min(400, max(3, int(length / rng.choice((0.1, 0.25, 0.5))) + 1))
        rows = ["distance_km,height_m,zone"]
        base = rng.uniform(20, 800)
        sea_from = rng.choice((None, None, 0.5, 0.8))
        sea_zone = rng.choice(("sea", "warm-sea", "cold-sea"))
        for i in range(points):
            d = length * i / (points - 1)
            zone = sea_zone if sea_from is not None and i >= sea_from * points else "land"
            h = 0 if zone != "land" else max(1.0, base + rng.uniform(-150, 150))
            rows.append(f"{d:.3f},{h:.1f},{zone}")
        write(f"profile{k}.csv", "\n".join(rows) + "\n")
    write("high.csv", "distance_km,height_m,zone\n0,100,land\n5,9500,land\n10,50,land\n")
    write("zone.csv", "distance_km,height_m,zone\n0,100,land\n5,20,lake\n10,50,land\n")
    write("one.csv", "distance_km,height_m,zone\n0,100,land\n")
    write("header.csv", "km,m,zone\n0,100,land\n10,50,land\n")
    write("comma.csv", "distance_km,height_m,zone\n0;100;land\n10;50;land\n")
    return paths


def run(binary, args, env):
    try:
        p = subprocess.run([binary] + args, env=env, capture_output=True, timeout=300)
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        return "timeout", b"", b""


def describe(args, env):
    prefix = " ".join(f"{k}={shlex.quote(v)}" for k, v in env.items() if k != "PATH")
    return (prefix + " " if prefix else "") + "polemer-cli " + shlex.join(args)


def first_difference(a, b):
    """The first line where two outputs part, shown from both."""
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i in range(max(len(la), len(lb))):
        x = la[i] if i < len(la) else None
        y = lb[i] if i < len(lb) else None
        if x != y:
            return f"line {i + 1}: old {x!r} / new {y!r}"
    return "equal"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--cases", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=min(2, os.cpu_count() or 1))
    parser.add_argument("--max-shown", type=int, default=20,
                        help="differences printed in full (all are counted)")
    parser.add_argument("--profiles", metavar="DIR",
                        help="write the generated profiles into DIR and keep them, to rerun a "
                             "difference (default: a temporary directory)")
    options = parser.parse_args()
    for binary in (options.old, options.new):
        if not os.access(binary, os.X_OK):
            parser.error(f"{binary} is not an executable file")

    rng = random.Random(options.seed)
    with tempfile.TemporaryDirectory(prefix="compare-cli-") as temporary:
        directory = options.profiles or temporary
        os.makedirs(directory, exist_ok=True)
        generator = Generator(rng, write_profiles(directory, rng))
        cases = []
        for _ in range(options.cases):
            command = rng.choice(COMMANDS)
            env = generator.environment()
            args = getattr(generator, command)(env)
            cases.append((command, args, env))

        def compare(case):
            command, args, env = case
            return case, run(options.old, args, env), run(options.new, args, env)

        counts = collections.Counter()
        differences = collections.Counter()
        shown = 0
        with concurrent.futures.ThreadPoolExecutor(max(1, options.jobs)) as pool:
            for (command, args, env), old, new in pool.map(compare, cases):
                counts[command] += 1
                if old == new:
                    continue
                differences[command] += 1
                if shown >= options.max_shown:
                    continue
                shown += 1
                print(f"DIFFERENCE {describe(args, env)}")
                if old[0] != new[0]:
                    print(f"  exit status: old {old[0]} / new {new[0]}")
                for name, x, y in (("stdout", old[1], new[1]), ("stderr", old[2], new[2])):
                    if x != y:
                        print(f"  {name} {first_difference(x, y)}")

    for command in COMMANDS:
        print(f"{command}: {counts[command]} cases, {differences[command]} differ")
    total = sum(differences.values())
    print(f"total: {sum(counts.values())} cases, {total} differ")
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main())
