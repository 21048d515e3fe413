#!/usr/bin/env bash
# Makes the compressed AVI fixtures with Debian's ffmpeg (5.1):
#   mjpg.avi   Motion JPEG, every frame a key frame
#   mpeg4.avi  MPEG-4 part 2 (FOURCC FMP4), frame 0 a key frame, 1 and 2 predicted
# Each holds three 64 x 48 frames of four flat quadrants, 25 frames per
# second. Frame i shows, clockwise from the top left, the colours
# red, green, blue, white rotated by i places: (i, i+1, i+3, i+2) mod 4 in
# the order top left, top right, bottom left, bottom right.
set -euo pipefail
cd "$(dirname "$0")"
frames() {
  python3 - <<'PY'
import sys
colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
out = sys.stdout.buffer
for i in range(3):
    tl, tr, br, bl = (colours[(i + k) % 4] for k in range(4))
    for y in range(48):
        row = bytearray()
        for x in range(64):
            row += bytes((tl if x < 32 else tr) if y < 24 else (bl if x < 32 else br))
        out.write(row)
PY
}
raw=(-f rawvideo -pix_fmt rgb24 -s 64x48 -r 25 -i -)
frames | ffmpeg -v error -y "${raw[@]}" -c:v mjpeg -q:v 2 -pix_fmt yuvj420p mjpg.avi
frames | ffmpeg -v error -y "${raw[@]}" -c:v mpeg4 -q:v 2 -g 12 -bf 0 mpeg4.avi

# The frame-order fixtures: every frame a different picture (testsrc2 moves
# from frame to frame), so that a frame taken for another shows.
#   mpeg4-bframes.avi  MPEG-4 part 2, two B-frames between the anchors, a key
#                      frame every 6 to 8 frames, open runs (the B-frames
#                      after a key frame are shown before it)
#   h264-pyramid.avi   H.264 with three B-frames as a pyramid (a B-frame
#                      other B-frames refer to), open runs, key frames every 10
#   mjpg-moving.avi    Motion JPEG, 32 x 24
#   rgb24.avi          uncompressed 24-bit rows, 32 x 24
moving=(-f lavfi -i testsrc2=size=96x64:rate=25)
ffmpeg -v error -y "${moving[@]}" -frames:v 30 -c:v mpeg4 -q:v 4 -bf 2 -g 8 mpeg4-bframes.avi
ffmpeg -v error -y "${moving[@]}" -frames:v 30 -c:v libx264 -preset fast -crf 28 -bf 3 \
  -x264-params "b-pyramid=normal:open-gop=1:keyint=10:min-keyint=10:scenecut=0" h264-pyramid.avi
# 32 x 24, a pattern that moves every frame.
small=(-f lavfi -i "nullsrc=s=32x24:r=25,geq=r='mod(8*X+16*N,256)':g='mod(8*Y+40*N,256)':b='mod(4*X+4*Y+24*N,256)',format=rgb24")
ffmpeg -v error -y "${small[@]}" -frames:v 8 -c:v mjpeg -q:v 4 -pix_fmt yuvj420p mjpg-moving.avi
ffmpeg -v error -y "${small[@]}" -frames:v 8 -c:v rawvideo -pix_fmt bgr24 rgb24.avi

# Files as players meet them (each a few frames, testsrc2 moving every frame):
#   w40-h264.avi, w40-h264-422.avi, w40-mpeg4.avi, w40-mjpg.avi
#                      40 x 24: a width 8 more than a multiple of 16, where
#                      libswscale writes past the end of a row
#   xvid-packed.avi    DivX 5 style MPEG-4 with packed B-frames (libxvid, two
#                      B-frames; each B-frame rides in the chunk of the anchor
#                      after it, and an almost empty chunk holds its place)
#   gaps-mjpg.avi, gaps-mpeg4.avi, gaps-h264.avi
#                      frames 5, 9, 10 and 14 dropped: an empty chunk each
#   mpeg4-g12.avi      MPEG-4, two B-frames, a key frame every 12, 60 frames
#   h264-opengop.avi   x264 preset medium, open runs, a key frame every 25, 52 frames
#   mpeg4-odd.avi, mjpg-odd.avi
#                      33 x 17: 4:2:0 at an odd size
#   h264-opengop-53.avi
#                      96 x 64, x264 preset medium, open runs, a key frame
#                      every 25, 53 frames: the last two pictures come out
#                      only at the end of the stream
#   h264-opengop-tff.avi
#                      96 x 64, three B-frames, open runs, a key frame every
#                      12, interlaced flags (top field first), 64 frames
#   h264-intra-refresh.avi
#                      96 x 64, intra refresh (a column of intra blocks
#                      sweeps the picture; recovery points that count frames
#                      instead of key frames after the first), 80 frames
w40=(-f lavfi -i testsrc2=size=40x24:rate=25)
ffmpeg -v error -y "${w40[@]}" -frames:v 4 -c:v libx264 -pix_fmt yuv420p w40-h264.avi
ffmpeg -v error -y "${w40[@]}" -frames:v 4 -c:v libx264 -pix_fmt yuv422p w40-h264-422.avi
ffmpeg -v error -y "${w40[@]}" -frames:v 4 -c:v mpeg4 -q:v 4 w40-mpeg4.avi
ffmpeg -v error -y "${w40[@]}" -frames:v 4 -c:v mjpeg -q:v 4 w40-mjpg.avi
small=(-f lavfi -i testsrc2=size=48x32:rate=25)
ffmpeg -v error -y "${small[@]}" -frames:v 20 -c:v libxvid -bf 2 -vtag DX50 xvid-packed.avi
drop=(-vf "select='not(eq(n\,5)+eq(n\,9)+eq(n\,10)+eq(n\,14))'" -vsync vfr)
ffmpeg -v error -y "${small[@]}" -frames:v 18 "${drop[@]}" -c:v mjpeg -q:v 4 gaps-mjpg.avi
ffmpeg -v error -y "${small[@]}" -frames:v 18 "${drop[@]}" -c:v mpeg4 -q:v 4 -bf 2 gaps-mpeg4.avi
ffmpeg -v error -y "${small[@]}" -frames:v 18 "${drop[@]}" -c:v libx264 -preset fast gaps-h264.avi
ffmpeg -v error -y "${small[@]}" -frames:v 60 -c:v mpeg4 -q:v 6 -bf 2 -g 12 mpeg4-g12.avi
ffmpeg -v error -y "${small[@]}" -frames:v 52 -c:v libx264 -preset medium \
  -x264-params "keyint=25:open-gop=1" h264-opengop.avi
odd=(-f lavfi -i testsrc2=size=33x17:rate=25)
ffmpeg -v error -y "${odd[@]}" -frames:v 3 -c:v mpeg4 -q:v 4 mpeg4-odd.avi
ffmpeg -v error -y "${odd[@]}" -frames:v 3 -c:v mjpeg -q:v 4 mjpg-odd.avi
tail=(-f lavfi -i testsrc2=size=96x64:rate=25)
ffmpeg -v error -y "${tail[@]}" -frames:v 53 -c:v libx264 -preset medium \
  -x264-params "keyint=25:open-gop=1" h264-opengop-53.avi
ffmpeg -v error -y "${tail[@]}" -frames:v 64 -c:v libx264 -preset medium -bf 3 -flags +ildct+ilme \
  -x264-params "keyint=12:open-gop=1:tff=1" h264-opengop-tff.avi
ffmpeg -v error -y "${tail[@]}" -frames:v 80 -c:v libx264 -preset medium \
  -x264-params "intra-refresh=1:keyint=20" h264-intra-refresh.avi

# Kinds a player reads that the reader is checked against:
#   h264-opengop-k14.avi
#                      64 x 48, three B-frames, open runs, a key frame every
#                      14, 40 frames (as a recorder writes it; the tests cut
#                      it inside a chunk, as a recording never closed ends)
#   vp8.avi, vp9.avi   48 x 32, a key frame every 4, 12 frames
#   prores.avi         ProRes (stored under its QuickTime FOURCC), 32 x 24, 3 frames
ffmpeg -v error -y -f lavfi -i mandelbrot=size=64x48:rate=25 -frames:v 40 -c:v libx264 -bf 3 \
  -x264-params keyint=14:min-keyint=14:open-gop=1:scenecut=0 h264-opengop-k14.avi
vp=(-f lavfi -i testsrc2=size=48x32:rate=10 -frames:v 12 -g 4 -keyint_min 4)
ffmpeg -v error -y "${vp[@]}" -c:v libvpx vp8.avi
ffmpeg -v error -y "${vp[@]}" -c:v libvpx-vp9 vp9.avi
ffmpeg -v error -y -f lavfi -i testsrc2=size=32x24:rate=25 -frames:v 3 -c:v prores_ks prores.avi

# Sizes and depths where the conversion to 24-bit rows shows (4:2:0 at odd
# sizes goes through libswscale's scaler rather than its direct path):
#   h264-17x13.avi     H.264, 17 x 13, three frames
#   mpeg4-321x241.avi  MPEG-4, 321 x 241, two frames
#   h264-10bit.avi     H.264 4:2:0 at 10 bits, 48 x 32, three frames
ffmpeg -v error -y -f lavfi -i testsrc2=size=17x13:rate=25 -frames:v 3 -c:v libx264 -pix_fmt yuv420p h264-17x13.avi
ffmpeg -v error -y -f lavfi -i testsrc2=size=321x241:rate=25 -frames:v 2 -c:v mpeg4 -q:v 4 mpeg4-321x241.avi
ffmpeg -v error -y -f lavfi -i testsrc2=size=48x32:rate=25 -frames:v 3 -c:v libx264 -pix_fmt yuv420p10le h264-10bit.avi

# Codecs whose decoder keeps its reference picture across a flush, twelve
# 48 x 32 frames each (-g 4 where the encoder takes it):
#   cinepak.avi, msvideo1.avi, flv1.avi, wmv2.avi, msmpeg4v3.avi
small=(-f lavfi -i testsrc2=size=48x32:rate=10 -frames:v 12)
ffmpeg -v error -y "${small[@]}" -c:v cinepak cinepak.avi
ffmpeg -v error -y "${small[@]}" -c:v msvideo1 msvideo1.avi
ffmpeg -v error -y "${small[@]}" -c:v flv1 -g 4 flv1.avi
ffmpeg -v error -y "${small[@]}" -c:v wmv2 -g 4 wmv2.avi
ffmpeg -v error -y "${small[@]}" -c:v msmpeg4 -g 4 msmpeg4v3.avi
# Intra refresh with B-frames, as screen recorders write it (45 frames, 112 x 64):
#   h264-ir-bf3.avi
ffmpeg -v error -y -f lavfi -i mandelbrot=size=112x64:rate=25:inner=convergence -frames:v 45 -c:v libx264 -bf 3 \
  -x264-params keyint=30:intra-refresh=1 h264-ir-bf3.avi
# H.264 with a key frame every 4 frames (12 frames, no B-frames) and
# closed runs of 6 with B-frames (18 frames), 48 x 32:
#   h264-g4.avi, h264-closed-g6.avi
ffmpeg -v error -y "${small[@]}" -c:v libx264 -preset ultrafast -g 4 h264-g4.avi
ffmpeg -v error -y -f lavfi -i testsrc2=size=48x32:rate=10 -frames:v 18 -c:v libx264 -bf 2 -g 6 \
  -x264-params scenecut=0 h264-closed-g6.avi
# Xvid with B-frames (16 frames) and FFV1 with a key frame every 4 (12
# frames), 48 x 32: xvid-g8.avi, ffv1-g4.avi
ffmpeg -v error -y -f lavfi -i testsrc2=size=48x32:rate=10 -frames:v 16 -c:v libxvid -g 8 -bf 2 xvid-g8.avi
ffmpeg -v error -y "${small[@]}" -c:v ffv1 -g 4 ffv1-g4.avi
# MPEG-1 with two B-frames between anchors, a key frame every 6 (12 frames,
# 48 x 32): mpeg1-bf2.avi
ffmpeg -v error -y -f lavfi -i testsrc2=size=48x32:rate=25 -frames:v 12 -c:v mpeg1video -g 6 -bf 2 mpeg1-bf2.avi
# H.264 without B-frames at 5 frames a second, 40 frames: a player's probe
# (5 seconds of the stream) ends inside it.
ffmpeg -v error -y -f lavfi -i testsrc2=size=32x24:rate=5 -frames:v 40 -c:v libx264 -bf 0 -g 1000 \
  -x264-params scenecut=0 h264-5fps.avi
# RLE8 with a palette change after the second frame, its header's height
# negative (6 frames, 24 x 16): rle8-pc.avi is the "rle8" kind of the frame
# identity sweep (python3 ../../../bench/avi_sweep_files.py DIR 1 0 writes it as DIR/rle8.avi).
# mpeg1-key-scrambled.avi: mpeg1-bf2.avi with the data of its second key
# frame (chunk 4) past its first 8 bytes scrambled, as the identity fuzz
# target's mutation left it.
# mpeg4-first-scrambled.avi: the identity sweep's "mpeg4-bf2" kind (MPEG-4,
# two B-frames, no set-up data in its format) with its first chunk's data
# scrambled, as the identity fuzz target's mutation left it.
# h264-opengop-first-damaged.avi: the identity sweep's "h264-opengop" kind
# (H.264, open GOP, no parameter sets in its format) with five bytes of its
# first chunk's data changed, as the identity fuzz target's mutation left it.
# h264-opengop-vui-damaged.avi: the identity sweep's "h264-opengop" kind
# with one byte of its first chunk's sequence parameter set changed (offset
# 5783, 0x03 to 0x00), as the identity fuzz target's mutation left it: the
# damaged timing information raises the decoder's reordering part-way, so a
# decode from a later start places its pictures otherwise than the forward
# decode does.
# h264-noindex-last-emptied.avi: the identity sweep's "noindex-h264" kind
# (H.264 with B-frames, no index) with its last chunk's size set to 0
# (offset 12504, 0x8F to 0x00), as the identity fuzz target's mutation left
# it: its last frame is a dropped one, and the bytes behind it no chunk.
# mpeg4-last-vop-damaged.avi: the identity sweep's "mpeg4" kind (MPEG-4, no
# B-frames) with its last chunk's picture start code damaged into a layer
# header's (offset 10301, 0xB6 to 0x21), as the identity fuzz target's
# mutation left it.
# h264-422-reorder-damaged.avi: the identity sweep's "h264-422" kind (H.264
# 4:2:2, 8 frames) with one byte of its first chunk's sequence parameter set
# changed (offset 5786, 0x89 to 0x45), as the identity fuzz target's
# mutation left it: the damaged copy states a reordering of 9 pictures.
# h264-intra-sps-damaged.avi: the identity sweep's "h264-intra" kind (H.264,
# every picture a key frame carrying its parameter sets) with one byte of
# the second chunk's sequence parameter set changed (offset 6962, 0x88 to
# 0x75), as the identity fuzz target's mutation left it: that copy states
# full-range colour.
# h264-ir-damaged.avi: the identity sweep's "h264-ir" kind (H.264, intra
# refresh every 10 frames, B-frames) with one byte of its tenth chunk's
# data changed (offset 8300, 0x2C to 0x48), as the identity fuzz target's
# mutation left it: a decoder that reads that chunk raises its reordering
# delay.
# pal8-pc.avi: the identity sweep's "pal8" kind (8-bit rows through a colour
# table, 24 x 16, top-down, a palette change after the second frame).
