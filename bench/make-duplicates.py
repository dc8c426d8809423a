#!/usr/bin/env python3
"""Makes the large files of the duplicates benchmark under DIR (see bench/duplicates.sh).

    bench/make-duplicates.py DIR [SCALE]

Unique files of 2 to 200 MB (most near the small end, as on a real disk), then exact copies of
some, files equal to one of them but for their last byte or one middle byte, and hard links.
SCALE (default 1.0) multiplies the counts. The content is pseudo-random and reproducible; each
unique file starts with its own number, so files of one size differ from their first block on,
as real files do. Prints what it made, one "kind count bytes" line each.
"""
import os
import random
import sys

MB = 1 << 20
root = sys.argv[1]
scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
rng = random.Random(25)
pool = rng.randbytes(16 * MB)


def body(number, size):
    """`size` bytes, unique to `number`: a header, then the pool from a place of its own."""
    header = b"lumbrix-bench %08d\n" % number
    start = (number * 7919 * 4096) % (len(pool) - MB)
    out = bytearray(header)
    while len(out) < size:
        out += pool[start:start + min(MB, size - len(out))]
        start = (start + MB + 4096) % (len(pool) - MB)
    return bytes(out[:size])


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


counts = {k: 0 for k in ("unique", "copy", "last-byte", "middle-byte", "hard-link")}
bytes_ = dict(counts)
files = []
n = int(1500 * scale)
for i in range(n):
    r = rng.random()
    if r < 0.90:
        size = rng.randint(2 * MB + 1, 4 * MB)
    elif r < 0.99:
        size = rng.randint(4 * MB, 40 * MB)
    else:
        size = rng.randint(40 * MB, 200 * MB)
    # Some same-sized files that are not copies: size buckets with real work in them.
    if i % 10 == 1:
        size = files[-1][1]
    path = os.path.join(root, "d%02d" % (i % 40), "file%05d.bin" % i)
    write(path, body(i, size))
    files.append((path, size))
    counts["unique"] += 1
    bytes_["unique"] += size

small = [f for f in files if f[1] <= 40 * MB]
for kind, share in (("copy", 0.12), ("last-byte", 0.06), ("middle-byte", 0.06)):
    for path, size in rng.sample(small, int(len(small) * share)):
        with open(path, "rb") as f:
            data = bytearray(f.read())
        if kind == "last-byte":
            data[-1] ^= 0xFF
        elif kind == "middle-byte":
            data[len(data) // 2] ^= 0xFF
        copy = os.path.join(root, "copies-%s" % kind, "%s-%s" % (os.path.basename(os.path.dirname(path)), os.path.basename(path)))
        write(copy, bytes(data))
        counts[kind] += 1
        bytes_[kind] += size
# Two of the largest files copied too: a copy is worth finding by its size.
for path, size in sorted(files, key=lambda f: -f[1])[:2]:
    copy = os.path.join(root, "copies-big", os.path.basename(path))
    os.makedirs(os.path.dirname(copy), exist_ok=True)
    with open(path, "rb") as src, open(copy, "wb") as dst:
        dst.write(src.read())
    counts["copy"] += 1
    bytes_["copy"] += size
for path, size in rng.sample(files, int(len(files) * 0.06)):
    link = os.path.join(root, "links", os.path.basename(path))
    os.makedirs(os.path.dirname(link), exist_ok=True)
    os.link(path, link)
    counts["hard-link"] += 1
for kind in counts:
    print(kind, counts[kind], bytes_[kind])
