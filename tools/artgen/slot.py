"""The slot machine: reel symbols, the machine frame, the reel window and the spin buttons.

Symbols are 160 × 160 units, one reel cell. Numbers 1 to 6 come in one picture per skin
("slotItem{n}_{skin}"), the higher numbers have a single picture ("slotItem{n}"):

  1 coin · 2 coin stack · 3 coin sack · 4 energy bolt · 5 double energy · 6 treasure chest
  7 gem · 8 star · 9 steal (bandit mask) · 10 shield · 11 rob (hammer)

Skins change the metal and colours of symbols 1 to 6 as the player's town grows: 0 brass,
1 silver and sky, 2 gold and ruby.
"""

import math

import palette as P
import draw as D
import board
from svg import Svg, Path, rounded_rect_path

SW = SH = 160
SKINS = [
    # coin metal (face, rim, dark), bolt (fill, light), chest (wood, light)
    dict(coin=(P.BRASS, P.BRASS_LIGHT, P.BRASS_DARK), bolt=("#f7c53a", "#fff0a8"),
         chest=(P.WOOD, P.WOOD_LIGHT), band=(P.BRASS, P.BRASS_LIGHT), gem=None, glow=None),
    dict(coin=("#a9b4bd", "#eef2f5", "#6f7b86"), bolt=(P.SKY, P.SKY_PALE),
         chest=(P.SKY_DARK, P.SKY), band=("#a9b4bd", "#eef2f5"),
         gem=(P.SKY, P.SKY_PALE, P.SKY_DARK), glow=P.SKY_PALE),
    dict(coin=("#e8b923", "#fff0a0", "#a87b0c"), bolt=(P.RED_LIGHT, "#ffd2c2"),
         chest=(P.PLUM, P.PLUM_LIGHT), band=("#e8b923", "#fff0a0"),
         gem=(P.RED, P.RED_LIGHT, P.RED_DARK), glow=P.BRASS_PALE),
]


def _glow(s, skin):
    if skin["glow"]:
        D.rays(s, 80, 80, 40, 78, 12, skin["glow"], 0.5)


def symbol(n, skin_index=None):
    s = Svg(SW, SH)
    skin = SKINS[skin_index or 0]
    face, rim, dark = skin["coin"]
    if n <= 6:
        _glow(s, skin)
    if n == 1:
        D.coin(s, 80, 78, 54, face, rim, dark)
    elif n == 2:
        for (x, base, count) in ((42, 128, 4), (118, 130, 5), (80, 142, 7)):
            coin_stack(s, x, base, 30, count, face, rim, dark)
    elif n == 3:
        D.coin_sack(s, 80, 84, 118, 128)
        for (x, y) in ((40, 130), (122, 128)):
            D.coin(s, x, y, 18, face, rim, dark)
    elif n == 4:
        D.bolt(s, 80, 80, 132, *skin["bolt"])
    elif n == 5:
        D.bolt(s, 58, 84, 110, *skin["bolt"])
        D.bolt(s, 104, 76, 118, *skin["bolt"])
    elif n == 6:
        chest(s, skin)
    elif n == 7:
        D.rays(s, 80, 80, 40, 78, 10, P.SKY_PALE, 0.5)
        D.gem(s, 80, 84, 118)
        D.sparkle(s, 124, 34, 12)
    elif n == 8:
        D.star(s, 80, 84, 70)
        D.sparkle(s, 30, 30, 10)
        D.sparkle(s, 134, 44, 8)
    elif n == 9:
        steal(s)
    elif n == 10:
        D.shield(s, 80, 82, 112, 128)
    elif n == 11:
        rob(s)
    else:
        raise ValueError(n)
    return s


def coin_stack(s, cx, base, r, count, face, rim, dark):
    ow = D.outline_width(2 * r)
    h = r * 0.44
    for i in range(count):
        y = base - i * h
        s.ellipse(cx, y, r, r * 0.42, fill=dark, stroke=P.INK, sw=ow)
        s.ellipse(cx, y - h * 0.55, r, r * 0.42, fill=s.linear([(0, rim), (1, face)]),
                  stroke=P.INK, sw=ow)
    top = base - (count - 1) * h - h * 0.55
    s.ellipse(cx, top, r * 0.62, r * 0.24, fill="none", stroke=dark, sw=ow * 0.7)


def chest(s, skin):
    wood, light = skin["chest"]
    band, band_light = skin["band"]
    face, rim, dark = skin["coin"]
    # The lid stands open behind the heap of coins.
    lid = Path().M(30, 70).L(40, 26).L(120, 26).L(130, 70).Z()
    s.path(str(lid), fill=s.linear([(0, light), (1, wood)]), stroke=P.INK, sw=3)
    s.path(str(Path().M(38, 62).L(46, 34).L(114, 34).L(122, 62).Z()), fill=P.INK, opacity=0.35)
    for (x, y, r) in ((50, 68, 16), (80, 60, 18), (110, 68, 16), (64, 74, 14), (96, 76, 14)):
        D.coin(s, x, y, r, face, rim, dark, emblem=False)
    s.rect(26, 76, 108, 62, rx=6, fill=s.linear([(0, light), (1, wood)]), stroke=P.INK, sw=3)
    for x in (38, 112):
        s.rect(x, 76, 12, 62, fill=s.linear([(0, band_light), (1, band)]), stroke=P.INK, sw=2)
    s.rect(24, 72, 112, 12, rx=3, fill=s.linear([(0, band_light), (1, band)]), stroke=P.INK,
           sw=2.5)
    s.rect(70, 88, 20, 24, rx=4, fill=s.linear([(0, band_light), (1, band)]), stroke=P.INK,
           sw=2.5)
    s.circle(80, 98, 3.5, fill=P.INK)
    if skin["gem"]:
        D.gem(s, 80, 44, 26, *skin["gem"])
    D.sparkle(s, 128, 30, 9)


def steal(s):
    """A bandit's mask over a pilfered coin."""
    D.coin(s, 100, 104, 34)
    s.circle(64, 70, 46, fill=s.linear([(0, P.PLUM_LIGHT), (1, P.PLUM)]), stroke=P.INK, sw=3)
    board.mask_(s, 64, 66, 74)


def rob(s):
    """A big hammer over a cracked brick wall."""
    for row in range(3):
        for i in range(4):
            x = 18 + i * 32 - (16 if row % 2 else 0)
            if x < 10:
                x, w = 10, 16
            else:
                w = 30
            if x + w > 150:
                w = 150 - x
            s.rect(x, 96 + row * 18, w, 16, rx=2, fill=P.TERRA_LIGHT if (row + i) % 2 else P.TERRA,
                   stroke=P.INK, sw=2)
    s.polyline([(76, 96), (86, 112), (74, 122), (84, 150)], stroke=P.INK, sw=3)
    s.line(40, 104, 104, 40, P.INK, 16)
    s.line(40, 104, 104, 40, P.WOOD_LIGHT, 9)
    p = Path().M(84, 26).L(116, 6).L(150, 44).L(120, 66).Z()
    s.path(str(p), fill=s.linear([(0, P.SLATE_LIGHT), (1, P.SLATE)], 0, 0, 1, 1), stroke=P.INK,
           sw=3)
    s.line(92, 28, 118, 12, P.WHITE, 3, opacity=0.5)
    for (x, y) in ((60, 86), (104, 84), (118, 96)):
        D.sparkle(s, x, y, 8, P.BRASS_PALE)


# Machine ---------------------------------------------------------------------------------
REEL_X0, REEL_GAP, REEL_W, REEL_TOP, REEL_H = 70, 190, 170, 62, 500


def _holes():
    p = Path()
    for i in range(3):
        x0 = REEL_X0 + i * REEL_GAP
        p.M(x0, REEL_TOP).L(x0 + REEL_W, REEL_TOP).L(x0 + REEL_W, REEL_TOP + REEL_H)
        p.L(x0, REEL_TOP + REEL_H).Z()
    return " " + str(p)


def machine_frame():
    """The cabinet around the three reels. The reel windows (170 × 500 each, 190 apart, from
    (70, 62)) are holes, so reels placed behind the frame show through."""
    w, h = 700, 640
    s = Svg(w, h)
    holes = _holes()
    s.path(rounded_rect_path(6, 18, w - 12, h - 22, 48) + holes, fill=P.SHADOW, opacity=0.3,
           evenodd=True)
    s.path(rounded_rect_path(4, 6, w - 8, h - 20, 48) + holes,
           fill=s.linear([(0, P.RED_LIGHT), (0.5, P.RED), (1, P.RED_DARK)]), stroke=P.INK, sw=4,
           evenodd=True)
    s.path(rounded_rect_path(24, 26, w - 48, h - 60, 32) + holes,
           fill=s.linear([(0, P.BRASS_PALE), (0.5, P.BRASS_LIGHT), (1, P.BRASS)]), stroke=P.INK,
           sw=3, evenodd=True)
    for i in range(3):
        x0 = REEL_X0 + i * REEL_GAP
        s.rect(x0 - 3, REEL_TOP - 3, REEL_W + 6, REEL_H + 6, rx=6, fill="none",
               stroke=P.BRASS_DEEP, sw=5)
        # Shade at the top and bottom of each window so symbols seem to turn on a drum.
        s.rect(x0, REEL_TOP, REEL_W, 40, fill=s.linear([(0, P.INK, 0.45), (1, P.INK, 0)]))
        s.rect(x0, REEL_TOP + REEL_H - 40, REEL_W, 40,
               fill=s.linear([(0, P.INK, 0), (1, P.INK, 0.45)]))
    # Bulbs around the rim.
    n = 16
    for i in range(n):
        x = 40 + i * (w - 80) / (n - 1)
        for y in (16, h - 22):
            s.circle(x, y, 6, fill=P.GLOW if i % 2 else P.CREAM_LIGHT, stroke=P.INK, sw=1.5)
    return s


def reel_bg():
    s = Svg(170, 500)
    s.rect(0, 0, 170, 500, fill=s.linear([(0, P.CREAM_SHADE), (0.2, P.CREAM_LIGHT),
                                          (0.8, P.CREAM_LIGHT), (1, P.CREAM_SHADE)]))
    for x in (0, 168):
        s.rect(x, 0, 2, 500, fill=P.CREAM_SHADE)
    return s


def payline():
    s = Svg(660, 28)
    s.rect(8, 10, 644, 8, rx=4, fill=P.RED, opacity=0.75)
    for x in (2, 640):
        s.polygon([(x, 2), (x + 18, 14), (x, 26)] if x < 100 else
                  [(x + 18, 2), (x, 14), (x + 18, 26)], fill=P.RED, stroke=P.INK, sw=2)
    return s


def spin_button():
    w, h = 280, 130
    s = Svg(w, h)
    s.rect(4, 14, w - 8, h - 18, rx=52, fill=P.MOSS_DEEP, stroke=P.INK, sw=4)
    s.rect(4, 4, w - 8, h - 20, rx=52, fill=s.linear([(0, P.MOSS_LIGHT), (0.6, P.MOSS),
                                                      (1, P.MOSS_DARK)]), stroke=P.INK, sw=4)
    s.rect(24, 12, w - 48, 34, rx=17, fill=P.WHITE, opacity=0.3)
    return s


def auto_button(running):
    """The auto-spin button; the running state is brighter and carries a spinning arrow."""
    w, h = 200, 110
    s = Svg(w, h)
    fill = (P.RED_LIGHT, P.RED, P.RED_DARK) if running else (P.SKY_LIGHT, P.SKY, P.SKY_DARK)
    s.rect(4, 12, w - 8, h - 16, rx=36, fill=fill[2], stroke=P.INK, sw=3.5)
    s.rect(4, 4, w - 8, h - 18, rx=36, fill=s.linear([(0, fill[0]), (1, fill[1])]),
           stroke=P.INK, sw=3.5)
    s.rect(20, 10, w - 40, 26, rx=13, fill=P.WHITE, opacity=0.3)
    if running:
        cx, cy, r = w - 30, 28, 14
        s.path(str(Path().M(cx + r, cy).A(r, r, 0, 1, 1, cx, cy - r)), stroke=P.CREAM_LIGHT,
               sw=4, cap="round")
        s.polygon([(cx - 2, cy - r - 7), (cx + 7, cy - r), (cx - 2, cy - r + 7)],
                  fill=P.CREAM_LIGHT)
    return s


def shield_light():
    """The burst behind a won shield."""
    s = Svg(420, 420)
    D.rays(s, 210, 210, 40, 206, 18, P.BRASS_PALE, 0.5)
    s.circle(210, 210, 90, fill=P.WHITE, opacity=0.3)
    return s


def pictures():
    for n in range(1, 7):
        for k in range(len(SKINS)):
            yield "slotItem%d_%d" % (n, k), symbol(n, k)
    for n in range(7, 12):
        yield "slotItem%d" % n, symbol(n)
    yield "slotPanelAutoBtn", auto_button(False)
    yield "slotPanelAutoBtning", auto_button(True)
    yield "slot/machine_frame", machine_frame()
    yield "slot/reel_bg", reel_bg()
    yield "slot/payline", payline()
    yield "slot/spin_button", spin_button()
    yield "slot/shield_light", shield_light()
