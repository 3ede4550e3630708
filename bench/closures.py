# Closures: counters that change a captured variable through a nested
# function, adders made by lambdas, a composition of two closures, and a fresh
# closure made and called in every turn of a second loop.
def make_counter():
    n = 0

    def inc():
        nonlocal n
        n = n + 1
        return n

    return inc


def make_adder(k):
    return lambda x: x + k


def compose(f, g):
    return lambda x: f(g(x))


def run(n):
    c1 = make_counter()
    c2 = make_counter()
    add3 = make_adder(3)
    add7 = compose(add3, make_adder(4))
    total = 0
    i = 0
    while i < n:
        c1()
        if i % 2 == 0:
            c2()
        total = total + add3(i % 10) + add7(1)
        i += 1
    fresh = 0
    j = 0
    while j < n // 10:
        f = make_adder(j % 100)
        fresh = fresh + f(1)
        j += 1
    print(c1(), c2(), total, fresh)


run(1000000)
