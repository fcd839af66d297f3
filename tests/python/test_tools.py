"""The scripts in tools/ that make the examples' data, run as a user runs them."""

import os
import subprocess
import sys


def run_tool(name, *args, cwd):
    script = os.path.join(os.environ["POLEMER_SOURCE_DIR"], "tools", name)
    return subprocess.run([sys.executable, script, *args], cwd=cwd, capture_output=True,
                          text=True, timeout=120)


def test_synthetic_network_help_prints_usage_and_makes_nothing(tmp_path):
    done = run_tool("synthetic_network.py", "--help", cwd=tmp_path)
    assert done.returncode == 0
    assert done.stdout.startswith("usage:")
    assert "FOLDER" in done.stdout
    assert list(tmp_path.iterdir()) == []


def test_synthetic_network_refuses_what_is_no_folder_or_count(tmp_path):
    for args in (["-x"], ["demo", "many"], ["demo", "0"], ["demo", "3", "-1"]):
        done = run_tool("synthetic_network.py", *args, cwd=tmp_path)
        assert done.returncode == 2, args
        assert "error:" in done.stderr, args
    assert list(tmp_path.iterdir()) == []


def test_synthetic_network_writes_the_tile_and_the_stations(tmp_path):
    done = run_tool("synthetic_network.py", "demo", "3", "0.1", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    lines = (tmp_path / "demo" / "stations.csv").read_text().splitlines()
    assert len(lines) == 4 and lines[0].startswith("id,lat,lon")
    assert (tmp_path / "demo" / "hills.tif").stat().st_size > 0
