# Object fields: an object used as a record, read and written in a loop, and
# a small "class" whose methods are attributes holding closures over the object.
class Obj:
    pass


def tally(n):
    rec = Obj()
    rec.count = 0
    rec.total = 0
    rec.last = 0
    rec.peak = 0
    i = 0
    while i < n:
        rec.count = rec.count + 1
        rec.total = rec.total + i % 13
        if rec.total % 7 > rec.peak:
            rec.peak = rec.total % 7
        rec.last = i
        i += 1
    return rec.count + rec.total + rec.last + rec.peak


def new_point(x, y):
    p = Obj()
    p.x = x
    p.y = y

    def move(dx, dy):
        p.x = p.x + dx
        p.y = p.y + dy

    p.move = move
    p.norm1 = lambda: abs(p.x) + abs(p.y)
    return p


def walk(n):
    pts = [new_point(0, 0), new_point(10, -5), new_point(-3, 7)]
    i = 0
    while i < n:
        p = pts[i % 3]
        p.move(i % 5 - 2, i % 7 - 3)
        i += 1
    return pts[0].norm1() + pts[1].norm1() + pts[2].norm1()


print(tally(1000000), walk(500000))
