"""polemer.field_strength: the main window's calculation on numbers."""

import random
import warnings

import pytest

import polemer
from conftest import rows


def test_defaults_are_the_windows():
    r = polemer.field_strength()
    assert r == polemer.FieldStrength(535.25, r.los_km, -10.0, 63.1, 76.9)
    assert round(r.los_km, 1) == 54.0


@pytest.mark.parametrize("change, message", [
    (dict(power=0), "неправильный\nввод данных"),
    (dict(distance=0.5), "неправильный\nввод данных"),
    (dict(distance=float("nan")), "неправильный\nввод данных"),
    (dict(locations=1e30), "неправильный\nввод данных"),
    (dict(terrain=201, tx_height=100), "мала высота подвеса\nпередающей антенны"),
])
def test_messages_are_value_errors(change, message):
    with pytest.raises(ValueError) as raised:
        polemer.field_strength(**change)
    assert str(raised.value) == message


def test_maths_reports_are_warnings_and_the_calculation_goes_on():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        r = polemer.field_strength(terrain=0, distance=5, rx_height=2)
    assert [str(w.message) for w in caught] == ["log10: SING error"]
    assert r.e_real_dbuvm == float("-inf") and r.e_free_dbuvm == 82.9


def test_arithmetic_failure_is_a_value_error():
    with pytest.raises(ValueError, match="Invalid floating point operation"):
        polemer.field_strength(gain=float("inf"), feeder_loss=float("inf"))


def test_arguments_are_numbers():
    with pytest.raises(TypeError, match="distance"):
        polemer.field_strength(distance="ten")
    with pytest.raises(TypeError):
        polemer.field_strength(10)  # keyword arguments only


def test_equals_the_command_on_random_inputs(cli):
    """A few thousand random inputs: each sweep row of polemer-cli against the module."""
    rng = random.Random(1546)
    compared = 0
    for _ in range(150):
        # Eighths: numbers whose short decimal text is exactly the double.
        def eighths(low, high):
            return rng.randint(int(low * 8), int(high * 8)) / 8

        inputs = dict(band=rng.choice(["I", "II", "III", "IV", "V", "VI"]),
                      tx_height=eighths(3, 1000), rx_height=eighths(1, 30),
                      terrain=rng.choice([15, 50, 110, 275, eighths(0, 300)]),
                      density=eighths(0, 45), power=eighths(0.125, 100000),
                      gain=eighths(-10, 15), feeder_loss=eighths(0, 6),
                      locations=eighths(1, 99), time=eighths(1, 99))
        args = ["sweep", "--from", 1, "--to", 640, "--step", 22.25, "--separator", "."]
        for name, value in inputs.items():
            args += ["--" + name.replace("_", "-"), repr(value) if isinstance(value, float) else value]
        status, out, err = cli(*args)
        assert status in (0, 1, 3), (args, err)
        for cells in rows(out):
            distance = float(cells[0])
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                try:
                    r = polemer.field_strength(distance=distance, **inputs)
                except ValueError as error:
                    assert cells[5] == str(error).replace("\n", " "), cells
                    continue
            assert float(cells[3]) == r.e_real_dbuvm, (inputs, cells)
            assert float(cells[4]) == r.e_free_dbuvm, (inputs, cells)
            assert float(cells[1]) == pytest.approx(round(r.los_km, 1), abs=1e-9), cells
            compared += 1
    assert compared > 2000
