"""A synthetic network for pictures and benchmarks: a hilly elevation tile
written as GeoTIFF and a stations file of N stations on it.

    python3 tools/synthetic_network.py FOLDER [STATIONS] [DEGREES]
writes FOLDER/hills.tif and FOLDER/stations.csv.
"""

import argparse
from pathlib import Path

import numpy as np
from osgeo import gdal, osr

gdal.UseExceptions()


def write(folder, stations=20, degrees=0.5, seed=20):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    res = 3 / 3600
    n = int(round(degrees / res)) + 1
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:n, 0:n] / n * (degrees / 0.3)
    heights = np.full((n, n), 250.0)
    for k in range(1, 10):
        # Waves in every direction, longer ones higher: rolling hills.
        angle = rng.uniform(0, np.pi)
        wave = k * rng.uniform(0.6, 1.4) * (x * np.cos(angle) + y * np.sin(angle))
        heights += rng.uniform(60, 160) / k * np.sin(2 * np.pi * wave + rng.uniform(0, 6))
    west, north = 7.5 - degrees / 2, 45.5 + degrees / 2
    tile = gdal.GetDriverByName("GTiff").Create(str(folder / "hills.tif"), n, n, 1, gdal.GDT_Int16)
    tile.SetGeoTransform((west - res / 2, res, 0, north + res / 2, 0, -res))
    srs = osr.SpatialReference()
    srs.ImportFromEPSG(4326)
    tile.SetProjection(srs.ExportToWkt())
    tile.GetRasterBand(1).WriteArray(heights.astype(np.int16))
    tile = None
    lines = ["id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz,antenna_file,azimuth_deg"]
    margin = degrees * 0.2
    for k in range(stations):
        lat = 45.5 + rng.uniform(-degrees / 2 + margin, degrees / 2 - margin)
        lon = 7.5 + rng.uniform(-degrees / 2 + margin, degrees / 2 - margin)
        lines.append(f"S{k + 1:02d},{lat:.5f},{lon:.5f},{rng.integers(30, 150)},"
                     f"{rng.uniform(-6, 10):.1f},{rng.choice([602, 610])},,")
    (folder / "stations.csv").write_text("\n".join(lines) + "\n")
    return folder / "hills.tif", folder / "stations.csv"


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Writes FOLDER/hills.tif, a hilly elevation tile, and FOLDER/stations.csv, "
                    "a stations file on it.")
    parser.add_argument("folder", metavar="FOLDER", help="the folder to write (made if missing)")
    parser.add_argument("stations", metavar="STATIONS", type=int, nargs="?", default=20,
                        help="the number of stations (default 20)")
    parser.add_argument("degrees", metavar="DEGREES", type=float, nargs="?", default=0.5,
                        help="the tile's side in degrees (default 0.5)")
    args = parser.parse_args(argv)
    if args.folder.startswith("-"):
        parser.error(f"a folder name may not begin with '-': {args.folder}")
    if args.stations < 1 or not 0 < args.degrees <= 5:
        parser.error("STATIONS must be 1 or more and DEGREES above 0, at most 5")
    write(args.folder, args.stations, args.degrees)


if __name__ == "__main__":
    main()
