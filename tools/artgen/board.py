"""The board: cell grounds and covers for each scene level, gold land, marks shown on cells and
buildings, the delete button, landmarks and pollution.

Cell pictures are 136 × 92 units: a plot seen slightly from above, its top face 72 units deep
and a 14-unit front edge. Buildings stand on the middle of the top face.
"""

import math
import random

import palette as P
import draw as D
import buildings as B
from svg import Svg, Path, rounded_rect_path

CW, CH = 136, 92
TOP_H = 72


def plot_path(x, y, w, h, r):
    return rounded_rect_path(x, y, w, h, r)


# Cell ground per scene level: (top light, top face, edge, edge dark, speckle).
SCENES = [
    # Scene 0: a meadow plot with a soil edge.
    dict(top=(P.MOSS_LIGHT, P.MOSS), edge=(P.WOOD_LIGHT, P.WOOD), speck=P.MOSS_DARK,
         kind="grass"),
    # Scene 1: a cobbled plot with a stone kerb.
    dict(top=(P.STONE_LIGHT, P.STONE), edge=(P.STONE_DARK, P.SLATE), speck=P.STONE_DARK,
         kind="cobble"),
    # Scene 2: a marble plot with a brass edge.
    dict(top=("#f4f6f8", "#cdd6df"), edge=(P.BRASS, P.BRASS_DARK), speck=P.SLATE_LIGHT,
         kind="marble"),
]


def _cell_base(s, top, edge):
    s.ellipse(CW / 2, CH - 5, CW / 2 - 4, 6, fill=P.SHADOW, opacity=0.2)
    s.path(plot_path(4, 12, CW - 8, TOP_H + 4, 22), fill=s.linear([(0, edge[0]), (1, edge[1])]),
           stroke=P.INK, sw=P.OUTLINE)
    s.path(plot_path(4, 4, CW - 8, TOP_H, 22), fill=s.linear([(0, top[0]), (1, top[1])]),
           stroke=P.INK, sw=P.OUTLINE)


def scene_land_base(level):
    sc = SCENES[level]
    s = Svg(CW, CH)
    _cell_base(s, sc["top"], sc["edge"])
    rnd = random.Random(100 + level)
    if sc["kind"] == "grass":
        for _ in range(9):
            x, y = rnd.uniform(18, CW - 18), rnd.uniform(14, TOP_H - 6)
            s.path(str(Path().M(x - 4, y + 3).L(x - 1, y - 3).L(x + 1, y + 2).L(x + 4, y - 2)),
                   stroke=sc["speck"], sw=1.8, cap="round", opacity=0.8)
        for (x, y, c) in ((22, 20, P.CREAM_LIGHT), (CW - 24, 56, P.BRASS_LIGHT)):
            s.circle(x, y, 2.5, fill=c, stroke=P.INK, sw=0.8)
    elif sc["kind"] == "cobble":
        for row in range(4):
            y = 14 + row * 15
            off = 9 if row % 2 else 0
            for i in range(7):
                x = 14 + off + i * 17
                if x > CW - 18:
                    continue
                s.rect(x, y, 14, 11, rx=4, fill=P.STONE_LIGHT if (row + i) % 3 else "#cfc2ae",
                       stroke=sc["speck"], sw=1.2)
    else:
        for i in range(1, 4):
            x = 4 + (CW - 8) * i / 4
            s.line(x, 8, x - 8, TOP_H, sc["speck"], 1.2, opacity=0.7)
        s.line(12, TOP_H / 2 + 4, CW - 12, TOP_H / 2 + 4, sc["speck"], 1.2, opacity=0.7)
        # Veins in the stone.
        s.path(str(Path().M(20, 20).Q(40, 30, 52, 24).Q(64, 18, 78, 34)), stroke=P.SLATE_LIGHT,
               sw=1, opacity=0.6)
        s.path(plot_path(12, 10, CW - 24, TOP_H - 12, 16), stroke=P.BRASS, sw=2, opacity=0.8)
    s.path(str(Path().M(26, 9).L(CW - 26, 9)), stroke=P.WHITE, sw=2.5, cap="round", opacity=0.4)
    return s


def gold_land_base():
    s = Svg(CW, CH)
    _cell_base(s, (P.BRASS_PALE, P.BRASS), (P.BRASS_DARK, P.BRASS_DEEP))
    for row in range(3):
        for i in range(4):
            x = 14 + i * 28 + (14 if row % 2 else 0)
            y = 12 + row * 20
            if x > CW - 30:
                continue
            s.rect(x, y, 24, 16, rx=4, fill=s.linear([(0, P.BRASS_LIGHT), (1, P.BRASS)]),
                   stroke=P.BRASS_DARK, sw=1.2)
    for (x, y, r) in ((28, 18, 6), (CW - 30, 30, 5), (70, 56, 4)):
        D.sparkle(s, x, y, r)
    return s


def scene_lock(level):
    """The cover over locked land: overgrown at scene 0, fenced building ground at 1, a
    covered plot with a brass rail at 2."""
    s = Svg(CW, CH)
    rnd = random.Random(200 + level)
    if level == 0:
        _cell_base(s, (P.MOSS_DARK, P.MOSS_DEEP), (P.WOOD, P.WOOD_DARK))
        for _ in range(5):
            x, y = rnd.uniform(22, CW - 22), rnd.uniform(26, TOP_H)
            s.ellipse(x, y, 9, 6, fill=P.STONE, stroke=P.INK, sw=1.5)
            s.ellipse(x - 2, y - 2, 4, 2, fill=P.STONE_LIGHT)
        D.bush(s, 28, 46, 26)
        D.bush(s, CW - 30, 64, 30)
        D.tree(s, 86, 50, 40, round_=False, leaf=P.MOSS_DARK, leaf_light=P.MOSS)
    elif level == 1:
        _cell_base(s, (P.WOOD_LIGHT, P.WOOD), (P.STONE_DARK, P.SLATE))
        for _ in range(7):
            x, y = rnd.uniform(18, CW - 18), rnd.uniform(14, TOP_H - 6)
            s.circle(x, y, 2, fill=P.WOOD_DARK, opacity=0.6)
        # Striped barrier across the plot.
        for x in (20, CW - 24):
            s.rect(x, 26, 6, 34, fill=P.SLATE_LIGHT, stroke=P.INK, sw=1.5)
        s.rect(14, 30, CW - 28, 12, rx=3, fill=P.CREAM_LIGHT, stroke=P.INK, sw=2)
        for i in range(6):
            x = 22 + i * 17
            s.polygon([(x, 31), (x + 8, 31), (x + 2, 41), (x - 6, 41)], fill=P.RED)
        s.rect(14, 30, CW - 28, 12, rx=3, fill="none", stroke=P.INK, sw=2)
        s.ellipse(CW / 2 + 20, 62, 14, 6, fill=P.STONE, stroke=P.INK, sw=1.5)
    else:
        _cell_base(s, (P.PLUM_LIGHT, P.PLUM), (P.BRASS, P.BRASS_DARK))
        # A draped cloth with folds.
        for i in range(5):
            x = 18 + i * 25
            s.path(str(Path().M(x, 10).Q(x + 6, 40, x - 2, TOP_H)), stroke=P.PLUM_DARK, sw=2,
                   opacity=0.6)
        s.path(str(Path().M(10, 24).Q(CW / 2, 34, CW - 10, 24)), stroke=P.BRASS_LIGHT, sw=4,
               cap="round")
        for x in (14, CW / 2, CW - 14):
            s.circle(x, 27 if x != CW / 2 else 29, 4, fill=P.BRASS, stroke=P.INK, sw=1.2)
    return s


# Marks on cells and buildings ---------------------------------------------------------------
def lock_button():
    """The early-unlock button on a locked cell: a padlock over a plaque for "Lv.N"."""
    s = Svg(112, 112)
    s.circle(56, 50, 40, fill=P.INK, opacity=0.2)
    s.circle(56, 46, 40, fill=s.linear([(0, P.CREAM_LIGHT), (1, P.CREAM_DARK)]), stroke=P.INK,
             sw=3)
    D.lock(s, 56, 46, 40)
    s.rect(14, 80, 84, 28, rx=14, fill=s.linear([(0, P.TERRA_LIGHT), (1, P.TERRA)]),
           stroke=P.INK, sw=3)
    return s


def gold_badge():
    """The gold-land mark behind the "+N%" text."""
    s = Svg(104, 44)
    s.rect(2, 4, 100, 36, rx=18, fill=P.BRASS_DARK, stroke=P.INK, sw=2.5)
    s.rect(2, 2, 100, 34, rx=17, fill=s.linear([(0, P.BRASS_PALE), (1, P.BRASS)]), stroke=P.INK,
           sw=2.5)
    D.sparkle(s, 92, 8, 6)
    return s


def gold_tip():
    """The short tip over a building that has just arrived on gold land."""
    s = Svg(120, 64)
    p = Path().M(16, 4).L(104, 4).Q(116, 4, 116, 16).L(116, 36).Q(116, 48, 104, 48).L(68, 48)
    p.L(60, 60).L(52, 48).L(16, 48).Q(4, 48, 4, 36).L(4, 16).Q(4, 4, 16, 4).Z()
    s.path(str(p), fill=s.linear([(0, P.BRASS_PALE), (1, P.BRASS_LIGHT)]), stroke=P.INK, sw=2.5)
    D.coin(s, 22, 26, 11, emblem=False)
    return s


def level_badge():
    """The round plate behind a building's level number."""
    s = Svg(40, 40)
    s.circle(20, 21, 17, fill=P.SKY_DEEP, stroke=P.INK, sw=2.5)
    s.circle(20, 19, 17, fill=s.linear([(0, P.SKY), (1, P.SKY_DARK)]), stroke=P.INK, sw=2.5)
    s.circle(20, 19, 13, fill="none", stroke=P.SKY_LIGHT, sw=1.5, opacity=0.7)
    return s


def merge_highlight():
    """Under every building equal to the one being dragged."""
    s = Svg(150, 70)
    s.ellipse(75, 35, 72, 32, fill=P.BRASS_LIGHT, opacity=0.35)
    s.ellipse(75, 35, 60, 25, fill="none", stroke=P.BRASS_PALE, sw=6, opacity=0.9)
    s.ellipse(75, 35, 60, 25, fill="none", stroke=P.WHITE, sw=2)
    return s


def merge_burst():
    """The burst behind a building that has just risen a level."""
    s = Svg(220, 220)
    D.rays(s, 110, 110, 30, 108, 16, P.BRASS_PALE, 0.55)
    s.circle(110, 110, 52, fill=P.WHITE, opacity=0.35)
    for i in range(8):
        a = math.radians(i * 45 + 22)
        D.sparkle(s, 110 + 82 * math.cos(a), 110 + 82 * math.sin(a), 9 if i % 2 else 6)
    return s


def _badge_disc(s, cx, cy, r, fill, light):
    s.circle(cx, cy + 2, r, fill=P.INK, opacity=0.25)
    s.circle(cx, cy, r, fill=s.linear([(0, light), (1, fill)]), stroke=P.INK, sw=2.5)


def steal_mark():
    """On a building another mayor has stolen from: a bandit's mask."""
    s = Svg(64, 64)
    _badge_disc(s, 32, 30, 27, P.PLUM, P.PLUM_LIGHT)
    mask_(s, 32, 30, 40)
    return s


def mask_(s, cx, cy, w):
    p = Path().M(cx - w / 2, cy - w * 0.1).Q(cx, cy - w * 0.34, cx + w / 2, cy - w * 0.1)
    p.Q(cx + w * 0.48, cy + w * 0.22, cx + w * 0.16, cy + w * 0.18).Q(cx, cy + w * 0.04,
                                                                      cx - w * 0.16,
                                                                      cy + w * 0.18)
    p.Q(cx - w * 0.48, cy + w * 0.22, cx - w / 2, cy - w * 0.1).Z()
    s.path(str(p), fill=P.INK_SOFT, stroke=P.INK, sw=2)
    for side in (-1, 1):
        s.ellipse(cx + side * w * 0.2, cy + w * 0.02, w * 0.11, w * 0.07, fill=P.CREAM_LIGHT)
        s.circle(cx + side * w * 0.2, cy + w * 0.02, w * 0.04, fill=P.INK)
    s.path(str(Path().M(cx + w / 2, cy - w * 0.1).Q(cx + w * 0.62, cy - w * 0.2,
                                                     cx + w * 0.6, cy + w * 0.04)),
           stroke=P.INK_SOFT, sw=3, cap="round")


def rob_mark():
    """On a building that was robbed: a cracked brick under a hammer."""
    s = Svg(64, 64)
    _badge_disc(s, 32, 30, 27, P.RED, P.RED_LIGHT)
    s.rect(16, 30, 32, 16, rx=2, fill=P.TERRA_LIGHT, stroke=P.INK, sw=2)
    s.polyline([(30, 30), (34, 37), (29, 41), (33, 46)], stroke=P.INK, sw=2)
    s.line(18, 26, 36, 12, P.INK, 6)
    s.line(18, 26, 36, 12, P.WOOD_LIGHT, 3)
    s.polygon([(30, 8), (38, 4), (46, 14), (38, 18)], fill=P.SLATE_LIGHT, stroke=P.INK, sw=2)
    return s


def delete_button():
    """Shown while a building is dragged: drop it here to sell it."""
    s = Svg(120, 120)
    s.circle(60, 64, 54, fill="#6e1d17", stroke=P.INK, sw=3)
    s.circle(60, 60, 54, fill=s.linear([(0, "#ff9a80"), (0.6, P.RED), (1, P.RED_DARK)]),
             stroke=P.INK, sw=3)
    s.circle(60, 60, 46, fill="none", stroke=P.WHITE, sw=2, opacity=0.3)
    w = 44
    top = 36
    s.rect(60 - w * 0.6, top, w * 1.2, 8, rx=3, fill=P.CREAM_LIGHT, stroke=P.INK, sw=2.5)
    s.rect(52, top - 7, 16, 8, rx=3, fill=P.CREAM_LIGHT, stroke=P.INK, sw=2)
    s.path(str(Path().M(60 - w * 0.48, top + 8).L(60 - w * 0.38, top + 50)
               .L(60 + w * 0.38, top + 50).L(60 + w * 0.48, top + 8).Z()),
           fill=s.linear([(0, P.CREAM_LIGHT), (1, P.CREAM_DARK)]), stroke=P.INK, sw=2.5)
    for dx in (-10, 0, 10):
        s.line(60 + dx, top + 16, 60 + dx * 0.85, top + 43, P.INK_SOFT, 2.5)
    return s


def rubbish_pile():
    """Pollution left on the board by another mayor."""
    s = Svg(96, 64)
    D.shadow(s, 48, 56, 44, 6)
    p = Path().M(8, 56).C(10, 38, 26, 30, 40, 34).C(48, 20, 70, 22, 76, 36)
    p.C(88, 38, 92, 50, 88, 56).Z()
    s.path(str(p), fill=s.linear([(0, "#9a8a62"), (1, "#6b5c3a")]), stroke=P.INK, sw=2.5)
    s.rect(56, 40, 18, 10, rx=2, fill=P.SLATE_LIGHT, stroke=P.INK, sw=1.8)
    s.ellipse(74, 45, 2.5, 5, fill=P.STONE_LIGHT, stroke=P.INK, sw=1.2)
    s.polygon([(20, 44), (32, 36), (36, 46)], fill=P.CREAM_LIGHT, stroke=P.INK, sw=1.5)
    s.path(str(Path().M(40, 34).Q(44, 26, 52, 30)), stroke=P.MOSS_LIGHT, sw=3, cap="round")
    for (x, y) in ((30, 18), (58, 14), (70, 20)):
        s.path(str(Path().M(x, y + 10).Q(x - 4, y + 5, x, y).Q(x + 4, y - 5, x, y - 10)),
               stroke="#8fa05a", sw=2.5, cap="round", opacity=0.8)
    return s


# Landmarks, drawn on the building canvas so they stand on plots like buildings ---------------
def landmark_double_income():
    """The income-doubling landmark: a brass mint with a great coin over its door."""
    s = Svg(B.W, B.H)
    g = B.GROUND
    D.shadow(s, B.CX, g, 70, 8)
    b = B.Block(B.CX - 62, g - 6, 108, 74, 16)
    B.block(s, b, B.WALLS["ivory"])
    s.rect(b.x0 - 4, g - 6, b.w + 8, 6, fill=P.STONE, stroke=P.INK, sw=2)
    B.band(s, b, b.top + 2, P.BRASS, 5)
    for i in range(5):
        B.column(s, b.x0 + 10 + i * (b.w - 20) / 4, b.top + 6, g - 6, 7)
    s.polygon([(b.x0 - 6, b.top), (b.cx, b.top - 30), (b.x1 + 6, b.top)],
              fill=s.linear([(0, P.BRASS_PALE), (1, P.BRASS)]), stroke=P.INK, sw=3)
    s.polygon([(b.x1 + 6, b.top), (b.cx, b.top - 30), (b.cx + b.ox, b.top - 30 + b.oy),
               (b.x1 + 6 + b.ox, b.top + b.oy)], fill=P.BRASS_DARK, stroke=P.INK, sw=3)
    B.door(s, b.cx, g - 6, 20, 34, colour=(P.BRASS_LIGHT, P.BRASS_DARK), frame=P.BRASS)
    D.coin(s, b.cx, b.top - 62, 28)
    D.rays(s, b.cx, b.top - 62, 32, 46, 12, P.BRASS_PALE, 0.7)
    for (x, y) in ((b.cx - 44, b.top - 70), (b.cx + 40, b.top - 84)):
        D.sparkle(s, x, y, 7)
    B.steps(s, b.cx, g + 2, 50, 2)
    return s


def landmark_upgrade_land():
    """The land-upgrade landmark: an observatory laboratory with a bubbling flask."""
    s = Svg(B.W, B.H)
    g = B.GROUND
    D.shadow(s, B.CX, g, 66, 8)
    b = B.Block(B.CX - 58, g, 96, 62, 18)
    B.block(s, b, B.WALLS["stone"])
    B.band(s, b, b.top + 2, P.BRASS, 4)
    B.window_row(s, b, b.top + 12, 26, 3, "arch", frame=P.BRASS_LIGHT)
    B.door(s, b.cx, g, 18, 28, colour=(P.SKY, P.SKY_DARK))
    # Observatory dome with its telescope.
    dc = b.cx + b.ox * 0.4
    B.dome(s, dc, b.top, 70, 46, (P.SKY_LIGHT, P.SKY, P.SKY_DARK))
    s.rect(dc - 4, b.top - 46, 8, 40, fill=P.SLATE_DARK, opacity=0.6)
    s.polygon([(dc + 2, b.top - 30), (dc + 36, b.top - 70), (dc + 44, b.top - 62),
               (dc + 10, b.top - 24)], fill=P.BRASS, stroke=P.INK, sw=2.5)
    # Flask on the roof terrace, bubbling.
    fx, fy = b.x0 + 14, b.top - 4
    p = Path().M(fx - 4, fy - 34).L(fx - 4, fy - 22).L(fx - 16, fy).L(fx + 16, fy)
    p.L(fx + 4, fy - 22).L(fx + 4, fy - 34).Z()
    s.path(str(p), fill=s.linear([(0, P.SKY_PALE), (1, P.SKY_LIGHT)]), stroke=P.INK, sw=2.5)
    s.path(str(Path().M(fx - 12, fy - 6).L(fx + 12, fy - 6).L(fx + 15, fy - 1).L(fx - 15, fy - 1)
               .Z()), fill=P.MOSS_LIGHT)
    for (x, y, r) in ((fx + 2, fy - 42, 3), (fx - 3, fy - 50, 2.2), (fx + 4, fy - 56, 1.6)):
        s.circle(x, y, r, fill=P.MOSS_LIGHT, stroke=P.INK, sw=1)
    return s


def gold_cup():
    """The trophy of the land-upgrade challenge, holding a plot of gold land."""
    s = Svg(200, 220)
    s.rect(60, 180, 80, 24, rx=6, fill=P.WOOD, stroke=P.INK, sw=3)
    s.rect(84, 150, 32, 32, fill=s.linear([(0, P.BRASS_LIGHT), (1, P.BRASS_DARK)], 0, 0, 1, 0),
           stroke=P.INK, sw=3)
    for side in (-1, 1):
        s.path(str(Path().M(100 + side * 58, 70).C(100 + side * 96, 70, 100 + side * 90, 130,
                                                   100 + side * 46, 128)),
               stroke=P.INK, sw=12, cap="round")
        s.path(str(Path().M(100 + side * 58, 70).C(100 + side * 96, 70, 100 + side * 90, 130,
                                                   100 + side * 46, 128)),
               stroke=P.BRASS, sw=6, cap="round")
    p = Path().M(36, 50).L(164, 50).C(164, 120, 140, 152, 100, 152).C(60, 152, 36, 120, 36, 50).Z()
    s.path(str(p), fill=s.linear([(0, P.BRASS_PALE), (0.5, P.BRASS), (1, P.BRASS_DARK)], 0, 0, 1,
                                 0), stroke=P.INK, sw=3)
    s.ellipse(100, 50, 64, 14, fill=P.BRASS_DARK, stroke=P.INK, sw=3)
    s.path(str(Path().M(56, 64).Q(58, 110, 84, 136)), stroke=P.WHITE, sw=6, cap="round",
           opacity=0.45)
    D.star(s, 100, 98, 18)
    return s


def pictures():
    for lv in range(3):
        yield "sceneLandBase%d" % lv, scene_land_base(lv)
        yield "sceneLock%d" % lv, scene_lock(lv)
    yield "goldLandBase", gold_land_base()
    yield "board/lock_button", lock_button()
    yield "board/gold_badge", gold_badge()
    yield "board/gold_tip", gold_tip()
    yield "board/level_badge", level_badge()
    yield "board/merge_highlight", merge_highlight()
    yield "board/merge_burst", merge_burst()
    yield "board/steal_mark", steal_mark()
    yield "board/rob_mark", rob_mark()
    yield "board/delete_button", delete_button()
    yield "board/rubbish", rubbish_pile()
    yield "board/landmark_double_income", landmark_double_income()
    yield "board/landmark_upgrade_land", landmark_upgrade_land()
    yield "board/gold_cup", gold_cup()
