"""Полемер: the field strength of a VHF/UHF broadcast transmitter.

The same calculations as the program ``polemer`` and the command-line tool
``polemer-cli``, on numbers and NumPy arrays:

- :func:`field_strength`: the main window's calculation (``polemer-cli field``);
- :func:`polemer.p1546.predict`: Recommendation ITU-R P.1546-6
  (``polemer-cli p1546``), broadcast over NumPy arrays on every core;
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

__all__ = ["FieldStrength", "field_strength", "network", "p1546", "p1812", "terrain"]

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
