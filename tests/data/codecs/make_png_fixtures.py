#!/usr/bin/env python3
"""Writes the PNG fixtures of the codec tests, with a PNG encoder of its own
(zlib only), so the reader is checked against files libpng did not make.
The pixel formulas are repeated in tests/platform/CodecFixtures.h."""
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent


def rgb(x, y):
    return ((x * 37 + y * 11) & 255, (x * 5 + y * 53) & 255, (x * y * 7 + 90) & 255)


def alpha(x, y):
    return (x * 29 + y * 71) & 255


def grey(x, y, depth):
    return (x * 3 + y * 5) % (1 << depth) if depth < 8 else (x * 17 + y * 5) & 255


def palette_index(x, y, count):
    return (x + 2 * y) % count


def palette_entry(i):
    return ((i * 67) & 255, (i * 31 + 7) & 255, (255 - i * 13) & 255)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def write_png(name, width, height, color_type, depth, pixel, plte=None, trns=None, interlace=False):
    """pixel(x, y) gives the tuple of samples of one pixel."""
    raw = bytearray()
    if interlace:
        for x0, y0, dx, dy in ADAM7:
            xs = range(x0, width, dx)
            for y in range(y0, height, dy):
                if len(xs):
                    raw.append(0)
                    raw += pack_row([s for x in xs for s in pixel(x, y)], depth)
    else:
        for y in range(height):
            raw.append(0)
            raw += pack_row([s for x in range(width) for s in pixel(x, y)], depth)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 1 if interlace else 0))
    if plte is not None:
        data += chunk(b"PLTE", b"".join(bytes(c) for c in plte))
    if trns is not None:
        data += chunk(b"tRNS", trns)
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    (OUT / name).write_bytes(data)


def main():
    for depth, count in ((1, 2), (2, 4), (4, 16), (8, 200)):
        plte = [palette_entry(i) for i in range(count)]
        trns = bytes([255, 128, 0]) if depth == 8 else None
        name = "pal8_trns.png" if depth == 8 else f"pal{depth}.png"
        write_png(name, 11, 5, 3, depth, lambda x, y: (palette_index(x, y, count),), plte, trns)
    for depth in (1, 4):
        write_png(f"grey{depth}.png", 11, 5, 0, depth, lambda x, y: (grey(x, y, depth),))
    write_png("grey8_trns.png", 11, 5, 0, 8, lambda x, y: (grey(x, y, 8),), trns=struct.pack(">H", 17))
    write_png("grey16.png", 11, 5, 0, 16, lambda x, y: (grey(x, y, 8) * 257,))
    write_png("greyalpha8.png", 11, 5, 4, 8, lambda x, y: (grey(x, y, 8), alpha(x, y)))
    key = rgb(1, 1)
    write_png("rgb8_trns.png", 11, 5, 2, 8, rgb, trns=struct.pack(">HHH", *key))
    write_png("rgba8.png", 11, 5, 6, 8, lambda x, y: rgb(x, y) + (alpha(x, y),))
    write_png("rgb16.png", 11, 5, 2, 16, lambda x, y: tuple(s * 257 for s in rgb(x, y)))
    write_png("rgba16.png", 11, 5, 6, 16, lambda x, y: tuple(s * 257 for s in rgb(x, y) + (alpha(x, y),)))
    write_png("rgb8_adam7.png", 11, 9, 2, 8, rgb, interlace=True)
    write_png("grey4_adam7.png", 10, 7, 0, 4, lambda x, y: (grey(x, y, 4),), interlace=True)


if __name__ == "__main__":
    main()
