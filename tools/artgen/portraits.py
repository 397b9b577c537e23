"""`avatar/`: the portraits of the server's own mayors (the bot towns), one face each. The game
server hands them out as picture addresses; the client downloads them like any mayor's picture.
They share the default portraits' frame (a round coloured ground, shoulders and coat) and differ in
skin, hair, headwear, coat and one small detail, so that a list of mayors reads as many people."""

import palette as P
from svg import Svg, Path

SKINS = {
    "fair": ("#f6cfa5", "#dba878"),
    "rosy": ("#f2c0a0", "#d69a78"),
    "tan": ("#d9a06e", "#b07a4c"),
    "brown": ("#a8704a", "#7f5234"),
    "deep": ("#7a4e32", "#5a3622"),
}

# name, gender (1 a man, 2 a woman), ground, skin, hair colour, hair style, headwear, coat, detail
MAYORS = [
    ("man_1", 1, (P.MOSS_LIGHT, P.MOSS), "fair", P.BRASS_DARK, "short", "bowler",
     P.SKY_DARK, "moustache"),
    ("man_2", 1, (P.BRASS_LIGHT, P.BRASS), "brown", P.INK, "short", "flat_cap", P.TERRA_DARK,
     "beard"),
    ("man_3", 1, (P.PLUM_LIGHT, P.PLUM), "tan", P.SLATE_LIGHT, "bald", "none", P.MOSS_DARK,
     "glasses"),
    ("man_4", 1, (P.STONE_LIGHT, P.STONE_DARK), "deep", P.INK_SOFT, "short", "top_hat",
     P.PLUM_DARK, "bow_tie"),
    ("woman_1", 2, (P.SKY_LIGHT, P.SKY), "rosy", P.TERRA, "bun", "none", P.BRASS_DARK, "earrings"),
    ("woman_2", 2, (P.MOSS_LIGHT, P.MOSS_DARK), "brown", P.INK, "long", "flower", P.SKY_DEEP,
     "none"),
    ("woman_3", 2, (P.TERRA_LIGHT, P.TERRA_DARK), "fair", P.BRASS_LIGHT, "long", "beret",
     P.MOSS, "glasses"),
    ("woman_4", 2, (P.BRASS_PALE, P.BRASS_DARK), "deep", P.WOOD_DARK, "curls", "none", P.TERRA,
     "necklace"),
]


def _hair_back(s, style, colour):
    if style == "long":
        s.path(str(Path().M(26, 66).C(16, 34, 28, 16, 50, 16).C(72, 16, 84, 34, 74, 66).Z()),
               fill=colour, stroke=P.INK, sw=3)
    elif style == "curls":
        for cx, cy in ((32, 30), (50, 22), (68, 30), (28, 46), (72, 46), (32, 60), (68, 60)):
            s.circle(cx, cy, 10, fill=colour, stroke=P.INK, sw=2.5)
    elif style == "bun":
        s.circle(50, 18, 9, fill=colour, stroke=P.INK, sw=2.5)


def _hair_front(s, style, colour):
    if style in ("short", "curls"):
        s.path(str(Path().M(33, 40).C(33, 24, 67, 24, 67, 40).C(58, 33, 42, 33, 33, 40).Z()),
               fill=colour, stroke=P.INK, sw=2)
    elif style in ("long", "bun"):
        s.path(str(Path().M(33, 40).C(34, 22, 66, 22, 67, 40).C(60, 30, 46, 28, 33, 40).Z()),
               fill=colour, stroke=P.INK, sw=2)
    elif style == "bald":
        s.path(str(Path().M(33, 44).Q(31, 36, 35, 34)), stroke=colour, sw=4, cap="round")
        s.path(str(Path().M(67, 44).Q(69, 36, 65, 34)), stroke=colour, sw=4, cap="round")


def _headwear(s, kind):
    if kind == "top_hat":
        s.rect(30, 28, 40, 5, rx=2, fill=P.INK_SOFT, stroke=P.INK, sw=2)
        s.rect(37, 8, 26, 22, rx=2, fill=P.INK_SOFT, stroke=P.INK, sw=2)
        s.rect(37, 22, 26, 5, fill=P.RED, stroke=P.INK, sw=1.5)
    elif kind == "bowler":
        s.ellipse(50, 31, 22, 4, fill=P.WOOD_DARK, stroke=P.INK, sw=2)
        s.path(str(Path().M(35, 31).C(35, 12, 65, 12, 65, 31).Z()), fill=P.WOOD_DARK,
               stroke=P.INK, sw=2)
        s.rect(35, 26, 30, 4, fill=P.BRASS, stroke=P.INK, sw=1.2)
    elif kind == "flat_cap":
        s.path(str(Path().M(32, 34).C(30, 18, 66, 16, 70, 30).L(76, 34).Q(54, 36, 32, 34).Z()),
               fill=P.SLATE, stroke=P.INK, sw=2)
        s.path(str(Path().M(40, 24).Q(52, 20, 62, 24)), stroke=P.SLATE_LIGHT, sw=2, cap="round")
    elif kind == "beret":
        s.ellipse(52, 26, 19, 8, fill=P.RED, stroke=P.INK, sw=2)
        s.circle(58, 18, 2.5, fill=P.RED_DARK, stroke=P.INK, sw=1.2)
    elif kind == "flower":
        for dx, dy in ((0, -5), (5, 0), (0, 5), (-5, 0)):
            s.circle(66 + dx, 28 + dy, 4, fill=P.CREAM_LIGHT, stroke=P.INK, sw=1.2)
        s.circle(66, 28, 3, fill=P.BRASS, stroke=P.INK, sw=1.2)


def _detail(s, kind, skin_dark, hair):
    if kind == "moustache":
        s.path(str(Path().M(41, 50).Q(46, 46, 50, 49).Q(54, 46, 59, 50).Q(54, 52, 50, 50)
                   .Q(46, 52, 41, 50).Z()), fill=hair, stroke=P.INK, sw=1.5)
    elif kind == "beard":
        s.path(str(Path().M(34, 44).C(36, 62, 64, 62, 66, 44).C(60, 56, 40, 56, 34, 44).Z()),
               fill=hair, stroke=P.INK, sw=2)
    elif kind == "glasses":
        for x in (43, 57):
            s.circle(x, 42, 5.5, stroke=P.INK, sw=2)
        s.line(48.5, 42, 51.5, 42, P.INK, 2)
    elif kind == "bow_tie":
        s.polygon([(42, 66), (50, 70), (42, 74)], fill=P.RED, stroke=P.INK, sw=1.5)
        s.polygon([(58, 66), (50, 70), (58, 74)], fill=P.RED, stroke=P.INK, sw=1.5)
    elif kind == "earrings":
        for x in (32.5, 67.5):
            s.circle(x, 50, 2.5, fill=P.BRASS_LIGHT, stroke=P.INK, sw=1.2)
    elif kind == "necklace":
        for x in (42, 46, 50, 54, 58):
            s.circle(x, 70 + (2 if x == 50 else 0), 2, fill=P.CREAM_LIGHT, stroke=P.INK, sw=1)


def portrait(gender, ground, skin_name, hair, style, headwear, coat, detail):
    s = Svg(100, 100)
    light, face = ground
    s.circle(50, 50, 47, fill=s.linear([(0, light), (1, face)]), stroke=P.INK, sw=3)
    skin, skin_dark = SKINS[skin_name]
    _hair_back(s, style, hair)
    s.path(str(Path().M(14, 82).C(18, 70, 34, 66, 50, 66).C(66, 66, 82, 70, 86, 82)
               .A(47, 47, 0, 0, 1, 14, 82).Z()), fill=coat, stroke=P.INK, sw=3)
    collar = P.CREAM_LIGHT if gender == 1 else P.BRASS_PALE
    s.polygon([(42, 67), (50, 80), (58, 67)], fill=collar, stroke=P.INK, sw=2)
    s.rect(44, 54, 12, 14, fill=skin_dark, stroke=P.INK, sw=2)
    s.ellipse(50, 42, 17, 19, fill=skin, stroke=P.INK, sw=3)
    s.circle(44, 42, 2.2, fill=P.INK)
    s.circle(56, 42, 2.2, fill=P.INK)
    s.path(str(Path().M(44, 51).Q(50, 56, 56, 51)), stroke=P.INK, sw=2, cap="round")
    s.circle(39, 48, 3, fill=P.RED_LIGHT, opacity=0.45)
    s.circle(61, 48, 3, fill=P.RED_LIGHT, opacity=0.45)
    _hair_front(s, style, hair)
    _detail(s, detail, skin_dark, hair)
    _headwear(s, headwear)
    return s


def pictures():
    for name, gender, ground, skin, hair, style, headwear, coat, detail in MAYORS:
        yield "avatar/" + name, portrait(gender, ground, skin, hair, style, headwear, coat,
                                         detail)
