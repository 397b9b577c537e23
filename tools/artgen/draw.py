"""Motifs shared by several pictures: coins, bolts, stars, shields, boxes, plants and the rest.

Every function draws into an Svg at a given centre and size and follows the art direction:
flat fills with one soft gradient, an ink outline, a light highlight on the upper left.
"""

import math

import palette as P
from svg import Path, rounded_rect_path, star_points, regular_points
from glyphs import word_paths


def shadow(s, cx, cy, rx, ry, opacity=0.22):
    s.ellipse(cx, cy, rx, ry, fill=P.SHADOW, opacity=opacity)


def outline_width(size, base=96.0):
    """Outline width for a motif `size` units big, keeping outlines near 3 units at 96."""
    return max(1.5, min(4.0, P.OUTLINE * size / base))


# Coins and money ------------------------------------------------------------------------------
def coin(s, cx, cy, r, face=None, rim=None, dark=None, emblem=True):
    face = face or P.BRASS
    rim = rim or P.BRASS_LIGHT
    dark = dark or P.BRASS_DARK
    ow = outline_width(2 * r)
    # The coin's edge, seen a little from below, gives it thickness.
    s.ellipse(cx, cy + r * 0.1, r, r, fill=dark, stroke=P.INK, sw=ow)
    s.circle(cx, cy, r, fill=s.linear([(0, rim), (1, face)]), stroke=P.INK, sw=ow)
    s.circle(cx, cy, r * 0.74, fill=s.linear([(0, face), (1, rim)]), stroke=dark, sw=ow * 0.7)
    if emblem:
        s.path(cog_path(cx, cy, r * 0.46, r * 0.34, 8), fill=dark, evenodd=True)
        s.circle(cx, cy, r * 0.13, fill=rim)
    s.path(str(Path().M(cx - r * 0.62, cy - r * 0.3).A(r * 0.7, r * 0.7, 0, 0, 1, cx - r * 0.2,
                                                      cy - r * 0.66)),
           stroke=P.WHITE, sw=r * 0.12, cap="round", opacity=0.7)


def cog_path(cx, cy, r_out, r_in, teeth):
    """A cog wheel with a round hole: the emblem struck on the town's coins."""
    p = Path()
    n = teeth * 4
    for i in range(n):
        a = math.radians(i * 360.0 / n - 90 + 360.0 / n / 2)
        r = r_out if (i % 4) in (1, 2) else r_in
        (p.M if i == 0 else p.L)(cx + r * math.cos(a), cy + r * math.sin(a))
    p.Z()
    h = r_in * 0.5
    p.M(cx + h, cy).A(h, h, 0, 0, 0, cx - h, cy).A(h, h, 0, 0, 0, cx + h, cy).Z()
    return str(p)


def coin_stack(s, cx, base_y, r, count):
    """Coins stacked upright, seen from the side, `count` high."""
    ow = outline_width(2 * r)
    h = r * 0.28
    for i in range(count):
        y = base_y - i * h
        s.ellipse(cx, y, r, r * 0.42, fill=P.BRASS_DARK, stroke=P.INK, sw=ow)
        s.ellipse(cx, y - h * 0.55, r, r * 0.42,
                  fill=s.linear([(0, P.BRASS_LIGHT), (1, P.BRASS)]), stroke=P.INK, sw=ow)
    top = base_y - (count - 1) * h - h * 0.55
    s.ellipse(cx, top, r * 0.66, r * 0.26, fill="none", stroke=P.BRASS_DARK, sw=ow * 0.6)


def coin_sack(s, cx, cy, w, h, cloth=None, tie=None):
    cloth = cloth or P.CREAM_DARK
    tie = tie or P.TERRA
    ow = outline_width(w)
    top = cy - h / 2
    bot = cy + h / 2
    p = Path().M(cx - w * 0.18, top + h * 0.22)
    p.C(cx - w * 0.6, top + h * 0.45, cx - w * 0.56, bot, cx, bot)
    p.C(cx + w * 0.56, bot, cx + w * 0.6, top + h * 0.45, cx + w * 0.18, top + h * 0.22).Z()
    s.path(str(p), fill=s.linear([(0, P.CREAM_LIGHT), (1, cloth)], 0, 0, 1, 1), stroke=P.INK,
           sw=ow)
    ear = Path().M(cx - w * 0.18, top + h * 0.22).L(cx - w * 0.3, top).L(cx, top + h * 0.1)
    ear.L(cx + w * 0.3, top).L(cx + w * 0.18, top + h * 0.22).Z()
    s.path(str(ear), fill=cloth, stroke=P.INK, sw=ow)
    s.rect(cx - w * 0.24, top + h * 0.18, w * 0.48, h * 0.09, rx=h * 0.04, fill=tie, stroke=P.INK,
           sw=ow * 0.8)
    coin(s, cx, cy + h * 0.16, w * 0.2)


# Energy -----------------------------------------------------------------------------------
def bolt_points(cx, cy, h):
    w = h * 0.62
    return [(cx + w * 0.12, cy - h / 2), (cx - w * 0.5, cy + h * 0.06), (cx - w * 0.02, cy + h * 0.06),
            (cx - w * 0.14, cy + h / 2), (cx + w * 0.5, cy - h * 0.1), (cx + w * 0.02, cy - h * 0.1)]


def bolt(s, cx, cy, h, fill=None, light=None):
    fill = fill or "#f7c53a"
    light = light or "#fff0a8"
    ow = outline_width(h)
    s.polygon(bolt_points(cx, cy, h), fill=s.linear([(0, light), (1, fill)]), stroke=P.INK,
              sw=ow)
    tip = bolt_points(cx, cy, h)
    s.polyline([tip[0], tip[1]], stroke=P.WHITE, sw=ow * 0.8, opacity=0.6)


def energy_orb(s, cx, cy, r):
    """The energy picture: a bolt on a sky-blue round badge."""
    ow = outline_width(2 * r)
    s.circle(cx, cy + r * 0.08, r, fill=P.SKY_DEEP, stroke=P.INK, sw=ow)
    s.circle(cx, cy, r, fill=s.radial([(0, P.SKY_LIGHT), (1, P.SKY_DARK)], 0.4, 0.35, 0.7),
             stroke=P.INK, sw=ow)
    bolt(s, cx, cy, r * 1.3)


# Stars, gems, hearts ----------------------------------------------------------------------
def star(s, cx, cy, r, fill=None, light=None):
    fill = fill or P.BRASS
    light = light or P.BRASS_PALE
    ow = outline_width(2 * r)
    s.polygon(star_points(cx, cy, r, r * 0.48), fill=s.linear([(0, light), (1, fill)]),
              stroke=P.INK, sw=ow)
    s.polygon(star_points(cx, cy - r * 0.05, r * 0.5, r * 0.24), fill=P.WHITE, opacity=0.35)


def gem(s, cx, cy, w, fill=None, light=None, dark=None):
    fill = fill or "#3fb8a8"
    light = light or "#a6eee2"
    dark = dark or "#227a72"
    h = w * 0.86
    ow = outline_width(w)
    top, mid, bot = cy - h * 0.42, cy - h * 0.12, cy + h * 0.5
    outer = [(cx - w * 0.28, top), (cx + w * 0.28, top), (cx + w / 2, mid), (cx, bot),
             (cx - w / 2, mid)]
    s.polygon(outer, fill=fill, stroke=P.INK, sw=ow)
    s.polygon([(cx - w * 0.28, top), (cx + w * 0.28, top), (cx + w * 0.16, mid),
               (cx - w * 0.16, mid)], fill=light)
    s.polygon([(cx - w * 0.16, mid), (cx + w * 0.16, mid), (cx, bot)], fill=s.linear(
        [(0, fill), (1, dark)]))
    s.polygon([(cx + w * 0.16, mid), (cx + w / 2, mid), (cx, bot)], fill=dark)
    s.polygon(outer, fill="none", stroke=P.INK, sw=ow)
    s.line(cx - w / 2, mid, cx + w / 2, mid, P.INK, ow * 0.6)


def heart_path(cx, cy, w):
    h = w * 0.9
    p = Path().M(cx, cy + h * 0.45)
    p.C(cx - w * 0.62, cy, cx - w * 0.52, cy - h * 0.55, cx, cy - h * 0.22)
    p.C(cx + w * 0.52, cy - h * 0.55, cx + w * 0.62, cy, cx, cy + h * 0.45).Z()
    return str(p)


def heart(s, cx, cy, w, fill=None, light=None):
    fill = fill or P.RED
    light = light or P.RED_LIGHT
    s.path(heart_path(cx, cy, w), fill=s.linear([(0, light), (1, fill)]), stroke=P.INK,
           sw=outline_width(w))
    s.ellipse(cx - w * 0.22, cy - w * 0.16, w * 0.1, w * 0.07, fill=P.WHITE, opacity=0.6)


# Shield -----------------------------------------------------------------------------------
def shield_path(cx, cy, w, h):
    top = cy - h / 2
    p = Path().M(cx, top)
    p.C(cx + w * 0.25, top + h * 0.08, cx + w * 0.4, top + h * 0.08, cx + w / 2, top + h * 0.06)
    p.C(cx + w * 0.52, top + h * 0.55, cx + w * 0.3, top + h * 0.82, cx, cy + h / 2)
    p.C(cx - w * 0.3, top + h * 0.82, cx - w * 0.52, top + h * 0.55, cx - w / 2, top + h * 0.06)
    p.C(cx - w * 0.4, top + h * 0.08, cx - w * 0.25, top + h * 0.08, cx, top).Z()
    return str(p)


def shield(s, cx, cy, w, h, fill=None, light=None, rim=None, empty=False):
    fill = fill or P.SKY_DARK
    light = light or P.SKY
    rim = rim or P.BRASS
    ow = outline_width(w)
    if empty:
        s.path(shield_path(cx, cy, w, h), fill=P.STONE_LIGHT, stroke=P.STONE_DARK, sw=ow,
               opacity=0.8)
        s.path(shield_path(cx, cy + h * 0.02, w * 0.7, h * 0.7), fill="none",
               stroke=P.STONE_DARK, sw=ow * 0.8, opacity=0.8)
        return
    s.path(shield_path(cx, cy, w, h), fill=s.linear([(0, P.BRASS_LIGHT), (1, rim)]),
           stroke=P.INK, sw=ow)
    s.path(shield_path(cx, cy + h * 0.03, w * 0.76, h * 0.76),
           fill=s.linear([(0, light), (1, fill)]), stroke=P.INK, sw=ow * 0.7)
    star(s, cx, cy, w * 0.2)
    s.path(str(Path().M(cx - w * 0.28, cy - h * 0.24).Q(cx - w * 0.28, cy + h * 0.1,
                                                         cx - w * 0.1, cy + h * 0.26)),
           stroke=P.WHITE, sw=ow, cap="round", opacity=0.45)


# Gift and boxes ---------------------------------------------------------------------------
def gift_box(s, cx, cy, w, h, body=None, light=None, ribbon=None, ribbon_light=None):
    body = body or P.TERRA
    light = light or P.TERRA_LIGHT
    ribbon = ribbon or P.BRASS
    ribbon_light = ribbon_light or P.BRASS_LIGHT
    ow = outline_width(w)
    lid_h = h * 0.24
    top = cy - h / 2 + h * 0.2
    bot = cy + h / 2
    # Bow.
    for side in (-1, 1):
        p = Path().M(cx, top).C(cx + side * w * 0.1, top - h * 0.3, cx + side * w * 0.42,
                                top - h * 0.22, cx + side * w * 0.22, top)
        p.Z()
        s.path(str(p), fill=s.linear([(0, ribbon_light), (1, ribbon)]), stroke=P.INK, sw=ow)
    s.rect(cx - w * 0.42, top + lid_h * 0.5, w * 0.84, bot - top - lid_h * 0.5, rx=w * 0.04,
           fill=s.linear([(0, light), (1, body)]), stroke=P.INK, sw=ow)
    s.rect(cx - w * 0.08, top + lid_h * 0.5, w * 0.16, bot - top - lid_h * 0.5,
           fill=s.linear([(0, ribbon_light), (1, ribbon)]), stroke=P.INK, sw=ow * 0.7)
    s.rect(cx - w / 2, top, w, lid_h, rx=w * 0.05, fill=s.linear([(0, light), (1, body)]),
           stroke=P.INK, sw=ow)
    s.rect(cx - w * 0.09, top, w * 0.18, lid_h, fill=s.linear([(0, ribbon_light), (1, ribbon)]),
           stroke=P.INK, sw=ow * 0.7)
    s.circle(cx, top, w * 0.07, fill=ribbon, stroke=P.INK, sw=ow * 0.8)
    s.rect(cx - w * 0.44, top + lid_h * 0.18, w * 0.22, lid_h * 0.22, rx=lid_h * 0.1,
           fill=P.WHITE, opacity=0.35)


def crate(s, cx, bot, w, h, wood, wood_light, band, band_light, gem_colour=None, stars=0):
    """A build box: a crate with metal bands; rarer boxes add a gem and stars."""
    ow = outline_width(w)
    top = bot - h
    side = w * 0.16
    # Side face for depth.
    s.polygon([(cx + w / 2, top + side * 0.5), (cx + w / 2 + side * 0.6, top),
               (cx + w / 2 + side * 0.6, bot - side * 0.8), (cx + w / 2, bot)],
              fill=wood, stroke=P.INK, sw=ow)
    s.polygon([(cx - w / 2, top + side * 0.5), (cx - w / 2 + side * 0.6, top),
               (cx + w / 2 + side * 0.6, top), (cx + w / 2, top + side * 0.5)],
              fill=wood_light, stroke=P.INK, sw=ow)
    ft = top + side * 0.5
    s.rect(cx - w / 2, ft, w, bot - ft, rx=3, fill=s.linear([(0, wood_light), (1, wood)]),
           stroke=P.INK, sw=ow)
    # Planks.
    for i in range(1, 3):
        y = ft + (bot - ft) * i / 3
        s.line(cx - w / 2 + ow, y, cx + w / 2 - ow, y, P.INK, ow * 0.5, opacity=0.5)
    # Bands.
    for bx in (cx - w * 0.3, cx + w * 0.3):
        s.rect(bx - w * 0.07, ft, w * 0.14, bot - ft, fill=s.linear([(0, band_light), (1, band)]),
               stroke=P.INK, sw=ow * 0.7)
        for ry in (ft + (bot - ft) * 0.18, bot - (bot - ft) * 0.18):
            s.circle(bx, ry, w * 0.022, fill=P.INK, opacity=0.6)
    s.rect(cx - w / 2, ft + (bot - ft) * 0.42, w, (bot - ft) * 0.16,
           fill=s.linear([(0, band_light), (1, band)]), stroke=P.INK, sw=ow * 0.7)
    if gem_colour:
        gem(s, cx, ft + (bot - ft) * 0.5, w * 0.26, *gem_colour)
    for i in range(stars):
        a = -90 + (i - (stars - 1) / 2) * 34
        r = h * 0.62
        star(s, cx + r * math.cos(math.radians(a)) * 0.9, bot - h * 0.45 + r *
             math.sin(math.radians(a)), w * 0.1)


# Lock, arrow, finger, tick, clock, play ---------------------------------------------------
def lock(s, cx, cy, w, body=None, light=None):
    body = body or P.BRASS
    light = light or P.BRASS_LIGHT
    ow = outline_width(w)
    h = w * 0.78
    top = cy - h * 0.1
    s.path(str(Path().M(cx - w * 0.28, top).L(cx - w * 0.28, top - h * 0.3)
               .A(w * 0.28, w * 0.28, 0, 0, 1, cx + w * 0.28, top - h * 0.3)
               .L(cx + w * 0.28, top)),
           stroke=P.INK, sw=w * 0.2, cap="butt")
    s.path(str(Path().M(cx - w * 0.28, top).L(cx - w * 0.28, top - h * 0.3)
               .A(w * 0.28, w * 0.28, 0, 0, 1, cx + w * 0.28, top - h * 0.3)
               .L(cx + w * 0.28, top)),
           stroke=P.SLATE_LIGHT, sw=w * 0.2 - 2 * ow, cap="butt")
    s.rect(cx - w / 2, top, w, h * 0.72, rx=w * 0.1, fill=s.linear([(0, light), (1, body)]),
           stroke=P.INK, sw=ow)
    kh = top + h * 0.3
    s.circle(cx, kh, w * 0.09, fill=P.INK)
    s.polygon([(cx - w * 0.05, kh), (cx + w * 0.05, kh), (cx + w * 0.08, kh + h * 0.22),
               (cx - w * 0.08, kh + h * 0.22)], fill=P.INK)
    s.rect(cx - w * 0.42, top + h * 0.06, w * 0.12, h * 0.3, rx=w * 0.05, fill=P.WHITE,
           opacity=0.4)


def arrow_down(s, cx, cy, w, h, fill=None, light=None):
    fill = fill or P.RED
    light = light or P.RED_LIGHT
    pts_ = [(cx - w * 0.22, cy - h / 2), (cx + w * 0.22, cy - h / 2), (cx + w * 0.22, cy),
            (cx + w / 2, cy), (cx, cy + h / 2), (cx - w / 2, cy), (cx - w * 0.22, cy)]
    s.polygon(pts_, fill=s.linear([(0, light), (1, fill)]), stroke=P.INK, sw=outline_width(w))
    s.rect(cx - w * 0.14, cy - h * 0.44, w * 0.08, h * 0.4, rx=w * 0.04, fill=P.WHITE,
           opacity=0.45)


def finger(s, cx, cy, size, skin="#f6cfa5", skin_dark="#d9a070", cuff=None):
    """A pointing hand, index finger up and to the left, fingertip at (cx, cy)."""
    cuff = cuff or P.SKY_DARK
    k = size / 100.0
    ow = outline_width(size)

    def X(x):
        return cx + x * k

    def Y(y):
        return cy + y * k

    # Sleeve cuff.
    s.polygon([(X(52), Y(78)), (X(80), Y(54)), (X(100), Y(76)), (X(72), Y(100))], fill=cuff,
              stroke=P.INK, sw=ow)
    hand = Path().M(X(6), Y(4))
    hand.C(X(12), Y(-2), X(20), Y(2), X(22), Y(8))          # fingertip
    hand.L(X(38), Y(36))                                     # index finger, outer edge
    hand.C(X(48), Y(30), X(58), Y(36), X(58), Y(42))        # second finger
    hand.C(X(66), Y(40), X(74), Y(46), X(72), Y(54))        # third finger
    hand.C(X(80), Y(56), X(84), Y(62), X(80), Y(68))        # little finger
    hand.L(X(64), Y(86))
    hand.C(X(52), Y(94), X(34), Y(90), X(28), Y(78))        # heel of the hand
    hand.L(X(20), Y(58))
    hand.C(X(12), Y(56), X(8), Y(48), X(16), Y(42))         # thumb
    hand.L(X(22), Y(40)).L(X(4), Y(14))
    hand.C(X(1), Y(10), X(2), Y(6), X(6), Y(4)).Z()
    s.path(str(hand), fill=s.linear([(0, skin), (1, skin_dark)], 0, 0, 1, 1), stroke=P.INK,
           sw=ow)
    for (x1, y1, x2, y2) in ((40, 40, 48, 52), (58, 44, 64, 56), (28, 46, 34, 54)):
        s.line(X(x1), Y(y1), X(x2), Y(y2), P.INK, ow * 0.6, opacity=0.55)
    s.ellipse(X(11), Y(8), 3.5 * k, 2.5 * k, fill=P.WHITE, opacity=0.6)


def tick(s, cx, cy, w, colour=None):
    colour = colour or P.MOSS_LIGHT
    d = str(Path().M(cx - w * 0.4, cy).L(cx - w * 0.1, cy + w * 0.3).L(cx + w * 0.42, cy - w * 0.32))
    s.path(d, stroke=P.INK, sw=w * 0.26, cap="round")
    s.path(d, stroke=colour, sw=w * 0.14, cap="round")


def clock(s, cx, cy, r, face=None, rim=None):
    face = face or P.CREAM_LIGHT
    rim = rim or P.BRASS
    ow = outline_width(2 * r)
    s.circle(cx, cy, r, fill=s.linear([(0, P.BRASS_LIGHT), (1, rim)]), stroke=P.INK, sw=ow)
    s.circle(cx, cy, r * 0.76, fill=face, stroke=P.INK, sw=ow * 0.7)
    for i in range(12):
        a = math.radians(i * 30)
        r1 = r * (0.6 if i % 3 == 0 else 0.66)
        s.line(cx + r1 * math.cos(a), cy + r1 * math.sin(a), cx + r * 0.7 * math.cos(a),
               cy + r * 0.7 * math.sin(a), P.INK_SOFT, ow * 0.6)
    s.line(cx, cy, cx, cy - r * 0.5, P.INK, ow)
    s.line(cx, cy, cx + r * 0.36, cy + r * 0.1, P.INK, ow)
    s.circle(cx, cy, r * 0.07, fill=P.TERRA)


def play_badge(s, cx, cy, r, fill=None, light=None):
    """The rewarded-video mark: a play triangle on a round screen badge."""
    fill = fill or P.MOSS
    light = light or P.MOSS_LIGHT
    ow = outline_width(2 * r)
    s.rect(cx - r, cy - r * 0.78, 2 * r, r * 1.56, rx=r * 0.3,
           fill=s.linear([(0, light), (1, fill)]), stroke=P.INK, sw=ow)
    s.rect(cx - r * 0.76, cy - r * 0.56, r * 1.52, r * 1.12, rx=r * 0.18, fill=P.MOSS_DEEP,
           opacity=0.35)
    s.polygon([(cx - r * 0.28, cy - r * 0.42), (cx + r * 0.46, cy), (cx - r * 0.28, cy + r * 0.42)],
              fill=P.CREAM_LIGHT, stroke=P.INK, sw=ow * 0.8)


# Plants, clouds, props --------------------------------------------------------------------
def cloud_path(cx, cy, w, h):
    p = Path().M(cx - w * 0.46, cy + h * 0.3)
    p.C(cx - w * 0.6, cy + h * 0.3, cx - w * 0.58, cy - h * 0.1, cx - w * 0.36, cy - h * 0.06)
    p.C(cx - w * 0.34, cy - h * 0.5, cx + w * 0.02, cy - h * 0.56, cx + w * 0.1, cy - h * 0.22)
    p.C(cx + w * 0.2, cy - h * 0.44, cx + w * 0.5, cy - h * 0.34, cx + w * 0.42, cy - h * 0.02)
    p.C(cx + w * 0.6, cy, cx + w * 0.6, cy + h * 0.3, cx + w * 0.44, cy + h * 0.3).Z()
    return str(p)


def cloud(s, cx, cy, w, h, fill=None, shade=None, outline=True, opacity=None):
    fill = fill or P.WHITE
    shade = shade or P.SKY_PALE
    s.path(cloud_path(cx, cy, w, h), fill=s.linear([(0, fill), (1, shade)]),
           stroke=P.SKY_DARK if outline else None, sw=outline_width(h, 60) * 0.8,
           opacity=opacity)


def tree(s, cx, bot, h, leaf=None, leaf_light=None, trunk=None, round_=True):
    leaf = leaf or P.MOSS
    leaf_light = leaf_light or P.MOSS_LIGHT
    trunk = trunk or P.WOOD_DARK
    ow = outline_width(h, 80)
    s.rect(cx - h * 0.06, bot - h * 0.4, h * 0.12, h * 0.4, rx=h * 0.03, fill=trunk, stroke=P.INK,
           sw=ow)
    if round_:
        cy = bot - h * 0.64
        r = h * 0.34
        s.circle(cx, cy, r, fill=s.linear([(0, leaf_light), (1, leaf)]), stroke=P.INK, sw=ow)
        s.circle(cx - r * 0.36, cy - r * 0.3, r * 0.26, fill=P.WHITE, opacity=0.18)
    else:
        s.polygon([(cx, bot - h), (cx + h * 0.26, bot - h * 0.3), (cx - h * 0.26, bot - h * 0.3)],
                  fill=s.linear([(0, leaf_light), (1, leaf)]), stroke=P.INK, sw=ow)


def bush(s, cx, bot, w, leaf=None, leaf_light=None, flowers=None):
    leaf = leaf or P.MOSS
    leaf_light = leaf_light or P.MOSS_LIGHT
    ow = outline_width(w, 60)
    h = w * 0.55
    p = Path().M(cx - w / 2, bot)
    p.C(cx - w * 0.56, bot - h * 0.7, cx - w * 0.2, bot - h * 1.1, cx, bot - h * 0.9)
    p.C(cx + w * 0.2, bot - h * 1.1, cx + w * 0.56, bot - h * 0.7, cx + w / 2, bot).Z()
    s.path(str(p), fill=s.linear([(0, leaf_light), (1, leaf)]), stroke=P.INK, sw=ow)
    if flowers:
        for i, (fx, fy) in enumerate(((-0.22, 0.5), (0.05, 0.72), (0.26, 0.42), (-0.02, 0.3))):
            s.circle(cx + fx * w, bot - fy * h, w * 0.06, fill=flowers[i % len(flowers)],
                     stroke=P.INK, sw=ow * 0.5)


def flag(s, x, top, pole_h, colour, light=None):
    light = light or colour
    ow = outline_width(pole_h, 60)
    s.line(x, top, x, top + pole_h, P.INK, ow * 1.2)
    p = Path().M(x, top + 1).C(x + pole_h * 0.2, top - pole_h * 0.04, x + pole_h * 0.3,
                               top + pole_h * 0.12, x + pole_h * 0.48, top + pole_h * 0.08)
    p.L(x + pole_h * 0.4, top + pole_h * 0.2).L(x + pole_h * 0.48, top + pole_h * 0.34)
    p.C(x + pole_h * 0.3, top + pole_h * 0.38, x + pole_h * 0.2, top + pole_h * 0.22, x,
        top + pole_h * 0.3).Z()
    s.path(str(p), fill=s.linear([(0, light), (1, colour)], 0, 0, 1, 0), stroke=P.INK, sw=ow)
    s.circle(x, top, ow * 1.3, fill=P.BRASS, stroke=P.INK, sw=ow * 0.5)


def sparkle(s, cx, cy, r, colour=None, opacity=None):
    colour = colour or P.WHITE
    p = Path().M(cx, cy - r).Q(cx, cy, cx + r, cy).Q(cx, cy, cx, cy + r).Q(cx, cy, cx - r, cy)
    p.Q(cx, cy, cx, cy - r).Z()
    s.path(str(p), fill=colour, opacity=opacity)


def rays(s, cx, cy, r_in, r_out, n, colour, opacity, width_deg=None):
    width_deg = width_deg or 180.0 / n
    for i in range(n):
        a = math.radians(i * 360.0 / n)
        b = math.radians(i * 360.0 / n + width_deg)
        s.polygon([(cx + r_in * math.cos(a), cy + r_in * math.sin(a)),
                   (cx + r_out * math.cos(a), cy + r_out * math.sin(a)),
                   (cx + r_out * math.cos(b), cy + r_out * math.sin(b)),
                   (cx + r_in * math.cos(b), cy + r_in * math.sin(b))], fill=colour,
                  opacity=opacity)


def medal(s, cx, cy, r, metal, light, dark, ribbon, ribbon_dark, numeral):
    ow = outline_width(2 * r)
    top = cy - r
    for side, col in ((-1, ribbon), (1, ribbon_dark)):
        s.polygon([(cx + side * r * 0.1, top - r * 0.1), (cx + side * r * 0.75, top - r * 0.78),
                   (cx + side * r * 0.3, top - r * 0.86), (cx - side * r * 0.3, top - r * 0.05)],
                  fill=col, stroke=P.INK, sw=ow)
    s.polygon(regular_points(cx, cy, r * 1.04, 12), fill=dark, stroke=P.INK, sw=ow)
    s.circle(cx, cy, r * 0.86, fill=s.linear([(0, light), (1, metal)]), stroke=P.INK, sw=ow * 0.7)
    from glyphs import word_width
    size = r * 0.95
    x = cx - word_width(numeral, size, 0) / 2
    for d in word_paths(numeral, x, cy + size / 2, size, 0):
        s.path(d, stroke=P.INK, sw=r * 0.3, cap="round")
        s.path(d, stroke=P.CREAM_LIGHT, sw=r * 0.15, cap="round")
