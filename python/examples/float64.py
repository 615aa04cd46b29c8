import numpy as np
import kestrix_math as km

x = np.array([0.5, 4.5, 30.0, -1.5])  # float64 in, float64 out: rounded once from long double
print(km.erf(x))
print(km.tgamma(x))
print(km.lgamma(x), km.gammasgn(x))  # log|Gamma(x)| and the sign of Gamma(x)
