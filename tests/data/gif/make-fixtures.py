#!/usr/bin/env python3
# Rebuilds the GIF fixtures with giflib's gifbuild (giflib-tools):
# animated.gif from animated.txt, and random256.gif and flat.gif from
# generated descriptions.
import random
import subprocess

def build(name, text):
    with open(name + ".gif", "wb") as out:
        subprocess.run(["gifbuild"], input=text.encode(), stdout=out, check=True)

random.seed(1234)
w, h = 100, 80
s = "screen width %d\nscreen height %d\nscreen colors 256\nscreen background 0\npixel aspect byte 0\n\nscreen map\n" % (w, h)
s += "".join("\trgb %03d %03d %03d\n" % (i, (i * 7) % 256, 255 - i) for i in range(256))
s += "end\n\nimage\nimage left 0\nimage top 0\nimage interlaced\nimage bits %d by %d hex\n" % (w, h)
for y in range(h):
    s += "".join("%02x" % random.randrange(256) for x in range(w)) + "\n"
build("random256", s)

w, h = 300, 200
s = "screen width %d\nscreen height %d\nscreen colors 2\nscreen background 0\npixel aspect byte 0\n\n" % (w, h)
s += "screen map\n\trgb 000 000 000 is a\n\trgb 255 128 000 is b\nend\n\nimage\nimage left 0\nimage top 0\n"
s += "image bits %d by %d\n" % (w, h)
for y in range(h):
    s += ("b" * w if y < 150 else "a" * (w // 3) + "b" * (w - w // 3)) + "\n"
build("flat", s)

with open("animated.txt") as f:
    build("animated", f.read())
