"""Полемер: the field strength of a VHF/UHF broadcast transmitter.

The same calculations as the program ``polemer`` and the command-line tool
``polemer-cli``, on numbers and NumPy arrays:

- :func:`field_strength`: the main window's calculation (``polemer-cli field``);
- :func:`feeder_loss`, :func:`sweep`, :func:`coverage`: the window's feeder
  dialog, and its calculation along a grid of distances and the radius a
  threshold covers (``polemer-cli feeder``, ``sweep``, ``coverage``);
- :func:`polemer.p1546.predict`: Recommendation ITU-R P.1546-6
  (``polemer-cli p1546``), broadcast over NumPy arrays on every core;
- :func:`polemer.p1812.predict`: Recommendation ITU-R P.1812-8
  (``polemer-cli p1812``) on one path profile, broadcast likewise;
- :func:`polemer.terrain.profile`, :func:`polemer.terrain.map`: profiles and
  coverage maps on an elevation model (``polemer-cli profile``, ``map``);
- :func:`polemer.network.compute`: a network of stations on one grid
  (``polemer-cli network``), on this machine or a Dask cluster.

Keyword arguments are the command's options with dashes as underscores;
results are named tuples whose fields are the command's column names.
"""

import collections as _collections
import warnings as _warnings

from . import _core
from . import network, p1546, p1812, terrain

__all__ = ["FieldStrength", "Sweep", "Coverage", "field_strength", "feeder_loss", "sweep",
           "coverage", "network", "p1546", "p1812", "terrain"]

FieldStrength = _collections.namedtuple(
    "FieldStrength", ["frequency_mhz", "los_km", "erp_dbkw", "e_real_dbuvm", "e_free_dbuvm"])
FieldStrength.__doc__ = """The results of the main window's calculation.

frequency_mhz: the band's centre frequency, MHz
los_km: the line-of-sight distance Rlos, km
erp_dbkw: the effective radiated power, dBkW
e_real_dbuvm: the real field strength, dB(uV/m), rounded to tenths
e_free_dbuvm: the free-space field strength, dB(uV/m), rounded to tenths
"""


def field_strength(*, band="IV", distance=10, tx_height=100, rx_height=10, terrain=50,
                   density=0, power=100, gain=0, feeder_loss=0, locations=50, time=50):
    """The field strength at the reception point, as the main window computes it.

    band: "I", "II", "III", "IV" or "V" (another text is computed with band I's
        frequency, as the window computes it)
    distance: R, km (at least 1)
    tx_height, rx_height: h1 and h2, m
    terrain: the terrain irregularity dh, m
    density: the building density N, % (whole percent, truncated)
    power: P, W (above 0)
    gain: Ga, dB; feeder_loss: Lf, dB (their signs are ignored)
    locations, time: pL and pT, % (whole percent, truncated)

    Returns a FieldStrength. Raises ValueError with the program's message where
    the window shows one instead of results ("неправильный\\nввод данных",
    "мала высота подвеса\\nпередающей антенны", or an arithmetic failure).
    A maths-error report of the calculation ("log10: SING error") is issued as
    a RuntimeWarning and the calculation goes on, as in the window.
    """
    numbers = dict(distance=distance, tx_height=tx_height, rx_height=rx_height,
                   terrain=terrain, density=density, power=power, gain=gain,
                   feeder_loss=feeder_loss, locations=locations, time=time)
    for name, value in numbers.items():
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            try:
                numbers[name] = float(value)
            except (TypeError, ValueError):
                raise TypeError(f"{name} must be a number, not {value!r}") from None
    if not isinstance(band, str):
        raise TypeError(f"band must be a text such as 'IV', not {band!r}")
    outcome, text, f, los, erp, ereal, efree, reports = _core.field_strength(
        band, float(numbers["distance"]), float(numbers["tx_height"]),
        float(numbers["rx_height"]), float(numbers["terrain"]), float(numbers["density"]),
        float(numbers["power"]), float(numbers["gain"]), float(numbers["feeder_loss"]),
        float(numbers["locations"]), float(numbers["time"]))
    for report in reports:
        _warnings.warn(report, RuntimeWarning, stacklevel=2)
    if outcome != "results":
        raise ValueError(text)
    return FieldStrength(f, los, erp, ereal, efree)


Sweep = _collections.namedtuple(
    "Sweep", ["distance_km", "los_km", "erp_dbkw", "e_real_dbuvm", "e_free_dbuvm", "message"])
Sweep.__doc__ = """The rows of polemer-cli sweep: arrays of the distances and of the four
results as the rows write them, los_km and erp_dbkw in tenths (NaN in a row with a message),
and each row's message ("" in a row of results)."""

Coverage = _collections.namedtuple("Coverage", ["radius_km", "stretches"])
Coverage.__doc__ = """What polemer-cli coverage writes: the radius from 1 km (0 when 1 km
itself is not covered) and the farther stretches where the threshold is reached again, each
as its first and last distance, km."""

# The window's inputs and their texts as the window starts.
_FIELDS = dict(band="IV", power=100, feeder_loss=0, gain=0, terrain=50, tx_height=100,
               rx_height=10, locations=50, time=50, density=0)


def _text(name, value):
    """An input as the window takes it: a text as typed, or a number written out."""
    if isinstance(value, str):
        return value
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError(f"{name} must be a number or a text as typed, not {value!r}")
    return repr(value)


def _texts(given):
    return {name: _text(name, value) for name, value in given.items()}


def feeder_loss(*, band="IV", length=0, attenuation="0.01", at_frequency=100):
    """The feeder cable's loss at the band's frequency, dB rounded to tenths, as the
    feeder dialog computes it (``polemer-cli feeder``): length m, attenuation dB/m
    at at_frequency MHz; numbers, or texts as typed in the dialog. Raises ValueError
    with the dialog's "ошибка" where it shows it."""
    texts = _texts(dict(band=band, length=length, attenuation=attenuation,
                        at_frequency=at_frequency))
    loss = _core.feeder_loss(texts["band"], texts["length"], texts["attenuation"],
                             texts["at_frequency"])
    if loss is None:
        raise ValueError("ошибка")
    return loss


def sweep(*, from_=1, to=100, step=1, **inputs):
    """The window's calculation at every distance from_, from_ + step, ... up to to
    (km), as ``polemer-cli sweep --from --to --step`` computes it, on every core.
    The other arguments are field_strength's (numbers, or texts as typed). Returns a
    Sweep; the maths-error reports are RuntimeWarnings, as in field_strength, and a
    result that is not a finite number gives the command's UserWarning."""
    texts = _texts(_inputs(inputs))
    distance, los, erp, ereal, efree, messages, reports, notes = _core.sweep(
        texts, float(from_), float(to), float(step))
    for report in dict.fromkeys(reports):
        _warnings.warn(report, RuntimeWarning, stacklevel=2)
    for note in notes:
        _warnings.warn(note, UserWarning, stacklevel=2)
    return Sweep(distance, los, erp, ereal, efree, messages)


def coverage(*, threshold, to=None, step=0.1, **inputs):
    """The radius that a threshold of the real field strength, dB(uV/m), covers from
    1 km, then the farther stretches where it comes back, as ``polemer-cli coverage``
    computes it along the grid from 1 km to to (default: the basic curve's last
    law) by step. The other arguments are field_strength's. Returns a Coverage;
    raises ValueError with the window's message where 1 km has one. The command's
    notes on the stretches (one that begins at a step of the formulas, or reaches
    where the basic curve has no law) are UserWarnings."""
    texts = _texts(_inputs(inputs))
    radius, stretches, message, notes = _core.coverage(
        texts, float(threshold), 600.0 if to is None else float(to), float(step))
    if message is not None:
        raise ValueError(message)
    for note in notes:
        _warnings.warn(note, UserWarning, stacklevel=2)
    return Coverage(0.0 if radius is None else radius, [tuple(s) for s in stretches])


def _inputs(inputs):
    unknown = set(inputs) - set(_FIELDS)
    if unknown:
        raise TypeError(f"unknown argument {sorted(unknown)[0]!r}; the inputs are "
                        + ", ".join(_FIELDS))
    return {**_FIELDS, **inputs}
