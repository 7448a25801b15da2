#!/usr/bin/env python3
"""Writes the button test content: the symbol library buttons.plist, its index, and an atlas of
flat-coloured frames (buttons_atlas.png, .plist and _index.plist), with the property-list and
PNG writers of the movie-clip test content. Every button is 48x48 points: a 16x16 frame shown
three times enlarged around the symbol's centre.

Run it from anywhere; it writes next to itself.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "make_clips", os.path.join(HERE, "..", "data", "movieclip", "make_clips.py"))
clips = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(clips)

# frame name -> (colour, side in pixels); laid out side by side, top-aligned
FRAMES = [
    ("btn_green.png", (0, 255, 0, 255), 16),
    ("btn_red.png", (255, 0, 0, 255), 16),
    ("btn_white.png", (255, 255, 255, 255), 16),
    ("btn_blue.png", (0, 0, 255, 255), 16),
    ("GreyMaskForBtn.png", (128, 128, 128, 255), 8),  # the fallback grey picture: 8x8
]
HEIGHT = 16


def atlas():
    width = sum(side for _, _, side in FRAMES)
    pixels = []
    for y in range(HEIGHT):
        for _, colour, side in FRAMES:
            pixels.extend((list(colour) if y < side else [0, 0, 0, 0]) * side)
    clips.write_png(os.path.join(HERE, "buttons_atlas.png"), width, HEIGHT, pixels)
    frames, x = "", 0
    for name, _, side in FRAMES:
        frames += (f"<key>{name}</key><dict><key>frame</key><string>{{{{{x},0}},{{{side},{side}}}}}"
                   f"</string><key>offset</key><string>{{0,0}}</string><key>rotated</key><false/>"
                   f"<key>sourceSize</key><string>{{{side},{side}}}</string></dict>\n")
        x += side
    clips.write(os.path.join(HERE, "buttons_atlas.plist"),
                f"<dict><key>frames</key><dict>\n{frames}</dict><key>metadata</key><dict>"
                f"<key>textureFileName</key><string>buttons_atlas.png</string></dict></dict>")
    names = "".join(f"<string>{name}</string>" for name, _, _ in FRAMES)
    clips.write(os.path.join(HERE, "buttons_atlas_index.plist"),
                f"<dict><key>buttons_atlas.plist</key><dict><key>frames</key><array>{names}"
                f"</array></dict></dict>")


def face(lib, frame, inst=""):
    return clips.bitmap(lib, frame, (24, 24), inst=inst, scale=(3, 3))


def button(elements, frames=1, later=()):
    keys = [clips.key(0, elements)] + [clips.key(i + 1, e) for i, e in enumerate(later)]
    return clips.symbol(frames, 10, [clips.layer(keys)], size=(96, 96))


SYMBOLS = {
    # The layered look: "normal" green, "down" red.
    "LayeredBtn": button([face("up", "btn_green.png", "normal"), face("dn", "btn_red.png", "down")]),
    # Only a "down" layer, over a white face.
    "DownOnlyBtn": button([face("face", "btn_white.png"), face("dn", "btn_red.png", "down")]),
    # No look layers: the colour mask. Its second frame (blue) must never show.
    "MaskBtn": button([face("face", "btn_green.png")], frames=2,
                      later=[[face("face", "btn_blue.png")]]),
    # Its own grey picture (blue) besides the two layers.
    "OwnGreyBtn": button([face("up", "btn_green.png", "normal"), face("dn", "btn_red.png", "down"),
                          face("gr", "btn_blue.png", "grey")]),
    # A panel holding a layered button (kind 7) named "ok" at (100, 0).
    "ButtonPanel": clips.symbol(1, 10, [clips.layer([clips.key(0, [
        clips.el(7, "LayeredBtn", (100, 0), inst="ok")])])], size=(400, 96)),
}


def library():
    lib = {"fileInfo": {"pix": 1},
           "libItemDict": {n: clips.symbol_dict(s) for n, s in SYMBOLS.items()}}
    clips.write(os.path.join(HERE, "buttons.plist"), clips.value(lib))
    names = "".join(f"<string>{n}</string>" for n in SYMBOLS)
    clips.write(os.path.join(HERE, "buttons_index.plist"),
                f"<dict><key>buttons.plist</key><dict><key>libItems</key><array>{names}</array>"
                f"</dict></dict>")


if __name__ == "__main__":
    atlas()
    library()
