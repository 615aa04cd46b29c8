import numpy as np
import kestrix_math as km

x = np.linspace(np.longdouble(0), np.longdouble(2), 5)  # steps of 0.5, in long double
print(km.erfc(x))
print(km.tgamma(np.longdouble("0.5")) ** 2)  # pi to 64 bits
print(km.lgamma(np.longdouble("1e4000")))  # beyond float64's range
print(km.lround(np.array([-2.5, 2.5, 1e30])))  # 1e30 is out of range: invalid

with np.errstate(invalid="raise"):
    try:
        km.tgamma(np.longdouble(-2))  # a pole
    except FloatingPointError as error:
        print("FloatingPointError:", error)

x64 = np.array([0.5, 1.5, -2.5])  # float64 in, float64 out, rounded once from long double
print(km.tgamma(x64), km.gammasgn(x64), km.tgamma(x64).dtype)
