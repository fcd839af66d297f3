"""polemer.p1812.predict: polemer-cli p1812 on NumPy arrays."""

import csv
import os
import warnings

import numpy as np
import pytest

import polemer
from conftest import rows, written

VALIDATION = os.path.join(os.environ["POLEMER_SOURCE_DIR"], "data", "p1812", "validation")

# The columns of the validation cases and the arguments, options they are.
COLUMNS = [("f_mhz", "frequency"), ("time_pct", "time"), ("locations_pct", "locations"),
           ("tx_height_m", "tx_mast_height"), ("rx_height_m", "rx_height"),
           ("delta_n", "delta_n"), ("n0", "n0"), ("dct_km", "dct"), ("dcr_km", "dcr"),
           ("erp_dbkw", "erp"), ("area_width_m", "area_width"),
           ("sigma_l_db", "location_sigma")]


def cases(expect):
    with open(os.path.join(VALIDATION, "cases.csv"), encoding="utf-8") as f:
        return [c for c in csv.DictReader(f) if c["expect"] == expect]


def arguments(case):
    """The case as keyword arguments of predict and as options of the command."""
    kwargs = {name: float(case[column]) for column, name in COLUMNS if case[column]}
    kwargs.update(polarization=case["polarization"],
                  tx=(float(case["tx_lat"]), float(case["tx_lon"])),
                  rx=(float(case["rx_lat"]), float(case["rx_lon"])),
                  profile=os.path.join(VALIDATION, case["profile"]))
    options = ["p1812", "--digits", 6]
    for name, value in kwargs.items():
        if name in ("tx", "rx"):
            value = f"{value[0]!r},{value[1]!r}"
        options += ["--" + name.replace("_", "-"), value]
    return kwargs, options


@pytest.mark.parametrize("case", cases("ok"), ids=lambda c: c["case_id"])
def test_equals_the_command_on_the_validation_cases(cli, case):
    kwargs, options = arguments(case)
    status, out, err = cli(*options)
    assert status == 0, err
    cells = rows(out)[0]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        r = polemer.p1812.predict(**kwargs)
    assert (written(r.lb_db), written(r.ep_dbuvm)) == (cells[1], cells[2])
    assert float(cells[0]) == r.distance_km
    assert [str(w.message) for w in caught] == \
        [line[len("warning: "):] for line in err.splitlines()]


@pytest.mark.parametrize("case", cases("range_error"), ids=lambda c: c["case_id"])
def test_refuses_what_the_command_refuses(cli, case):
    kwargs, options = arguments(case)
    status, _, err = cli(*options)
    assert status == 2
    option = err.split()[1]
    with pytest.raises(ValueError, match="^" + option[2:].replace("-", "_") + ": "):
        polemer.p1812.predict(**kwargs)


def test_arrays_broadcast_element_by_element():
    kwargs, _ = arguments(cases("ok")[0])
    time, locations = np.array([1.0, 10.0, 50.0]), np.array([[10.0], [50.0], [90.0]])
    del kwargs["time"], kwargs["locations"]
    whole = polemer.p1812.predict(time=time, locations=locations, **kwargs)
    assert whole.lb_db.shape == (3, 3)
    for (i, j), lb in np.ndenumerate(whole.lb_db):
        one = polemer.p1812.predict(time=time[j], locations=locations[i, 0], **kwargs)
        assert (lb, whole.ep_dbuvm[i, j]) == (one.lb_db, one.ep_dbuvm)
    with pytest.raises(ValueError, match=r"^time: .*\(element \(1,\)\)"):
        polemer.p1812.predict(time=np.array([1.0, 70.0]), locations=50, **kwargs)
    with pytest.raises(TypeError, match="^erp .*complex"):
        polemer.p1812.predict(time=1, **{**kwargs, "erp": np.array([1j])})
    with pytest.raises(ValueError, match="^n0 is needed, or maps="):
        polemer.p1812.predict(time=1, **{**kwargs, "n0": None})


def test_refractivity_from_maps_at_the_path_centre(cli, tmp_path):
    # Maps of one value each (not ITU's, whose copies may not be given away) give that value.
    for name, value in (("DN50.TXT", 45), ("N050.TXT", 326.079979)):
        (tmp_path / name).write_text("\n".join([" ".join([str(value)] * 241)] * 121) + "\n")
    kwargs, options = arguments(cases("ok")[0])
    given = polemer.p1812.predict(**kwargs)
    del kwargs["delta_n"], kwargs["n0"]
    read = polemer.p1812.predict(maps=tmp_path, **kwargs)
    assert (read.lb_db, read.ep_dbuvm) == (given.lb_db, given.ep_dbuvm)
    (tmp_path / "N050.TXT").write_text("1 2\n")
    with pytest.raises(ValueError, match="^maps: N050.TXT, line 1: "):
        polemer.p1812.predict(maps=tmp_path, **kwargs)


def test_a_terrain_profile_object_as_dem_gives_it(cli, site):
    dem, tx, rx = site / "hills.tif", (45.46, 7.40), (45.58, 7.60)
    common = dict(frequency=600, time=10, tx_mast_height=50, rx_height=10,
                  polarization="vertical", delta_n=45, n0=325, tx=tx, rx=rx)
    path = polemer.terrain.profile(dem=dem, from_=tx, to=rx)
    status, out, err = cli("p1812", "--dem", dem, "--digits", 6, *sum(
        (["--" + k.replace("_", "-"), f"{v[0]},{v[1]}" if isinstance(v, tuple) else v]
         for k, v in common.items()), []))
    assert status == 0, err
    cells = rows(out)[0]
    for r in (polemer.p1812.predict(profile=path, **common),
              polemer.p1812.predict(dem=dem, **common)):
        assert (written(r.lb_db), written(r.ep_dbuvm)) == (cells[1], cells[2])
    status, out, err = cli("p1546", "--dem", dem, "--tx", "45.46,7.40", "--rx", "45.58,7.60",
                           "--tx-mast-height", 50, "--digits", 6, "--separator", ".")
    assert status == 0, err
    cells = rows(out)[0]
    r = polemer.p1546.predict(profile=path, tx_mast_height=50)
    assert (written(r.e_dbuvm), written(r.lb_db)) == (cells[1], cells[2])


POINTS = "d_km,h_m,r_m,zone\n" + "".join(f"{d},100,0,inland\n" for d in (0, 1, 2, 3, 4))


@pytest.mark.parametrize("change, match", [
    (dict(polarization="circular"), "^polarization must be horizontal or vertical, not "),
    (dict(profile=POINTS.replace("\n2,", "\n0.5,")), "^profile, line 4: the distances "),
    (dict(profile=POINTS.replace("inland\n", "moor\n", 1)), "^profile, line 2: "),
    (dict(profile=None), "^profile and dem exclude each other, and one of them is needed"),
    (dict(sea_mask="mask.tif"), "^sea_mask cannot be given with profile"),
    (dict(tx="north"), "^tx: "),
    (dict(maps="no such folder", delta_n=None), "^maps: DN50.TXT: "),
])
def test_refusals_name_the_argument(change, match):
    kwargs = dict(profile=POINTS, frequency=600, time=10, tx_mast_height=30, rx_height=10,
                  polarization="vertical", delta_n=45, n0=325, tx=(45.5, 7.5), rx=(45.53, 7.5))
    with pytest.raises(ValueError, match=match):
        polemer.p1812.predict(**{**kwargs, **change})


def test_a_path_too_short_on_the_model_is_refused_as_the_command_refuses_it(cli, site):
    common = dict(frequency=600, time=10, tx_mast_height=30, rx_height=10,
                  polarization="vertical", delta_n=45, n0=325)
    status, _, err = cli("p1812", "--dem", site / "hills.tif", "--tx", "45.5,7.5", "--rx",
                         "45.5001,7.5001", *sum((["--" + k.replace("_", "-"), v]
                                                 for k, v in common.items()), []))
    assert status == 2
    message = err.splitlines()[0].removeprefix("polemer-cli: ")
    with pytest.raises(ValueError) as refused:
        polemer.p1812.predict(dem=site / "hills.tif", tx=(45.5, 7.5), rx=(45.5001, 7.5001),
                              **common)
    assert str(refused.value) == message.replace("--tx", "tx").replace("--rx", "rx")
