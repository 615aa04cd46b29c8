"""Dask arrays through the ufuncs: lazy and chunk by chunk in this process,
and on a distributed cluster of two worker processes on the loopback
interface, bit-identical to NumPy here."""
import logging
import os

import dask.array as da
import distributed
import numpy as np

import direct
import kestrix_math as km

LD = np.longdouble


def arguments():
    x = np.linspace(LD(-30), LD(30), 4001)  # in long double: no float64 step
    x[::97] = np.nan
    return x, x[::-1] * LD("1.5")


def computations(x, y):
    """What the tests compute, from NumPy or from dask arrays alike."""
    return [km.erf(x), km.tgamma(x), km.hypot(x, y), km.lround(x * 1e17), km.nextafter(x, y)]


def assert_same(results, expected):
    for got, want in zip(results, expected):
        assert got.dtype == want.dtype and got.shape == want.shape
        if want.dtype == LD:
            assert (direct.significant(got) == direct.significant(want)).all()
        else:
            assert (got == want).all()


def test_a_dask_array_goes_through_lazily_chunk_by_chunk():
    x, y = arguments()
    dx, dy = da.from_array(x, chunks=500), da.from_array(y, chunks=500)
    lazy = computations(dx, dy)
    assert all(isinstance(r, da.Array) and r.chunks == dx.chunks for r in lazy)
    assert lazy[0].dtype == LD and lazy[3].dtype == np.int_
    with np.errstate(all="ignore"):
        assert_same(da.compute(*lazy, scheduler="synchronous"), computations(x, y))


def test_workers_of_a_local_cluster_compute_the_same_bits():
    x, y = arguments()
    with np.errstate(all="ignore"):
        expected = computations(x, y)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None, silence_logs=logging.ERROR) as cluster, \
            distributed.Client(cluster) as client:
        workers = client.run(os.getpid)
        assert len(workers) == 2 and os.getpid() not in workers.values()
        assert all(address.startswith("tcp://127.0.0.1:") for address in workers)
        dx, dy = da.from_array(x, chunks=1000), da.from_array(y, chunks=1000)
        results = client.gather(client.compute(computations(dx, dy)))
        # Each worker process loaded the library itself.
        paths = client.run(lambda: __import__("kestrix_math").library_path)
        assert set(paths.values()) == {km.library_path}
    assert_same(results, expected)
