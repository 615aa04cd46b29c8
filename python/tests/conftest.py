import numpy as np
import pytest

import direct


@pytest.fixture(scope="session")
def calls(tmp_path_factory):
    """Direct calls of the entry points (direct.Direct)."""
    return direct.build_helper(str(tmp_path_factory.mktemp("direct")))


@pytest.fixture
def rng(request):
    """A generator seeded by the test's name: each test draws the same
    arguments on every run."""
    return np.random.default_rng(list(request.node.nodeid.encode()))
