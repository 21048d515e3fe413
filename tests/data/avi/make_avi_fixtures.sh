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
