# Lists: append and indexing in a while loop, iteration with for, and map,
# filter and reduce with lambdas.
from functools import reduce


def fill(n):
    xs = []
    i = 0
    while i < n:
        xs.append(i % 100)
        i += 1
    return xs


def sum_index(xs):
    s = 0
    j = 0
    n = len(xs)
    while j < n:
        s = s + xs[j] * (j % 3)
        j += 1
    return s


def sum_lop(xs):
    s = 0
    for x in xs:
        s = s + x
    return s


xs = fill(1000000)
ys = list(map(lambda x: x * 2 + 1, xs))
zs = list(filter(lambda x: x % 3 == 0, ys))
t = reduce(lambda a, b: a + b, zs, 0)
print(len(xs), sum_index(xs), sum_lop(ys), len(zs), t)
