"""Build of kestrix_math: the C++ library, compiled with CMake from the
repository that holds this folder, then the ufunc module beside it. The
module opens the library from its own folder, so the installed package needs
neither LD_LIBRARY_PATH nor a system copy of the library.

  KESTRIX_MATH_LIBRARY=FILE   take an already built libkestrix_math.so.1
                              (the test suite passes the one it tests)
  KESTRIX_MATH_BUILD_BASE=DIR setuptools' build tree in DIR, not ./build
"""
import os
import shutil
import subprocess

import numpy
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
LIBRARY = "libkestrix_math.so.1"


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
options = {}
if build_base:
    os.makedirs(build_base, exist_ok=True)
    options = {"build": {"build_base": build_base}, "egg_info": {"egg_base": build_base}}

setup(
    ext_modules=[
        Extension(
            "kestrix_math._ufuncs",
            sources=["kestrix_math/_ufuncs.c"],
            include_dirs=[numpy.get_include()],
            library_dirs=[npymath_dir],
            libraries=["npymath", "m", "dl"],
            define_macros=[("NPY_NO_DEPRECATED_API", "NPY_1_7_API_VERSION")],
            extra_compile_args=["-std=c11", "-fno-fast-math", "-ffp-contract=off"],
        )
    ],
    cmdclass={"build_ext": build_ext_with_library},
    options=options,
)
