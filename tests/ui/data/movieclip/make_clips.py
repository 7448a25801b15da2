#!/usr/bin/env python3
"""Writes the movie-clip test content: the symbol library clips.plist, its index, and a small
atlas of flat-coloured 16x16 frames (atlas.png, atlas.plist, atlas_index.plist).

The symbols are described below in a compact form; every number that a test checks is here.
Run it from anywhere; it writes next to itself.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# --- atlas: frame name -> colour (RGBA); each frame 16x16, side by side
FRAMES = [
    ("red.png", (255, 0, 0, 255)),
    ("green.png", (0, 255, 0, 255)),
    ("blue.png", (0, 0, 255, 255)),
    ("white.png", (255, 255, 255, 255)),
    ("homeNormal.png", (255, 0, 255, 255)),  # the stand-in for missing frames: magenta
]
SIDE = 16


def write_png(path, width, height, pixels):
    raw = b"".join(b"\0" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw)))
        f.write(chunk(b"IEND", b""))


def atlas():
    width = SIDE * len(FRAMES)
    pixels = []
    for _ in range(SIDE):
        for _, colour in FRAMES:
            pixels.extend(list(colour) * SIDE)
    write_png(os.path.join(HERE, "atlas.png"), width, SIDE, pixels)
    frames = "".join(
        f"<key>{name}</key><dict><key>frame</key><string>{{{{{i * SIDE},0}},{{{SIDE},{SIDE}}}}}"
        f"</string><key>offset</key><string>{{0,0}}</string><key>rotated</key><false/>"
        f"<key>sourceSize</key><string>{{{SIDE},{SIDE}}}</string></dict>\n"
        for i, (name, _) in enumerate(FRAMES))
    write(os.path.join(HERE, "atlas.plist"),
          f"<dict><key>frames</key><dict>\n{frames}</dict><key>metadata</key><dict>"
          f"<key>textureFileName</key><string>atlas.png</string></dict></dict>")
    names = "".join(f"<string>{name}</string>" for name, _ in FRAMES)
    write(os.path.join(HERE, "atlas_index.plist"),
          f"<dict><key>atlas.plist</key><dict><key>frames</key><array>{names}</array></dict>"
          f"</dict>")


# --- symbols
def el(kind, lib, pos=(0, 0), inst="", scale=(1, 1), rot=0, skew=(0, 0), alpha=None, **extra):
    e = {"type": kind, "libName": lib, "instanceName": inst, "position": pos, "scaleValue": scale,
         "rotation": rot, "skewValue": skew, "matrix_a": scale[0], "matrix_d": scale[1]}
    if alpha is not None:
        e["alpha"] = alpha
    e.update(extra)
    return e


def bitmap(lib, frame, pos=(0, 0), **kw):
    # The player takes half the described size as content size: a frame's own size needs twice.
    return el(2, lib, pos, sourceName=frame, width=2 * SIDE, height=2 * SIDE, **kw)


def text(kind, lib, inst, rgb, content="", size=(80, 20), **kw):
    return el(kind, lib, inst=inst, rect=(0, 0) + size, width=2 * size[0], height=2 * size[1],
              textOriginContext=content,
              fontName="DejaVu Sans", fontSize=12, textRed=rgb[0], textGrain=rgb[1],
              textBlue=rgb[2], alignmentType=0, **kw)


def key(start, elements, tween_to=None):
    k = {"startFrame": start, "elements": elements}
    if tween_to is not None:
        k["motionEndFrameIndex"] = tween_to
    return k


def symbol(frames, rate, layers, size=(0, 0)):
    return {"frameCount": frames, "frameRate": rate, "width": size[0], "height": size[1],
            "layers": [(frames if len(layer) == 2 else layer[2], layer[1]) for layer in layers]}


def layer(keys, frames=None):
    return ("layer", keys) if frames is None else ("layer", keys, frames)


SPIN = [key(i, [bitmap("spin", "red.png", (i * 10, 0))]) for i in range(4)]

SYMBOLS = {
    # One bitmap tweened over 10 frames in position, scale, rotation across 180 and alpha; a
    # second layer tweens skew only (rotation 0).
    "Tween": symbol(11, 10, [
        layer([key(0, [bitmap("dot", "red.png", (20, 30), rot=170, alpha=100)], tween_to=10),
               key(10, [bitmap("dot", "red.png", (120, 80), scale=(2, 0.5), rot=-170,
                               alpha=50)])]),
        layer([key(0, [bitmap("skewed", "green.png", (200, 200), skew=(0, 0))], tween_to=10),
               key(10, [bitmap("skewed", "green.png", (200, 200), skew=(20, -10))])]),
    ], size=(240, 160)),
    # Layer order and z: the first layer is on top; layer 1 starts at frame 2; two elements of
    # one name in a key frame get two instances, and frame 3 keeps only one of them.
    "Layers": symbol(4, 10, [
        layer([key(0, [bitmap("chip", "red.png", (10, 10)), bitmap("chip", "blue.png", (30, 10))]),
               key(3, [bitmap("chip", "red.png", (10, 10))])]),
        layer([key(2, [bitmap("mid", "white.png", (20, 20))])]),
        layer([key(0, [bitmap("back", "green.png", (0, 0))])]),
    ]),
    "Spinner": symbol(4, 10, [layer(SPIN)]),
    # A nested clip that leaves at frame 2 and comes back at frame 4; a nested sprite with a
    # named text inside (panel.title).
    "Host": symbol(6, 10, [
        layer([key(0, [el(1, "Spinner", (50, 50), inst="spinner")]), key(2, []),
               key(4, [el(1, "Spinner", (50, 50), inst="spinner")])]),
        layer([key(0, [el(6, "Panel", (100, 100), inst="panel")])]),
    ]),
    "Panel": symbol(1, 10, [layer([key(0, [text(4, "title", "title", (0, 0, 0))])])]),
    # Every element kind once, plus a kind the player does not know.
    "AllKinds": symbol(1, 10, [layer([key(0, [
        el(1, "Spinner", (10, 10), inst="clip"),
        bitmap("bmp", "green.png", (40, 40), inst="bitmap"),
        el(3, "shape", (5, 5), inst="shape"),
        text(4, "txt", "text", (255, 0, 0), "ignored", pos=(60, 60)),
        el(6, "Panel", (70, 70), inst="sprite"),
        el(7, "Spinner", (80, 80), inst="button"),
        el(8, "area", (90, 90), inst="rect", rect=(0, 0, 40, 30)),
        text(9, "num", "number", (1, 1, 1), "42", pos=(100, 100), fnt="testBFG.fnt",
             isScaleFnt=24),
        text(10, "inp", "input", (0, 0, 255), "name", pos=(110, 110)),
        el(11, "fx", (120, 120), inst="particle", particle="spark", particleType=1),
        el(12, "odd", (130, 130), inst="unknown"),
    ])])]),
    # What cannot be found: a nested symbol that does not exist, a frame no atlas lists, a
    # particle file that does not exist.
    "BadKinds": symbol(1, 10, [layer([key(0, [
        el(1, "Nowhere", (10, 10), inst="missing"),
        bitmap("lost", "nope.png", (40, 40), inst="lost"),
        el(11, "nofx", (60, 60), inst="nofx", particle="nofile", particleType=2),
    ])])]),
    "Single": symbol(1, 10, [layer([key(0, [bitmap("one", "red.png", (8, 8))])])]),
    "Counter": symbol(10, 20, [layer([key(0, [bitmap("tick", "red.png", (8, 8))])])]),
    # The end key frame has two elements: no tween.
    "BadTween": symbol(10, 10, [
        layer([key(0, [bitmap("dot", "red.png", (0, 0))], tween_to=5),
               key(5, [bitmap("dot", "red.png", (100, 0)), bitmap("dot", "red.png", (100, 50))])]),
    ]),
    # A text tweened from red to blue while it fades.
    "ColourTween": symbol(11, 10, [
        layer([key(0, [text(4, "caption", "caption", (255, 0, 0), alpha=100)], tween_to=10),
               key(10, [text(4, "caption", "caption", (0, 0, 255), alpha=0)])]),
    ]),
    "NoFrames": symbol(0, 10, []),
    # Frame rates from a file that cannot be used as they stand.
    "NegativeRate": symbol(10, -10, [layer([key(0, [bitmap("tick", "red.png", (8, 8))])])]),
    "HugeRate": symbol(10, 2147483647, [layer([key(0, [bitmap("tick", "red.png", (8, 8))])])]),
}


# --- property-list writing
def value(v):
    if isinstance(v, bool):
        return "<true/>" if v else "<false/>"
    if isinstance(v, int):
        return f"<integer>{v}</integer>"
    if isinstance(v, float):
        return f"<real>{v}</real>"
    if isinstance(v, str):
        return f"<string>{v}</string>"
    if isinstance(v, tuple) and len(v) == 2:
        return f"<string>{{{v[0]},{v[1]}}}</string>"
    if isinstance(v, tuple) and len(v) == 4:
        return f"<string>{{{{{v[0]},{v[1]}}},{{{v[2]},{v[3]}}}}}</string>"
    if isinstance(v, dict):
        return "<dict>" + "".join(f"<key>{k}</key>{value(x)}" for k, x in v.items()) + "</dict>"
    raise TypeError(v)


def numbered(items):
    return {str(i): item for i, item in enumerate(items)}


def symbol_dict(s):
    layers = []
    for frames, keys in s["layers"]:
        kfs = []
        for k in keys:
            d = {"startFrame": k["startFrame"], "elementNum": len(k["elements"]),
                 "elementDict": numbered(k["elements"])}
            if "motionEndFrameIndex" in k:
                d["motionEndFrameIndex"] = k["motionEndFrameIndex"]
            kfs.append(d)
        layers.append({"frameCount": frames, "keyFrameCount": len(kfs),
                       "keyFrameDict": numbered(kfs)})
    return {"frameCount": s["frameCount"], "frameRate": s["frameRate"], "width": s["width"],
            "height": s["height"], "layerCount": len(layers), "layerDict": numbered(layers)}


def write(path, body):
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n')
        f.write(body.replace("><key>", ">\n<key>") + "\n</plist>\n")


def library():
    lib = {"fileInfo": {"pix": 1}, "libItemDict": {n: symbol_dict(s) for n, s in SYMBOLS.items()}}
    write(os.path.join(HERE, "clips.plist"), value(lib))
    names = "".join(f"<string>{n}</string>" for n in SYMBOLS)
    write(os.path.join(HERE, "clips_index.plist"),
          f"<dict><key>clips.plist</key><dict><key>libItems</key><array>{names}</array></dict>"
          f"</dict>")


def particle():
    write(os.path.join(HERE, "asset", "particle", "spark.plist"), value({
        "totalParticles": 20, "emissionRate": 10.0, "duration": -1.0, "life": 1.0,
        "angle": 90.0, "speed": 20.0, "startSize": 4.0, "endSize": 1.0,
        "startColor": "{1,1,0,1}", "endColor": "{1,0,0,0}"}))


if __name__ == "__main__":
    atlas()
    library()
    particle()
