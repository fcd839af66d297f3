#!/usr/bin/env python3
"""Runs two polemer-cli binaries on the same seeded random command lines and
compares what they write, byte for byte.

    tools/compare-cli.py OLD_CLI NEW_CLI [--cases N] [--seed S] [--jobs J]
                         [--commands LIST] [--max-shown K] [--data DIR]
                         [--terrain-gen PATH]

Each case is one run of field, feeder, sweep, coverage, p1546, p1812,
profile, map or network (--commands picks some: --commands map,network) with
options drawn from tables of typical, boundary and invalid texts (numbers
written with the separator in force or with the other one, empty texts,
words, out-of-range values, repeated and unknown options, --help), in one of
a few locales; a third of the cases of p1812, profile, map and network,
which have many inputs, are drawn clean (every input valid), so that their
results are compared as often as their refusals. The data the commands read
is generated once per run: path profiles for p1546 and p1812, some of them
faulty, refractivity maps in ITU's format, small elevation tiles and a sea
mask (by polemer-terrain-gen, found beside NEW_CLI's or OLD_CLI's build or
on the PATH) around 45.5N 7.5E, across the antimeridian and at the pole,
antenna patterns and stations files. Places come in every notation, and
swapped, off the tiles or no place at all.

Every run has a fresh folder of its own as its working folder, where map and
network write their outputs (named relative to it or by its absolute path,
now and then two of them one file, into a missing folder, over an existing
file, folder, symbolic link, FIFO or device, or under a file-size limit). A
case differs when stdout, stderr, the exit status or the folder's entries
afterwards differ (names, kinds, permissions, bytes); the folder's path is
written {RUN} in the streams, and the random part of the names of the
program's staging folders (.polemer-*) is left out, before they are
compared. Every difference is printed with its command line, its
environment and what stood in its folder; then per command the number of
cases and of differences. The exit status is 0 when nothing differed, 1
when something did (or the runs changed the data they read), 2 on a usage
error of this script.

Each run is limited in memory and processor time (ulimit), so that a fault
that would take the machine's memory ends the run instead, and the sizes of
the maps and networks drawn are kept to a few million pixels.

Only the Python 3 standard library is used.
"""

import argparse
import collections
import concurrent.futures
import math
import os
import random
import re
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile
import time

COMMANDS = ("field", "feeder", "sweep", "coverage", "p1546", "p1812", "profile", "map", "network")

# The commands that read elevation tiles: they need polemer-terrain-gen.
TERRAIN_COMMANDS = ("p1812", "profile", "map", "network")

# Written in the streams for a run's own folder, in the command lines and the
# folders' listings for the same.
RUN = "{RUN}"

# The program's staging folders beside its outputs are named at random (and
# after the process): they are compared by what they hold, under one name.
STAGING = re.compile(r"\.polemer-[A-Za-z0-9_-]+")

# Each run's limits: virtual memory [KiB] and processor time [s].
MEMORY_LIMIT_KIB = 4 * 1024 * 1024
CPU_LIMIT_S = 120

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


# ODD_TEXTS without the large numbers, for a radius, a resolution or a step,
# where a large valid one would make a case of minutes.
SMALL_ODD_TEXTS = tuple(t for t in ODD_TEXTS if t not in ("1e3", "1E2", "00012", "0x10"))

# The elevation models a case reads, by the names of the data's tiles, the
# area its places are drawn in (south, north, west, east; east beyond 180
# crosses the antimeridian) and the sea mask that goes with it. The weights
# make the fractal tile the common case; clean cases leave the faulty ones out.
FRACTAL_AREA = (45.42, 45.58, 7.42, 7.58)
SITES = {
    "fractal": {"dem": ["fractal"], "area": FRACTAL_AREA, "weight": 30},
    "coast": {"dem": ["coast"], "area": FRACTAL_AREA, "mask": "mask", "weight": 15},
    "pair": {"dem": ["fractal", "east"], "area": (45.42, 45.58, 7.42, 7.78), "weight": 10},
    "folder": {"dem": ["tiles"], "area": (45.42, 45.58, 7.42, 7.78), "weight": 8},
    "holed": {"dem": ["holed"], "area": (45.45, 45.55, 7.45, 7.6), "weight": 6},
    "high": {"dem": ["high"], "area": FRACTAL_AREA, "weight": 4},
    "antimeridian": {"dem": ["antimeridian_e", "antimeridian_w"],
                     "area": (0.12, 0.28, 179.85, 180.15), "weight": 5},
    "pole": {"dem": ["pole"], "area": (89.82, 89.98, 7.42, 7.58), "weight": 4},
    "text": {"faulty": True, "dem": ["notes"], "area": FRACTAL_AREA, "weight": 2},
    "missing": {"faulty": True, "dem": ["missing"], "area": FRACTAL_AREA, "weight": 2},
    "mixed": {"faulty": True, "dem": ["fractal", "notes"], "area": FRACTAL_AREA, "weight": 1},
    "none": {"faulty": True, "dem": [], "area": FRACTAL_AREA, "weight": 2},
}

# Texts of network --bounds, with the extent in degrees (rows, columns) of
# the valid ones.
BOUNDS = (
    ("45.45,7.45,45.55,7.55", (0.1, 0.1)),
    ("45.4,7.4,45.6,7.6", (0.2, 0.2)),
    ("45.48,7.48,45.52,7.52", (0.04, 0.04)),
    ("45,7,46,8", (1, 1)),
    ("80,0,90,10", (10, 10)),
    ("-90,-180,90,180", (180, 360)),
    ("0.1,179.9,0.3,-179.9", (0.2, 360)),
    ("45.55,7.45,45.45,7.55", (0.1, 0.1)),
    ("1,2,3", None),
    ("a,b,c,d", None),
    ("45.45,7.45,45.55,7.55,1", None),
    ("45.45;7.45;45.55;7.55", None),
    ("", None),
    ("45.45, 7.45, 45.55, 7.55", (0.1, 0.1)),
    ("45,45,7,45,45,55,7,55", None),
    ("100,0,110,10", (10, 10)),
)


def as_number(text, sep):
    """The number a text is meant as, written with `sep`; None when it is
    none (only to keep the cases small: the commands read their own way)."""
    t = text.strip()
    if sep and sep != ".":
        t = t.replace(sep, ".")
    try:
        x = float(t)
    except ValueError:
        return None
    return x if math.isfinite(x) else None


def respelt(path):
    """The same file under another name: relative made absolute, or ./ put
    before it."""
    if path.startswith(RUN + "/"):
        return path[len(RUN) + 1:]
    if path.startswith("./"):
        return RUN + "/" + path[2:]
    return "./" + path


def in_run_folder(path):
    """The path of an output inside its run's folder, or None when it is
    somewhere no existing thing can be put (a missing folder, no name)."""
    if path.startswith(RUN + "/"):
        path = path[len(RUN) + 1:]
    elif path.startswith("./"):
        path = path[2:]
    if not path or path.startswith("no/"):
        return None
    return path


class Generator:
    """Draws command lines. `sep` is the separator a case writes its
    numbers with: mostly the one in force, sometimes the other."""

    def __init__(self, rng, data):
        self.rng = rng
        self.data = data
        self.profiles = data.profiles
        # How often a number is an odd text: less where a case has many.
        self.odd_rate = 0.06
        # A clean case has every input valid, so that a command's results
        # are compared as often as its refusals, in a case of many inputs.
        self.clean = False

    def begin(self, command):
        """Before each case: p1812, profile, map and network cases have
        many inputs, each of which may be faulty: a third of them are clean."""
        self.setup, self.limits = {}, {}
        self.odd_rate = 0.06
        self.clean = command in TERRAIN_COMMANDS and self.rng.random() < 0.35
        if command in TERRAIN_COMMANDS:
            self.odd_rate = 0.025

    def maybe(self, p):
        """True with probability p, always in a clean case."""
        return self.rng.random() < p or self.clean

    def value(self, low, high, sep, pool=(), odd=ODD_TEXTS):
        if self.clean:
            return number_text(self.rng, low, high, sep)
        r = self.rng.random()
        if r < self.odd_rate:
            return self.rng.choice(odd)
        if r < 0.25 and pool:
            return self.rng.choice(pool).replace(".", sep)
        return number_text(self.rng, low, high, sep)

    def pick(self, files):
        """One of the (good, faulty) files, the faulty one time in four."""
        good, faulty = files
        return self.rng.choice(faulty if self.rng.random() < 0.25 and not self.clean else good)

    def name(self, valid, invalid):
        """One of the valid names, now and then an invalid one."""
        pool = invalid if self.rng.random() < 0.05 and not self.clean else valid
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
            if self.clean:
                s = rng.choice((".", ",", "·"))
            args += ["--separator", s]
            in_force = s if len(s) >= 1 else "."
        if rng.random() < 0.07 and not self.clean:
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
        r = 1 if self.clean else rng.random()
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
        elif mode < 0.3 and self.data.terrain:
            # the profile from --tx to --rx on an elevation model
            tx, rx = self.path_ends(self.dem(args))
            self.place(args, "--tx", tx)
            self.place(args, "--rx", rx)
            if rng.random() < 0.9:
                args += ["--tx-mast-height", self.value(0, 200, sep, ("10", "30", "60", "1e9"))]
            if rng.random() < 0.05:
                args += ["--distance", "5"]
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
                                                                     "100", "1000", "1001",
                                                                     "1e-10", "0.01"))]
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

    # Elevation models and places, for p1546 --dem, p1812, profile, map and network.

    def dem(self, args, sites=None):
        """Adds --dem (and now and then --sea-mask) for one of the data's
        sites, a few of them faulty; returns the site, whose area the places
        of a case are drawn in."""
        rng = self.rng
        names = sites or [name for name, site in SITES.items() for _ in range(site["weight"])
                          if not (self.clean and site.get("faulty"))]
        site = SITES[rng.choice(names)]
        for tile in site["dem"]:
            args += ["--dem", self.data.tiles[tile]]
        mask = site.get("mask")
        r = rng.random()
        if mask and r < 0.7 or r < 0.06:
            args += ["--sea-mask", self.data.tiles[mask or "mask"]]
        elif r < 0.08 and not self.clean:
            args += ["--sea-mask", self.data.tiles[rng.choice(("notes", "missing"))]]
        return site

    def point_in(self, site):
        south, north, west, east = site["area"]
        lon = self.rng.uniform(west, east)
        return self.rng.uniform(south, north), (lon + 180) % 360 - 180

    def path_ends(self, site):
        """Two places in a site: now and then the same place twice, or two
        closer than the few post spacings a P.1812 profile needs."""
        a = self.point_in(site)
        r = 1 if self.clean else self.rng.random()
        if r < 0.04:
            return a, a
        if r < 0.08:
            return a, (a[0] + 0.0005, a[1])
        return a, self.point_in(site)

    def place_text(self, point):
        """A place as planners type it: decimal degrees, hemisphere letters,
        degrees, minutes and seconds, blanks around."""
        rng = self.rng
        lat, lon = point
        ns, ew = ("N" if lat >= 0 else "S"), ("E" if lon >= 0 else "W")
        r = rng.random()
        if r < 0.5:
            digits = rng.choice((2, 3, 4, 6))
            return f"{lat:.{digits}f},{lon:.{digits}f}"
        if r < 0.65:
            return f"{abs(lat):.4f}{ns},{abs(lon):.4f}{ew}"

        def dms(x, mark, seconds):
            x = abs(x)
            d = int(x)
            m = int((x - d) * 60)
            s = min(59.9, (x - d - m / 60) * 3600)  # 59.96 is not written 60.0
            return f"{d}{mark}{m}'{s:.1f}\"" if seconds else f"{d}{mark}{m}'"

        if r < 0.8:
            return f"{dms(lat, '°', True)}{ns} {dms(lon, '°', True)}{ew}"
        if r < 0.9:
            return f"{dms(lat, 'd', False)}{ns} {dms(lon, 'd', False)}{ew}"
        return f" {lat:.3f}, {lon:.3f} "

    def place(self, args, option, point):
        """Adds a place option: mostly the point's, now and then the point
        swapped, moved off the tiles, or a text that is no place; now and
        then the option is left out."""
        rng = self.rng
        r = 1 if self.clean else rng.random()
        if r < 0.015:
            return
        if r < 0.07:
            lat, lon = point
            text = rng.choice((f"{lon:.4f},{lat:.4f}", f"{lon:.4f},{lat:.4f}",
                               f"{lat + 0.5:.4f},{lon:.4f}", f"{lat:.4f},{lon + 1:.4f}",
                               "91,7.5", "abc", "45.5;7.5", "45.5", "", "45,5,7,5", "45.5N,7.5N",
                               "45.5,187.5", "-45.5,-7.5", "45.5,7.5,3"))
        else:
            text = self.place_text(point)
        args += [option, text]

    def resolution(self, args, sep, rows_deg, columns_deg, limit):
        """Adds --resolution (or not: the tiles' 3"), coarsened when the grid
        of rows_deg by columns_deg would exceed `limit` pixels, so that every
        case stays small."""
        rng = self.rng
        text = None
        if rng.random() < 0.6:
            text = self.value(4, 60, sep, ("6", "10", "15", "30", "60", "0", "3601", "-5"),
                              odd=SMALL_ODD_TEXTS)
        arcsec = 3 if text is None else as_number(text, sep)
        if arcsec is not None and arcsec > 0 and rows_deg is not None:
            columns = min(columns_deg, 360) * 3600 / arcsec
            if rows_deg * 3600 / arcsec * columns > limit:
                text = rng.choice(("60", "120", "600"))
                arcsec = float(text)
                if rows_deg * 3600 / arcsec * min(columns_deg, 360) * 3600 / arcsec > limit:
                    text = "3600"
        if text is not None:
            args += ["--resolution", text]

    def outputs(self, args, kml_allowed):
        """Adds --output (and --kml) in the run's folder: relative or by
        its absolute path, in a subfolder that may be missing, now and then
        two outputs that are one file; and puts existing things at some of
        them (a file, a folder, a symbolic link, a FIFO, a device)."""
        rng = self.rng
        folder = rng.choice(("", "", "", RUN + "/", "./", "sub/", "no/such/")[:7 - self.clean])
        if folder == "sub/" and self.maybe(0.8):
            self.setup["sub"] = ("folder",)
        stem = folder + rng.choice(("m", "m", "map", "карта", "two words", "m.v1"))
        tif = stem + rng.choice((".tif",) * 6 + (".tiff", ".TIF", ""))
        kml = None
        if kml_allowed and rng.random() < 0.4:
            kml = stem + ".kml"
            r = 0.3 + rng.random() * 0.7 if self.clean else rng.random()
            if r < 0.1:
                tif = stem + ".png"  # the overlay beside the KML
            elif r < 0.16:
                tif = kml
            elif r < 0.22:
                tif = respelt(stem + ".png")
            elif r < 0.28:
                kml = respelt(tif)
            elif r < 0.4:
                kml = folder + "contour.kml"
        if rng.random() < 0.02 and not self.clean:
            tif = ""
        if self.maybe(0.97):
            args += ["--output", tif]
        targets = [tif]
        if kml is not None:
            args += ["--kml", kml]
            targets += [kml, os.path.splitext(kml)[0] + ".png"]
        for target in targets:
            name = in_run_folder(target)
            if name and name not in self.setup and rng.random() < 0.25:
                self.setup[name] = self.existing(name)
        if rng.random() < 0.03 and not self.clean:
            self.limits["-f"] = rng.choice((1, 16, 64))  # 512-byte blocks

    def existing(self, name):
        """Something that stands at an output before the run."""
        rng = self.rng
        r = rng.random()
        if r < 0.7:
            return ("file", b"existing " + name.encode() + b"\n")
        if r < 0.78:
            return ("folder",)
        if r < 0.86:
            if rng.random() < 0.5:
                self.setup.setdefault("target.tif", ("file", b"the link's target\n"))
            return ("symlink", "target.tif")
        if r < 0.93 or not self.data.devices:
            return ("fifo",)
        return ("device",)

    def prediction(self, args, sep, network=False):
        """The inputs of P.1546 that map and network take besides the path."""
        rng = self.rng
        table = [
            ("--time", (1, 50, ("1", "10", "50", "0.5", "51", "70"))),
            ("--locations", (1, 99, ("1", "10", "50", "90", "99", "0", "100"))),
            ("--rx-height", (1, 40, ("1.5", "10", "20", "0", "1001"))),
            ("--rx-clutter-height", (0, 40, ("10", "20", "30"))),
            ("--area-width", (0, 2000, ("500", "100", "0"))),
        ]
        if not network:
            table += [
                ("--frequency", (30, 4000, ("100", "600", "2000", "0", "-5", "6000", "1e12"))),
                ("--tx-clutter-height", (0, 40, ("10", "20"))),
            ]
        for name, (low, high, pool) in table:
            if rng.random() < 0.25:
                args += [name, self.value(low, high, sep, pool)]
        if not network and rng.random() < 0.1:
            args += ["--band", self.name(("I", "II", "III", "IV", "V"), ("VI", ""))]
        if rng.random() < 0.3:
            args += ["--environment", self.name(("rural", "suburban", "urban", "dense-urban",
                                                   "sea"), ("city",))]

    def p1812(self, env):
        rng = self.rng
        args = ["p1812"]
        sep = self.separator(args, env)
        mode = rng.random()
        if mode < 0.6 or not self.data.terrain:
            args += ["--profile", self.pick(self.data.p1812_profiles)]
            tx = (rng.uniform(-70, 70), rng.uniform(-180, 180))
            rx = (tx[0] + rng.uniform(-1, 1), (tx[1] + rng.uniform(-1, 1) + 180) % 360 - 180)
            if rng.random() < 0.03 and not self.clean:
                args += ["--sea-mask", self.data.tiles.get("mask", "mask.tif")]
        else:
            site = self.dem(args)
            tx, rx = self.path_ends(site)
            if mode > 0.97 and not self.clean:
                args += ["--profile", self.data.p1812_profiles[0][0]]
        self.place(args, "--tx", tx)
        self.place(args, "--rx", rx)
        table = [
            (0.98, "--frequency", (30, 6000, ("30", "100", "600", "2000", "6000", "29", "6001",
                                              "0"))),
            (0.98, "--time", (1, 50, ("1", "10", "50", "0.5", "51"))),
            (0.98, "--tx-mast-height", (1, 300, ("10", "30", "60", "0.5", "3001"))),
            (0.98, "--rx-height", (1, 40, ("1", "7", "10", "0.5", "3001"))),
            (0.4, "--locations", (1, 99, ("1", "50", "90", "99", "0", "100"))),
            (0.2, "--dct", (0, 600, ("0", "500", "3", "-1"))),
            (0.2, "--dcr", (0, 600, ("0", "500", "3", "-1"))),
            (0.2, "--erp", (-30, 40, ("0", "30", "101"))),
            (0.2, "--area-width", (0, 2000, ("100", "0", "50"))),
            (0.15, "--location-sigma", (0, 12, ("5.5", "0", "-2"))),
        ]
        for p, name, (low, high, pool) in table:
            if self.maybe(p) if p > 0.9 else rng.random() < p:
                args += [name, self.value(low, high, sep, pool)]
        if self.maybe(0.98):
            args += ["--polarization", self.name(("horizontal", "vertical"),
                                                 ("H", "", "Vertical"))]
        delta_n = lambda: self.value(0, 156, sep, ("45", "40", "0", "157", "-1"))
        n0 = lambda: self.value(250, 400, sep, ("320", "326.079979"))
        r = rng.random() * (0.93 if self.clean else 1)
        if r < 0.75:
            args += ["--delta-n", delta_n(), "--n0", n0()]
        elif r < 0.93:
            args += ["--maps", self.pick(self.data.maps)]
            if rng.random() < 0.3:
                args += rng.choice((["--delta-n", delta_n()], ["--n0", n0()]))
        elif r < 0.98:
            args += rng.choice((["--delta-n", delta_n()], ["--n0", n0()]))
        if rng.random() < 0.4:
            args += ["--digits", rng.choice(("0", "1", "2", "3", "6") * 3 + ("7", "-1", "2.5"))]
        self.extras(args, ["--frequency", "--profile"])
        return args

    def profile(self, env):
        rng = self.rng
        args = ["profile"]
        sep = self.separator(args, env)
        site = self.dem(args)
        a, b = self.path_ends(site)
        self.place(args, "--from", a)
        self.place(args, "--to", b)
        if rng.random() < 0.4:
            args += ["--step", self.value(5, 2000, sep, ("30", "90", "500", "1000", "0", "-1", "5"),
                                          odd=SMALL_ODD_TEXTS)]
        self.extras(args, ["--from", "--step"])
        return args

    def map(self, env):
        rng = self.rng
        args = ["map"]
        sep = self.separator(args, env)
        site = self.dem(args)
        self.place(args, "--tx", self.point_in(site))
        radius = None
        if self.maybe(0.96):
            text = self.value(0.3, 6, sep, ("1", "2", "3", "5", "0.5", "8", "20", "0", "-1",
                                            "1001"), odd=SMALL_ODD_TEXTS)
            args += ["--radius", text]
            radius = as_number(text, sep)
        if radius is not None and 0 < radius <= 1000:
            rows = 2 * radius / 111.2
            columns = rows / max(math.cos(math.radians(site["area"][1])), 1e-4)
            self.resolution(args, sep, rows, columns, 1.5e6)
        else:
            self.resolution(args, sep, None, None, 0)
        self.outputs(args, kml_allowed=True)
        if ("--kml" in args) == self.maybe(0.96):
            args += ["--threshold", self.value(20, 100, sep, ("54", "60", "70"))]
        if rng.random() < 0.15:
            args += ["--antenna", self.pick(self.data.patterns)]
            if rng.random() < 0.6:
                args += ["--azimuth", self.value(-360, 720, sep, ("0", "90", "180", "359", "360",
                                                                  "-90", "inf"))]
        elif rng.random() < 0.02 and not self.clean:
            args += ["--azimuth", "30"]
        self.prediction(args, sep)
        r = rng.random()
        if r < 0.25:
            args += ["--erp", self.value(-30, 40, sep, ("0", "10", "30", "100", "101", "1000"))]
        elif r < 0.45:
            for name, low, high, pool in (
                    ("--power", 0, 100000, ("1", "100", "1000", "0", "-5", "1e300")),
                    ("--gain", -10, 20, ("0", "3", "-3", "1e300")),
                    ("--feeder-loss", 0, 10, ("0", "1.5", "-1"))):
                if rng.random() < 0.6:
                    args += [name, self.value(low, high, sep, pool)]
            if rng.random() < 0.05 and not self.clean:
                args += ["--erp", "3"]
        if self.maybe(0.97):
            args += ["--tx-mast-height", self.value(1, 300, sep, ("10", "30", "50", "150", "0",
                                                                  "-5", "1e9", "10001"))]
        self.extras(args, ["--radius", "--output"])
        return args

    def network(self, env):
        rng = self.rng
        args = ["network"]
        sep = self.separator(args, env)
        stations = self.pick(self.data.stations)
        if self.maybe(0.97):
            args += ["--stations", stations["path"]]
        site = stations.get("site")
        self.dem(args, [site] if site and rng.random() < 0.85 else None)
        radius = None
        if self.maybe(0.96):
            text = self.value(0.5, 5, sep, ("1", "2", "3", "5", "0", "-1", "1001"),
                              odd=SMALL_ODD_TEXTS)
            args += ["--radius", text]
            radius = as_number(text, sep)
        # The grid's extent: the bounds given, or every station's map.
        rows = columns = None
        if rng.random() < 0.15 and not self.clean:
            text, extent = rng.choice(BOUNDS)
            args += ["--bounds", text]
            if extent:
                rows, columns = extent
        elif radius is not None and 0 < radius <= 1000:
            rows = stations["span"][0] + 2 * radius / 111.2
            columns = stations["span"][1] + 2 * radius / 111.2 / 0.7
        self.resolution(args, sep, rows, columns, 1.5e6)
        self.outputs(args, kml_allowed=False)
        if rng.random() < 0.4:
            args += ["--threshold", self.value(30, 90, sep, ("55", "65", "70", "inf", "nan"))]
        if rng.random() < 0.35:
            args += ["--wanted", rng.choice(stations["ids"] + ["nowhere", ""][:2 - 2 * self.clean])]
            if self.maybe(0.9):
                args += ["--protection-ratio", self.value(0, 40, sep, ("15", "20", "0", "-5"))]
            if rng.random() < 0.3:
                args += ["--channel-spacing", self.value(0.5, 20, sep, ("8", "1", "0", "-1"))]
        elif rng.random() < 0.03 and not self.clean:
            args += rng.choice((["--protection-ratio", "15"], ["--channel-spacing", "8"]))
        self.prediction(args, sep, network=True)
        self.extras(args, ["--stations", "--radius"])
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


def write_p1812_profiles(directory, rng):
    """Path profiles as p1812 --profile reads them: realistic ones with the
    three zones and clutter, columns in another order or one more, and faulty
    ones (too few points, an unknown zone, a control character, distances
    that go back, a negative clutter height, a missing column, no text,
    heights no arithmetic survives, a decimal comma)."""
    paths = []

    def write(name, text):
        path = os.path.join(directory, name)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        paths.append(path)

    for k in range(8):
        length = rng.choice((0.3, 2, 10, 50, 150, 300))
        points = min(500, max(5, int(length / rng.choice((0.05, 0.25, 1))) + 1))
        base = rng.uniform(0, 600)
        zones = rng.choice((("inland",), ("inland", "coastal"), ("sea",), ("inland", "sea"),
                            ("coastal", "sea", "inland")))
        clutter = rng.choice((0, 0, 10, 20))
        order = rng.choice((("d_km", "h_m", "r_m", "zone"), ("zone", "d_km", "h_m", "r_m"),
                            ("d_km", "h_m", "r_m", "zone", "note")))
        rows = [",".join(order)]
        for i in range(points):
            zone = zones[min(len(zones) - 1, i * len(zones) // points)]
            cells = {"d_km": f"{length * i / (points - 1):.4f}",
                     "h_m": "0" if zone == "sea" else f"{max(0, base + rng.uniform(-80, 80)):.1f}",
                     "r_m": "0" if zone == "sea" else str(clutter),
                     "zone": zone, "note": "x"}
            rows.append(",".join(cells[c] for c in order))
        end = "\r\n" if k == 3 else "\n"
        write(f"p1812_{k}.csv", end.join(rows) + end)
    good, paths = paths, []
    header = "d_km,h_m,r_m,zone\n"
    five = "0,1,0,inland\n1,2,0,inland\n2,3,0,inland\n3,2,0,inland\n"
    write("four.csv", header + five)
    write("empty.csv", "")
    write("land.csv", header + five + "4,1,0,land\n")
    write("control.csv", header + five + "4,1,0,in\x1b[2Jland\n")
    write("back.csv", header + five + "2.5,1,0,inland\n")
    write("clutter.csv", header + five + "4,1,-3,inland\n")
    write("nocolumn.csv", "d_km,h_m,zone\n0,1,inland\n1,2,inland\n")
    write("huge.csv", header + "0,0,0,inland\n1,1e300,0,inland\n2,1e300,0,inland\n"
                               "3,0,0,inland\n4,0,0,inland\n")
    write("comma.csv", header + "0,1,0,inland\n1,5;2,0,inland\n2,3,0,inland\n3,2,0,inland\n"
                                "4,1,0,inland\n")
    paths.append(os.path.join(directory, "no-such-profile.csv"))
    return good, paths


def write_refractivity_maps(directory):
    """Folders of maps in ITU's format (121 rows of 241 values, 1.5° apart):
    a whole pair, one with N050.TXT only, one whose DN50.TXT is no map, and
    a folder that does not exist. The values are smooth planes, not the
    Recommendation's own maps, which may not be redistributed."""
    folders = []
    for name, files in (("maps", ("DN50.TXT", "N050.TXT")), ("maps-half", ("N050.TXT",)),
                        ("maps-broken", ("DN50.TXT", "N050.TXT"))):
        folder = os.path.join(directory, name)
        os.makedirs(folder, exist_ok=True)
        for file in files:
            a, b, c = (30, 0.25, 0.0625) if file == "DN50.TXT" else (300, 0.5, -0.03125)
            with open(os.path.join(folder, file), "w", encoding="ascii") as f:
                if name == "maps-broken" and file == "DN50.TXT":
                    f.write("45 45 45\n")
                    continue
                for k in range(121):
                    f.write(" ".join(f"{a + b * k + c * j:g}" for j in range(241)) + "\n")
        folders.append(folder)
    folders.append(os.path.join(directory, "no-such-maps"))
    return folders[:1], folders[1:]


def write_patterns(directory):
    """Antenna patterns: an MSI file with CR LF line ends, 36 attenuations,
    a faulty MSI file, one that does not exist."""
    files = {
        "sector.msi": "NAME SECTOR-8\r\nFREQUENCY 600\r\nGAIN 12.5 dBd\r\nHORIZONTAL 8\r\n"
                      "0 0.0\r\n45 3\r\n90 10.0\r\n135 20\r\n180 25.5\r\n225 20\r\n270 10\r\n"
                      "315 3.0\r\nVERTICAL 2\r\n0 0\r\n180 0\r\n",
        "regulator36.txt": "# attenuation every 10 degrees\n" + " ".join(
            str(min(20, abs(18 - k) * 2)) for k in range(36)) + "\n",
        "bad.msi": "NAME X\nHORIZONTAL 2\n0 0\n",
    }
    paths = []
    for name, text in files.items():
        path = os.path.join(directory, name)
        with open(path, "w", encoding="ascii", newline="") as f:
            f.write(text)
        paths.append(path)
    return paths[:2], paths[2:] + [os.path.join(directory, "no-such.msi")]


# Stations files: their rows, the ids, the extent of their places in degrees
# (rows, columns) for the grid a case makes, and the site they stand on.
STATIONS_HEADER = "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz,antenna_file,azimuth_deg\n"
STATIONS = (
    ("two.csv", STATIONS_HEADER + "a,45.50,7.50,60,3,602,,\nb,45.46,7.53,40,0,602,,\n",
     ["a", "b"], (0.04, 0.03), "fractal"),
    ("four.csv", STATIONS_HEADER + "north,45.54,7.50,60,3,602,sector.msi,90\n"
                                   "south,45.46,7.49,40,0,602,,\neast,45.50,7.56,80,-2,602,,\n"
                                   "west,45.51,7.43,50,1,650,regulator36.txt,\n",
     ["north", "south", "east", "west"], (0.08, 0.13), "fractal"),
    ("one.csv", "frequency_mhz,id,lat,lon,mast_height_m,erp_dbkw\r\n600,only,45.52,7.47,30,0\r\n",
     ["only"], (0, 0), "coast"),
    ("pair.csv", STATIONS_HEADER + "w,45.5,7.5,60,0,602,,\ne,45.5,7.7,60,0,610,,\n",
     ["w", "e"], (0, 0.2), "pair"),
    ("off.csv", STATIONS_HEADER + "on,45.5,7.5,60,0,602,,\noff,45.9,7.5,60,0,602,,\n",
     ["on", "off"], (0.4, 0), "fractal"),
    # Latitude and longitude swapped: the grid spans 38° both ways.
    ("swapped.csv", STATIONS_HEADER + "a,45.5,7.5,50,0,600,,\nb,7.52,45.48,40,0,600,,\n",
     ["a", "b"], (38, 38), "fractal"),
    ("antimeridian.csv", STATIONS_HEADER + "e,0.2,179.95,60,0,602,,\nw,0.2,-179.95,60,0,602,,\n",
     ["e", "w"], (0, 360), "antimeridian"),
    ("pole.csv", STATIONS_HEADER + "p,89.9,7.5,60,0,602,,\n", ["p"], (0, 360), "pole"),
    ("lat95.csv", STATIONS_HEADER + "a,95,7.5,60,0,602,,\n", ["a"], (0, 0), None),
    ("nocolumn.csv", "id,lat,lon,erp_dbkw,frequency_mhz\na,45.5,7.5,0,602\n", ["a"], (0, 0), None),
    ("empty.csv", "", [], (0, 0), None),
    ("header.csv", STATIONS_HEADER, [], (0, 0), None),
    ("nan.csv", STATIONS_HEADER + "a,45.5,7.5,60,0,nan,,\n", ["a"], (0, 0), None),
    ("control.csv", STATIONS_HEADER + "a,45.5,\x1b[2J,60,0,602,,\n", ["a"], (0, 0), None),
    ("mast0.csv", STATIONS_HEADER + "a,45.5,7.5,0,0,602,,\n", ["a"], (0, 0), None),
    ("erp.csv", STATIONS_HEADER + "a,45.5,7.5,60,1e308,602,,\n", ["a"], (0, 0), None),
    ("short.csv", STATIONS_HEADER + "a,45.5,7.5,60,0,602,,\nb,45.5,7.5,60\n", ["a"], (0, 0), None),
    ("frequency.csv", STATIONS_HEADER + "a,45.5,7.5,60,0,1e12,,\n", ["a"], (0, 0), None),
    ("badantenna.csv", STATIONS_HEADER + "a,45.5,7.5,60,0,602,bad.msi,0\n", ["a"], (0, 0), None),
    ("noantenna.csv", STATIONS_HEADER + "a,45.5,7.5,60,0,602,no-such.msi,0\n", ["a"], (0, 0),
     None),
    ("twice.csv", STATIONS_HEADER + "a,45.5,7.5,60,0,602,,\na,45.52,7.52,60,0,602,,\n", ["a"],
     (0.02, 0.02), "fractal"),
)


def write_stations(directory, patterns):
    """The stations files, beside copies of the patterns they name: those
    that stand on a site, and the faulty ones."""
    for pattern in patterns[0] + patterns[1]:
        if os.path.exists(pattern):
            shutil.copy(pattern, directory)
    stations = []
    for name, text, ids, span, site in STATIONS:
        path = os.path.join(directory, name)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        stations.append({"path": path, "ids": ids, "span": span, "site": site})
    stations.append({"path": os.path.join(directory, "no-such-stations.csv"), "ids": ["a"],
                     "span": (0, 0), "site": None})
    return ([s for s in stations if s["site"]], [s for s in stations if not s["site"]])


# The tiles, as polemer-terrain-gen's options: 241 posts a side at 3" (0.2°).
TILES = (
    ("fractal.tif", ["--kind", "fractal", "--feature", "3"]),
    ("coast.tif", ["--kind", "sealand", "--sea-mask", "{DIR}/mask.tif"]),
    ("east.tif", ["--kind", "fractal", "--feature", "5", "--seed", "7", "--centre", "45.5,7.7"]),
    ("holed.tif", ["--kind", "flat", "--void", "45.5,7.55,0.5"]),
    ("high.tif", ["--kind", "flat", "--base", "20000"]),
    ("pole.tif", ["--kind", "fractal", "--centre", "89.9,7.5"]),
    ("antimeridian_e.tif", ["--kind", "fractal", "--centre", "0.2,179.9"]),
    ("antimeridian_w.tif", ["--kind", "cone", "--centre", "0.2,-179.9"]),
    ("tiles/fractal.tif", ["--kind", "fractal", "--feature", "3"]),
    ("tiles/east.tif", ["--kind", "fractal", "--feature", "5", "--seed", "7", "--centre",
                        "45.5,7.7"]),
)


def write_tiles(directory, terrain_gen):
    """The elevation tiles and the sea mask, by polemer-terrain-gen; a text
    that is no raster; a file that does not exist."""
    os.makedirs(os.path.join(directory, "tiles"), exist_ok=True)
    tiles = {}
    for name, options in TILES:
        path = os.path.join(directory, name)
        options = [o.replace("{DIR}", directory) for o in options]
        p = subprocess.run([terrain_gen, "--posts", "241"] + options + ["--output", path],
                           capture_output=True, text=True, timeout=120)
        if p.returncode != 0:
            raise RuntimeError(f"{terrain_gen} {shlex.join(options)}: {p.stderr.strip()}")
        key = os.path.splitext(name)[0]
        if not key.startswith("tiles/"):
            tiles[key] = path
    tiles["mask"] = os.path.join(directory, "mask.tif")
    tiles["tiles"] = os.path.join(directory, "tiles")
    tiles["notes"] = os.path.join(directory, "notes.txt")
    with open(tiles["notes"], "w", encoding="ascii") as f:
        f.write("no raster\n")
    tiles["missing"] = os.path.join(directory, "no-such-tile.tif")
    return tiles


class Data:
    """What the commands read, written once per run into one folder."""

    def __init__(self, root, rng, terrain_gen):
        def folder(name):
            path = os.path.join(root, name)
            os.makedirs(path, exist_ok=True)
            return path

        self.root = root
        self.profiles = write_profiles(folder("p1546"), rng)
        self.p1812_profiles = write_p1812_profiles(folder("p1812"), rng)
        self.maps = write_refractivity_maps(folder("refractivity"))
        self.patterns = write_patterns(folder("patterns"))
        self.stations = write_stations(folder("stations"), self.patterns)
        self.terrain = terrain_gen is not None
        self.tiles = write_tiles(folder("terrain"), terrain_gen) if self.terrain else {}
        # A device node as an existing output, where this process may make one.
        probe = os.path.join(root, "device")
        try:
            os.mknod(probe, 0o600 | stat.S_IFCHR, os.makedev(1, 3))
            os.remove(probe)
            self.devices = True
        except OSError:
            self.devices = False


class Case:
    """One command line, its environment, what stands in its folder before
    the run (name -> ("file", bytes), ("folder",), ("symlink", target),
    ("fifo",) or ("device",)) and its ulimit options beyond the usual."""

    def __init__(self, command, args, env, setup, limits):
        self.command, self.args, self.env = command, args, env
        self.setup, self.limits = setup, limits


def prepare(folder, setup):
    """Puts the case's existing things into a run's fresh folder."""
    for name, entry in sorted(setup.items(), key=lambda item: item[1][0] != "folder"):
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        kind = entry[0]
        if kind == "file":
            with open(path, "wb") as f:
                f.write(entry[1])
        elif kind == "folder":
            os.makedirs(path, exist_ok=True)
        elif kind == "symlink":
            os.symlink(entry[1], path)
        elif kind == "fifo":
            os.mkfifo(path)
        elif kind == "device":
            os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 3))


def listing(folder):
    """Everything in a folder after a run: name -> its kind, permissions and
    bytes (a link: its target)."""
    entries = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            mode = os.lstat(path).st_mode
            permissions = stat.S_IMODE(mode)
            if stat.S_ISLNK(mode):
                entry = ("symlink", os.readlink(path).replace(folder, RUN))
            elif stat.S_ISDIR(mode):
                entry = ("folder", permissions)
            elif stat.S_ISREG(mode):
                with open(path, "rb") as f:
                    entry = ("file", permissions, f.read())
            elif stat.S_ISFIFO(mode):
                entry = ("fifo", permissions)
            else:
                entry = ("special", permissions)
            name = STAGING.sub(".polemer-*", os.path.relpath(path, folder))
            while name in entries:
                name += "*"
            entries[name] = entry
    return entries


def run(binary, case, folder):
    """One run in its own folder: the exit status, stdout and stderr with
    the folder's path written {RUN}, and the folder's listing."""
    prepare(folder, case.setup)
    args = [a.replace(RUN, folder) for a in case.args]
    limits = f"ulimit -v {MEMORY_LIMIT_KIB}; ulimit -t {CPU_LIMIT_S}; "
    limits += "".join(f"ulimit {option} {value}; " for option, value in case.limits.items())
    command = ["/bin/sh", "-c", limits + 'exec "$0" "$@"', binary] + args
    try:
        p = subprocess.run(command, env=case.env, cwd=folder, capture_output=True, timeout=60)
        status, out, err = p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        status, out, err = "timeout", b"", b""
    def normal(stream):
        stream = stream.replace(folder.encode(), RUN.encode())
        return re.sub(STAGING.pattern.encode(), b".polemer-*", stream)

    return status, normal(out), normal(err), listing(folder)


def describe(case):
    env = case.env
    prefix = " ".join(f"{k}={shlex.quote(v)}" for k, v in env.items() if k != "PATH")
    line = (prefix + " " if prefix else "") + "polemer-cli " + shlex.join(case.args)
    before = []
    for name, entry in sorted(case.setup.items()):
        if entry[0] == "file":
            before.append(f"{name} (a file {entry[1]!r})")
        elif entry[0] == "symlink":
            before.append(f"{name} (a link to {entry[1]})")
        else:
            before.append(f"{name} (a {entry[0]})")
    if before:
        line += f"\n  in {RUN} holding " + ", ".join(before)
    if case.limits:
        line += "\n  with " + ", ".join(f"ulimit {k} {v}" for k, v in case.limits.items())
    return line


def first_difference(a, b):
    """The first line where two outputs part, shown from both."""
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i in range(max(len(la), len(lb))):
        x = la[i] if i < len(la) else None
        y = lb[i] if i < len(lb) else None
        if x != y:
            return f"line {i + 1}: old {x!r} / new {y!r}"
    return "equal"


def entry_text(entry):
    if entry is None:
        return "none"
    if entry[0] == "file":
        return f"a file of {len(entry[2])} bytes, mode {entry[1]:o}"
    if entry[0] == "symlink":
        return f"a link to {entry[1]}"
    return f"a {entry[0]}, mode {entry[1]:o}"


def folder_differences(old, new):
    """Per name that differs between two listings, one line."""
    lines = []
    for name in sorted(set(old) | set(new)):
        x, y = old.get(name), new.get(name)
        if x == y:
            continue
        text = f"old {entry_text(x)} / new {entry_text(y)}"
        if x and y and x[0] == y[0] == "file" and x[2] != y[2]:
            at = next((i for i, (p, q) in enumerate(zip(x[2], y[2])) if p != q),
                      min(len(x[2]), len(y[2])))
            text += f", first difference at byte {at}"
        lines.append(f"  file {name}: {text}")
    return lines


def compare(old_cli, new_cli, case, runs):
    """Both runs of a case, each in a fresh folder under `runs`; what
    differs, as lines (none: the same)."""
    folders = [tempfile.mkdtemp(dir=runs) for _ in range(2)]
    try:
        old = run(old_cli, case, folders[0])
        new = run(new_cli, case, folders[1])
    finally:
        for folder in folders:
            shutil.rmtree(folder, ignore_errors=True)
    lines = []
    if old[0] != new[0]:
        lines.append(f"  exit status: old {old[0]} / new {new[0]}")
    for name, x, y in (("stdout", old[1], new[1]), ("stderr", old[2], new[2])):
        if x != y:
            lines.append(f"  {name} {first_difference(x, y)}")
    return lines + folder_differences(old[3], new[3])


def find_terrain_gen(binaries):
    """polemer-terrain-gen of the build a binary is in, or on the PATH."""
    for binary in binaries:
        here = os.path.dirname(os.path.realpath(binary))
        for relative in ("../terrain/polemer-terrain-gen", "../terrain/tool/polemer-terrain-gen",
                         "polemer-terrain-gen"):
            path = os.path.normpath(os.path.join(here, relative))
            if os.access(path, os.X_OK):
                return path
    return shutil.which("polemer-terrain-gen")


def polemer_libraries(binary):
    """The project's shared libraries a binary loads, by name, as found."""
    try:
        out = subprocess.run(["ldd", binary], capture_output=True, text=True, timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired):
        return {}
    found = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0].startswith("libpolemer") and parts[1] == "=>":
            found[parts[0]] = os.path.realpath(parts[2])
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--cases", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=min(2, os.cpu_count() or 1))
    parser.add_argument("--commands", default=",".join(COMMANDS),
                        help="the commands to run, separated by commas (default: all)")
    parser.add_argument("--max-shown", type=int, default=0,
                        help="differences printed in full, 0 for all (all are counted)")
    parser.add_argument("--data", "--profiles", metavar="DIR",
                        help="write the generated profiles, tiles, maps, patterns and stations "
                             "into DIR and keep them, to rerun a difference (default: a "
                             "temporary folder)")
    parser.add_argument("--terrain-gen", metavar="PATH",
                        help="polemer-terrain-gen (default: the one of NEW_CLI's or OLD_CLI's "
                             "build, else on the PATH)")
    options = parser.parse_args()
    # Absolute: every run has a folder of its own as its working folder.
    options.old, options.new = os.path.abspath(options.old), os.path.abspath(options.new)
    for binary in (options.old, options.new):
        if not os.access(binary, os.X_OK):
            parser.error(f"{binary} is not an executable file")
    commands = [c for c in options.commands.split(",") if c]
    unknown = [c for c in commands if c not in COMMANDS]
    if unknown or not commands:
        parser.error(f"--commands: {', '.join(unknown) or 'none'}: the commands are "
                     + ", ".join(COMMANDS))
    terrain_gen = options.terrain_gen or find_terrain_gen((options.new, options.old))
    if terrain_gen and not os.access(terrain_gen, os.X_OK):
        parser.error(f"{terrain_gen} is not an executable file")
    if not terrain_gen and any(c in TERRAIN_COMMANDS for c in commands):
        parser.error("polemer-terrain-gen is not found beside the binaries nor on the PATH, "
                     "and " + ", ".join(c for c in commands if c in TERRAIN_COMMANDS)
                     + " read elevation tiles: give --terrain-gen")
    if not os.path.samefile(options.old, options.new):
        old_libraries = polemer_libraries(options.old)
        for name, path in polemer_libraries(options.new).items():
            if old_libraries.get(name) == path:
                print(f"note: OLD_CLI and NEW_CLI both load {path}: what differs in it between "
                      "the versions is not compared (keep the old build folder whole)",
                      file=sys.stderr)

    started = time.monotonic()
    rng = random.Random(options.seed)
    with tempfile.TemporaryDirectory(prefix="compare-cli-") as temporary:
        directory = os.path.abspath(options.data or os.path.join(temporary, "data"))
        os.makedirs(directory, exist_ok=True)
        runs = os.path.join(temporary, "runs")
        os.makedirs(runs)
        data = Data(directory, rng, terrain_gen)
        data_before = listing(directory)
        generator = Generator(rng, data)
        cases = []
        for _ in range(options.cases):
            command = rng.choice(commands)
            env = generator.environment()
            generator.begin(command)
            args = getattr(generator, command)(env)
            cases.append(Case(command, args, env, generator.setup, generator.limits))

        counts = collections.Counter()
        differences = collections.Counter()
        shown = 0
        with concurrent.futures.ThreadPoolExecutor(max(1, options.jobs)) as pool:
            results = pool.map(lambda case: compare(options.old, options.new, case, runs), cases)
            for case, lines in zip(cases, results):
                counts[case.command] += 1
                if not lines:
                    continue
                differences[case.command] += 1
                if options.max_shown and shown >= options.max_shown:
                    continue
                shown += 1
                print(f"DIFFERENCE {describe(case)}")
                print("\n".join(lines), flush=True)
        changed = folder_differences(data_before, listing(directory))
        if changed:
            print("the runs changed the data they read:")
            print("\n".join(changed))

    for command in commands:
        print(f"{command}: {counts[command]} cases, {differences[command]} differ")
    total = sum(differences.values())
    print(f"total: {sum(counts.values())} cases, {total} differ, "
          f"{time.monotonic() - started:.0f} s")
    return 1 if total or changed else 0


if __name__ == "__main__":
    sys.exit(main())
