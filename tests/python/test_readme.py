"""The README's Python examples, run as they stand there."""

import doctest
import os
import re
import sys
import warnings


def section(title):
    with open(os.path.join(os.environ["POLEMER_SOURCE_DIR"], "README.md"), encoding="utf-8") as f:
        readme = f.read()
    start = readme.index(f"\n## {title}\n")
    end = readme.find("\n## ", start + 1)
    return readme[start:end if end >= 0 else None]


def test_python_examples_give_the_output_shown(tmp_path, monkeypatch):
    blocks = re.findall(r"```pycon\n(.*?)```", section("Python"), re.S)
    assert len(blocks) >= 2
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    # The synthetic network the examples name, in a folder of their own.
    sys.path.insert(0, os.path.join(os.environ["POLEMER_SOURCE_DIR"], "tools"))
    import synthetic_network
    synthetic_network.write(tmp_path / "demo", 20, 0.5)
    # The data the examples read, where a reader of the source tree finds it.
    (tmp_path / "data").symlink_to(os.path.join(os.environ["POLEMER_SOURCE_DIR"], "data"))
    monkeypatch.chdir(tmp_path)
    # One session, as a reader types the blocks one after another.
    test = parser.get_doctest("\n".join(blocks), {}, "README, Python", None, 0)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
