"""What the module's tests share: the built polemer-cli, run as a process, and
a hilly elevation model with four stations on it."""

import os
import subprocess
import sys

import numpy as np
import pytest
from osgeo import gdal, osr

gdal.UseExceptions()

STATIONS = """id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz,antenna_file,azimuth_deg
north,45.54,7.50,60,3,602,,
south,45.46,7.49,40,0,602,,
east,45.50,7.56,80,-2,602,,
west,45.51,7.43,50,1,650,,
"""


@pytest.fixture(scope="session")
def cli():
    """Runs polemer-cli with the given arguments; returns (exit status, stdout, stderr)."""
    program = os.environ["POLEMER_CLI"]

    def run(*args):
        done = subprocess.run([program, *map(str, args)], capture_output=True, text=True,
                              env={"LC_ALL": "C", "PATH": os.environ.get("PATH", "")})
        return done.returncode, done.stdout, done.stderr

    return run


def rows(table):
    """The rows of a tab-separated table after its header, as lists of cells."""
    return [line.split("\t") for line in table.splitlines()[1:]]


def written(x):
    """A number as polemer-cli p1546 and p1812 --digits 6 write it (no sign on a zero)."""
    text = f"{x:.6f}"
    return text[1:] if text.startswith("-") and set(text[1:]) <= set("0.") else text


def write_dem(path, heights, west, north, res, data_type=gdal.GDT_Int16):
    """A GeoTIFF of heights in EPSG:4326 whose first post stands at (north, west)."""
    rows_, columns = heights.shape
    tile = gdal.GetDriverByName("GTiff").Create(str(path), columns, rows_, 1, data_type)
    tile.SetGeoTransform((west - res / 2, res, 0, north + res / 2, 0, -res))
    srs = osr.SpatialReference()
    srs.ImportFromEPSG(4326)
    tile.SetProjection(srs.ExportToWkt())
    tile.GetRasterBand(1).WriteArray(heights)
    tile = None


@pytest.fixture(scope="session")
def site(tmp_path_factory):
    """A hilly tile of 0.3° at 3" around 45.5N 7.5E and four stations on it."""
    folder = tmp_path_factory.mktemp("network")
    n, res = 361, 3 / 3600
    rng = np.random.default_rng(20)
    y, x = np.mgrid[0:n, 0:n] / n
    heights = 200 + sum(rng.uniform(20, 120) * np.sin(2 * np.pi * (k * x * rng.uniform(0.5, 1.5)
                        + k * y * rng.uniform(0.5, 1.5)) + rng.uniform(0, 6)) for k in range(1, 6))
    write_dem(folder / "hills.tif", heights.astype(np.int16), 7.35, 45.65, res)
    (folder / "stations.csv").write_text(STATIONS)
    return folder


@pytest.fixture(scope="session")
def python_run():
    """Runs a Python script in a process of its own, with the module on its path; returns
    the finished process (its stdout and stderr as text)."""

    def run(script, *args, timeout=120):
        return subprocess.run([sys.executable, "-c", script, *map(str, args)],
                              capture_output=True, text=True, timeout=timeout,
                              env=dict(os.environ))

    return run
