"""Long jobs of the module: the thread count they accept, their progress= callable,
and Ctrl+C answered within a second, leaving no file behind."""

import textwrap

import numpy as np
import pytest

import polemer
from conftest import write_dem


@pytest.fixture(scope="module")
def large(tmp_path_factory):
    """A tile of 0.5° at 1" and two stations on it: a map of 20 km at 1" on two threads takes
    several seconds there."""
    folder = tmp_path_factory.mktemp("large")
    n, res = 1801, 1 / 3600
    y, x = np.mgrid[0:n, 0:n] / n
    heights = 300 + 150 * np.sin(2 * np.pi * 7 * x) * np.cos(2 * np.pi * 5 * y)
    write_dem(folder / "large.tif", heights.astype(np.int16), 7.25, 45.75, res)
    (folder / "stations.csv").write_text(
        "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz,antenna_file,azimuth_deg\n"
        "a,45.5,7.5,50,3,602,,\nb,45.45,7.45,40,0,602,,\n")
    return folder


def map_job(dem, output, **more):
    return dict(dem=dem, tx=(45.5, 7.5), radius=5, resolution=20, tx_mast_height=45, erp=3,
                output=output, **more)


def network_job(folder, dem, output, **more):
    return dict(stations=folder / "stations.csv", dem=dem, radius=5, resolution=20,
                output=output, **more)


# Every job's call, as a script's line: DEM, FOLDER and OUTPUT are its arguments.
CALLS = {
    "predict": "polemer.p1546.predict(distance=np.full(200000, 10.0), threads=THREADS)",
    # The exact map, a profile per pixel: long enough to be interrupted.
    "map": "polemer.terrain.map(dem=DEM, tx=(45.5, 7.5), radius=RADIUS, resolution=RESOLUTION, "
           "tx_mast_height=50, erp=3, output=OUTPUT, threads=THREADS, exact=True)",
    "network": "polemer.network.compute(stations=FOLDER + '/stations.csv', dem=DEM, "
               "radius=RADIUS, resolution=RESOLUTION, output=OUTPUT, threads=THREADS)",
}


@pytest.mark.parametrize("job", CALLS)
def test_an_absurd_thread_count_is_refused(job, large, tmp_path, python_run):
    # In a process of its own: a pool that cannot start its threads ends the interpreter.
    script = textwrap.dedent(f"""
        import sys
        import numpy as np
        import polemer
        DEM, FOLDER, OUTPUT = sys.argv[1:4]
        RADIUS, RESOLUTION, THREADS = 5, 20, 100000
        try:
            {CALLS[job]}
            print("computed")
        except ValueError as error:
            print("ValueError:", error)
        """)
    done = python_run(script, large / "large.tif", large, tmp_path / "out.tif")
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith("ValueError: threads must be a whole number from 1 to 1024")
    assert not (tmp_path / "out.tif").exists()


@pytest.mark.parametrize("job", ["map", "network"])
def test_ctrl_c_is_answered_within_a_second_and_writes_nothing(job, large, tmp_path, python_run):
    script = textwrap.dedent(f"""
        import os, signal, sys, threading, time
        import numpy as np
        import polemer
        DEM, FOLDER, OUTPUT = sys.argv[1:4]
        RADIUS, RESOLUTION, THREADS = 20, 1, 2
        sent = []

        def interrupt():
            sent.append(time.monotonic())
            os.kill(os.getpid(), signal.SIGINT)

        threading.Timer(1.0, interrupt).start()
        try:
            {CALLS[job]}
            print("computed")
        except KeyboardInterrupt:
            print("interrupted after", time.monotonic() - sent[0])
        """)
    done = python_run(script, large / "large.tif", large, tmp_path / "out.tif")
    assert done.returncode == 0, done.stderr
    outcome = done.stdout.split()
    assert outcome[:2] == ["interrupted", "after"], done.stdout
    assert float(outcome[2]) < 1
    assert list(tmp_path.iterdir()) == []


def jobs(site, output):
    return {
        "map": lambda **more: polemer.terrain.map(**map_job(site / "hills.tif", output, **more)),
        "network": lambda **more: polemer.network.compute(
            **network_job(site, site / "hills.tif", output, **more)),
    }


@pytest.mark.parametrize("job", ["map", "network"])
def test_progress_reports_the_fraction_done_and_stops_on_false(job, site, tmp_path):
    run = jobs(site, tmp_path / "out.tif")[job]
    fractions = []
    whole = run(progress=fractions.append)
    assert fractions and fractions[-1] == 1
    assert all(0 <= a <= b <= 1 for a, b in zip(fractions, fractions[1:]))
    # A callable that returns None (a print, a list's append) lets the job run to its end;
    # the result is the one without a callable.
    plain = run()
    for a, b in zip(whole, plain):
        if isinstance(a, np.ndarray):
            assert np.array_equal(a, b, equal_nan=True)
    (tmp_path / "out.tif").unlink()

    # A false answer stops it at once: nothing is returned and nothing is written.
    for answer in (False, 0, np.False_):
        calls = []
        assert run(progress=lambda f: calls.append(f) or answer) is None
        assert len(calls) == 1 and not (tmp_path / "out.tif").exists()

    # What the callable raises stops the job and reaches the caller.
    def fail(fraction):
        raise LookupError("from the callable")

    with pytest.raises(LookupError, match="from the callable"):
        run(progress=fail)
    assert not (tmp_path / "out.tif").exists()
    with pytest.raises(TypeError, match="progress must be callable"):
        run(progress=0.5)
