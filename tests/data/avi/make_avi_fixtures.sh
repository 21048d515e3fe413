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
