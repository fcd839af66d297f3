"""Recommendation ITU-R P.1546-6 on NumPy arrays: ``polemer-cli p1546`` as a function."""

import collections as _collections
import os as _os
import warnings as _warnings

import numpy as _np

from . import _arrays, _core

__all__ = ["Prediction", "predict", "BAND_FREQUENCIES"]

Prediction = _collections.namedtuple("Prediction", ["e_dbuvm", "lb_db"])
Prediction.__doc__ = """The result of predict: the field strength e_dbuvm, dB(uV/m), for the
given e.r.p., and the basic transmission loss lb_db, dB; arrays of the broadcast shape
(0-d arrays when every argument is a number)."""

# The centre frequencies of the bands, MHz, that --band stands for.
BAND_FREQUENCIES = {"I": 54.5, "II": 85.25, "III": 199.25, "IV": 535.25, "V": 731.25}

# The argument each of the library's quantities is about, for its errors
# (the order of the library's Quantity).
_QUANTITY_ARGUMENTS = ["frequency", "time", "locations", "tx_height", "tx_mast_height",
                       "profile", "rx_height", "rx_clutter_height", "tx_clutter_height",
                       "distance", "tca", "profile", "area_width", "erp"]

_NUMERIC = ["frequency", "time", "locations", "tx_height", "tx_mast_height", "rx_height",
            "rx_clutter_height", "tx_clutter_height", "tca", "area_width", "erp", "distance",
            "location_sigma"]


def predict(*, band="IV", frequency=None, time=50, locations=50, tx_height=None,
            tx_mast_height=None, rx_height=10, environment="rural", rx_clutter_height=None,
            tx_clutter_height=None, path=None, tca=None, area_width=500, erp=0,
            distance=None, profile=None, location_sigma=None, threads=None):
    """The field strength and basic transmission loss by ITU-R P.1546-6.

    Every numeric argument is a number or a NumPy array of real numbers; they
    are broadcast together by NumPy's rules (without copying a number into an
    array of the result's size) and the prediction is made for each element
    (on every core, without the GIL, for large arrays). The arguments are the
    options of ``polemer-cli p1546``:

    band: "I" to "V", the frequency when frequency is not given (default "IV")
    frequency: MHz
    time, locations: percentages of time (1-50) and of locations (1-99)
    tx_height: the effective height heff of the transmitting antenna, m (default 100)
    tx_mast_height: its height above ground ha, m (needed below 1 km and with a profile)
    rx_height: the receiving antenna's height above ground h2, m
    environment: "rural", "suburban", "urban", "dense-urban" or "sea"
    rx_clutter_height, tx_clutter_height: clutter heights R2 and R1, m
    path: "land", "sea", "warm-sea" or "cold-sea" (default land)
    tca: the terrain clearance angle at the receiver, degrees
    area_width: the width of the area of location variability, m
    erp: effective radiated power, dBkW
    distance: km (default 10)
    location_sigma: the standard deviation of location variability itself, dB
        (such as 5.5 for digital broadcasting), instead of the method's
    profile: a path profile file (the format ``polemer-cli profile`` writes and
        ``polemer-cli p1546 --profile`` reads), its text, or the Profile that
        polemer.terrain.profile returns; it gives the distance, heff, tca and
        the zones, which may then not be given.
    threads: how many threads share a large array (default: one per core; at
        most 1024, a larger number is refused with ValueError).

    Returns Prediction(e_dbuvm, lb_db). Raises ValueError naming the argument
    (and the element of an array) where the command refuses its input. The
    warnings of the method (inputs adjusted or extrapolated) are issued as
    UserWarnings, once each.
    """
    if band not in BAND_FREQUENCIES:
        raise ValueError(f"band must be one of I, II, III, IV, V, not {band!r}")
    if frequency is None:
        frequency = BAND_FREQUENCIES[band]
    given = dict(frequency=frequency, time=time, locations=locations, tx_height=tx_height,
                 tx_mast_height=tx_mast_height, rx_height=rx_height,
                 rx_clutter_height=rx_clutter_height, tx_clutter_height=tx_clutter_height,
                 tca=tca, area_width=area_width, erp=erp, distance=distance,
                 location_sigma=location_sigma)
    profile_given = None
    if profile is not None:
        determined = [("tx_height", "the effective height heff"), ("tca", "the terrain clearance angle"),
                      ("path", "the zones of the path"), ("distance", "the path length")]
        for name, what in determined:
            if (path if name == "path" else given[name]) is not None:
                raise ValueError(f"{name} cannot be given with profile: the profile gives {what}")
        if tx_mast_height is None:
            raise ValueError("profile needs tx_mast_height, the transmitting antenna's height "
                             "above ground")
        profile_given = _profile(profile)
    else:
        if given["tx_height"] is None:
            given["tx_height"] = 100
        if given["distance"] is None:
            given["distance"] = 10

    numbers = {name: _arrays.numbers(name, given[name]) for name in _NUMERIC
               if given[name] is not None}
    if "location_sigma" in numbers and not _np.all(numbers["location_sigma"] >= 0):
        raise ValueError("location_sigma: the standard deviation of location variability "
                         "must be 0 dB or more")
    shape, columns = _arrays.broadcast(numbers)
    e, lb, warnings, index, quantity, arithmetic, message = _core.predict_1546(
        shape, environment, path or "land", path is not None, columns, profile_given,
        _threads(threads))
    if message is not None:
        where = _arrays.element(index, shape)
        if arithmetic:
            raise ValueError(f"{message}{where}")
        argument = _QUANTITY_ARGUMENTS[quantity]
        if profile_given is not None and argument in ("tx_height", "distance", "tca"):
            argument = "profile"
        raise ValueError(f"{argument}: {message}{where}")
    for text in warnings:
        _warnings.warn(text, UserWarning, stacklevel=2)
    return Prediction(e.reshape(shape), lb.reshape(shape))


def _profile(profile):
    """A profile given as a path, as the text itself, or as the Profile of
    polemer.terrain.profile (its arrays and zones)."""
    if all(hasattr(profile, name) for name in ("distance_km", "height_m", "zone")):
        return (_np.ascontiguousarray(profile.distance_km, dtype=_np.float64),
                _np.ascontiguousarray(profile.height_m, dtype=_np.float64),
                [str(z) for z in profile.zone])
    return _profile_text(profile)


def _profile_text(profile):
    """The text of a profile given as a path or as the text itself."""
    if isinstance(profile, (bytes, bytearray)):
        return bytes(profile).decode("utf-8")
    if isinstance(profile, _os.PathLike) or (isinstance(profile, str) and "\n" not in profile):
        with open(profile, encoding="utf-8") as file:
            return file.read()
    return str(profile)


# The most threads a job starts: far more than any machine's cores, far fewer than a
# process may start before the system refuses it one.
_MAX_THREADS = 1024


def _threads(threads):
    """The number of threads for the compiled part: 0 for one per core."""
    if threads is None:
        return 0
    if isinstance(threads, bool) or not isinstance(threads, int) or \
            not 1 <= threads <= _MAX_THREADS:
        raise ValueError(f"threads must be a whole number from 1 to {_MAX_THREADS}, "
                         f"not {threads!r}")
    return threads
