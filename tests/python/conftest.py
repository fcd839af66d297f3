"""What the module's tests share: the built polemer-cli, run as a process."""

import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def cli():
    """Runs polemer-cli with the given arguments; returns (exit status, stdout, stderr)."""
    program = os.environ["POLEMER_CLI"]

    def run(*args):
        done = subprocess.run([program, *map(str, args)], capture_output=True, text=True,
                              env={"LC_ALL": "C", "PATH": os.environ.get("PATH", "")})
        return done.returncode, done.stdout, done.stderr

    return run


def rows(table):
    """The rows of a tab-separated table after its header, as lists of cells."""
    return [line.split("\t") for line in table.splitlines()[1:]]
