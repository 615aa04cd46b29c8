import numpy as np
import pytest


def pytest_sessionstart(session):
    """Without an installed package, how to install it, rather than an
    error in every test module."""
    try:
        import kestrix_math  # noqa: F401
    except ImportError as error:
        pytest.exit("the tests need the kestrix_math package installed.\n%s\n\n"
                    "For example, from the repository's root:\n"
                    "  /usr/bin/python3 -m pip install --no-build-isolation --target /tmp/km ./python\n"
                    "  PYTHONPATH=/tmp/km /usr/bin/python3 -m pytest python/tests\n"
                    "or all of them with `scripts/test -L python`." % error, returncode=4)


@pytest.fixture(scope="session")
def calls(tmp_path_factory):
    """Direct calls of the entry points (direct.Direct)."""
    import direct
    return direct.build_helper(str(tmp_path_factory.mktemp("direct")))


@pytest.fixture
def rng(request):
    """A generator seeded by the test's name: each test draws the same
    arguments on every run."""
    return np.random.default_rng(list(request.node.nodeid.encode()))
