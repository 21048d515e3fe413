#!/usr/bin/env python3
"""Seeds for avi_identity_fuzz: recordings cut short and recordings whose
first video chunk is damaged, for every kind of 320x240 or larger with sound;
for every kind, its second video chunk holding data read as empty (its size
zeroed), and where the encoder left empty slots after the first chunk (packed
Xvid), the first placeholder after them (a picture not coded, a chunk of a
few bytes) exchanged with either slot.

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

CUT, SCRAMBLE, FEW_BYTES, EXCHANGE, SIZE_ZEROED = 5, 2, 1, 3, 6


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


def video_chunks(data):
    """The sizes of the video chunks of the data list, in order, as the
    target counts them (a top-level walk of "movi")."""
    sizes = []
    movi = data.find(b'movi')
    pos = movi + 4 if movi >= 0 else len(data)
    while pos + 8 <= len(data) and len(sizes) < 5000:
        size = struct.unpack('<I', data[pos + 4:pos + 8])[0]
        if size > len(data) - pos - 8:
            break
        if data[pos + 2:pos + 4] in (b'dc', b'db'):
            sizes.append(size)
        pos += 8 + size + (size & 1)
    return sizes


def op(kind, where, value):
    return bytes((kind, where & 255, where >> 8, value))


def main():
    folder, corpus = sys.argv[1], sys.argv[2]
    os.makedirs(corpus, exist_ok=True)
    written = 0
    for number, name in enumerate(kinds(folder)):
        data = open(os.path.join(folder, name), 'rb').read()
        seeds = {}
        sizes = video_chunks(data)
        full = [i for i, size in enumerate(sizes) if size > 0]
        if len(full) > 1:
            seeds['second-empty'] = op(SIZE_ZEROED, full[1], 0)
        if len(sizes) > 3 and sizes[0] > 0 and sizes[1] == 0 and sizes[2] == 0:
            placeholder = next((i for i in range(3, min(len(sizes), 200)) if 0 < sizes[i] <= 16), None)
            if placeholder is not None:
                for slot in (1, 2):
                    seeds[f'placeholder-slot{slot}'] = op(EXCHANGE, slot, placeholder - slot - 1)
        width, height, streams = size_and_streams(data)
        if width >= 320 and height >= 240 and streams >= 2:
            # Cut at a third, at two thirds and near the end.
            seeds['cut33'] = op(CUT, 65536 // 3, 0)
            seeds['cut66'] = op(CUT, 65536 * 2 // 3, 0)
            seeds['cut90'] = op(CUT, 65536 * 9 // 10, 0)
            # The first video chunk scrambled from its 16th byte, or a few of
            # its bytes set; and the same cut short.
            seeds['first-scrambled'] = op(SCRAMBLE, 0, 15)
            seeds['first-bytes'] = op(FEW_BYTES, 0, 40) + op(FEW_BYTES, 0, 90)
            seeds['first-scrambled-cut'] = op(SCRAMBLE, 0, 15) + op(CUT, 65536 // 2, 0)
        for label, ops in seeds.items():
            with open(os.path.join(corpus, f'{name[:-4]}-{label}'), 'wb') as f:
                f.write(bytes((number,)) + ops)
            written += 1
    print(f'{written} seeds in {corpus}')


if __name__ == '__main__':
    main()
