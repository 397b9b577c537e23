"""The login screen: the "Brassmoor" logo and the background."""

import random

import palette as P
import draw as D
import scenes
from glyphs import word_paths, word_width
from svg import Svg, Path


def logo():
    """The name in brass letters on a terracotta ribbon, a cog behind. 600 × 260."""
    w, h = 600, 260
    s = Svg(w, h)
    # Cog behind the word.
    s.path(D.cog_path(w / 2, 112, 104, 86, 14), fill=s.linear([(0, P.BRASS_LIGHT),
                                                                (1, P.BRASS_DARK)]),
           stroke=P.INK, sw=4, evenodd=True)
    # Ribbon under the word.
    for side in (-1, 1):
        x0 = w / 2 + side * 270
        x1 = w / 2 + side * 200
        s.polygon([(x0, 150), (x1, 150), (x1, 214), (x0, 214), (x0 + side * -26, 182)],
                  fill=P.TERRA_DARK, stroke=P.INK, sw=4)
    p = Path().M(90, 132).Q(w / 2, 112, w - 90, 132).L(w - 90, 206).Q(w / 2, 186, 90, 206).Z()
    s.path(str(p), fill=s.linear([(0, P.TERRA_LIGHT), (1, P.TERRA)]), stroke=P.INK, sw=4)
    # The word: dark outline, brass body, light edge.
    text = "Brassmoor"
    size = 88
    tw = word_width(text, size, 8)
    x = (w - tw) / 2
    base = 168
    paths = word_paths(text, x, base, size, 8)
    for d in paths:
        s.path(d, stroke=P.INK, sw=30, cap="round")
    grad = s.linear([(0, P.BRASS_PALE), (0.5, P.BRASS_LIGHT), (1, P.BRASS)], 0, base - size, 0,
                    base, user=True)
    for d in paths:
        s.path(d, stroke=grad, sw=17, cap="round")
    for d in word_paths(text, x - 2, base - 3, size, 8):
        s.path(d, stroke=P.WHITE, sw=4, cap="round", opacity=0.45)
    for (sx, sy, r) in ((92, 60, 12), (520, 44, 10), (540, 230, 8)):
        D.sparkle(s, sx, sy, r, P.BRASS_PALE)
    return s


def background():
    """Morning over the brass town: the scene-2 skyline under a sky-blue dawn."""
    s = Svg(scenes.BW, scenes.BH, bleed=True)
    s.rect(0, 0, scenes.BW, scenes.BH, fill=s.linear([(0, "#6fb2dc"), (0.45, "#f6d9a8"),
                                                      (1, "#f2b46a")]))
    D.rays(s, 360, 900, 120, 900, 20, P.CREAM_LIGHT, 0.16)
    s.circle(360, 900, 110, fill="#fff2c0", opacity=0.8)
    for (x, y, w) in ((130, 220, 200), (560, 320, 170), (300, 480, 140)):
        D.cloud(s, x, y, w, w * 0.42, outline=False, opacity=0.85)
    scenes.skyline(s, 1080, "#c98d5c", 31, 260, domes=True)
    scenes.skyline(s, 1160, "#a9683f", 32, 200, domes=True)
    s.rect(0, 1150, scenes.BW, scenes.BH - 1150, fill=s.linear([(0, "#8c5a36"), (1, "#5e3a22")]))
    rnd = random.Random(9)
    for _ in range(30):
        x, y = rnd.uniform(0, scenes.BW), rnd.uniform(1050, 1150)
        s.rect(x, y, 5, 7, fill=P.GLOW, opacity=0.8)
    return s


def pictures():
    yield "login/logo", logo()
    yield "login/background", background()
