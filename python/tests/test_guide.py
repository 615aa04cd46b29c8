"""The Python examples of the README and of the Python guide are
python/examples/*.py as they are, and print what the document shows after
them."""
import os
import re
import subprocess
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
EXAMPLES = os.path.join(HERE, "..", "examples")


@pytest.mark.parametrize("document, example", [("python/README.md", "first_steps.py"),
                                               ("python/README.md", "cluster.py"),
                                               ("README.md", "float64.py")])
def test_example_runs_and_prints_what_its_document_shows(document, example):
    with open(os.path.join(ROOT, document)) as f:
        guide = f.read()
    with open(os.path.join(EXAMPLES, example)) as f:
        source = f.read()
    shown = re.search(r"```python\n%s```\n((?:(?!```).)*?)```text\n(.*?)```\n" % re.escape(source), guide, re.S)
    assert shown, "%s does not show python/examples/%s as it is, followed by its output" % (document, example)
    run = subprocess.run([sys.executable, os.path.join(EXAMPLES, example)], capture_output=True,
                         text=True, timeout=120, cwd="/")
    assert run.returncode == 0, run.stderr
    assert run.stdout == shown.group(2)


def test_pytest_in_the_source_folder_says_how_to_install():
    """Inside python/, the source folder kestrix_math (nothing built in it)
    comes first on sys.path: the tests stop at once with the way to install,
    not with an import error in every module."""
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONDONTWRITEBYTECODE"] = "1"
    run = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", "tests"],
                         capture_output=True, text=True, timeout=120, cwd=os.path.join(HERE, ".."), env=env)
    output = run.stdout + run.stderr
    assert run.returncode == 4, output
    assert "pip install --no-build-isolation" in output and "source folder" in output
    assert "circular" not in output and "Error while importing" not in output


def test_the_guide_names_every_numpy_name_a_star_import_replaces():
    """python/README.md lists the NumPy names that `from kestrix_math import *`
    replaces, and their number, as the package exports them."""
    import numpy as np
    names = {}
    exec("from kestrix_math import *", names)
    replaced = sorted(n for n in names if not n.startswith("_") and hasattr(np, n))
    with open(os.path.join(ROOT, "python", "README.md")) as f:
        guide = f.read()
    listed = re.search(r"it\s+replaces (\w+) NumPy names with ufuncs that behave as described above:"
                       r"\s+(.*?)\.\s", guide, re.S)
    assert listed, "python/README.md does not list the NumPy names a star import replaces"
    assert sorted(re.findall(r"`(\w+)`", listed.group(2))) == replaced
    words = "zero one two three four five six seven eight nine ten eleven twelve".split()
    assert listed.group(1) == words[len(replaced)]
