"""Scenery: the town backgrounds of the three scene levels, the row decorations of the board,
the cloud banks of the screen transition and the challenge's laboratory.

Backgrounds are 720 × 1560 units: the width of the layout and tall enough for the tallest
phones; a screen shows the middle part and the board sits on the ground below the horizon at
about a third of the height.
"""

import math
import random

import palette as P
import draw as D
from svg import Svg, Path

BW, BH = 720, 1560
HORIZON = 520


def hills(s, y, amp, colour, seed, opacity=None, n=5):
    rnd = random.Random(seed)
    p = Path().M(-10, BH).L(-10, y)
    step = (BW + 20) / n
    for i in range(n):
        x0 = -10 + i * step
        p.Q(x0 + step / 2, y - amp * rnd.uniform(0.6, 1.2), x0 + step, y + rnd.uniform(-8, 8))
    p.L(BW + 10, BH).Z()
    s.path(str(p), fill=colour, opacity=opacity)


def skyline(s, base, colour, seed, tall, domes):
    rnd = random.Random(seed)
    x = -10
    while x < BW + 10:
        w = rnd.uniform(30, 64)
        h = rnd.uniform(tall * 0.35, tall)
        s.rect(x, base - h, w, h + 2, fill=colour)
        kind = rnd.random()
        if domes and kind < 0.3:
            r = w * 0.38
            s.path(str(Path().M(x + w / 2 - r, base - h).A(r, r, 0, 0, 1, x + w / 2 + r, base - h)
                       .Z()), fill=colour)
            s.line(x + w / 2, base - h - r, x + w / 2, base - h - r - 12, colour, 3)
        elif kind < 0.6:
            s.polygon([(x - 2, base - h), (x + w / 2, base - h - w * 0.5), (x + w + 2, base - h)],
                      fill=colour)
        x += w + rnd.uniform(-6, 10)


def sky(s, top, bottom):
    s.rect(0, 0, BW, HORIZON + 40, fill=s.linear([(0, top), (1, bottom)]))


def sun(s, x, y, r, colour, glow):
    s.circle(x, y, r * 1.8, fill=glow, opacity=0.35)
    s.circle(x, y, r, fill=colour)


def town_background(level):
    s = Svg(BW, BH, bleed=True)
    rnd = random.Random(300 + level)
    if level == 0:
        sky(s, "#8fcbea", "#e9f5f2")
        sun(s, 560, 170, 46, "#fff4c4", P.BRASS_PALE)
        for (x, y, w) in ((140, 150, 180), (420, 250, 140), (640, 90, 120)):
            D.cloud(s, x, y, w, w * 0.42, outline=False, opacity=0.9)
        hills(s, HORIZON - 40, 90, "#a9cf86", 1, n=4)
        hills(s, HORIZON, 60, P.MOSS_LIGHT, 2, n=5)
        ground = (P.MOSS_LIGHT, P.MOSS)
    elif level == 1:
        sky(s, "#7dbde6", "#f4eedb")
        sun(s, 150, 180, 42, "#fff4c4", P.BRASS_PALE)
        for (x, y, w) in ((420, 130, 200), (640, 240, 130)):
            D.cloud(s, x, y, w, w * 0.42, outline=False, opacity=0.9)
        hills(s, HORIZON - 70, 80, "#b7d2a0", 3, n=4)
        skyline(s, HORIZON - 10, "#b7a99a", 11, 120, domes=False)
        hills(s, HORIZON + 10, 30, "#8fb86a", 4, n=6)
        ground = ("#d8ccb2", "#bfae8e")
    else:
        sky(s, "#f2b46a", "#fbe6be")
        sun(s, 360, 330, 64, "#fff2c0", "#ffd98a")
        D.rays(s, 360, 330, 80, 520, 18, "#fff2c0", 0.18)
        for (x, y, w) in ((120, 150, 170), (600, 110, 150)):
            D.cloud(s, x, y, w, w * 0.42, fill="#fff4e0", shade="#f7d3a2", outline=False)
        skyline(s, HORIZON - 30, "#c98d5c", 21, 220, domes=True)
        skyline(s, HORIZON, "#a9683f", 22, 150, domes=True)
        ground = ("#f3e6c8", "#dcc69a")
    # The town ground where the board stands.
    s.rect(0, HORIZON, BW, BH - HORIZON, fill=s.linear([(0, ground[0]), (1, ground[1])]))
    if level == 0:
        for _ in range(40):
            x, y = rnd.uniform(10, BW - 10), rnd.uniform(HORIZON + 30, BH - 20)
            s.path(str(Path().M(x - 6, y + 4).L(x - 2, y - 4).L(x + 1, y + 3).L(x + 6, y - 3)),
                   stroke=P.MOSS_DARK, sw=2.5, cap="round", opacity=0.5)
        # A winding dirt path.
        p = Path().M(300, HORIZON).C(240, 800, 520, 1000, 420, BH)
        s.path(str(p), stroke="#d9bf8a", sw=70, cap="butt", opacity=0.7)
    elif level == 1:
        for row in range(int((BH - HORIZON) / 40)):
            y = HORIZON + 20 + row * 40
            s.line(0, y, BW, y, "#a99a7c", 2, opacity=0.35)
            off = 30 if row % 2 else 0
            for i in range(13):
                x = off + i * 60
                s.line(x, y, x, y + 40, "#a99a7c", 2, opacity=0.25)
        for x in (40, BW - 40):
            D.tree(s, x, HORIZON + 90, 110)
    else:
        # Marble squares and a canal with brass rails.
        for row in range(int((BH - HORIZON) / 90) + 1):
            for i in range(9):
                if (row + i) % 2:
                    s.rect(i * 90, HORIZON + row * 90, 90, 90, fill=P.WHITE, opacity=0.25)
        s.rect(0, HORIZON + 6, BW, 28, fill=P.SKY, stroke=P.SKY_DARK, sw=3)
        s.line(0, HORIZON + 4, BW, HORIZON + 4, P.BRASS, 5)
        s.line(0, HORIZON + 36, BW, HORIZON + 36, P.BRASS, 5)
        for x in (40, BW - 40):
            D.tree(s, x, HORIZON + 110, 130, round_=False)
    return s


# Row decorations -----------------------------------------------------------------------------
# Behind a row (drawn before its buildings): 720 × 72. In front of a row: 720 × 40.
ROW_W, BEHIND_H, BEFORE_H = 720, 72, 40


def row_behind(row, level):
    s = Svg(ROW_W, BEHIND_H)
    rnd = random.Random(400 + row * 10 + level)
    bot = BEHIND_H - 4
    if level == 0:
        x = 20 + rnd.uniform(0, 30)
        while x < ROW_W - 20:
            if rnd.random() < 0.55:
                D.tree(s, x, bot, rnd.uniform(48, 62), round_=rnd.random() < 0.6)
            else:
                D.bush(s, x, bot, rnd.uniform(34, 46),
                       flowers=[P.RED_LIGHT, P.CREAM_LIGHT] if rnd.random() < 0.5 else None)
            x += rnd.uniform(60, 110)
    elif level == 1:
        s.rect(6, bot - 26, ROW_W - 12, 26, rx=12,
               fill=s.linear([(0, P.MOSS_LIGHT), (1, P.MOSS)]), stroke=P.INK, sw=3)
        for i in range(1, 12):
            x = i * 60
            s.line(x, bot - 22, x, bot - 4, P.MOSS_DARK, 2, opacity=0.5)
        for x in (60 + row * 20, ROW_W / 2, ROW_W - 60 - row * 20):
            s.line(x, bot, x, bot - 50, P.INK, 4)
            s.rect(x - 6, bot - 60, 12, 12, rx=3, fill=P.GLOW, stroke=P.INK, sw=2)
            s.polygon([(x - 8, bot - 60), (x, bot - 66), (x + 8, bot - 60)], fill=P.INK)
    else:
        x = 30 + row * 14
        i = 0
        while x < ROW_W - 20:
            if i % 3 == 1:
                s.line(x, bot, x, bot - 54, P.INK, 5)
                s.line(x, bot, x, bot - 54, P.BRASS, 2.5)
                s.circle(x, bot - 56, 7, fill=P.GLOW, stroke=P.INK, sw=2)
                s.circle(x, bot - 56, 3, fill=P.WHITE)
            else:
                D.tree(s, x, bot, 62, round_=False, leaf=P.MOSS_DARK, leaf_light=P.MOSS)
            x += 78
            i += 1
    return s


def row_before(row, level):
    s = Svg(ROW_W, BEFORE_H)
    rnd = random.Random(500 + row * 10 + level)
    bot = BEFORE_H - 3
    if level == 0:
        # Picket fence with gaps and flowers.
        x = 8
        while x < ROW_W - 8:
            run = rnd.randint(3, 6)
            for i in range(run):
                px = x + i * 12
                if px > ROW_W - 10:
                    break
                s.polygon([(px, bot), (px, bot - 20), (px + 4, bot - 25), (px + 8, bot - 20),
                           (px + 8, bot)], fill=P.CREAM_LIGHT, stroke=P.INK, sw=1.8)
            s.line(x - 2, bot - 12, min(ROW_W - 4, x + run * 12 - 2), bot - 12, P.INK_SOFT, 2)
            x += run * 12 + rnd.uniform(60, 120)
            if x - 30 < ROW_W - 16:
                D.bush(s, x - 30, bot, 20, flowers=[P.RED_LIGHT, P.BRASS_LIGHT, P.PLUM_LIGHT])
    elif level == 1:
        s.rect(4, bot - 10, ROW_W - 8, 10, rx=4, fill=P.STONE_LIGHT, stroke=P.INK, sw=2)
        for i in range(9):
            x = 40 + i * 80 + rnd.uniform(-8, 8)
            s.path(str(Path().M(x - 10, bot - 10).L(x - 8, bot - 26).L(x + 8, bot - 26)
                       .L(x + 10, bot - 10).Z()), fill=P.TERRA, stroke=P.INK, sw=2)
            for j in range(3):
                s.circle(x - 6 + j * 6, bot - 29, 3.5, fill=(P.RED_LIGHT, P.BRASS_LIGHT,
                                                             P.PLUM_LIGHT)[(i + j) % 3],
                         stroke=P.INK, sw=1)
    else:
        s.line(4, bot - 24, ROW_W - 4, bot - 24, P.INK, 5)
        s.line(4, bot - 24, ROW_W - 4, bot - 24, P.BRASS_LIGHT, 2.5)
        s.line(4, bot - 4, ROW_W - 4, bot - 4, P.INK, 5)
        s.line(4, bot - 4, ROW_W - 4, bot - 4, P.BRASS, 2.5)
        for i in range(25):
            x = 10 + i * 29
            s.line(x, bot - 26, x, bot - 2, P.BRASS_DARK, 3)
            s.circle(x, bot - 27, 3, fill=P.BRASS_PALE, stroke=P.INK, sw=1)
        for i in range(6):
            x = 60 + i * 120
            for j in range(4):
                s.circle(x - 9 + j * 6, bot - 10 - (j % 2) * 4, 3.5,
                         fill=(P.RED_LIGHT, P.CREAM_LIGHT)[j % 2], stroke=P.INK, sw=1)
    return s


# Transition clouds ---------------------------------------------------------------------------
CLOUD_W, CLOUD_H = 800, 1000


def cloud_bank(top_edge):
    """A bank of cloud, puffed along its top edge (`top_edge`) or its bottom edge."""
    s = Svg(CLOUD_W, CLOUD_H, bleed=True)
    rnd = random.Random(7 if top_edge else 8)
    body_y0, body_y1 = (140, CLOUD_H) if top_edge else (0, CLOUD_H - 140)
    s.rect(0, body_y0, CLOUD_W, body_y1 - body_y0,
           fill=s.linear([(0, P.WHITE), (1, P.SKY_PALE)] if top_edge else
                         [(0, P.SKY_PALE), (1, P.WHITE)]))
    edge = body_y0 if top_edge else body_y1
    x = -40
    while x < CLOUD_W + 40:
        r = rnd.uniform(70, 120)
        cy = edge + (r * 0.35 if top_edge else -r * 0.35)
        s.circle(x, cy, r, fill=P.WHITE if top_edge else P.WHITE, stroke=P.SKY_LIGHT, sw=4)
        x += r * 1.1
    # Cover the inner halves of the puffs' outlines.
    s.rect(0, body_y0 + 60 if top_edge else body_y0, CLOUD_W, body_y1 - body_y0 - 60,
           fill=s.linear([(0, P.WHITE), (1, P.SKY_PALE)] if top_edge else
                         [(0, P.SKY_PALE), (1, P.WHITE)]))
    for _ in range(10):
        cx, cy = rnd.uniform(40, CLOUD_W - 40), rnd.uniform(body_y0 + 120, body_y1 - 120)
        s.path(D.cloud_path(cx, cy, rnd.uniform(160, 260), rnd.uniform(60, 90)), fill=P.WHITE,
               opacity=0.6)
    return s


def lab_background():
    """The land-upgrade challenge: a brass laboratory with the gold plot on a pedestal."""
    s = Svg(BW, BH, bleed=True)
    s.rect(0, 0, BW, BH, fill=s.linear([(0, "#3d4f63"), (1, "#22303f")]))
    for i in range(8):
        x = 45 + i * 90
        s.rect(x - 4, 0, 8, BH, fill=P.SLATE_DARK, opacity=0.45)
    for y in (260, 560, 1040, 1300):
        s.rect(0, y, BW, 14, fill=P.BRASS_DARK, opacity=0.7)
        for i in range(13):
            s.circle(28 + i * 56, y + 7, 3, fill=P.BRASS_LIGHT, opacity=0.8)
    # Cogs on the walls.
    for (x, y, r) in ((110, 400, 90), (640, 820, 120), (90, 1180, 70), (600, 200, 60)):
        s.path(D.cog_path(x, y, r, r * 0.8, 10), fill=P.BRASS_DARK, opacity=0.35, evenodd=True)
    # Pipes.
    s.path(str(Path().M(0, 700).L(180, 700).Q(220, 700, 220, 740).L(220, 1560)), stroke=P.INK,
           sw=30)
    s.path(str(Path().M(0, 700).L(180, 700).Q(220, 700, 220, 740).L(220, 1560)),
           stroke=P.BRASS, sw=22)
    s.path(str(Path().M(720, 980).L(560, 980).Q(520, 980, 520, 1020).L(520, 1560)),
           stroke=P.INK, sw=30)
    s.path(str(Path().M(720, 980).L(560, 980).Q(520, 980, 520, 1020).L(520, 1560)),
           stroke=P.BRASS, sw=22)
    s.circle(360, 780, 300, fill=P.BRASS_PALE, opacity=0.12)
    s.circle(360, 780, 190, fill=P.BRASS_PALE, opacity=0.12)
    return s


def pictures():
    for lv in range(3):
        yield "bg/town_%d" % lv, town_background(lv)
    for row in range(4):
        for lv in range(3):
            yield "line%dBehindImg%d" % (row, lv), row_behind(row, lv)
            yield "line%dBeforeImg%d" % (row, lv), row_before(row, lv)
    yield "bg/cloud_bank_bottom", cloud_bank(True)
    yield "bg/cloud_bank_top", cloud_bank(False)
    yield "bg/lab", lab_background()
