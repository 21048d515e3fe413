#!/usr/bin/env python3
"""Writes a large AVI 1.0 file with an idx1 index and no OpenDML index, as
older recorders do: Motion JPEG pictures (the given JPEG files, over and
over) at 25 a second, each followed by a chunk of 48 kHz stereo PCM, until
the file holds about the bytes asked for (below 4 GB, the most a RIFF list
can state). Prints the frames written and where the index starts. Used by
bench/avi-count-large.sh.

  avi_large_file.py OUT.avi BYTES WIDTH HEIGHT PICTURE.jpg...
"""
import struct
import sys

RATE = 25
SAMPLE_RATE = 48000
BLOCK = 4  # stereo, 16 bits
AUDIO_BYTES = SAMPLE_RATE // RATE * BLOCK


def chunk(fourcc, data):
    pad = b"\0" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + pad


def riff_list(kind, fourcc, body):
    return kind + struct.pack("<I", len(body) + 4) + fourcc + body


def headers(width, height, frames, largest):
    avih = struct.pack("<10I4I", 1000000 // RATE, 0, 0, 0x10 | 0x100, frames, 0, 2,
                       largest, width, height, 0, 0, 0, 0)
    vstrh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"MJPG", 0, 0, 0, 0, 1, RATE, 0,
                        frames, largest, 0xFFFFFFFF, 0, 0, 0, width, height)
    vstrf = struct.pack("<IiiHH4sIiiII", 40, width, height, 1, 24, b"MJPG", width * height * 3,
                        0, 0, 0, 0)
    astrh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"auds", b"\0\0\0\0", 0, 0, 0, 0, BLOCK,
                        SAMPLE_RATE * BLOCK, 0, frames * AUDIO_BYTES // BLOCK, AUDIO_BYTES,
                        0xFFFFFFFF, BLOCK, 0, 0, 0, 0)
    astrf = struct.pack("<HHIIHHH", 1, 2, SAMPLE_RATE, SAMPLE_RATE * BLOCK, BLOCK, 16, 0)
    video = riff_list(b"LIST", b"strl", chunk(b"strh", vstrh) + chunk(b"strf", vstrf))
    audio = riff_list(b"LIST", b"strl", chunk(b"strh", astrh) + chunk(b"strf", astrf))
    return riff_list(b"LIST", b"hdrl", chunk(b"avih", avih) + video + audio)


def main():
    out, wanted, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    pictures = []
    for name in sys.argv[5:]:
        with open(name, "rb") as f:
            pictures.append(f.read())
    largest = max(len(p) for p in pictures)
    per_frame = sum(len(p) + len(p) % 2 for p in pictures) / len(pictures) + 8 + AUDIO_BYTES + 8 + 32
    frames = int(wanted / per_frame)
    if wanted >= 0xFFFF0000 or frames <= 0:
        sys.exit("the size must lie below 4 GB")
    sound = bytes(AUDIO_BYTES)
    head = headers(width, height, frames, largest)
    with open(out, "wb") as f:
        f.write(b"RIFF\0\0\0\0AVI " + head + b"LIST\0\0\0\0movi")
        movi = 12 + len(head) + 8  # where "movi" stands: idx1 offsets count from it
        at = 4  # the next chunk, from "movi"
        index = []
        for n in range(frames):
            picture = pictures[n % len(pictures)]
            index.append(struct.pack("<4sIII", b"00dc", 0x10, at, len(picture)))
            f.write(chunk(b"00dc", picture))
            at += 8 + len(picture) + len(picture) % 2
            index.append(struct.pack("<4sIII", b"01wb", 0x10, at, len(sound)))
            f.write(chunk(b"01wb", sound))
            at += 8 + len(sound)
        index_at = f.tell()
        f.write(chunk(b"idx1", b"".join(index)))
        end = f.tell()
        f.seek(4)
        f.write(struct.pack("<I", end - 8))
        f.seek(movi - 4)
        f.write(struct.pack("<I", at))
    print(frames, index_at)


if __name__ == "__main__":
    main()
