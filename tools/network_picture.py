"""Draws the best-server map of a synthetic network of 20 stations into
docs/network-best-server.png: each station's area in its own colour over the
terrain's hill shading, the stations as dots.

    PYTHONPATH=build/python python3 tools/network_picture.py [build/src/cli/polemer-cli]
"""

import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np
from osgeo import gdal

import synthetic_network

gdal.UseExceptions()


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else "build/src/cli/polemer-cli"
    out = Path(__file__).resolve().parent.parent / "docs" / "network-best-server.png"
    with tempfile.TemporaryDirectory() as folder:
        dem, stations = synthetic_network.write(folder, 20, 0.5)
        tif = Path(folder) / "network.tif"
        subprocess.run([cli, "network", "--stations", str(stations), "--dem", str(dem),
                        "--radius", "12", "--resolution", "3", "--output", str(tif)], check=True,
                       stdout=subprocess.DEVNULL)
        net = gdal.Open(str(tif))
        best = net.GetRasterBand(2).ReadAsArray()
        transform = net.GetGeoTransform()
        # The terrain on the network's grid, shaded from the north-west.
        warped = gdal.Warp("", str(dem), format="MEM", outputBounds=(
            transform[0], transform[3] + transform[5] * net.RasterYSize,
            transform[0] + transform[1] * net.RasterXSize, transform[3]),
            width=net.RasterXSize, height=net.RasterYSize, resampleAlg="bilinear")
        h = warped.GetRasterBand(1).ReadAsArray().astype(float)
        gy, gx = np.gradient(h)
        shade = np.clip(0.8 + (gx - gy) / 12, 0.4, 1.0)
        rng = np.random.default_rng(3)
        palette = rng.uniform(60, 255, (21, 3))
        palette[0] = 200
        index = np.where(best > 0, best, 0).astype(int)
        rgb = palette[index] * shade[..., None]
        rgb[best <= 0] = (shade[best <= 0, None] * 190)
        lines = Path(stations).read_text().splitlines()[1:]
        for line in lines:
            _, lat, lon, *_ = line.split(",")
            r = int((float(lat) - transform[3]) / transform[5])
            c = int((float(lon) - transform[0]) / transform[1])
            rgb[max(r - 5, 0):r + 6, max(c - 5, 0):c + 6] = 255
            rgb[max(r - 3, 0):r + 4, max(c - 3, 0):c + 4] = 0
        image = gdal.GetDriverByName("MEM").Create("", rgb.shape[1], rgb.shape[0], 3, gdal.GDT_Byte)
        for b in range(3):
            image.GetRasterBand(b + 1).WriteArray(rgb[..., b].astype(np.uint8))
        gdal.GetDriverByName("PNG").CreateCopy(str(out), image)
    print(out)


if __name__ == "__main__":
    main()
