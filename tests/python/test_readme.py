"""The README's Python examples, run as they stand there."""

import doctest
import os
import re
import warnings


def section(title):
    with open(os.path.join(os.environ["POLEMER_SOURCE_DIR"], "README.md"), encoding="utf-8") as f:
        readme = f.read()
    start = readme.index(f"\n## {title}\n")
    end = readme.find("\n## ", start + 1)
    return readme[start:end if end >= 0 else None]


def test_python_examples_give_the_output_shown():
    blocks = re.findall(r"```pycon\n(.*?)```", section("Python"), re.S)
    assert len(blocks) >= 2
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    globs = {}
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        for number, block in enumerate(blocks):
            test = parser.get_doctest(block, globs, f"README Python block {number + 1}", None, 0)
            runner.run(test, clear_globs=False)
    assert runner.summarize(verbose=False).failed == 0
