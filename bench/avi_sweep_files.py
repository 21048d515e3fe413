#!/usr/bin/env python3
"""Files for the AVI frame-identity sweep: many kinds made with Debian's
ffmpeg (and a few lines of RIFF), and seeded mutations of each.

  python3 bench/avi_sweep_files.py OUT_DIR [SEED] [MUTATIONS_PER_KIND]

OUT_DIR receives KIND.avi (intact) and KIND-mNNN.avi (mutated); a mutation
changes a chunk id, a chunk size, a header or index word, a few bytes of a
data chunk (one chunk or a key frame scrambled), exchanges two chunks,
renames a chunk to JUNK, or cuts the file. The same seed gives the same
files; held-out seeds give others.
"""
import os
import random
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'fuzz'))
import make_avi_seeds as seeds  # noqa: E402

SMALL = 'testsrc2=size=48x32:rate=10'
MOVING = 'mandelbrot=size=64x48:rate=25:inner=convergence'
QVGA = 'testsrc2=size=320x240:rate=25'
QVGA_MOVING = 'mandelbrot=size=320x240:rate=25:inner=convergence'
VGA = 'testsrc2=size=640x480:rate=25'

# The sound interleaved with the pictures of the recordings below, as
# camera and capture programs write it.
MP3 = ['-c:a', 'libmp3lame', '-b:a', '64k']
AAC = ['-c:a', 'aac', '-b:a', '64k']
PCM = ['-c:a', 'pcm_s16le']

# name: (source, frames, ffmpeg output options[, sound options])
KINDS = {
    'mjpeg': (SMALL, 12, ['-c:v', 'mjpeg', '-q:v', '3']),
    'mjpeg-422': (SMALL, 12, ['-c:v', 'mjpeg', '-pix_fmt', 'yuvj422p']),
    'ljpeg': (SMALL, 8, ['-c:v', 'ljpeg', '-pix_fmt', 'bgr24']),
    'mpeg4': (SMALL, 16, ['-c:v', 'mpeg4', '-g', '6', '-bf', '0']),
    'mpeg4-bf2': (SMALL, 18, ['-c:v', 'mpeg4', '-g', '8', '-bf', '2']),
    'mpeg4-qpel': (SMALL, 16, ['-c:v', 'mpeg4', '-g', '8', '-bf', '1', '-flags', '+qpel']),
    'mpeg4-cgop': (MOVING, 24, ['-c:v', 'mpeg4', '-g', '8', '-bf', '2', '-flags', '+cgop', '-sc_threshold', '1000000000']),
    'xvid-packed': (SMALL, 16, ['-c:v', 'mpeg4', '-g', '8', '-bf', '1', '-vtag', 'XVID', '-bsf:v',
                                'mpeg4_unpack_bframes,noise=drop=0']),
    'libxvid': (SMALL, 16, ['-c:v', 'libxvid', '-g', '8', '-bf', '2']),
    'h264': (SMALL, 12, ['-c:v', 'libx264', '-preset', 'ultrafast', '-g', '4']),
    'h264-bf3': (MOVING, 24, ['-c:v', 'libx264', '-bf', '3', '-g', '8']),
    'h264-pyramid': (MOVING, 24, ['-c:v', 'libx264', '-bf', '3', '-x264-params', 'b-pyramid=normal:keyint=12']),
    'h264-opengop': (MOVING, 30, ['-c:v', 'libx264', '-bf', '3', '-x264-params',
                                  'keyint=10:min-keyint=10:open-gop=1:scenecut=0']),
    'h264-ir': (MOVING, 40, ['-c:v', 'libx264', '-x264-params', 'intra-refresh=1:keyint=10']),
    'h264-ir-bf3': (MOVING, 40, ['-c:v', 'libx264', '-bf', '3', '-x264-params', 'intra-refresh=1:keyint=15']),
    'h264-slices': (SMALL, 12, ['-c:v', 'libx264', '-g', '6', '-x264-params', 'slices=4']),
    'h264-cavlc': (SMALL, 12, ['-c:v', 'libx264', '-coder', '0', '-g', '6', '-bf', '2']),
    'h264-10bit': (SMALL, 8, ['-c:v', 'libx264', '-pix_fmt', 'yuv420p10le', '-g', '4']),
    'h264-422': (SMALL, 8, ['-c:v', 'libx264', '-pix_fmt', 'yuv422p', '-g', '4']),
    'h264-tff': (MOVING, 24, ['-c:v', 'libx264', '-flags', '+ildct+ilme', '-bf', '2', '-x264-params',
                              'keyint=8:tff=1']),
    'h264-intra': (SMALL, 8, ['-c:v', 'libx264', '-g', '1']),
    'hevc': (SMALL, 12, ['-c:v', 'libx265', '-x265-params', 'keyint=6:log-level=none']),
    'msmpeg4v2': (SMALL, 12, ['-c:v', 'msmpeg4v2', '-g', '4']),
    'msmpeg4v3': (SMALL, 12, ['-c:v', 'msmpeg4', '-g', '4']),
    'wmv1': (SMALL, 12, ['-c:v', 'wmv1', '-g', '4']),
    'wmv2': (SMALL, 12, ['-c:v', 'wmv2', '-g', '4']),
    'flv1': (SMALL, 12, ['-c:v', 'flv1', '-g', '4']),
    'h263': ('testsrc2=size=128x96:rate=10', 8, ['-c:v', 'h263', '-g', '4']),
    'h263p': (SMALL, 12, ['-c:v', 'h263p', '-g', '4']),
    'mpeg1': ('testsrc2=size=48x32:rate=25', 12, ['-c:v', 'mpeg1video', '-g', '6', '-bf', '2']),
    'mpeg2': ('testsrc2=size=48x32:rate=25', 12, ['-c:v', 'mpeg2video', '-g', '6', '-bf', '2']),
    'cinepak': (SMALL, 12, ['-c:v', 'cinepak']),
    'msvideo1': (SMALL, 12, ['-c:v', 'msvideo1']),
    'ffv1': (SMALL, 12, ['-c:v', 'ffv1', '-g', '4']),
    'ffv1-v3': (SMALL, 8, ['-c:v', 'ffv1', '-level', '3', '-g', '1']),
    'huffyuv': (SMALL, 8, ['-c:v', 'huffyuv']),
    'ffvhuff': (SMALL, 8, ['-c:v', 'ffvhuff']),
    'utvideo': (SMALL, 8, ['-c:v', 'utvideo']),
    'magicyuv': (SMALL, 8, ['-c:v', 'magicyuv']),
    'zmbv': (SMALL, 12, ['-c:v', 'zmbv', '-pix_fmt', 'bgr24', '-g', '4']),
    'png': (SMALL, 6, ['-c:v', 'png']),
    'jpegls': (SMALL, 6, ['-c:v', 'jpegls']),
    'vp8': (SMALL, 12, ['-c:v', 'libvpx', '-g', '4', '-b:v', '200k']),
    'vp9': (SMALL, 12, ['-c:v', 'libvpx-vp9', '-g', '4', '-b:v', '200k']),
    'snow': (SMALL, 8, ['-c:v', 'snow', '-g', '4']),
    'asv1': (SMALL, 8, ['-c:v', 'asv1']),
    'svq1': (SMALL, 8, ['-c:v', 'svq1', '-g', '4']),
    'rgb24': (SMALL, 6, ['-c:v', 'rawvideo', '-pix_fmt', 'bgr24']),
    # Recordings as users bring them: 320x240 and larger, 100 frames and
    # more, sound chunks between the pictures.
    'h264-bf2-320-mp3': (QVGA, 100, ['-c:v', 'libx264', '-preset', 'veryfast', '-bf', '2', '-g', '25',
                                     '-b:v', '150k'], MP3),
    'h264-opengop-320-aac': (QVGA_MOVING, 100, ['-c:v', 'libx264', '-bf', '3', '-b:v', '200k', '-x264-params',
                                                'keyint=25:min-keyint=25:open-gop=1:scenecut=0'], AAC),
    'h264-bf2-640-aac': (VGA, 110, ['-c:v', 'libx264', '-preset', 'veryfast', '-bf', '2', '-g', '25',
                                    '-b:v', '300k'], AAC),
    'mpeg4-bf2-320-mp3': (QVGA, 100, ['-c:v', 'mpeg4', '-g', '12', '-bf', '2', '-b:v', '200k'], MP3),
    'xvid-packed-320-pcm': (QVGA, 100, ['-c:v', 'mpeg4', '-g', '12', '-bf', '1', '-b:v', '200k', '-vtag', 'XVID',
                                        '-bsf:v', 'mpeg4_unpack_bframes,noise=drop=0'], PCM),
    'libxvid-320-mp3': (QVGA, 100, ['-c:v', 'libxvid', '-g', '12', '-bf', '2', '-b:v', '200k'], MP3),
    'mjpeg-320-pcm': (QVGA, 100, ['-c:v', 'mjpeg', '-q:v', '24'], PCM),
}


def ffmpeg(*args):
    subprocess.run(['ffmpeg', '-v', 'error', '-y', *args], check=True)


def make_kinds(out):
    made = []
    for name, (source, frames, options, *sound) in KINDS.items():
        path = os.path.join(out, name + '.avi')
        rate = int(source.split('rate=')[1].split(':')[0])
        audio = ['-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=44100:duration=%g' % (frames / rate),
                 *sound[0]] if sound else []
        try:
            ffmpeg('-f', 'lavfi', '-i', source, *audio[:4], '-frames:v', str(frames), *options, *audio[4:], path)
            made.append(name)
        except subprocess.CalledProcessError:
            print('skipped (this ffmpeg cannot make it):', name, file=sys.stderr)
    # The RIFF-made kinds: palette changes, RLE8, no index, OpenDML.
    tmp = tempfile.mkdtemp()
    pal8 = os.path.join(tmp, 'pal8.avi')
    ffmpeg('-f', 'lavfi', '-i', 'testsrc2=size=24x16:rate=25', '-frames:v', '6', '-c:v', 'rawvideo',
           '-pix_fmt', 'pal8', pal8)
    hdrl, frames = seeds.read_avi(open(pal8, 'rb').read())
    video = [f for f in frames if f[0][2:] in (b'dc', b'db')]
    fmt_at = hdrl.index(b'strf') + 8
    fmt = hdrl[fmt_at:fmt_at + struct.unpack('<I', hdrl[fmt_at - 4:fmt_at])[0]]
    width, height = struct.unpack('<ii', fmt[4:12])
    stride = (width + 3) & ~3
    change = (b'00pc', bytes((0, 4, 0, 0)) + b''.join(bytes((g, g, g, 0)) for g in (40, 80, 120, 160)))
    frames8 = [(b'00db', body) for _, body in video]
    open(os.path.join(out, 'pal8.avi'), 'wb').write(seeds.plain_avi(hdrl, frames8[:2] + [change] + frames8[2:]))
    rle = []
    for _, body in video:
        pixels = b''.join(body[y * stride:y * stride + width] for y in range(abs(height)))
        rle.append((b'00dc', seeds.rle8_rows(pixels, width, abs(height))))
    rle_fmt = bytearray(fmt)
    struct.pack_into('<I', rle_fmt, 16, 1)
    open(os.path.join(out, 'rle8.avi'), 'wb').write(
        seeds.plain_avi(seeds.hdrl_with_format(hdrl, bytes(rle_fmt), b'mrle'), rle[:2] + [change] + rle[2:]))
    made += ['pal8', 'rle8']
    for name, base in (('noindex-mpeg4', 'mpeg4-bf2'), ('noindex-h264', 'h264-bf3')):
        if base in made:
            hdrl, frames = seeds.read_avi(open(os.path.join(out, base + '.avi'), 'rb').read())
            movi = b''.join(seeds.chunk(cid, body) for cid, body in frames)
            body = b'AVI ' + seeds.lst(b'LIST', b'hdrl', hdrl) + seeds.lst(b'LIST', b'movi', movi)
            open(os.path.join(out, name + '.avi'), 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
            made.append(name)
    for name, base in (('opendml-mjpeg', 'mjpeg'), ('opendml-h264', 'h264-bf3')):
        if base in made:
            hdrl, frames = seeds.read_avi(open(os.path.join(out, base + '.avi'), 'rb').read())
            open(os.path.join(out, name + '.avi'), 'wb').write(seeds.opendml(hdrl, frames, 5))
            made.append(name)
    return made


def places(b, begin, end, found, depth=0):
    """Chunk ids, sizes, header words and data chunks of the file."""
    structured = (b'avih', b'strh', b'strf', b'indx', b'dmlh', b'idx1', b'ix00')
    pos = begin
    while pos + 8 <= end and depth < 5:
        cid = b[pos:pos + 4]
        size = min(struct.unpack('<I', b[pos + 4:pos + 8])[0], end - pos - 8)
        found['ids'].append(pos)
        found['sizes'].append(pos + 4)
        if cid in (b'RIFF', b'LIST'):
            places(b, pos + 12, pos + 8 + size, found, depth + 1)
        elif cid in structured:
            found['words'] += range(pos + 8, pos + 8 + size - 3, 4)
        elif size > 0:
            found['data'].append((pos, size))
        pos += 8 + size + (size & 1)


def mutate(original, rnd):
    b = bytearray(original)
    found = {'ids': [], 'sizes': [], 'words': [], 'data': []}
    places(original, 0, len(original), found)
    data = [d for d in found['data'] if original[d[0] + 2:d[0] + 4] in (b'dc', b'db')] or found['data']
    kind = rnd.randrange(9)
    if kind == 0 and found['ids']:
        at = rnd.choice(found['ids'])
        b[at:at + 4] = rnd.choice([b'00dc', b'00db', b'00pc', b'01wb', b'JUNK', b'LIST', b'movi', b'idx1',
                                   b'ix00', b'rec ', b'\xff\xff\xff\xff'])
    elif kind in (1, 2) and (found['sizes'] if kind == 1 else found['words']):
        at = rnd.choice(found['sizes'] if kind == 1 else found['words'])
        old = struct.unpack('<I', b[at:at + 4])[0]
        value = rnd.choice([0, 1, 4, 8, 40, 1028, old - 1, old + 1, old - 8, old + 8, old * 2,
                            0x7FFFFFFF, 0xFFFFFFFF, len(b)]) & 0xFFFFFFFF
        b[at:at + 4] = struct.pack('<I', value)
    elif kind in (3, 4) and data:
        at, size = rnd.choice(data if kind == 3 else data[:3])  # kind 4: one of the first chunks
        for _ in range(1 + rnd.randrange(4)):
            b[at + 8 + rnd.randrange(size)] = rnd.randrange(256)
    elif kind == 5 and data:
        at, size = rnd.choice(data)  # a whole chunk scrambled
        for k in range(at + 8 + min(8, size // 2), at + 8 + size):
            b[k] = rnd.randrange(256)
    elif kind == 6 and len(data) > 2:
        (a, asz), (c, csz) = sorted(rnd.sample(data, 2))
        first, second = bytes(b[a:a + 8 + asz + (asz & 1)]), bytes(b[c:c + 8 + csz + (csz & 1)])
        if a + len(first) <= c:
            b = b[:a] + second + b[a + len(first):c] + first + b[c + len(second):]
    elif kind == 7 and data:
        at, _ = rnd.choice(data[:4])
        b[at:at + 4] = b'JUNK'
    else:
        b = b[:rnd.randrange(len(b))]
    return bytes(b)


def main():
    out = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 36
    os.makedirs(out, exist_ok=True)
    made = make_kinds(out)
    rnd = random.Random(seed)
    for name in made:
        original = open(os.path.join(out, name + '.avi'), 'rb').read()
        for m in range(count):
            open(os.path.join(out, '%s-m%03d.avi' % (name, m)), 'wb').write(mutate(original, rnd))
    print(len(made), 'kinds,', len(made) * count, 'mutations in', out)


if __name__ == '__main__':
    main()
