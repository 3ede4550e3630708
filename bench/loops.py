# While loops with arithmetic: a flat loop and a nested pair of loops.
def flat(n):
    s = 0
    i = 0
    while i < n:
        s = s + i * i % 7
        i += 1
    return s


def nested(n):
    s = 0
    i = 0
    while i < n:
        j = 0
        while j < n:
            if (i + j) % 3 == 0:
                s += 1
            j += 1
        i += 1
    return s


print(flat(3000000), nested(1000))
