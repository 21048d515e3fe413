#!/usr/bin/env python3
"""Seeds for avi_reader_fuzz: small files of every kind the AVI reader takes.

  python3 fuzz/make_avi_seeds.py OUT_DIR

Copies tests/data/avi/*.avi (Motion JPEG, MPEG-4 with B-frames and Xvid
packed B-frames, H.264, uncompressed 24-bit rows) and makes with Debian's
ffmpeg and a few lines of RIFF here:
  pal8.avi            8-bit rows with a palette, and a "##pc" palette change
  rle8.avi            the same frames as RLE8
  h264-refresh.avi    H.264 with intra refresh (no IDR after the first)
  noindex-mpeg4.avi   MPEG-4 with B-frames, the "idx1" index taken away
  opendml.avi         two RIFF parts ("AVI " and "AVIX"), a super index
                      "indx", a standard index "ix00" in each part, "dmlh"
"""
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def chunk(cid, data):
    return cid + struct.pack('<I', len(data)) + data + (b'\0' if len(data) & 1 else b'')


def lst(kind, form, content):
    return kind + struct.pack('<I', len(content) + 4) + form + content


def parse(data, begin, end):
    """The chunks from begin to end: (id, data start, size, list form or None)."""
    out = []
    pos = begin
    while pos + 8 <= end:
        cid, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        form = data[pos + 8:pos + 12] if cid in (b'RIFF', b'LIST') else None
        out.append((cid, pos + 8, size, form))
        pos += 8 + size + (size & 1)
    return out


def read_avi(data):
    """hdrl bytes, the video format, and the movi chunks (id, bytes) in order."""
    riff = parse(data, 12, len(data))
    hdrl = next(c for c in riff if c[3] == b'hdrl')
    movi = next(c for c in riff if c[3] == b'movi')
    frames = [(cid, data[at:at + size]) for cid, at, size, _ in parse(data, movi[1] + 4, movi[1] + movi[2])]
    return data[hdrl[1] + 4:hdrl[1] + hdrl[2]], frames


def hdrl_with_format(hdrl, fmt, handler=None, extra=b''):
    """The header list with the first stream's "strf" replaced (and "strh"'s handler)."""
    out = b''
    for cid, at, size, form in parse(hdrl, 0, len(hdrl)):
        body = hdrl[at:at + size]
        if form == b'strl':
            inner = b''
            for icid, iat, isize, _ in parse(body, 4, len(body)):
                ib = body[iat:iat + isize]
                if icid == b'strf':
                    ib = fmt
                if icid == b'strh' and handler:
                    ib = ib[:4] + handler + ib[8:]
                inner += chunk(icid, ib)
            out += lst(b'LIST', b'strl', inner + extra)
        else:
            out += chunk(cid, body) if cid != b'LIST' else hdrl[at - 8:at + size + (size & 1)]
    return out


def plain_avi(hdrl, frames):
    movi = b''.join(chunk(cid, body) for cid, body in frames)
    idx = b''
    pos = 4
    for cid, body in frames:
        idx += cid + struct.pack('<III', 0x10, pos, len(body))
        pos += 8 + len(body) + (len(body) & 1)
    body = b'AVI ' + lst(b'LIST', b'hdrl', hdrl) + lst(b'LIST', b'movi', movi) + chunk(b'idx1', idx)
    return b'RIFF' + struct.pack('<I', len(body)) + body


def rle8_rows(pixels, width, height):
    out = bytearray()
    for y in range(height):
        row = pixels[y * width:(y + 1) * width]
        x = 0
        while x < width:
            run = 1
            while x + run < width and run < 255 and row[x + run] == row[x]:
                run += 1
            out += bytes((run, row[x]))
            x += run
        out += b'\0\0'
    out[-1] = 1
    return bytes(out)


def opendml(hdrl, frames, split):
    """Frames before split in the "AVI " part, the rest in an "AVIX" part."""
    video = [f for f in frames if f[0][2:] in (b'dc', b'db')]
    parts = [video[:split], video[split:]]
    # The super index: room for two entries, filled in once the places are known.
    indx_size = 24 + 16 * 2
    # The header list with an "indx" in the first stream list and "odml"/"dmlh".
    out = b''
    for cid, at, size, form in parse(hdrl, 0, len(hdrl)):
        body = hdrl[at:at + size]
        if form == b'strl':
            out += lst(b'LIST', b'strl', body[4:] + chunk(b'indx', b'\0' * indx_size))
        elif form == b'odml':
            continue
        else:
            out += chunk(cid, body) if cid != b'LIST' else hdrl[at - 8:at + size + (size & 1)]
    out += lst(b'LIST', b'odml', chunk(b'dmlh', struct.pack('<I', len(video)) + b'\0' * 244))
    hdrl2 = out
    head = b'RIFF\0\0\0\0AVI ' + lst(b'LIST', b'hdrl', hdrl2)
    data = bytearray()
    places = []
    for p, part in enumerate(parts):
        start = len(data)
        data += head if p == 0 else b'RIFF\0\0\0\0AVIX'
        movi_at = len(data)
        data += b'LIST\0\0\0\0movi'
        offsets = []
        for cid, body in part:
            data += chunk(cid, body)
            offsets.append((len(data) - len(body) - (len(body) & 1), len(body)))
        base = movi_at
        ix = struct.pack('<HBBI', 2, 0, 1, len(offsets)) + b'00dc' + struct.pack('<QI', base, 0)
        for off, size in offsets:
            ix += struct.pack('<II', off - base, size)
        places.append((len(data), 8 + len(ix), len(offsets)))
        data += chunk(b'ix00', ix)
        struct.pack_into('<I', data, movi_at + 4, len(data) - movi_at - 8)
        struct.pack_into('<I', data, start + 4, len(data) - start - 8)
    at = bytes(data).index(b'indx') + 8
    sup = struct.pack('<HBBI', 4, 0, 0, len(places)) + b'00dc' + b'\0' * 12
    for off, size, count in places:
        sup += struct.pack('<QII', off, size, count)
    data[at:at + len(sup)] = sup
    return bytes(data)


def ffmpeg(*args):
    subprocess.run(['ffmpeg', '-v', 'error', '-y', *args], check=True)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for f in glob.glob(os.path.join(ROOT, 'tests/data/avi/*.avi')):
        shutil.copy(f, out)
    tmp = tempfile.mkdtemp()
    try:
        src = ['-f', 'lavfi', '-i', 'testsrc2=size=24x16:rate=25']
        pal8 = os.path.join(tmp, 'pal8.avi')
        ffmpeg(*src, '-frames:v', '4', '-c:v', 'rawvideo', '-pix_fmt', 'pal8', pal8)
        hdrl, frames = read_avi(open(pal8, 'rb').read())
        video = [f for f in frames if f[0][2:] in (b'dc', b'db')]
        fmt_at = hdrl.index(b'strf') + 8
        fmt_size = struct.unpack('<I', hdrl[fmt_at - 4:fmt_at])[0]
        fmt = hdrl[fmt_at:fmt_at + fmt_size]
        width, height = struct.unpack('<ii', fmt[4:12])
        stride = (width + 3) & ~3
        # A palette change before the third frame: entries 0..3 to grey.
        change = (b'00pc', bytes((0, 4, 0, 0)) + b''.join(bytes((g, g, g, 0)) for g in (40, 80, 120, 160)))
        frames8 = [(b'00db', body) for _, body in video]
        open(os.path.join(out, 'pal8.avi'), 'wb').write(
            plain_avi(hdrl, frames8[:2] + [change] + frames8[2:]))
        # RLE8: the same indices, rows bottom-up as stored.
        rle = []
        for _, body in video:
            pixels = b''.join(body[y * stride:y * stride + width] for y in range(abs(height)))
            rle.append((b'00dc', rle8_rows(pixels, width, abs(height))))
        rle_fmt = bytearray(fmt)
        struct.pack_into('<I', rle_fmt, 16, 1)
        open(os.path.join(out, 'rle8.avi'), 'wb').write(
            plain_avi(hdrl_with_format(hdrl, bytes(rle_fmt), b'mrle'), rle[:2] + [change] + rle[2:]))
        # Intra refresh: recovery points instead of IDR pictures.
        ffmpeg('-f', 'lavfi', '-i', 'testsrc2=size=48x32:rate=25', '-frames:v', '30', '-c:v', 'libx264',
               '-x264-params', 'intra-refresh=1:keyint=10', os.path.join(out, 'h264-refresh.avi'))
        # No index: "idx1" cut away.
        data = open(os.path.join(ROOT, 'tests/data/avi/mpeg4-bframes.avi'), 'rb').read()
        hdrl, frames = read_avi(data)
        movi = b''.join(chunk(cid, body) for cid, body in frames)
        body = b'AVI ' + lst(b'LIST', b'hdrl', hdrl) + lst(b'LIST', b'movi', movi)
        open(os.path.join(out, 'noindex-mpeg4.avi'), 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
        # OpenDML: Motion JPEG in two parts.
        hdrl, frames = read_avi(open(os.path.join(ROOT, 'tests/data/avi/mjpg-moving.avi'), 'rb').read())
        open(os.path.join(out, 'opendml.avi'), 'wb').write(opendml(hdrl, frames, 5))
    finally:
        shutil.rmtree(tmp)


if __name__ == '__main__':
    main()
