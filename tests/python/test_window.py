"""The window's other calculations: polemer.feeder_loss, sweep and coverage against
polemer-cli feeder, sweep and coverage."""

import warnings

import numpy as np
import pytest

import polemer
from conftest import rows


def options(inputs):
    return sum((["--" + k.replace("_", "-"), v] for k, v in inputs.items()), [])


@pytest.mark.parametrize("inputs", [
    dict(length=30, attenuation=0.05, at_frequency=400),
    dict(band="I", length=120, attenuation="0.021", at_frequency=100),
    dict(band="V", length="12.5"),
    dict(length="x"),
    dict(length=10, at_frequency=0),
])
def test_feeder_loss_equals_the_command(cli, inputs):
    status, out, err = cli("feeder", "--separator", ".", *options(inputs))
    if status == 0:
        assert polemer.feeder_loss(**inputs) == float(out)
    else:
        with pytest.raises(ValueError, match=out.strip() or err.strip()):
            polemer.feeder_loss(**inputs)


@pytest.mark.parametrize("inputs", [
    dict(),
    dict(band="III", power=1000, tx_height=150, rx_height=3, terrain=120, locations=90),
    dict(band="II", power="0.5", gain=6, feeder_loss=2, density=30, time=1, tx_height=20),
    dict(tx_height=5, power=1e-3),
    # Results that are not finite numbers: -INF from the 11th km on.
    dict(terrain=0, locations=1),
])
def test_sweep_equals_the_command(cli, inputs):
    status, out, err = cli("sweep", "--separator", ".", "--from", 1, "--to", 300, "--step",
                           2.5, *options(inputs))
    table = rows(out)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        s = polemer.sweep(from_=1, to=300, step=2.5, **inputs)
    assert len(table) == len(s.distance_km)
    for i, cells in enumerate(table):
        assert float(cells[0]) == s.distance_km[i]
        if cells[1]:
            got = [s.los_km[i], s.erp_dbkw[i], s.e_real_dbuvm[i], s.e_free_dbuvm[i]]
            assert np.array_equal([float(c) for c in cells[1:5]],
                                  [float(f"{x:.15g}") for x in got], equal_nan=True)
            assert s.message[i] == ""
        else:
            assert np.isnan(s.e_real_dbuvm[i]) and s.message[i].replace("\n", " ") == cells[5]
    said = err.splitlines()
    assert [str(w.message) for w in caught if w.category is UserWarning] == \
        [line[len("warning: "):] for line in said if line.startswith("warning: ")]
    assert {str(w.message) for w in caught if w.category is RuntimeWarning} == \
        {line for line in said if not line.startswith("warning: ")}

@pytest.mark.parametrize("inputs", [
    dict(threshold=55.5),
    dict(threshold=30, band="III", power=1000, tx_height=150, rx_height=3, terrain=120),
    dict(threshold=60, tx_height=20, power=0.5),
    # A stretch that begins at a step of the formulas, and two of them, one at Rlos.
    dict(threshold=40, tx_height=400),
    dict(threshold=0, band="II", rx_height=2, tx_height=30, density=45),
    # Past the basic curve's last law, where it has none.
    dict(threshold=-30, to=1000),
])
def test_coverage_equals_the_command(cli, inputs):
    status, out, err = cli("coverage", "--separator", ".", "--step", 0.1, *options(inputs))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            c = polemer.coverage(step=0.1, **inputs)
        except ValueError as error:
            assert status != 0 and out.strip() == str(error)
            return
    lines = out.splitlines()
    assert float(lines[0]) == c.radius_km
    assert [tuple(float(x) for x in line.split("\t")) for line in lines[1:]] == c.stretches
    assert [str(w.message) for w in caught if w.category is UserWarning] == \
        [line[len("warning: "):] for line in err.splitlines() if line.startswith("warning: ")]
