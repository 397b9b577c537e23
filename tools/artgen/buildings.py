"""Buildings of levels 1 to 30 and the three build boxes, generated from parameters.

Each level is a `LevelPlan` (tier, size, storeys, colours, ornaments) worked out from the level
number, then drawn by the tier's builder from shared parts: an oblique block (front face plus a
receding side face), roofs of several kinds, windows, doors and ornaments. A level always looks
bigger and richer than the one below it: size grows within a tier and each tier adds a kind of
splendour (stone, storeys, brass trims, towers, domes).

All buildings share one canvas, 160 × 200 units, standing on the ground line 12 units above the
bottom edge at the horizontal centre, so the board can place any level the same way.
"""

import csv
import math
import os

import palette as P
import draw as D
from svg import Svg, Path

W, H = 160, 200
GROUND = 188
CX = 80

TIERS = [
    # name, first level, last level
    ("hut", 1, 3),
    ("cottage", 4, 7),
    ("house", 8, 11),
    ("townhouse", 12, 16),
    ("tower", 17, 21),
    ("hall", 22, 26),
    ("palace", 27, 30),
]

# Wall colour sets: (light, face, dark side).
WALLS = {
    "wood": (P.WOOD_LIGHT, P.WOOD, P.WOOD_DARK),
    "cream": (P.CREAM_LIGHT, P.CREAM, P.CREAM_SHADE),
    "stone": (P.STONE_LIGHT, P.STONE, P.STONE_DARK),
    "terra": (P.TERRA_LIGHT, P.TERRA, P.TERRA_DARK),
    "sky": (P.SKY_LIGHT, P.SKY, P.SKY_DARK),
    "moss": (P.MOSS_LIGHT, P.MOSS, P.MOSS_DARK),
    "ivory": ("#fffdf4", "#f3ead2", "#cdbd95"),
    "rose": ("#f8d3c2", "#eab39c", "#b97b63"),
}

ROOFS = {
    "straw": ("#f3d98a", "#ddb455", "#a9822f"),
    "terra": (P.TERRA_LIGHT, P.TERRA, P.TERRA_DARK),
    "slate": (P.SLATE_LIGHT, P.SLATE, P.SLATE_DARK),
    "moss": (P.MOSS_LIGHT, P.MOSS, P.MOSS_DARK),
    "sky": (P.SKY_LIGHT, P.SKY_DARK, P.SKY_DEEP),
    "brass": (P.BRASS_PALE, P.BRASS, P.BRASS_DARK),
    "plum": (P.PLUM_LIGHT, P.PLUM, P.PLUM_DARK),
}


class LevelPlan:
    def __init__(self, level):
        self.level = level
        for name, lo, hi in TIERS:
            if lo <= level <= hi:
                self.tier = name
                self.step = level - lo           # 0 for the first level of the tier
                self.steps = hi - lo + 1
                break
        else:
            raise ValueError("no tier for level %d" % level)
        t = self.step / max(1, self.steps - 1)   # 0..1 within the tier
        self.t = t
        # Colour rotation within a tier so neighbouring levels are easy to tell apart.
        self.variant = self.step % 3


def lerp(a, b, t):
    return a + (b - a) * t


# Parts --------------------------------------------------------------------------------------
class Block:
    """An oblique box: front face x0..x0+w, from `bot` up to `bot - h`, side face receding
    to the upper right by (d, -d/2)."""

    def __init__(self, x0, bot, w, h, d):
        self.x0, self.bot, self.w, self.h, self.d = x0, bot, w, h, d
        self.x1 = x0 + w
        self.top = bot - h
        self.ox, self.oy = d, -d * 0.5

    @property
    def cx(self):
        return self.x0 + self.w / 2


def block(s, b, wall, ow=P.OUTLINE):
    light, face, dark = wall
    if b.d > 0:
        s.polygon([(b.x1, b.bot), (b.x1 + b.ox, b.bot + b.oy), (b.x1 + b.ox, b.top + b.oy),
                   (b.x1, b.top)], fill=dark, stroke=P.INK, sw=ow)
    s.rect(b.x0, b.top, b.w, b.h, fill=s.linear([(0, light), (1, face)], 0, 0, 1, 1),
           stroke=P.INK, sw=ow, join="miter")


def band(s, b, y, colour, thick=4):
    """A cornice or string course across the front and side."""
    s.rect(b.x0 - 2, y - thick / 2, b.w + 4, thick, fill=colour, stroke=P.INK, sw=1.5)
    if b.d > 0:
        s.polygon([(b.x1 + 2, y - thick / 2), (b.x1 + 2 + b.ox, y - thick / 2 + b.oy),
                   (b.x1 + 2 + b.ox, y + thick / 2 + b.oy), (b.x1 + 2, y + thick / 2)],
                  fill=colour, stroke=P.INK, sw=1.5)


def roof_gable(s, b, rh, roof, over=5, ow=P.OUTLINE):
    """A gable facing the front, its slope running back along the side."""
    light, face, dark = roof
    x0, x1, y = b.x0 - over, b.x1 + over, b.top
    apex = (b.cx, y - rh)
    s.polygon([apex, (apex[0] + b.ox, apex[1] + b.oy), (x1 + b.ox, y + b.oy), (x1, y)],
              fill=s.linear([(0, face), (1, dark)], 0, 0, 1, 0), stroke=P.INK, sw=ow)
    s.polygon([(x0, y), apex, (x1, y)], fill=s.linear([(0, light), (1, face)]), stroke=P.INK,
              sw=ow)
    return apex


def gable_wall(s, b, rh, wall, ow=P.OUTLINE):
    """The triangle of wall under a gable roof with a wide overhang (cottage style)."""
    light, face, _ = wall
    s.polygon([(b.x0, b.top), (b.cx, b.top - rh), (b.x1, b.top)],
              fill=s.linear([(0, light), (1, face)]), stroke=P.INK, sw=ow)


def roof_gable_frame(s, b, rh, roof, over=6, thick=9, ow=P.OUTLINE):
    """A gable drawn as two thick eaves over a wall triangle, and its slope along the side."""
    light, face, dark = roof
    x0, x1, y = b.x0 - over, b.x1 + over, b.top + 2
    apex = (b.cx, b.top - rh - 2)
    s.polygon([apex, (apex[0] + b.ox, apex[1] + b.oy), (x1 + b.ox, y + b.oy), (x1, y)],
              fill=s.linear([(0, face), (1, dark)], 0, 0, 1, 0), stroke=P.INK, sw=ow)
    for (ex, ey) in ((x0, y), (x1, y)):
        dx, dy = apex[0] - ex, apex[1] - ey
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln * thick, dx / ln * thick
        if ex > apex[0]:
            nx, ny = -nx, -ny
        s.polygon([(ex, ey), apex, (apex[0] - nx * 0, apex[1] - thick * 1.1), (ex - nx, ey - ny)],
                  fill=s.linear([(0, light), (1, face)]), stroke=P.INK, sw=ow)
    return apex


def roof_hip(s, b, rh, roof, over=5, inset=None, ow=P.OUTLINE, flat=False):
    """A hipped (or, with `flat`, mansard) roof: front slope, side slope, ridge."""
    light, face, dark = roof
    inset = b.w * 0.22 if inset is None else inset
    x0, x1, y = b.x0 - over, b.x1 + over, b.top
    ty = y - rh
    tx0, tx1 = b.x0 + inset, b.x1 - inset
    # Ridge sits halfway back.
    hx, hy = b.ox * 0.5, b.oy * 0.5
    side = [(x1, y), (x1 + b.ox, y + b.oy), (tx1 + hx + b.ox * 0.2, ty + hy + b.oy * 0.2),
            (tx1 + hx, ty + hy)]
    s.polygon(side, fill=s.linear([(0, face), (1, dark)], 0, 0, 1, 0), stroke=P.INK, sw=ow)
    front = [(x0, y), (x1, y), (tx1 + hx, ty + hy), (tx0 + hx, ty + hy)]
    s.polygon(front, fill=s.linear([(0, light), (1, face)]), stroke=P.INK, sw=ow)
    if flat:
        s.polygon([(tx0 + hx, ty + hy), (tx1 + hx, ty + hy),
                   (tx1 + hx + b.ox * 0.2, ty + hy + b.oy * 0.2),
                   (tx0 + hx + b.ox * 0.2, ty + hy + b.oy * 0.2)], fill=dark, stroke=P.INK,
                  sw=ow * 0.7)
    # Tiles: a few courses across the front slope.
    for i in range(1, 3):
        f = i / 3.0
        ya = y + (ty + hy - y) * f
        xa = x0 + (tx0 + hx - x0) * f
        xb = x1 + (tx1 + hx - x1) * f
        s.line(xa + 2, ya, xb - 2, ya, dark, 1.5, opacity=0.7)
    return (tx0 + hx, ty + hy, tx1 + hx)


def roof_thatch(s, b, rh, roof, ow=P.OUTLINE):
    light, face, dark = roof
    over = b.w * 0.16
    x0, x1, y = b.x0 - over, b.x1 + over + b.ox * 0.6, b.top + 4
    apex = (b.cx + b.ox * 0.35, b.top - rh)
    p = Path().M(x0, y + 2)
    p.Q(x0 + (apex[0] - x0) * 0.35, apex[1] + rh * 0.1, apex[0], apex[1])
    p.Q(x1 - (x1 - apex[0]) * 0.35, apex[1] + rh * 0.1, x1, y + 2 + b.oy * 0.6)
    p.Q((x0 + x1) / 2, y + 10, x0, y + 2).Z()
    s.path(str(p), fill=s.linear([(0, light), (0.7, face), (1, dark)]), stroke=P.INK, sw=ow)
    for i in range(5):
        f = (i + 1) / 6.0
        xs = x0 + (x1 - x0) * f
        s.line(apex[0] + (xs - apex[0]) * 0.3, apex[1] + rh * 0.25, xs, y + 4 + b.oy * 0.6 * f,
               dark, 1.5, opacity=0.7)
    s.circle(apex[0], apex[1] + 1, 3, fill=dark, stroke=P.INK, sw=1.5)
    return apex


def roof_cone(s, cx, y, w, rh, roof, ow=P.OUTLINE):
    """A conical spire on a round or square tower: lit left half, shaded right half."""
    light, face, dark = roof
    apex = (cx, y - rh)
    s.polygon([(cx - w / 2, y), apex, (cx, y + 3)], fill=s.linear([(0, light), (1, face)]),
              stroke=P.INK, sw=ow)
    s.polygon([(cx, y + 3), apex, (cx + w / 2, y)], fill=dark, stroke=P.INK, sw=ow)
    s.path(str(Path().M(cx - w / 2, y).Q(cx, y + 7, cx + w / 2, y)), fill="none", stroke=P.INK,
           sw=ow)
    return apex


def dome(s, cx, base, w, h, metal=None, ow=P.OUTLINE, ribs=True):
    """A brass onion-less dome on a drum line, highlight on the upper left."""
    metal = metal or (P.BRASS_PALE, P.BRASS, P.BRASS_DARK)
    light, face, dark = metal
    p = Path().M(cx - w / 2, base).C(cx - w / 2, base - h * 0.8, cx - w * 0.2, base - h, cx,
                                      base - h)
    p.C(cx + w * 0.2, base - h, cx + w / 2, base - h * 0.8, cx + w / 2, base).Z()
    s.path(str(p), fill=s.radial([(0, light), (0.55, face), (1, dark)], 0.35, 0.3, 0.75),
           stroke=P.INK, sw=ow)
    if ribs:
        for f in (-0.25, 0.25):
            s.path(str(Path().M(cx + f * w * 1.2, base).Q(cx + f * w * 0.9, base - h * 0.8, cx,
                                                           base - h)),
                   fill="none", stroke=dark, sw=1.5, opacity=0.8)
    s.path(str(Path().M(cx - w * 0.32, base - h * 0.3).Q(cx - w * 0.3, base - h * 0.78,
                                                          cx - w * 0.06, base - h * 0.9)),
           stroke=P.WHITE, sw=max(2, w * 0.05), cap="round", opacity=0.55)
    s.rect(cx - w / 2 - 3, base - 2, w + 6, 6, rx=2, fill=dark, stroke=P.INK, sw=1.5)
    return base - h


def finial(s, cx, top, size, metal=None):
    metal = metal or (P.BRASS_PALE, P.BRASS, P.BRASS_DARK)
    s.line(cx, top, cx, top - size, P.INK, 3)
    s.line(cx, top, cx, top - size, metal[1], 1.5)
    s.circle(cx, top - size, size * 0.28, fill=metal[0], stroke=P.INK, sw=1.5)


def window(s, x, y, w, h, kind="square", frame=None, glass=None, shutters=None):
    frame = frame or P.CREAM_LIGHT
    glass = glass or (P.SKY_PALE, P.SKY)
    g = s.linear([(0, glass[0]), (1, glass[1])])
    if kind == "arch":
        p = Path().M(x, y + h).L(x, y + w / 2).A(w / 2, w / 2, 0, 0, 1, x + w, y + w / 2)
        p.L(x + w, y + h).Z()
        s.path(str(p), fill=g, stroke=P.INK, sw=2)
        s.path(str(p), fill="none", stroke=frame, sw=1.2)
    elif kind == "round":
        s.circle(x + w / 2, y + h / 2, w / 2, fill=g, stroke=P.INK, sw=2)
        s.line(x + w / 2, y + h / 2 - w / 2, x + w / 2, y + h / 2 + w / 2, frame, 1.5)
        s.line(x, y + h / 2, x + w, y + h / 2, frame, 1.5)
        return
    else:
        s.rect(x, y, w, h, fill=g, stroke=P.INK, sw=2, join="miter")
    s.line(x + w / 2, y + (w / 2 if kind == "arch" else 0) + 1, x + w / 2, y + h - 1, frame, 1.5)
    s.line(x + 1, y + h * 0.55, x + w - 1, y + h * 0.55, frame, 1.5)
    s.polygon([(x + 1.5, y + h * 0.5), (x + w * 0.45, y + (w * 0.3 if kind == "arch" else 1.5)),
               (x + w * 0.45, y + h * 0.2 + 2)], fill=P.WHITE, opacity=0.45)
    s.rect(x - 2, y + h - 1, w + 4, 3.5, fill=frame, stroke=P.INK, sw=1.2)
    if shutters:
        for sx in (x - w * 0.42 - 1, x + w + 1):
            s.rect(sx, y, w * 0.42, h, fill=shutters, stroke=P.INK, sw=1.5)


def window_row(s, b, y, h, n, kind="square", frame=None, glass=None, shutters=None, skip=None,
               ww=None):
    ww = ww or min(14.0, b.w / (n * 2.0 + 0.5))
    gap = (b.w - n * ww) / (n + 1)
    for i in range(n):
        if skip is not None and i == skip:
            continue
        window(s, b.x0 + gap + i * (ww + gap), y, ww, h, kind, frame, glass, shutters)


def side_window(s, b, y, h, glass=None):
    """A window on the receding side face, drawn as a skewed strip."""
    glass = glass or (P.SKY_LIGHT, P.SKY_DARK)
    x = b.x1 + b.ox * 0.3
    w = b.ox * 0.4
    dy = b.oy * 0.4
    s.polygon([(x, y + b.oy * 0.3), (x + w, y + b.oy * 0.3 + dy), (x + w, y + h + b.oy * 0.3 + dy),
               (x, y + h + b.oy * 0.3)], fill=glass[1], stroke=P.INK, sw=1.5)


def door(s, cx, bot, w, h, colour=None, arched=True, frame=None):
    colour = colour or (P.WOOD_LIGHT, P.WOOD)
    frame = frame or P.STONE_LIGHT
    x = cx - w / 2
    if arched:
        p = Path().M(x, bot).L(x, bot - h + w / 2).A(w / 2, w / 2, 0, 0, 1, x + w, bot - h + w / 2)
        p.L(x + w, bot).Z()
    else:
        p = Path().poly([(x, bot), (x, bot - h), (x + w, bot - h), (x + w, bot)])
    s.path(str(p), fill=s.linear([(0, colour[0]), (1, colour[1])]), stroke=P.INK, sw=2.2)
    s.line(cx, bot - h + (w / 2 if arched else 0) + 2, cx, bot - 1, P.INK, 1.2, opacity=0.5)
    s.circle(cx + w * 0.28, bot - h * 0.42, max(1.2, w * 0.07), fill=P.BRASS, stroke=P.INK,
             sw=0.8)
    s.rect(x - 3, bot - 1, w + 6, 4, fill=frame, stroke=P.INK, sw=1.2)


def chimney(s, x, y_base, w, h, colour=None):
    colour = colour or (P.TERRA_LIGHT, P.TERRA_DARK)
    s.rect(x, y_base - h, w, h, fill=s.linear([(0, colour[0]), (1, colour[1])], 0, 0, 1, 0),
           stroke=P.INK, sw=2)
    s.rect(x - 2, y_base - h - 4, w + 4, 5, fill=P.STONE_DARK, stroke=P.INK, sw=1.5)


def awning(s, x0, x1, y, depth, colours):
    n = max(3, int((x1 - x0) / 10))
    step = (x1 - x0) / n
    for i in range(n):
        c = colours[i % 2]
        xa = x0 + i * step
        s.polygon([(xa, y), (xa + step, y), (xa + step + 1, y + depth), (xa - 1, y + depth)],
                  fill=c, stroke=P.INK, sw=1.5)
    for i in range(n):
        xa = x0 + i * step - 1
        s.path(str(Path().M(xa, y + depth).Q(xa + step / 2 + 0.5, y + depth + 5, xa + step + 2,
                                              y + depth)),
               fill=colours[i % 2], stroke=P.INK, sw=1.5)


def flower_box(s, x, y, w):
    s.rect(x, y, w, 4, fill=P.WOOD, stroke=P.INK, sw=1.2)
    for i in range(int(w / 5)):
        s.circle(x + 2.5 + i * 5, y - 1, 2.2, fill=(P.RED_LIGHT, P.BRASS_LIGHT, P.PLUM_LIGHT)[i % 3],
                 stroke=P.INK, sw=0.8)


def column(s, x, top, bot, w, colour=None):
    colour = colour or ("#fffdf4", "#d9cda9")
    s.rect(x - w / 2, top + 3, w, bot - top - 6, fill=s.linear([(0, colour[0]), (1, colour[1])],
                                                                0, 0, 1, 0),
           stroke=P.INK, sw=1.5)
    s.rect(x - w / 2 - 2, top, w + 4, 4, fill=colour[0], stroke=P.INK, sw=1.2)
    s.rect(x - w / 2 - 2, bot - 4, w + 4, 4, fill=colour[1], stroke=P.INK, sw=1.2)


def steps(s, cx, bot, w, n, colour=None):
    colour = colour or (P.STONE_LIGHT, P.STONE)
    for i in range(n):
        sw_ = w - i * 8
        s.rect(cx - sw_ / 2, bot - (i + 1) * 3.5, sw_, 3.5, fill=colour[i % 2], stroke=P.INK,
               sw=1.2)


def lamp(s, x, bot, h):
    s.line(x, bot, x, bot - h, P.INK, 2.5)
    s.rect(x - 3.5, bot - h - 7, 7, 8, rx=1.5, fill=P.GLOW, stroke=P.INK, sw=1.5)
    s.polygon([(x - 5, bot - h - 7), (x, bot - h - 11), (x + 5, bot - h - 7)], fill=P.INK)


def clock_face(s, cx, cy, r):
    D.clock(s, cx, cy, r)


# Tier builders ------------------------------------------------------------------------------
def build_hut(s, sp):
    w = lerp(50, 62, sp.t)
    h = lerp(28, 34, sp.t)
    d = w * 0.2
    b = Block(CX - (w + d) / 2, GROUND, w, h, d)
    D.shadow(s, CX, GROUND, (w + d) * 0.62, 6)
    # Each hut has walls of its own, so the three read apart at a glance: a log hut, a
    # whitewashed one, one of stone.
    walls = ("wood", "cream", "stone")[sp.step]
    block(s, b, WALLS[walls])
    for i in range(1, 3):
        s.line(b.x0 + 1.5, b.top + h * i / 3, b.x1 - 1.5, b.top + h * i / 3, WALLS[walls][2], 1.2,
               opacity=0.7)
    # The thatch brightens with the level: old reed, fresh straw, golden straw.
    thatch = ((P.WOOD_LIGHT, P.WOOD, P.WOOD_DARK), ROOFS["straw"],
              (P.BRASS_PALE, P.BRASS, P.BRASS_DARK))[sp.step]
    roof_thatch(s, b, lerp(30, 38, sp.t), thatch)
    door(s, b.cx - (w * 0.18 if sp.step >= 1 else 0), GROUND, w * 0.26, h * 0.72,
         colour=(P.WOOD, P.WOOD_DARK), arched=True)
    if sp.step >= 1:
        window(s, b.cx + w * 0.12, b.top + h * 0.22, w * 0.2, h * 0.36, "square",
               frame=P.WOOD_LIGHT)
    if sp.step >= 2:
        # A little fence and a flower pot beside the door.
        for i in range(4):
            x = b.x0 - 12 + i * 4
            s.rect(x, GROUND - 10, 3, 10, fill=P.WOOD_LIGHT, stroke=P.INK, sw=1)
        s.line(b.x0 - 13, GROUND - 6, b.x0 + 1, GROUND - 6, P.INK, 1.2)
        D.bush(s, b.x1 + d * 0.4 + 8, GROUND, 16, flowers=[P.RED_LIGHT, P.BRASS_LIGHT])


def build_cottage(s, sp):
    w = lerp(68, 86, sp.t)
    h = lerp(36, 44, sp.t)
    d = w * 0.2
    b = Block(CX - (w + d) / 2, GROUND, w, h, d)
    D.shadow(s, CX, GROUND, (w + d) * 0.6, 6)
    wall = WALLS[("cream", "stone", "ivory", "rose")[sp.step % 4]]
    roof = ROOFS[("terra", "moss", "terra", "slate")[sp.step % 4]]
    rh = lerp(30, 38, sp.t)
    chimney(s, b.x1 - w * 0.2 + b.ox * 0.5, b.top - rh * 0.3 + b.oy * 0.5, 8, 20)
    block(s, b, wall)
    gable_wall(s, b, rh, wall)
    roof_gable_frame(s, b, rh, roof)
    door(s, b.cx, GROUND, w * 0.2, h * 0.7, colour=(P.TERRA_LIGHT, P.TERRA_DARK) if sp.step % 2
         else (P.MOSS_LIGHT, P.MOSS_DARK))
    for x in (b.x0 + w * 0.1, b.x1 - w * 0.1 - w * 0.17):
        window(s, x, b.top + h * 0.2, w * 0.17, h * 0.42, "square", shutters=(
            P.MOSS if sp.step >= 1 else None))
        if sp.step >= 2:
            flower_box(s, x - 1, b.top + h * 0.2 + h * 0.42 + 3, w * 0.17 + 2)
    if sp.step >= 3:
        window(s, b.cx - 6, b.top - rh * 0.62, 12, 12, "round")
    side_window(s, b, b.top + h * 0.25, h * 0.4)
    if sp.step >= 2:
        D.bush(s, b.x0 - 4, GROUND, 18, flowers=[P.RED_LIGHT, P.PLUM_LIGHT])
    if sp.step >= 3:
        D.bush(s, b.x1 + d + 2, GROUND, 16)


def build_house(s, sp):
    w = lerp(84, 100, sp.t)
    sh = lerp(32, 36, sp.t)
    d = w * 0.2
    b = Block(CX - (w + d) / 2, GROUND, w, sh * 2 + 6, d)
    D.shadow(s, CX, GROUND, (w + d) * 0.6, 7)
    wall = WALLS[("cream", "sky", "rose", "moss")[sp.step % 4]]
    roof = ROOFS[("terra", "slate", "terra", "slate")[sp.step % 4]]
    chimney(s, b.x0 + w * 0.22 + b.ox * 0.5, b.top - 8 + b.oy * 0.5, 9, 22,
            colour=(P.STONE_LIGHT, P.STONE_DARK))
    block(s, b, wall)
    s.rect(b.x0, GROUND - 6, w, 6, fill=P.STONE, stroke=P.INK, sw=2)
    band(s, b, b.top + sh + 3, P.CREAM_LIGHT if wall != WALLS["cream"] else P.STONE_LIGHT, 3)
    rh = lerp(24, 30, sp.t)
    roof_hip(s, b, rh, roof, over=6)
    n = 3 if sp.step >= 2 else 2
    window_row(s, b, b.top + 8, sh * 0.56, n, shutters=P.WOOD if sp.step % 2 == 0 else None)
    # Ground floor: windows either side of the door.
    gw = w * 0.15
    for x in (b.x0 + w * 0.1, b.x1 - w * 0.1 - gw):
        window(s, x, b.top + sh + 12, gw, sh * 0.52)
    door(s, b.cx, GROUND - 5, w * 0.17, sh * 0.78)
    awning(s, b.cx - w * 0.16, b.cx + w * 0.16, GROUND - 5 - sh * 0.86, 7,
           (P.RED, P.CREAM_LIGHT) if sp.step % 2 else (P.MOSS, P.CREAM_LIGHT))
    side_window(s, b, b.top + 8, sh * 0.5)
    side_window(s, b, b.top + sh + 12, sh * 0.5)
    if sp.step >= 3:
        # A balcony over the door.
        y = b.top + sh + 4
        s.rect(b.cx - w * 0.2, y, w * 0.4, 4, fill=P.STONE_LIGHT, stroke=P.INK, sw=1.5)
        for i in range(7):
            x = b.cx - w * 0.19 + i * w * 0.38 / 6
            s.line(x, y - 8, x, y, P.INK, 1.5)
        s.line(b.cx - w * 0.2, y - 8, b.cx + w * 0.2, y - 8, P.INK, 2)
    if sp.step >= 1:
        D.bush(s, b.x0 - 2, GROUND, 18, flowers=[P.BRASS_LIGHT, P.RED_LIGHT])
        D.bush(s, b.x1 + d * 0.8, GROUND, 18, flowers=[P.PLUM_LIGHT, P.CREAM_LIGHT])


def build_townhouse(s, sp):
    w = lerp(90, 110, sp.t)
    storeys = 3
    sh = lerp(28, 30, sp.t)
    d = w * 0.18
    b = Block(CX - (w + d) / 2, GROUND, w, sh * storeys + 8, d)
    D.shadow(s, CX, GROUND, (w + d) * 0.6, 7)
    wall = WALLS[("terra", "sky", "cream", "moss", "rose")[sp.step % 5]]
    trim = P.BRASS if sp.step >= 2 else P.CREAM_LIGHT
    block(s, b, wall)
    if wall == WALLS["terra"]:
        # Brick courses.
        for i in range(int(b.h / 6)):
            y = b.top + 4 + i * 6
            s.line(b.x0 + 2, y, b.x1 - 2, y, P.TERRA_DARK, 0.8, opacity=0.5)
    s.rect(b.x0, GROUND - 8, w, 8, fill=P.STONE, stroke=P.INK, sw=2)
    for k in range(1, storeys):
        band(s, b, GROUND - 8 - sh * k, trim, 3.5)
    band(s, b, b.top + 1, trim, 5)
    # Mansard roof with dormers.
    rh = lerp(22, 26, sp.t)
    roof = ROOFS["slate"] if sp.step % 2 == 0 else ROOFS["plum" if sp.step >= 3 else "moss"]
    tx0, ty, tx1 = roof_hip(s, b, rh, roof, over=4, inset=w * 0.1, flat=True)
    nd = 3 if w > 100 else 2
    for i in range(nd):
        x = b.x0 + w * (i + 1) / (nd + 1) - 6
        s.rect(x - 1, b.top - rh * 0.8, 14, rh * 0.8, fill=P.CREAM_LIGHT, stroke=P.INK, sw=1.5)
        window(s, x + 1.5, b.top - rh * 0.8 + 3, 9, rh * 0.55, "arch")
    # Upper storeys.
    for k in range(1, storeys):
        y = GROUND - 8 - sh * (k + 1) + 6
        window_row(s, b, y, sh * 0.6, 3, "arch" if k == storeys - 1 else "square",
                   frame=P.CREAM_LIGHT)
        side_window(s, b, y, sh * 0.55)
    # Shop front on the ground floor.
    gy = GROUND - 8 - sh
    s.rect(b.x0 + w * 0.08, gy + 8, w * 0.5, sh - 10, fill=s.linear([(0, P.GLOW), (1, P.GLOW_DARK)]),
           stroke=P.INK, sw=2)
    for i in range(1, 3):
        x = b.x0 + w * 0.08 + w * 0.5 * i / 3
        s.line(x, gy + 9, x, gy + sh - 3, P.INK, 1.5)
    awning(s, b.x0 + w * 0.05, b.x0 + w * 0.61, gy + 2, 8,
           (P.RED, P.CREAM_LIGHT) if sp.step % 2 else (P.SKY_DARK, P.CREAM_LIGHT))
    door(s, b.x1 - w * 0.2, GROUND - 7, w * 0.16, sh * 0.8, arched=False,
         colour=(P.MOSS_LIGHT, P.MOSS_DARK))
    if sp.step >= 1:
        lamp(s, b.x0 - 6, GROUND, 34)
    if sp.step >= 2:
        # Chimney pots along the ridge.
        for x in (tx0 + 4, tx1 - 10):
            chimney(s, x, ty, 7, 10, colour=(P.TERRA_LIGHT, P.TERRA_DARK))
    if sp.step >= 3:
        lamp(s, b.x1 + d + 4, GROUND - 2, 34)
    if sp.step >= 4:
        D.flag(s, b.cx, ty - 24, 24, P.RED, P.RED_LIGHT)


def build_tower(s, sp):
    # A two-storey hall with a clock tower rising from it.
    w = lerp(112, 128, sp.t)
    sh = 28
    d = w * 0.16
    hall = Block(CX - (w + d) / 2, GROUND, w, sh * 2 + 6, d)
    tw = lerp(40, 48, sp.t)
    rise = lerp(40, 66, sp.t)            # shaft above the hall's roof
    tx0 = hall.x0 + w * 0.5 - tw / 2 + 2
    tower = Block(tx0, hall.top + 8, tw, rise + 8, tw * 0.24)
    D.shadow(s, CX, GROUND, (w + d) * 0.6, 7)
    stone = WALLS["stone"] if sp.step % 2 == 0 else WALLS["ivory"]
    roof = ROOFS[("sky", "terra", "slate", "moss", "plum")[sp.step % 5]]
    trim = P.BRASS if sp.step >= 1 else P.STONE_LIGHT
    block(s, tower, stone)
    band(s, tower, tower.top + 1, P.BRASS, 4)
    band(s, tower, tower.top + 30, trim, 3)
    clock_face(s, tower.cx, tower.top + 15, tw * 0.28)
    if rise > 52:
        window(s, tower.cx - 5, tower.top + 36, 10, rise - 44, "arch")
    apex = roof_cone(s, tower.cx + tower.ox * 0.5, tower.top + tower.oy * 0.5 - 1, tw + 12,
                     lerp(34, 40, sp.t), roof)
    if sp.step >= 2:
        D.flag(s, apex[0], apex[1] - 20, 22, P.RED, P.RED_LIGHT)
    else:
        finial(s, apex[0], apex[1], 8)
    # The hall in front.
    block(s, hall, stone)
    s.rect(hall.x0, GROUND - 7, w, 7, fill=P.STONE_DARK, stroke=P.INK, sw=2)
    band(s, hall, hall.top + sh + 4, P.BRASS if sp.step >= 1 else P.STONE_LIGHT, 3)
    band(s, hall, hall.top + 1, P.BRASS, 4)
    # Parapet merlons.
    for i in range(int(w / 12)):
        x = hall.x0 + 2 + i * 12
        if abs(x + 4 - hall.cx) < tw / 2 + 2:
            continue
        s.rect(x, hall.top - 6, 8, 6, fill=stone[0], stroke=P.INK, sw=1.5)
    window_row(s, hall, hall.top + 9, sh * 0.56, 4, "arch", skip=None)
    gw = w * 0.12
    for x in (hall.x0 + w * 0.1, hall.x0 + w * 0.26, hall.x1 - w * 0.26 - gw,
              hall.x1 - w * 0.1 - gw):
        window(s, x, hall.top + sh + 12, gw, sh * 0.5, "square")
    door(s, hall.cx, GROUND - 6, w * 0.15, sh * 0.85, colour=(P.TERRA_LIGHT, P.TERRA_DARK))
    side_window(s, hall, hall.top + 9, sh * 0.5)
    side_window(s, hall, hall.top + sh + 12, sh * 0.5)
    if sp.step >= 3:
        D.tree(s, hall.x0 - 4, GROUND, 40, round_=False)
        D.tree(s, hall.x1 + d + 2, GROUND - 2, 38, round_=False)


def build_hall(s, sp):
    # A classical hall: colonnade, pediment and a brass dome on a drum.
    w = lerp(104, 118, sp.t)
    h = lerp(64, 72, sp.t)
    d = w * 0.14
    b = Block(CX - (w + d) / 2, GROUND - 7, w, h, d)
    D.shadow(s, CX, GROUND, (w + d) * 0.6, 8)
    wall = WALLS["ivory"] if sp.step % 2 == 0 else WALLS["cream"]
    # Drum and dome behind the front.
    dw = lerp(46, 58, sp.t)
    drum = Block(b.cx - dw / 2 + b.ox * 0.3, b.top - 2 + b.oy * 0.3, dw, lerp(16, 22, sp.t),
                 dw * 0.1)
    block(s, drum, wall)
    for i in range(5):
        x = drum.x0 + dw * (i + 0.5) / 5 - 3
        window(s, x, drum.top + 4, 6, drum.h - 8, "arch")
    dome_top = dome(s, drum.cx + drum.ox * 0.4, drum.top, dw + 6, lerp(34, 44, sp.t))
    # Lantern on top of the dome.
    s.rect(drum.cx + drum.ox * 0.4 - 5, dome_top - 9, 10, 10, fill=wall[0], stroke=P.INK, sw=1.5)
    small = dome(s, drum.cx + drum.ox * 0.4, dome_top - 9, 14, 8, ribs=False, ow=1.5)
    if sp.step >= 2:
        D.flag(s, drum.cx + drum.ox * 0.4, small - 22, 22, P.SKY_DARK, P.SKY)
    else:
        finial(s, drum.cx + drum.ox * 0.4, small, 9)
    # Side wings at the higher levels of the tier.
    if sp.step >= 3:
        for side in (-1, 1):
            ww = w * 0.16
            wx = b.x0 - ww + 6 if side < 0 else b.x1 + d - 6
            wing = Block(wx, GROUND - 4, ww, h * 0.7, 0 if side < 0 else ww * 0.2)
            block(s, wing, wall)
            roof_hip(s, wing, 10, ROOFS["terra"], over=3, inset=ww * 0.3)
            window(s, wing.cx - 5, wing.top + 8, 10, wing.h * 0.45, "arch")
    block(s, b, wall)
    s.rect(b.x0 - 4, GROUND - 7, w + 8, 7, fill=P.STONE, stroke=P.INK, sw=2)
    if d > 0:
        s.polygon([(b.x1 + 4, GROUND - 7), (b.x1 + 4 + b.ox, GROUND - 7 + b.oy),
                   (b.x1 + 4 + b.ox, GROUND + b.oy), (b.x1 + 4, GROUND)], fill=P.STONE_DARK,
                  stroke=P.INK, sw=2)
    band(s, b, b.top + 2, P.BRASS, 5)
    # Windows behind the colonnade.
    window_row(s, b, b.top + 12, h * 0.3, 5, "arch", frame=P.BRASS_LIGHT)
    window_row(s, b, b.top + h * 0.55, h * 0.28, 5, "square", frame=P.BRASS_LIGHT)
    side_window(s, b, b.top + 12, h * 0.3)
    side_window(s, b, b.top + h * 0.55, h * 0.28)
    # Portico: pediment on columns.
    pw = w * lerp(0.5, 0.6, sp.t)
    px0 = b.cx - pw / 2
    ptop = b.top + 6
    ncol = 4 + (2 if sp.step >= 2 else 0)
    for i in range(ncol):
        x = px0 + 4 + i * (pw - 8) / (ncol - 1)
        column(s, x, ptop + 4, GROUND - 7, 6)
    s.rect(px0 - 3, ptop, pw + 6, 6, fill=wall[0], stroke=P.INK, sw=1.5)
    s.polygon([(px0 - 5, ptop), (b.cx, ptop - lerp(18, 24, sp.t)), (px0 + pw + 5, ptop)],
              fill=s.linear([(0, wall[0]), (1, wall[1])]), stroke=P.INK, sw=2)
    s.circle(b.cx, ptop - 8, 4, fill=P.BRASS, stroke=P.INK, sw=1.2)
    steps(s, b.cx, GROUND + 2, pw + 8, 2)
    door(s, b.cx, GROUND - 7, 12, 24, colour=(P.BRASS_LIGHT, P.BRASS_DARK))
    if sp.step >= 1:
        for x in (b.x0 - 2, b.x1 + d + 2):
            D.bush(s, x, GROUND + 2, 16, flowers=[P.RED_LIGHT, P.BRASS_LIGHT])
    if sp.step >= 4:
        lamp(s, px0 - 10, GROUND + 2, 30)
        lamp(s, px0 + pw + 10, GROUND + 2, 30)


def build_palace(s, sp):
    # A palace: central block with a great brass dome, two towers with small domes, wings.
    w = lerp(96, 106, sp.t)
    h = lerp(78, 88, sp.t)
    d = w * 0.12
    b = Block(CX - (w + d) / 2, GROUND - 8, w, h, d)
    D.shadow(s, CX, GROUND, 76, 9)
    wall = (WALLS["ivory"], WALLS["rose"], WALLS["ivory"], WALLS["sky"])[sp.step % 4]
    metal = (P.BRASS_PALE, P.BRASS, P.BRASS_DARK)
    # Great dome behind the front.
    dw = lerp(58, 66, sp.t)
    drum = Block(b.cx - dw / 2 + b.ox * 0.3, b.top - 2 + b.oy * 0.3, dw, 20, dw * 0.08)
    block(s, drum, wall)
    for i in range(5):
        window(s, drum.x0 + dw * (i + 0.5) / 5 - 3, drum.top + 4, 6, 12, "arch")
    top = dome(s, drum.cx + drum.ox * 0.4, drum.top, dw + 6, lerp(44, 52, sp.t), metal)
    s.rect(drum.cx + drum.ox * 0.4 - 6, top - 10, 12, 11, fill=wall[0], stroke=P.INK, sw=1.5)
    small = dome(s, drum.cx + drum.ox * 0.4, top - 10, 16, 9, metal, ow=1.5, ribs=False)
    D.flag(s, drum.cx + drum.ox * 0.4, small - 22, 22, P.RED, P.RED_LIGHT)
    # Wings.
    ww = 22
    for side in (-1, 1):
        wx = b.x0 - ww + 2 if side < 0 else b.x1 + d - 2
        wing = Block(wx, GROUND - 6, ww, h * 0.58, 0 if side < 0 else ww * 0.18)
        block(s, wing, wall)
        band(s, wing, wing.top + 1, P.BRASS, 4)
        window(s, wing.cx - 5, wing.top + 9, 10, wing.h * 0.32, "arch", frame=P.BRASS_LIGHT)
        window(s, wing.cx - 5, wing.top + wing.h * 0.55, 10, wing.h * 0.26, "square",
               frame=P.BRASS_LIGHT)
    block(s, b, wall)
    s.rect(b.x0 - 4, GROUND - 8, w + 8, 8, fill=P.STONE, stroke=P.INK, sw=2)
    for k in (1, 2):
        band(s, b, b.bot - h * k / 3, P.BRASS, 3.5)
    band(s, b, b.top + 2, P.BRASS, 5)
    # Balustrade along the roof.
    for i in range(int(w / 7)):
        x = b.x0 + 3 + i * 7
        s.rect(x, b.top - 6, 4, 6, fill=wall[0], stroke=P.INK, sw=1)
    s.rect(b.x0, b.top - 8, w, 3, fill=P.BRASS, stroke=P.INK, sw=1)
    for k in range(3):
        y = b.bot - h * (k + 1) / 3 + 6
        window_row(s, b, y, h / 3 - 14, 5, "arch" if k == 1 else "square", frame=P.BRASS_LIGHT,
                   skip=2 if k == 0 else None)
        side_window(s, b, y, h / 3 - 16)
    # Grand entrance.
    s.rect(b.cx - 14, b.bot - h / 3 - 4, 28, h / 3 + 4, fill=wall[0], stroke=P.INK, sw=1.5)
    door(s, b.cx, GROUND - 8, 16, h / 3 - 4, colour=(P.BRASS_LIGHT, P.BRASS_DARK),
         frame=P.BRASS)
    s.polygon([(b.cx - 17, b.bot - h / 3 - 4), (b.cx, b.bot - h / 3 - 16),
               (b.cx + 17, b.bot - h / 3 - 4)], fill=wall[0], stroke=P.INK, sw=1.5)
    D.star(s, b.cx, b.bot - h / 3 - 9, 4)
    steps(s, b.cx, GROUND + 2, 44, 3)
    # Corner towers with small domes, taller at each level of the tier.
    th = lerp(104, 126, sp.t)
    for side in (-1, 1):
        tx = (b.x0 - ww - 6) if side < 0 else (b.x1 + d + ww - 20)
        tower = Block(tx, GROUND - 4, 22, th, 4)
        block(s, tower, wall)
        band(s, tower, tower.top + 1, P.BRASS, 4)
        for k in range(3):
            window(s, tower.cx - 4, tower.top + 8 + k * th / 3.4, 8, th / 6, "arch",
                   frame=P.BRASS_LIGHT)
        t_top = dome(s, tower.cx + 1, tower.top, 24, 18, metal, ow=2)
        if sp.step >= 1:
            D.flag(s, tower.cx + 1, t_top - 18, 18, P.SKY_DARK if side < 0 else P.MOSS,
                   P.SKY if side < 0 else P.MOSS_LIGHT)
        else:
            finial(s, tower.cx + 1, t_top, 7, metal)
    if sp.step >= 2:
        # Gilded gate posts and lamps.
        for x in (b.cx - 30, b.cx + 30):
            s.rect(x - 3, GROUND - 12, 6, 14, fill=P.BRASS, stroke=P.INK, sw=1.2)
            s.circle(x, GROUND - 14, 3.5, fill=P.BRASS_PALE, stroke=P.INK, sw=1)
    if sp.step >= 3:
        for (x, y) in ((b.cx - 40, top + 14), (b.cx + 44, top + 28), (b.cx + 6, top - 30)):
            D.sparkle(s, x, y, 6, P.BRASS_PALE)


BUILDERS = {
    "hut": build_hut,
    "cottage": build_cottage,
    "house": build_house,
    "townhouse": build_townhouse,
    "tower": build_tower,
    "hall": build_hall,
    "palace": build_palace,
}


MAX_W = W - 4
MIN_H, MAX_H = 62, GROUND - 4


def target_height(level):
    """Height above the ground of a building of `level`: from 62 at level 1 to 184 at 30."""
    return MIN_H + (MAX_H - MIN_H) * (level - 1) / 29.0


def building(level):
    """Draw the tier's building, then scale it about its foot to the level's height."""
    sp = LevelPlan(level)
    s = Svg(W, H)
    BUILDERS[sp.tier](s, sp)
    x0, y0, x1, _ = s.bounds
    k = target_height(level) / (GROUND - y0)
    if (x1 - x0) * k > MAX_W:
        raise ValueError("building level %d is %.0f wide at its height" % (level, (x1 - x0) * k))
    mid = (x0 + x1) / 2
    s.fit(CX - mid * k, GROUND - GROUND * k, k)
    return s


# Build boxes --------------------------------------------------------------------------------
BOXES = {
    -2: dict(wood=P.WOOD, wood_light=P.WOOD_LIGHT, band=P.SLATE, band_light=P.SLATE_LIGHT,
             gem=None, stars=0),
    -3: dict(wood=P.SKY_DARK, wood_light=P.SKY, band=P.BRASS, band_light=P.BRASS_LIGHT,
             gem=("#3fb8a8", "#a6eee2", "#227a72"), stars=0),
    -4: dict(wood=P.PLUM, wood_light=P.PLUM_LIGHT, band=P.BRASS, band_light=P.BRASS_PALE,
             gem=(P.RED, P.RED_LIGHT, P.RED_DARK), stars=3),
}


def build_box(box_id):
    k = BOXES[box_id]
    s = Svg(W, H)
    D.shadow(s, CX, GROUND, 46, 7)
    if k["stars"]:
        D.rays(s, CX - 6, GROUND - 52, 20, 58, 12, P.BRASS_PALE, 0.35)
    D.crate(s, CX - 6, GROUND, 72, 66, k["wood"], k["wood_light"], k["band"], k["band_light"],
            gem_colour=k["gem"], stars=k["stars"])
    if box_id != -2:
        D.sparkle(s, CX + 34, GROUND - 70, 7)
        D.sparkle(s, CX - 40, GROUND - 52, 5)
    return s


BUILD_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                           "Config", "src", "build.csv")


def level_ids(table=BUILD_TABLE):
    """(building id, level) of every row of the building table, so each id has its picture."""
    with open(table, newline="", encoding="utf-8") as f:
        rows = [(int(r["id"]), int(r["level"])) for r in csv.DictReader(f)]
    for bid, lv in rows:
        if not 1 <= lv <= 30:
            raise ValueError("building %d has level %d; pictures exist for 1..30" % (bid, lv))
    return rows


def pictures():
    for bid, lv in level_ids():
        yield "build/build_level_%d" % bid, building(lv)
    for box_id in sorted(BOXES):
        yield "build/build_level_%d" % box_id, build_box(box_id)
