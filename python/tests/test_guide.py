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
