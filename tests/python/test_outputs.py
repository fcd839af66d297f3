"""The module's files as one set: a map's GeoTIFF and KML both or neither, two
names of one file refused, a FIFO in the way refused and left as it is."""

import os
import stat

import numpy as np
import pytest
from osgeo import gdal, osr

import polemer

gdal.UseExceptions()


@pytest.fixture(scope="module")
def dem(tmp_path_factory):
    """A gently sloping tile of 0.2° at 3" around 45.5N 7.5E."""
    path = tmp_path_factory.mktemp("outputs") / "slope.tif"
    n, res = 241, 3 / 3600
    heights = 200 + np.add.outer(np.arange(n), np.arange(n)) // 4
    tile = gdal.GetDriverByName("GTiff").Create(str(path), n, n, 1, gdal.GDT_Int16)
    tile.SetGeoTransform((7.4 - res / 2, res, 0, 45.6 + res / 2, 0, -res))
    srs = osr.SpatialReference()
    srs.ImportFromEPSG(4326)
    tile.SetProjection(srs.ExportToWkt())
    tile.GetRasterBand(1).WriteArray(heights.astype(np.int16))
    tile = None
    return path


def snapshot(folder):
    """Each entry of a folder: a file's bytes, or the kind of anything else."""
    return {p.name: p.read_bytes() if p.is_file() and not p.is_symlink()
            else stat.S_IFMT(p.lstat().st_mode) for p in folder.iterdir()}


def write_map(dem, **files):
    return polemer.terrain.map(dem=dem, tx=(45.5, 7.5), radius=2, tx_mast_height=40, **files)


def test_a_set_that_fails_or_is_refused_leaves_the_folder_as_it_was(dem, tmp_path):
    (tmp_path / "m.tif").write_bytes(b"a user's map")
    (tmp_path / "x.png").write_bytes(b"a user's picture")
    os.mkfifo(tmp_path / "fifo.tif")
    before = snapshot(tmp_path)
    cases = [
        (dict(output=tmp_path / "m.tif", kml=tmp_path / "gone" / "m.kml", threshold=60),
         "gone"),
        (dict(output=tmp_path / "x.png", kml=tmp_path / "x.kml", threshold=60), "same file"),
        (dict(output=tmp_path / "fifo.tif"), "FIFO"),
    ]
    for files, said in cases:
        with pytest.raises(ValueError, match=said):
            write_map(dem, **files)
        assert snapshot(tmp_path) == before, files


def test_a_network_onto_a_fifo_is_refused(dem, tmp_path):
    (tmp_path / "stations.csv").write_text(
        "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz\nA,45.5,7.5,50,0,600\n")
    os.mkfifo(tmp_path / "fifo.tif")
    before = snapshot(tmp_path)
    with pytest.raises(ValueError, match="FIFO"):
        polemer.network.compute(stations=tmp_path / "stations.csv", dem=dem, radius=2,
                                output=tmp_path / "fifo.tif")
    assert snapshot(tmp_path) == before
