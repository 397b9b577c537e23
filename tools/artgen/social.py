"""Other mayors: the friendship faces, the visit screen's home button and frame, the broom of a
cleaning and the blast of a rob."""

import palette as P
import draw as D
from svg import Svg, Path


def _face(s, cx, cy, r, fill, light):
    s.circle(cx, cy, r, fill=s.radial([(0, light), (1, fill)], 0.4, 0.35, 0.7), stroke=P.INK,
             sw=3)


def emoji(kind):
    s = Svg(64, 64)
    if kind == "laugh":
        _face(s, 32, 32, 27, P.BRASS, P.BRASS_PALE)
        for x in (22, 42):
            s.path(str(Path().M(x - 6, 27).Q(x, 19, x + 6, 27)), stroke=P.INK, sw=3, cap="round")
        s.path(str(Path().M(17, 36).Q(32, 56, 47, 36).Z()), fill=P.TERRA_DARK, stroke=P.INK, sw=3)
        s.path(str(Path().M(23, 45).Q(32, 51, 41, 45)), stroke=P.TERRA_LIGHT, sw=3, cap="round")
    elif kind == "angry":
        _face(s, 32, 32, 27, P.RED, P.RED_LIGHT)
        s.line(15, 20, 27, 26, P.INK, 3.5)
        s.line(49, 20, 37, 26, P.INK, 3.5)
        for x in (23, 41):
            s.circle(x, 31, 3.5, fill=P.INK)
        s.path(str(Path().M(21, 48).Q(32, 38, 43, 48)), stroke=P.INK, sw=3.5, cap="round")
    else:
        _face(s, 32, 32, 27, P.CREAM_DARK, P.CREAM_LIGHT)
        for x in (23, 41):
            s.circle(x, 28, 3.5, fill=P.INK)
        s.line(22, 43, 42, 43, P.INK, 3.5)
    return s


def home_icon():
    s = Svg(64, 64)
    s.polygon([(6, 32), (32, 8), (58, 32)], fill=P.TERRA, stroke=P.INK, sw=3)
    s.rect(14, 30, 36, 26, rx=3, fill=P.CREAM, stroke=P.INK, sw=3)
    s.rect(27, 40, 10, 16, rx=2, fill=P.WOOD, stroke=P.INK, sw=2)
    s.rect(41, 12, 7, 12, fill=P.STONE, stroke=P.INK, sw=2)
    return s


def visit_frame():
    """A brass rim round the visited town, so it never passes for the player's own."""
    s = Svg(720, 1560)
    for inset, colour, width in ((9, P.INK, 16), (9, P.BRASS, 10), (9, P.BRASS_LIGHT, 3)):
        s.rect(inset, inset, 720 - 2 * inset, 1560 - 2 * inset, rx=36, stroke=colour, sw=width)
    for cx, cy in ((40, 40), (680, 40), (40, 1520), (680, 1520)):
        D.sparkle(s, cx, cy, 14, P.BRASS_PALE)
    return s


def broom():
    s = Svg(200, 200)
    s.line(150, 16, 84, 132, P.INK, 16)
    s.line(150, 16, 84, 132, P.WOOD_LIGHT, 9)
    p = Path().M(62, 118).L(108, 146).L(96, 190).Q(52, 196, 14, 164).Z()
    s.path(str(p), fill=s.linear([(0, P.BRASS_LIGHT), (1, P.BRASS_DARK)]), stroke=P.INK, sw=5)
    s.polygon([(62, 112), (114, 142), (106, 156), (54, 126)], fill=P.TERRA, stroke=P.INK, sw=4)
    for x in (36, 54, 72):
        s.line(x + 10, 152, x, 182, P.BRASS_DEEP, 3)
    for cx, cy, r in ((170, 150, 14), (150, 100, 9), (30, 90, 11)):
        D.sparkle(s, cx, cy, r, P.SKY_LIGHT)
    return s


def cannon_blast():
    s = Svg(360, 360)
    D.rays(s, 180, 180, 40, 176, 14, P.BRASS_LIGHT, 0.55)
    star = [(180 + (150 if i % 2 == 0 else 84) * c, 180 + (150 if i % 2 == 0 else 84) * sn)
            for i, (c, sn) in enumerate(_ring(18))]
    s.polygon(star, fill=P.TERRA, stroke=P.INK, sw=6)
    inner = [(180 + (104 if i % 2 == 0 else 58) * c, 180 + (104 if i % 2 == 0 else 58) * sn)
             for i, (c, sn) in enumerate(_ring(18))]
    s.polygon(inner, fill=P.BRASS_LIGHT, stroke=P.BRASS_DARK, sw=3)
    D.coin(s, 180, 180, 44)
    return s


def _ring(n):
    import math
    return [(math.cos(2 * math.pi * i / n), math.sin(2 * math.pi * i / n)) for i in range(n)]


def pictures():
    yield "emojiNormal", emoji("normal")
    yield "emojiLaugh", emoji("laugh")
    yield "emojiAngry", emoji("angry")
    yield "icon/home", home_icon()
    yield "social/visit_frame", visit_frame()
    yield "social/broom", broom()
    yield "social/cannon_blast", cannon_blast()
