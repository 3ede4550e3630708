# String building: rows made of single-digit appends, appended in turn to one
# long text; then slicing and searching over it, and splitting it.
def build(rows, width):
    text = ""
    r = 0
    while r < rows:
        row = ""
        c = 0
        while c < width:
            row += str((r + c) % 10)
            c += 1
        text += row
        r += 1
    return text


def scan(s, n):
    digits = "0123456789"
    total = 0
    j = 0
    while j < n:
        total += digits.find(s[j:j + 3])
        j += 1
    return total


# Each round builds a fresh 200000-byte text with 202000 appends.
def main():
    rnd = 0
    total = 0
    s = ""
    while rnd < 4:
        s = build(2000, 100)
        total = total + scan(s, 200000) + len(s.split("0"))
        rnd += 1
    print(len(s), total, s[1000:1012])


main()
