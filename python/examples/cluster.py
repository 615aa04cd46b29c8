"""A chunked long double computation on a dask.distributed cluster."""
import dask.array as da
import numpy as np
from dask.distributed import Client, LocalCluster

import kestrix_math as km


def main():
    # Two worker processes on the local machine. On a cluster of machines, start
    # `dask scheduler` on one and `dask worker tcp://HOST:8786` on each (all
    # with kestrix_math installed), and connect with Client("tcp://HOST:8786").
    with LocalCluster(n_workers=2, threads_per_worker=1, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        k = da.arange(1, 10**6 + 1, chunks=10**5, dtype=np.longdouble)
        mean = km.erf(k / 10**6).mean()  # the mean of erf over (0, 1]
        log_factorial = km.lgamma(k + 1)[-1]  # log(10**6 !)
        print(client.compute([mean, log_factorial], sync=True))


if __name__ == "__main__":
    main()
