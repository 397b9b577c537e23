"""Timed events: the gift-rain plane, the coin rain's flying pig and its ring, falling coins,
and the gift heap of the gift-rain dialog."""

import math

import palette as P
import draw as D
from svg import Svg, Path


def plane():
    """A propeller plane flying left, towing a banner with a gift on it. 340 × 140."""
    s = Svg(340, 140)
    # Tow lines to the banner behind (to the right).
    s.path(str(Path().M(166, 60).L(214, 48)), stroke=P.INK_SOFT, sw=2.5)
    s.path(str(Path().M(166, 60).L(214, 108)), stroke=P.INK_SOFT, sw=2.5)
    # The banner: a cloth rippling in the wind, a ribbon border and a gift in the middle.
    cloth = Path().M(214, 44).Q(244, 34, 274, 44).Q(304, 54, 334, 44).L(334, 104)
    cloth.Q(304, 114, 274, 104).Q(244, 94, 214, 104).Z()
    s.path(str(cloth), fill=s.linear([(0, P.CREAM_LIGHT), (1, P.CREAM_DARK)]), stroke=P.INK,
           sw=3)
    s.path(str(Path().M(220, 52).Q(247, 43, 274, 52).Q(301, 61, 328, 52)), stroke=P.TERRA,
           sw=4, cap="round")
    s.path(str(Path().M(220, 96).Q(247, 87, 274, 96).Q(301, 105, 328, 96)), stroke=P.TERRA,
           sw=4, cap="round")
    D.gift_box(s, 274, 76, 34, 30)
    D.star(s, 238, 74, 7)
    D.star(s, 310, 76, 7)
    # Tail fin and stabiliser.
    s.polygon([(140, 58), (158, 18), (176, 18), (168, 60)], fill=s.linear([(0, P.RED_LIGHT),
                                                                           (1, P.RED)]),
              stroke=P.INK, sw=3)
    # Fuselage.
    p = Path().M(20, 62).C(22, 40, 60, 36, 110, 40).L(170, 52).C(176, 60, 172, 68, 160, 70)
    p.L(100, 84).C(56, 90, 20, 84, 20, 62).Z()
    s.path(str(p), fill=s.linear([(0, P.CREAM_LIGHT), (1, P.CREAM_DARK)]), stroke=P.INK, sw=3)
    s.path(str(Path().M(40, 72).C(80, 78, 130, 70, 166, 60)), stroke=P.RED, sw=6, cap="round")
    # Cockpit and pilot.
    s.circle(78, 38, 12, fill=P.WOOD_LIGHT, stroke=P.INK, sw=2.5)
    s.rect(66, 31, 24, 7, rx=3, fill=P.WOOD_DARK, stroke=P.INK, sw=1.5)
    s.circle(74, 34, 4, fill=P.SKY_LIGHT, stroke=P.INK, sw=1.2)
    s.path(str(Path().M(60, 44).Q(78, 30, 100, 44).Z()), fill=s.linear([(0, P.SKY_PALE),
                                                                      (1, P.SKY)]),
           stroke=P.INK, sw=2.5)
    # Wing.
    wing = Path().M(58, 64).L(120, 64).Q(128, 66, 122, 74).L(70, 108).Q(60, 112, 56, 104).Z()
    s.path(str(wing), fill=s.linear([(0, P.RED_LIGHT), (1, P.RED_DARK)]), stroke=P.INK, sw=3)
    s.circle(86, 88, 8, fill=P.CREAM_LIGHT, stroke=P.INK, sw=2)
    D.star(s, 86, 88, 6)
    # Nose and propeller.
    s.circle(22, 62, 10, fill=P.BRASS, stroke=P.INK, sw=2.5)
    s.ellipse(14, 62, 4, 30, fill=P.SLATE_LIGHT, stroke=P.INK, sw=2, opacity=0.85)
    s.circle(14, 62, 4, fill=P.BRASS_DARK, stroke=P.INK, sw=1.5)
    return s


def pig():
    """The coin rain's flying pig, winged and carrying a coin. 130 × 120."""
    s = Svg(130, 120)
    pink, pink_light, pink_dark = "#f4a9a8", "#ffd3cf", "#d57a7e"
    # Back wing.
    s.path(str(Path().M(70, 44).C(84, 8, 118, 4, 122, 18).C(112, 22, 106, 30, 100, 40).Z()),
           fill=P.CREAM_DARK, stroke=P.INK, sw=2.5)
    # Legs.
    for x in (40, 56, 78, 92):
        s.rect(x - 5, 80, 10, 18, rx=4, fill=pink_dark, stroke=P.INK, sw=2.5)
    # Body.
    s.ellipse(66, 68, 48, 34, fill=s.linear([(0, pink_light), (1, pink)]), stroke=P.INK, sw=3)
    # Curly tail.
    s.path(str(Path().M(114, 64).Q(126, 58, 122, 50).Q(116, 46, 118, 56)), stroke=P.INK, sw=3,
           cap="round")
    # Head, snout, ear, eye.
    s.circle(28, 56, 24, fill=s.linear([(0, pink_light), (1, pink)]), stroke=P.INK, sw=3)
    s.polygon([(24, 34), (30, 18), (40, 36)], fill=pink_dark, stroke=P.INK, sw=2.5)
    s.ellipse(13, 62, 10, 12, fill=pink_dark, stroke=P.INK, sw=2.5)
    s.ellipse(11, 58, 2, 3, fill=P.INK)
    s.ellipse(15, 66, 2, 3, fill=P.INK)
    s.circle(28, 50, 3.5, fill=P.INK)
    s.circle(27, 49, 1.2, fill=P.WHITE)
    s.circle(34, 64, 4, fill=P.RED_LIGHT, opacity=0.5)
    # Front wing.
    s.path(str(Path().M(62, 50).C(70, 14, 104, 8, 110, 22).C(98, 26, 92, 36, 84, 50).Z()),
           fill=s.linear([(0, P.WHITE), (1, P.CREAM)]), stroke=P.INK, sw=2.5)
    for (a, b) in (((74, 42), (96, 22)), ((82, 46), (102, 30))):
        s.line(a[0], a[1], b[0], b[1], P.CREAM_SHADE, 2)
    # Coin slot and coin.
    s.rect(60, 40, 16, 4, rx=2, fill=P.INK)
    D.coin(s, 68, 88, 16)
    return s


def pig_ring():
    """The ring that spins round a pig. 160 × 160."""
    s = Svg(160, 160)
    s.circle(80, 80, 70, fill="none", stroke=P.BRASS_PALE, sw=10, opacity=0.5)
    for i in range(12):
        a0 = math.radians(i * 30)
        a1 = math.radians(i * 30 + 18)
        s.path(str(Path().M(80 + 70 * math.cos(a0), 80 + 70 * math.sin(a0))
                   .A(70, 70, 0, 0, 1, 80 + 70 * math.cos(a1), 80 + 70 * math.sin(a1))),
               stroke=P.BRASS_LIGHT, sw=6, cap="round")
    for i in range(4):
        a = math.radians(45 + i * 90)
        D.sparkle(s, 80 + 70 * math.cos(a), 80 + 70 * math.sin(a), 10)
    return s


def falling_coin():
    """A coin seen turning, for the coin rain and coin bursts. 44 × 44."""
    s = Svg(44, 44)
    ow = 2
    s.ellipse(22, 23, 12, 19, fill=P.BRASS_DARK, stroke=P.INK, sw=ow)
    s.ellipse(20, 22, 12, 19, fill=s.linear([(0, P.BRASS_LIGHT), (1, P.BRASS)], 0, 0, 1, 0),
              stroke=P.INK, sw=ow)
    s.ellipse(20, 22, 7, 13, fill="none", stroke=P.BRASS_DARK, sw=1.5)
    s.path(str(Path().M(14, 14).Q(15, 8, 19, 6)), stroke=P.WHITE, sw=2, cap="round", opacity=0.7)
    return s


def gift_heap():
    """A heap of gifts and build boxes for the gift-rain dialog. 300 × 220."""
    s = Svg(300, 220)
    D.shadow(s, 150, 206, 130, 12)
    D.rays(s, 150, 110, 40, 110, 14, P.BRASS_PALE, 0.45)
    D.crate(s, 96, 204, 96, 86, P.WOOD, P.WOOD_LIGHT, P.SLATE, P.SLATE_LIGHT)
    D.crate(s, 196, 206, 92, 82, P.SKY_DARK, P.SKY, P.BRASS, P.BRASS_LIGHT,
            gem_colour=("#3fb8a8", "#a6eee2", "#227a72"))
    D.gift_box(s, 150, 112, 96, 100)
    for (x, y, r) in ((40, 60, 9), (262, 48, 11), (226, 130, 6), (70, 120, 6)):
        D.sparkle(s, x, y, r)
    return s


def pictures():
    yield "event/plane", plane()
    yield "event/pig", pig()
    yield "event/pig_ring", pig_ring()
    yield "event/coin", falling_coin()
    yield "event/gift_heap", gift_heap()
