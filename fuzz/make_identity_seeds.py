#!/usr/bin/env python3
"""Seeds for avi_identity_fuzz: recordings cut short and recordings whose
first video chunk is damaged, for every kind of 320x240 or larger with sound.

  python3 fuzz/make_identity_seeds.py KINDS_DIR CORPUS_DIR

An input is the kind's number (its place among the intact kinds of
KINDS_DIR by name, as the target counts them: no KIND-mNNN.avi, none over
1 MiB) and mutations of four bytes each (operation, place low, place high,
value); see fuzz/AviIdentityFuzz.cpp.
"""
import os
import re
import struct
import sys

CUT, SCRAMBLE, FEW_BYTES = 5, 2, 1


def kinds(folder):
    names = sorted(n for n in os.listdir(folder)
                   if n.endswith('.avi') and not re.search(r'-m[0-9]{3}\.avi$', n))
    return [n for n in names if os.path.getsize(os.path.join(folder, n)) <= (1 << 20)]


def size_and_streams(data):
    """The first stream format's width and height, and the number of streams."""
    strf = data.find(b'strf')
    if strf < 0:
        return 0, 0, 0
    width, height = struct.unpack('<ii', data[strf + 12:strf + 20])
    return width, abs(height), data.count(b'strl')


def op(kind, where, value):
    return bytes((kind, where & 255, where >> 8, value))


def main():
    folder, corpus = sys.argv[1], sys.argv[2]
    os.makedirs(corpus, exist_ok=True)
    written = 0
    for number, name in enumerate(kinds(folder)):
        width, height, streams = size_and_streams(open(os.path.join(folder, name), 'rb').read())
        if width < 320 or height < 240 or streams < 2:
            continue
        seeds = {
            # Cut at a third, at two thirds and near the end.
            'cut33': op(CUT, 65536 // 3, 0),
            'cut66': op(CUT, 65536 * 2 // 3, 0),
            'cut90': op(CUT, 65536 * 9 // 10, 0),
            # The first video chunk scrambled from its 16th byte, or a few of
            # its bytes set; and the same cut short.
            'first-scrambled': op(SCRAMBLE, 0, 15),
            'first-bytes': op(FEW_BYTES, 0, 40) + op(FEW_BYTES, 0, 90),
            'first-scrambled-cut': op(SCRAMBLE, 0, 15) + op(CUT, 65536 // 2, 0),
        }
        for label, ops in seeds.items():
            with open(os.path.join(corpus, f'{name[:-4]}-{label}'), 'wb') as f:
                f.write(bytes((number,)) + ops)
            written += 1
    print(f'{written} seeds in {corpus}')


if __name__ == '__main__':
    main()
