"""polemer.p1546.predict: polemer-cli p1546 on NumPy arrays."""

import os
import random
import warnings

import numpy as np
import pytest

import polemer
from conftest import rows, written


def test_broadcasts_like_numpy():
    d = np.array([1.0, 10.0, 100.0])
    t = np.array([[1.0], [10.0], [50.0]])
    r = polemer.p1546.predict(distance=d, time=t, tx_mast_height=30)
    assert r.e_dbuvm.shape == (3, 3) and r.lb_db.shape == (3, 3)
    one = polemer.p1546.predict(distance=100.0, time=10.0, tx_mast_height=30)
    assert one.e_dbuvm.shape == ()
    assert r.e_dbuvm[1, 2] == one.e_dbuvm
    # Exceeded more often means weaker, but for the free-space limit close in.
    assert np.all(np.diff(r.e_dbuvm, axis=0) <= 0) and np.all(np.diff(r.e_dbuvm[:, 2]) < 0)


def test_erp_shifts_the_field_not_the_loss():
    r0 = polemer.p1546.predict(distance=50)
    r1 = polemer.p1546.predict(distance=50, erp=np.array([0.0, 10.0]))
    assert r1.e_dbuvm[1] - r0.e_dbuvm == pytest.approx(10, abs=1e-12)
    assert np.all(r1.lb_db == r0.lb_db)


@pytest.mark.parametrize("arguments, error, match", [
    (dict(distance=np.array([10.0, 2000.0])), ValueError, r"distance: .*\(element \(1,\)\)"),
    (dict(frequency=-1), ValueError, "^frequency: "),
    (dict(band="VI"), ValueError, "band must be one of"),
    (dict(environment="forest"), ValueError, "environment must be one of"),
    (dict(path="lake"), ValueError, "path must be one of"),
    (dict(distance=np.zeros(2), time=np.zeros(3)), ValueError,
     r"^time of shape \(3,\) and distance of shape \(2,\) cannot be broadcast together$"),
    (dict(distance="far"), TypeError, "distance"),
    (dict(distance=np.array([10 + 1j, 20])), TypeError, "^distance .*complex numbers"),
    (dict(erp=np.array([True, False])), TypeError, "^erp .*booleans"),
    (dict(rx_height=True), TypeError, "^rx_height "),
    (dict(time=np.array(["1", "10"])), TypeError, "^time .*texts"),
    (dict(frequency=np.ma.masked_array([600.0, 700.0], mask=[0, 1])), TypeError,
     "^frequency .*masked array"),
    (dict(distance=np.zeros(2, dtype=[("d", "f8")])), TypeError, "^distance .*structured"),
    (dict(location_sigma=-1, locations=90), ValueError, "^location_sigma: "),
])
def test_refusals_name_the_argument(arguments, error, match):
    with pytest.raises(error, match=match):
        polemer.p1546.predict(**arguments)


def test_numbers_are_not_expanded_to_the_result_s_size():
    """A number beside a large array stays one number: what the call allocates is its
    two results and little else, not a copy of every argument of the result's size."""
    import tracemalloc
    d = np.linspace(1, 1000, 10_000_000)
    tracemalloc.start()
    try:
        r = polemer.p1546.predict(distance=d, tx_mast_height=30, time=10, erp=np.float32(3))
        peak = tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()
    results = r.e_dbuvm.nbytes + r.lb_db.nbytes
    assert peak < results + d.nbytes / 2, (peak, d.nbytes)
    # A view with strides of its own (every other element, repeated along an axis).
    grid = polemer.p1546.predict(distance=d[:8:2], time=np.array([[1.0], [50.0]]),
                                 tx_mast_height=30)
    for (i, j), e in np.ndenumerate(grid.e_dbuvm):
        assert e == polemer.p1546.predict(distance=d[2 * j], time=[1.0, 50.0][i],
                                          tx_mast_height=30).e_dbuvm


def test_location_sigma_as_the_command_takes_it(cli):
    for sigma in (0, 5.5, 9):
        status, out, _ = cli("p1546", "--distance", 30, "--locations", 95, "--location-sigma",
                             sigma, "--digits", 6, "--separator", ".")
        cells = rows(out)[0]
        r = polemer.p1546.predict(distance=30, locations=95, location_sigma=sigma)
        assert (written(r.e_dbuvm), written(r.lb_db)) == (cells[1], cells[2])
    spread = polemer.p1546.predict(distance=30, locations=95, location_sigma=np.array([0, 5.5]))
    assert spread.e_dbuvm[0] - spread.e_dbuvm[1] == pytest.approx(1.6449 * 5.5, abs=0.01)


def test_large_arrays_equal_element_by_element():
    d = np.linspace(1, 1000, 20001)
    whole = polemer.p1546.predict(distance=d, tx_mast_height=40, time=10)
    for i in (0, 7, 9999, 20000):
        one = polemer.p1546.predict(distance=d[i], tx_mast_height=40, time=10)
        assert whole.e_dbuvm[i] == one.e_dbuvm and whole.lb_db[i] == one.lb_db


def test_warnings_once_each():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        polemer.p1546.predict(distance=np.array([1.0, 2.0, 3.0]))
    assert len(caught) == 1 and "h1 = heff" in str(caught[0].message)


def test_profile_as_the_command_reads_it(cli, tmp_path):
    source = os.environ["POLEMER_SOURCE_DIR"]
    profiles = os.path.join(source, "data", "p1546", "validation", "profiles")
    name = sorted(os.listdir(profiles))[0]
    path = os.path.join(profiles, name)
    status, out, _ = cli("p1546", "--profile", path, "--tx-mast-height", 25, "--digits", 6,
                         "--separator", ".")
    assert status == 0
    cells = rows(out)[0]
    r = polemer.p1546.predict(profile=path, tx_mast_height=25)
    assert (written(r.e_dbuvm), written(r.lb_db)) == (cells[1], cells[2])
    with pytest.raises(ValueError, match="distance cannot be given with profile"):
        polemer.p1546.predict(profile=path, tx_mast_height=25, distance=5)
    with pytest.raises(ValueError, match="needs tx_mast_height"):
        polemer.p1546.predict(profile=path)


def test_equals_the_command_on_random_inputs(cli):
    """A few thousand random inputs: each row of a polemer-cli p1546 sweep against the module."""
    rng = random.Random(18)
    compared = 0
    for _ in range(200):
        def quarters(low, high):
            return rng.randint(int(low * 4), int(high * 4)) / 4

        inputs = dict(frequency=quarters(30, 4000), time=quarters(1, 50),
                      locations=quarters(1, 99), tx_height=quarters(-20, 1500),
                      rx_height=quarters(1, 40),
                      environment=rng.choice(["rural", "suburban", "urban", "dense-urban", "sea"]),
                      path=rng.choice(["land", "sea", "warm-sea", "cold-sea"]),
                      erp=quarters(-20, 30), area_width=quarters(1, 2000))
        if rng.random() < 0.5:
            inputs["tx_mast_height"] = quarters(1, 300)
        if rng.random() < 0.3:
            inputs["tca"] = quarters(-0.75, 40)
        start, step = quarters(0.25, 20), quarters(0.25, 60)
        args = ["p1546", "--from", start, "--to", 1000, "--step", step, "--digits", 6,
                "--separator", "."]
        for name, value in inputs.items():
            args += ["--" + name.replace("_", "-"), value]
        status, out, err = cli(*args)
        if status == 2:
            # A refusal of the whole command line is a refusal of the module too.
            with pytest.raises(ValueError), warnings.catch_warnings():
                warnings.simplefilter("ignore")
                polemer.p1546.predict(distance=start, **inputs)
            continue
        assert status == 0, err
        table = rows(out)[:25]
        distances = np.array([float(cells[0]) for cells in table])
        for cells, d in zip(table, distances):
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                try:
                    r = polemer.p1546.predict(distance=d, **inputs)
                except ValueError:
                    assert cells[1] == "" and cells[3] != "", cells
                    continue
            assert (cells[1], cells[2]) == (written(r.e_dbuvm), written(r.lb_db)), (inputs, cells)
            compared += 1
    assert compared > 2000
