"""The numeric arguments of a broadcast job: each checked to be real numbers and
broadcast to the job's shape as a view, so that a number stays one number
however many elements the job has."""

import numpy as _np

# What an array's kind of element is, for the refusals.
_KINDS = {"b": "booleans", "c": "complex numbers", "U": "texts", "S": "bytes",
          "V": "a structured array", "M": "dates", "m": "time spans", "O": "objects"}


def numbers(name, value):
    """value as a float64 array, not copied when it is one already. TypeError naming
    the argument for booleans, complex numbers, texts, masked or structured arrays
    and anything else that is not real numbers."""
    if isinstance(value, _np.ma.MaskedArray):
        raise TypeError(f"{name} must be a number or an array of numbers, not a masked "
                        f"array (fill its masked elements first: {name}.filled(...))")
    if isinstance(value, (bool, _np.bool_, str, bytes)):
        raise TypeError(f"{name} must be a number or an array of numbers, not {value!r}")
    try:
        array = _np.asarray(value)
    except (TypeError, ValueError):
        raise TypeError(f"{name} must be a number or an array of numbers") from None
    kind = array.dtype.kind
    if kind == "O":
        # A list of Python numbers of several kinds; anything else is refused.
        if all(isinstance(x, (int, float, _np.integer, _np.floating)) and
               not isinstance(x, (bool, _np.bool_)) for x in array.flat):
            return array.astype(_np.float64)
    elif kind in "iuf" and array.dtype.names is None:
        return array.astype(_np.float64, copy=False)
    raise TypeError(f"{name} must be a number or an array of numbers, not "
                    f"{_KINDS.get(kind, 'an array of ' + str(array.dtype))}")


def broadcast(given):
    """The shape of the named arrays broadcast together, and each as a read-only view
    of that shape. ValueError naming two arguments whose shapes do not go together."""
    try:
        shape = _np.broadcast_shapes(*(a.shape for a in given.values()))
    except ValueError:
        names = list(given)
        for i, first in enumerate(names):
            for second in names[i + 1:]:
                try:
                    _np.broadcast_shapes(given[first].shape, given[second].shape)
                except ValueError:
                    raise ValueError(
                        f"{first} of shape {given[first].shape} and {second} of shape "
                        f"{given[second].shape} cannot be broadcast together") from None
        raise
    return shape, {name: _np.broadcast_to(a, shape) for name, a in given.items()}


def element(index, shape):
    """The words that name element index of a job of this shape in an error."""
    return f" (element {_np.unravel_index(index, shape)})" if shape else ""
