"""Build of kestrix_math: the C++ library, compiled with CMake from the
repository that holds this folder, then the ufunc module beside it. The
module opens the library from its own folder, so the installed package needs
neither LD_LIBRARY_PATH nor a system copy of the library. Beside the
sources, the build writes into the package: _version.py (the version, from
include/kestrix/math/version.h, which is also the distribution's), from the
function table _worst_cases.py (the library's worst known errors, from
tests/accuracy/worst_cases.csv), functions.json (docs/functions.json, the
facts the docstrings state), the type stubs __init__.pyi and the marker
py.typed. The repository's LICENSE goes into the wheel's metadata.

The build writes nothing into the source tree: setuptools' build tree, the
metadata and the CMake tree of the library go to a temporary folder (removed
when the build ends), so a read-only checkout installs as well.

  KESTRIX_MATH_LIBRARY=FILE   take an already built libkestrix_math.so.1
                              (the test suite passes the one it tests)
  KESTRIX_MATH_BUILD_BASE=DIR setuptools' build tree in DIR (kept), not a
                              temporary folder
"""
import atexit
import csv
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py

sys.dont_write_bytecode = True  # no __pycache__ in the source tree for the table read below

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
LIBRARY = "libkestrix_math.so.1"
WORST_CASES = os.path.join(REPO, "tests", "accuracy", "worst_cases.csv")
FUNCTIONS_TABLE = os.path.join(REPO, "docs", "functions.json")
VERSION_HEADER = os.path.join(REPO, "include", "kestrix", "math", "version.h")


def version():
    """MAJOR.MINOR.PATCH from version.h, the one place that states it."""
    with open(VERSION_HEADER) as f:
        parts = dict(re.findall(r"^#define KESTRIX_MATH_VERSION_(MAJOR|MINOR|PATCH) ([0-9]+)$", f.read(), re.M))
    if len(parts) != 3:
        raise SystemExit("%s has no MAJOR, MINOR and PATCH lines" % VERSION_HEADER)
    return "%s.%s.%s" % (parts["MAJOR"], parts["MINOR"], parts["PATCH"])


def load_table():
    """kestrix_math/_table.py, read on its own (the package cannot be
    imported before its C module is built)."""
    found = importlib.util.spec_from_file_location("_kestrix_math_table",
                                                   os.path.join(HERE, "kestrix_math", "_table.py"))
    table = importlib.util.module_from_spec(found)
    found.loader.exec_module(table)
    return table


def worst_cases():
    """{function: ((range, ulp), ...)}: the library's own rows of the worst
    case table, in its order."""
    worst = {}
    with open(WORST_CASES, newline="") as f:
        for row in csv.DictReader(f):
            if row["library"] == "kestrix":
                worst.setdefault(row["function"], []).append((row["range"], float(row["ulp"])))
    return {name: tuple(rows) for name, rows in worst.items()}


def functions_table():
    with open(FUNCTIONS_TABLE, encoding="utf-8") as f:
        return f.read()


def stubs(table):
    lines = ['"""Type stubs of kestrix_math, made from its function table."""',
             "from typing import Tuple", "", "import numpy", "", "from kestrix_math._table import Function", "",
             "__version__: str", "library_path: str", "FUNCTIONS: Tuple[Function, ...]",
             "__all__: list[str]", ""]
    lines += [f"{f.name}: numpy.ufunc" for f in table.FUNCTIONS]
    return "\n".join(lines) + "\n"


class build_py_with_generated(build_py):
    """Copies the sources, then writes the generated files beside them."""

    def run(self):
        super().run()
        package_dir = os.path.join(self.build_lib, "kestrix_math")
        os.makedirs(package_dir, exist_ok=True)
        table = load_table()
        generated = {
            "_version.py": '"""Made by setup.py from include/kestrix/math/version.h."""\n'
                           f"__version__ = {version()!r}\n",
            "_worst_cases.py": '"""Made by setup.py from tests/accuracy/worst_cases.csv: the worst '
                               'known errors of\nkestrix-math, {function: ((range, ulp), ...)}."""\n'
                               f"WORST = {worst_cases()!r}\n",
            "__init__.pyi": stubs(table),
            # The facts of every function, from which _table makes the docstrings.
            "functions.json": functions_table(),
            "py.typed": "",
        }
        for name, text in generated.items():
            with open(os.path.join(package_dir, name), "w", encoding="utf-8") as f:
                f.write(text)


class build_ext_with_library(build_ext):
    """Builds the extension, then puts the library into the package."""

    def run(self):
        super().run()
        package_dir = os.path.join(HERE if self.inplace else self.build_lib, "kestrix_math")
        os.makedirs(package_dir, exist_ok=True)
        shutil.copyfile(self.library(), os.path.join(package_dir, LIBRARY))

    def library(self):
        given = os.environ.get("KESTRIX_MATH_LIBRARY")
        if given:
            return os.path.realpath(given)
        tree = os.path.abspath(os.path.join(self.build_temp, "kestrix-math"))
        if not os.path.isfile(os.path.join(tree, "CMakeCache.txt")):
            subprocess.check_call(["cmake", "-S", REPO, "-B", tree, "-DCMAKE_BUILD_TYPE=Release",
                                   "-DKESTRIX_MATH_BUILD_TESTS=OFF", "-DKESTRIX_MATH_BUILD_TOOLS=OFF"])
        subprocess.check_call(["cmake", "--build", tree, "--target", "kestrix_math",
                               "-j", str(os.cpu_count() or 2)])
        return os.path.realpath(os.path.join(tree, LIBRARY))


# npy_set_floatstatus_* come from NumPy's static npymath library.
npymath_dir = os.path.join(os.path.dirname(numpy.get_include()), "lib")

build_base = os.environ.get("KESTRIX_MATH_BUILD_BASE")
if build_base:
    os.makedirs(build_base, exist_ok=True)
else:
    build_base = tempfile.mkdtemp(prefix="kestrix-math-build-")
    atexit.register(shutil.rmtree, build_base, ignore_errors=True)
options = {"build": {"build_base": build_base}, "egg_info": {"egg_base": build_base}}

setup(
    version=version(),
    ext_modules=[
        Extension(
            "kestrix_math._ufuncs",
            sources=["kestrix_math/_ufuncs.c"],
            include_dirs=[numpy.get_include(), os.path.join(REPO, "include")],
            library_dirs=[npymath_dir],
            libraries=["npymath", "m", "dl"],
            define_macros=[("NPY_NO_DEPRECATED_API", "NPY_1_7_API_VERSION")],
            extra_compile_args=["-std=c11", "-fno-fast-math", "-ffp-contract=off"],
        )
    ],
    cmdclass={"build_ext": build_ext_with_library, "build_py": build_py_with_generated},
    options=options,
)
