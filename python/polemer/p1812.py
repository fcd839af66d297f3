"""Recommendation ITU-R P.1812-8 on NumPy arrays: ``polemer-cli p1812`` as a function."""

import collections as _collections
import os as _os
import warnings as _warnings

import numpy as _np

from . import _arrays, _core
from .p1546 import _profile_text, _threads

__all__ = ["Prediction", "predict"]

Prediction = _collections.namedtuple("Prediction", ["distance_km", "lb_db", "ep_dbuvm"])
Prediction.__doc__ = """The result of predict, the command's columns: the path length
distance_km, km (a number), the basic transmission loss lb_db, dB, not exceeded, and the
field strength ep_dbuvm, dB(uV/m), exceeded for p % of time and pL % of locations, for the
given e.r.p.; arrays of the broadcast shape (0-d arrays when every argument is a number)."""

# The argument each of the library's quantities is about (the order of its Quantity).
_QUANTITY_ARGUMENTS = ["frequency", "time", "locations", "tx_mast_height", "rx_height",
                       "delta_n", "n0", "tx", "rx", "dct", "dcr", "area_width",
                       "location_sigma", "erp"]

_NUMERIC = ["frequency", "time", "locations", "tx_mast_height", "rx_height", "delta_n", "n0",
            "dct", "dcr", "erp", "area_width", "location_sigma"]

# The names of ITU's maps in a folder of maps=.
_MAP_NAMES = {"delta_n": "DN50.TXT", "n0": "N050.TXT"}


def predict(*, frequency, time, tx_mast_height, rx_height, polarization, tx, rx, profile=None,
            dem=None, sea_mask=None, locations=50, delta_n=None, n0=None, maps=None, dct=None,
            dcr=None, erp=0, area_width=100, location_sigma=None, threads=None):
    """The basic transmission loss and the field strength of one path by ITU-R P.1812-8.

    Every numeric argument is a number or a NumPy array of real numbers; they
    are broadcast together by NumPy's rules (without copying a number into an
    array of the result's size) and the prediction is made for each element, on
    every core without the GIL for large arrays. The arguments are the options
    of ``polemer-cli p1812``:

    profile: the path from the transmitter: a CSV file whose header names the
        columns d_km, h_m, r_m and zone (inland, coastal or sea), its text, or
        the Profile that polemer.terrain.profile returns (clutter heights 0,
        inland or sea by its zones, as --dem takes it); it or dem is required
    dem, sea_mask: instead of profile, the profile from tx to rx on this
        elevation model (a file or folder, or a list of them), as --dem takes it
    frequency: MHz, 30-6000
    time, locations: percentages of time p (1-50) and of locations pL (1-99)
    tx_mast_height, rx_height: the antennas' heights above ground, m
    polarization: "horizontal" or "vertical"
    delta_n, n0: the refractivity lapse rate (N-units/km) and the sea-level
        surface refractivity (N-units) at the path centre; or maps: a folder
        with your own copies of ITU's DN50.TXT and N050.TXT, read there for
        whichever is not given
    tx, rx: the terminals, (lat, lon) or a text such as "53.18N,6.33W"
    dct, dcr: the distances over land to the coast, km (default 500)
    erp: effective radiated power, dBkW
    area_width: the width of the area of location variability, m
    location_sigma: the standard deviation of location variability itself, dB
    threads: how many threads share a large array (default: one per core; at
        most 1024).

    Returns Prediction(distance_km, lb_db, ep_dbuvm). Raises ValueError naming
    the argument (and the element of an array) where the command refuses its
    input; the method's warnings are UserWarnings, once each.
    """
    if (profile is None) == (dem is None):
        raise ValueError("profile and dem exclude each other, and one of them is needed: the "
                         "path profile comes from a file or from an elevation model")
    if sea_mask is not None and dem is None:
        raise ValueError("sea_mask cannot be given with profile: the profile gives the zones")
    given = dict(frequency=frequency, time=time, locations=locations,
                 tx_mast_height=tx_mast_height, rx_height=rx_height, delta_n=delta_n, n0=n0,
                 dct=dct, dcr=dcr, erp=erp, area_width=area_width,
                 location_sigma=location_sigma)
    texts = {}
    for name, file in _MAP_NAMES.items():
        if given[name] is not None:
            continue
        if maps is None:
            raise ValueError(f"{name} is needed, or maps= a folder with ITU's DN50.TXT and "
                             "N050.TXT")
        try:
            with open(_os.path.join(_os.fspath(maps), file), encoding="utf-8") as f:
                texts[name] = f.read()
        except OSError as error:
            raise ValueError(f"maps: {file}: {error.strerror}") from None
    if dem is not None:
        from . import terrain
        path = terrain.profile(dem=dem, from_=tx, to=rx, sea_mask=sea_mask)
        points = _points(path, "the path from tx to rx")
    else:
        points = _profile(profile)
    numbers = {name: _arrays.numbers(name, value) for name, value in given.items()
               if value is not None}
    shape, columns = _arrays.broadcast(numbers)
    try:
        d, lb, ep, warnings, index, quantity, message = _core.predict_1812(
            shape, columns, polarization, tx, rx, points, texts.get("delta_n"),
            texts.get("n0"), _threads(threads))
    except ValueError as error:
        if dem is not None and str(error).startswith("profile"):
            text = str(error).replace("profile", "the path from tx to rx", 1)
            if len(points[0]) < 5:
                text += ": the path is shorter than 4 of the model's post spacings"
            raise ValueError(text) from None
        raise
    if message is not None:
        where = _arrays.element(index, shape)
        if quantity < 0:
            raise ValueError(f"{message}{where}")
        argument = _QUANTITY_ARGUMENTS[quantity]
        if argument in _MAP_NAMES and given[argument] is None:
            argument = "maps"
        raise ValueError(f"{argument}: {message}{where}")
    for text in warnings:
        _warnings.warn(text, UserWarning, stacklevel=2)
    return Prediction(d, lb.reshape(shape), ep.reshape(shape))


def _points(path, what):
    """The arrays and zones of a Profile of polemer.terrain.profile, as --dem takes
    them: clutter heights 0, inland, or sea where the sea mask says sea."""
    try:
        distance = _np.ascontiguousarray(path.distance_km, dtype=_np.float64)
        height = _np.ascontiguousarray(path.height_m, dtype=_np.float64)
        zones = ["inland" if z == "land" else "sea" for z in path.zone]
    except (TypeError, ValueError):
        raise TypeError(f"{what} must be a Profile of polemer.terrain.profile") from None
    return distance, height, _np.zeros_like(distance), zones


def _profile(profile):
    """A profile given as a path, as the text itself, or as a Profile."""
    if all(hasattr(profile, name) for name in ("distance_km", "height_m", "zone")):
        return _points(profile, "profile")
    return _profile_text(profile)
