"""Draws a single-frequency network's served area and self-interference into
docs/network-sfn.png: five stations of the synthetic landscape as one DVB-T
SFN (8k, guard interval 1/32, 28 us), over the terrain's hill shading: green
where the network's wanted sum reaches the threshold and its C/I the
protection ratio, red where the signal is there but the echoes from beyond
the guard interval spoil it, the stations as dots.

    PYTHONPATH=build/python python3 tools/sfn_picture.py [build/src/cli/polemer-cli]
"""

import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np
from osgeo import gdal

import synthetic_network

gdal.UseExceptions()

THRESHOLD, RATIO = 56, 17  # dB(uV/m) and dB, a DVB-T 64-QAM rate 2/3 service outdoors


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else "build/src/cli/polemer-cli"
    out = Path(__file__).resolve().parent.parent / "docs" / "network-sfn.png"
    with tempfile.TemporaryDirectory() as folder:
        dem, stations = synthetic_network.write(folder, 5, 0.5, seed=7)
        lines = Path(stations).read_text().splitlines()
        rows = ["id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz,sfn,delay_us"]
        for line in lines[1:]:
            sid, lat, lon, mast, erp, *_ = line.split(",")
            rows.append(f"{sid},{lat},{lon},{mast},{erp},602,north,0")
        sfn = Path(folder) / "sfn.csv"
        sfn.write_text("\n".join(rows) + "\n")
        tif = Path(folder) / "sfn.tif"
        subprocess.run([cli, "network", "--stations", str(sfn), "--dem", str(dem),
                        "--radius", "25", "--resolution", "3", "--bounds", "45.26,7.26,45.74,7.74", "--wanted", "S01",
                        "--protection-ratio", str(RATIO), "--threshold", str(THRESHOLD),
                        "--system", "dvbt-8k-1/32", "--output", str(tif)], check=True,
                       stdout=subprocess.DEVNULL)
        net = gdal.Open(str(tif))
        bands = {net.GetRasterBand(b).GetDescription(): net.GetRasterBand(b).ReadAsArray()
                 for b in range(1, net.RasterCount + 1)}
        wanted, ci = bands["sfn_wanted"], bands["ci"]
        transform = net.GetGeoTransform()
        warped = gdal.Warp("", str(dem), format="MEM", outputBounds=(
            transform[0], transform[3] + transform[5] * net.RasterYSize,
            transform[0] + transform[1] * net.RasterXSize, transform[3]),
            width=net.RasterXSize, height=net.RasterYSize, resampleAlg="bilinear")
        h = warped.GetRasterBand(1).ReadAsArray().astype(float)
        gy, gx = np.gradient(h)
        shade = np.clip(0.85 + (gx - gy) / 14, 0.55, 1.0)
        reached = np.nan_to_num(wanted, nan=-999) >= THRESHOLD
        spoilt = reached & (np.nan_to_num(ci, nan=99) < RATIO)
        served = reached & ~spoilt
        rgb = shade[..., None] * np.array([200.0, 200.0, 200.0])
        rgb[served] = shade[served, None] * np.array([90.0, 200.0, 90.0])
        rgb[spoilt] = shade[spoilt, None] * np.array([235.0, 60.0, 50.0])
        for line in rows[1:]:
            _, lat, lon, *_ = line.split(",")
            r = int((float(lat) - transform[3]) / transform[5])
            c = int((float(lon) - transform[0]) / transform[1])
            rgb[max(r - 4, 0):r + 5, max(c - 4, 0):c + 5] = 255
            rgb[max(r - 2, 0):r + 3, max(c - 2, 0):c + 3] = 0
        image = gdal.GetDriverByName("MEM").Create("", rgb.shape[1], rgb.shape[0], 3, gdal.GDT_Byte)
        for b in range(3):
            image.GetRasterBand(b + 1).WriteArray(rgb[..., b].astype(np.uint8))
        gdal.GetDriverByName("PNG").CreateCopy(str(out), image)
        print(out, f"served {served.sum()} px, spoilt {spoilt.sum()} px")


if __name__ == "__main__":
    main()
