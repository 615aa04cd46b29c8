"""The README's Python examples are python/examples/*.py as they are, and
print what the README shows after them."""
import os
import re
import subprocess
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
README = os.path.join(HERE, "..", "..", "README.md")
EXAMPLES = os.path.join(HERE, "..", "examples")


@pytest.mark.parametrize("example", ["first_steps.py", "cluster.py"])
def test_readme_example_runs_and_prints_what_it_shows(example):
    with open(README) as f:
        guide = f.read()
    with open(os.path.join(EXAMPLES, example)) as f:
        source = f.read()
    shown = re.search(r"```python\n%s```\n(.*?)```text\n(.*?)```\n" % re.escape(source), guide, re.S)
    assert shown, "README does not show python/examples/%s as it is, followed by its output" % example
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
