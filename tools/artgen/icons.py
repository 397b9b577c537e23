"""Icons: the HUD resources, the small marks of the UI and the task, message and rank pictures."""

import palette as P
import draw as D
from svg import Svg, Path


def coin_img():
    s = Svg(56, 56)
    D.coin(s, 28, 27, 24)
    return s


def power_img():
    s = Svg(56, 56)
    D.energy_orb(s, 28, 27, 24)
    return s


def gem_icon():
    s = Svg(64, 64)
    D.gem(s, 32, 33, 56)
    D.sparkle(s, 50, 12, 7)
    return s


def video_icon():
    s = Svg(64, 64)
    D.play_badge(s, 32, 32, 28)
    return s


def gift_icon():
    s = Svg(72, 72)
    D.gift_box(s, 36, 38, 60, 62)
    return s


def star_icon():
    s = Svg(64, 64)
    D.star(s, 32, 34, 30)
    return s


def lock_icon():
    s = Svg(56, 64)
    D.lock(s, 28, 36, 46)
    return s


def arrow_icon():
    s = Svg(64, 80)
    D.arrow_down(s, 32, 40, 56, 72)
    return s


def finger_icon():
    s = Svg(96, 96)
    D.finger(s, 4, 4, 88)
    return s


def tick_icon():
    s = Svg(56, 56)
    D.tick(s, 28, 28, 44)
    return s


def clock_icon():
    s = Svg(56, 56)
    D.clock(s, 28, 28, 25)
    return s


def heart_icon():
    s = Svg(56, 56)
    D.heart(s, 28, 30, 50)
    return s


def shield_empty_icon():
    # Same canvas as the shield reel symbol, which the HUD swaps it with.
    s = Svg(160, 160)
    D.shield(s, 80, 82, 112, 128, empty=True)
    return s


# Task icons: one per kind of task, on a shared round badge so the lists look even. ----------
def _badge(s, fill, light):
    s.circle(40, 42, 36, fill=P.INK, opacity=0.25)
    s.circle(40, 40, 36, fill=s.linear([(0, light), (1, fill)]), stroke=P.INK, sw=P.OUTLINE)
    s.circle(40, 40, 30, fill="none", stroke=P.WHITE, sw=2, opacity=0.35)


def _mini_house(s, cx, bot, w, wall=P.CREAM, roof=P.TERRA):
    h = w * 0.7
    s.rect(cx - w / 2, bot - h, w, h, fill=wall, stroke=P.INK, sw=2)
    s.polygon([(cx - w * 0.62, bot - h), (cx, bot - h - w * 0.5), (cx + w * 0.62, bot - h)],
              fill=roof, stroke=P.INK, sw=2)
    s.rect(cx - w * 0.14, bot - h * 0.55, w * 0.28, h * 0.55, fill=P.WOOD, stroke=P.INK, sw=1.5)


def task_icon(kind):
    s = Svg(80, 80)
    if kind == "Merge":
        _badge(s, P.MOSS, P.MOSS_LIGHT)
        _mini_house(s, 24, 56, 20)
        _mini_house(s, 56, 56, 20)
        s.path(str(Path().M(32, 24).Q(40, 14, 48, 24)), stroke=P.INK, sw=5, cap="round")
        s.path(str(Path().M(32, 24).Q(40, 14, 48, 24)), stroke=P.BRASS_LIGHT, sw=2.5, cap="round")
    elif kind == "DelectBuildings":
        _badge(s, P.RED, P.RED_LIGHT)
        _bin(s, 40, 42, 34)
    elif kind == "Watch":
        _badge(s, P.SKY_DARK, P.SKY)
        D.play_badge(s, 40, 40, 22)
    elif kind == "Plane":
        _badge(s, P.SKY_DARK, P.SKY)
        _mini_plane(s, 40, 42, 52)
    elif kind == "BuyBuilding":
        _badge(s, P.BRASS_DARK, P.BRASS)
        _mini_house(s, 36, 60, 28)
        D.coin(s, 56, 28, 11, emblem=False)
    elif kind == "CompleteAllDailyTasks":
        _badge(s, P.MOSS, P.MOSS_LIGHT)
        s.rect(22, 18, 36, 46, rx=4, fill=P.CREAM_LIGHT, stroke=P.INK, sw=2.5)
        s.rect(32, 14, 16, 8, rx=3, fill=P.BRASS, stroke=P.INK, sw=2)
        for i in range(3):
            D.tick(s, 32, 30 + i * 11, 10)
            s.line(38, 30 + i * 11, 52, 30 + i * 11, P.INK_SOFT, 2.5)
    elif kind == "PlaySlots":
        _badge(s, P.PLUM, P.PLUM_LIGHT)
        s.rect(18, 24, 44, 34, rx=6, fill=P.BRASS, stroke=P.INK, sw=2.5)
        for i in range(3):
            s.rect(22 + i * 13, 29, 10, 24, rx=2, fill=P.CREAM_LIGHT, stroke=P.INK, sw=1.5)
            D.star(s, 27 + i * 13, 41, 4)
        s.line(64, 30, 64, 46, P.INK, 3)
        s.circle(64, 28, 4, fill=P.RED, stroke=P.INK, sw=1.5)
    elif kind == "ActiveAcademy":
        _badge(s, P.SKY_DARK, P.SKY)
        s.polygon([(12, 34), (40, 22), (68, 34), (40, 46)], fill=P.SLATE_DARK, stroke=P.INK,
                  sw=2.5)
        s.path(str(Path().M(24, 40).L(24, 52).Q(40, 62, 56, 52).L(56, 40)), fill=P.SLATE,
               stroke=P.INK, sw=2.5)
        s.line(64, 36, 64, 54, P.BRASS, 3)
        s.circle(64, 56, 3.5, fill=P.BRASS, stroke=P.INK, sw=1.5)
    elif kind == "BuildingLevel":
        _badge(s, P.TERRA, P.TERRA_LIGHT)
        _mini_house(s, 36, 62, 30, wall=P.CREAM_LIGHT, roof=P.BRASS)
        s.polygon([(60, 14), (70, 28), (64, 28), (64, 40), (56, 40), (56, 28), (50, 28)],
                  fill=P.MOSS_LIGHT, stroke=P.INK, sw=2)
    elif kind == "UseEnergy":
        _badge(s, P.SKY_DARK, P.SKY)
        D.bolt(s, 40, 40, 48)
    elif kind == "LoginDays":
        _badge(s, P.TERRA, P.TERRA_LIGHT)
        s.rect(18, 22, 44, 40, rx=5, fill=P.CREAM_LIGHT, stroke=P.INK, sw=2.5)
        s.rect(18, 22, 44, 11, rx=5, fill=P.RED, stroke=P.INK, sw=2.5)
        for x in (28, 52):
            s.line(x, 16, x, 26, P.INK, 4)
        for r in range(2):
            for c in range(4):
                s.rect(23 + c * 9.5, 38 + r * 10, 6, 6, rx=1, fill=P.CREAM_SHADE)
        D.tick(s, 50, 50, 16)
    elif kind == "UnlockLand":
        _badge(s, P.MOSS, P.MOSS_LIGHT)
        s.polygon([(14, 52), (40, 40), (66, 52), (40, 64)], fill=P.MOSS_LIGHT, stroke=P.INK,
                  sw=2.5)
        D.lock(s, 40, 34, 24)
    elif kind == "GiftRain":
        _badge(s, P.PLUM, P.PLUM_LIGHT)
        D.cloud(s, 40, 26, 44, 20, outline=False)
        D.gift_box(s, 30, 52, 18, 20)
        D.gift_box(s, 52, 56, 16, 18, body=P.SKY_DARK, light=P.SKY)
    else:
        raise ValueError(kind)
    return s


def _bin(s, cx, cy, w):
    h = w * 1.1
    top = cy - h / 2
    s.rect(cx - w * 0.55, top, w * 1.1, h * 0.14, rx=3, fill=P.SLATE_LIGHT, stroke=P.INK, sw=2.5)
    s.rect(cx - w * 0.16, top - h * 0.1, w * 0.32, h * 0.12, rx=2, fill=P.SLATE_LIGHT,
           stroke=P.INK, sw=2)
    s.path(str(Path().M(cx - w * 0.44, top + h * 0.14).L(cx - w * 0.34, top + h)
               .L(cx + w * 0.34, top + h).L(cx + w * 0.44, top + h * 0.14).Z()),
           fill=s.linear([(0, P.SLATE_LIGHT), (1, P.SLATE)]), stroke=P.INK, sw=2.5)
    for dx in (-0.18, 0, 0.18):
        s.line(cx + dx * w, top + h * 0.3, cx + dx * w * 0.8, top + h * 0.86, P.INK, 2,
               opacity=0.6)


def _mini_plane(s, cx, cy, w):
    k = w / 100.0
    s.polygon([(cx - 10 * k, cy - 4 * k), (cx + 6 * k, cy - 34 * k), (cx + 16 * k, cy - 34 * k),
               (cx + 10 * k, cy - 4 * k)], fill=P.RED, stroke=P.INK, sw=2)
    s.path(str(Path().M(cx - 44 * k, cy).C(cx - 44 * k, cy - 12 * k, cx + 30 * k, cy - 12 * k,
                                           cx + 46 * k, cy - 2 * k)
               .C(cx + 30 * k, cy + 12 * k, cx - 44 * k, cy + 12 * k, cx - 44 * k, cy).Z()),
           fill=P.CREAM_LIGHT, stroke=P.INK, sw=2.5)
    s.polygon([(cx - 40 * k, cy - 2 * k), (cx - 46 * k, cy - 22 * k), (cx - 34 * k, cy - 22 * k),
               (cx - 26 * k, cy - 4 * k)], fill=P.RED, stroke=P.INK, sw=2)
    s.polygon([(cx - 6 * k, cy + 2 * k), (cx + 8 * k, cy + 28 * k), (cx + 18 * k, cy + 28 * k),
               (cx + 12 * k, cy + 2 * k)], fill=P.RED_DARK, stroke=P.INK, sw=2)


TASK_KINDS = ["Merge", "DelectBuildings", "Watch", "Plane", "BuyBuilding",
              "CompleteAllDailyTasks", "PlaySlots", "ActiveAcademy", "BuildingLevel",
              "UseEnergy", "LoginDays", "UnlockLand", "GiftRain"]


# Rank medals ------------------------------------------------------------------------------
MEDALS = {
    "1": (P.BRASS, P.BRASS_PALE, P.BRASS_DARK, P.RED, P.RED_DARK),
    "2": ("#a9b4bd", "#eef2f5", "#6f7b86", P.SKY, P.SKY_DARK),
    "3": ("#c27a45", "#f0bf90", "#8a4f26", P.MOSS, P.MOSS_DARK),
}


def rank_icon(n):
    s = Svg(72, 84)
    D.medal(s, 36, 54, 27, *MEDALS[n], numeral=n)
    return s


# Avatars ----------------------------------------------------------------------------------
def avatar(female):
    s = Svg(100, 100)
    bg, bg_light = (P.TERRA, P.TERRA_LIGHT) if female else (P.SKY_DARK, P.SKY)
    s.circle(50, 50, 47, fill=s.linear([(0, bg_light), (1, bg)]), stroke=P.INK, sw=3)
    skin, skin_dark = "#f6cfa5", "#dba878"
    hair = P.WOOD_DARK if female else P.INK_SOFT
    # Shoulders and coat.
    coat = P.MOSS if female else P.BRASS_DARK
    s.path(str(Path().M(14, 82).C(18, 70, 34, 66, 50, 66).C(66, 66, 82, 70, 86, 82)
               .A(47, 47, 0, 0, 1, 14, 82).Z()), fill=coat, stroke=P.INK, sw=3)
    s.polygon([(42, 67), (50, 80), (58, 67)], fill=P.CREAM_LIGHT, stroke=P.INK, sw=2)
    if female:
        s.path(str(Path().M(26, 62).C(18, 30, 30, 16, 50, 16).C(70, 16, 82, 30, 74, 62).Z()),
               fill=hair, stroke=P.INK, sw=3)
    s.rect(44, 54, 12, 14, fill=skin_dark, stroke=P.INK, sw=2)
    s.ellipse(50, 42, 17, 19, fill=skin, stroke=P.INK, sw=3)
    s.circle(44, 42, 2.2, fill=P.INK)
    s.circle(56, 42, 2.2, fill=P.INK)
    s.path(str(Path().M(44, 50).Q(50, 55, 56, 50)), stroke=P.INK, sw=2, cap="round")
    s.circle(39, 48, 3, fill=P.RED_LIGHT, opacity=0.5)
    s.circle(61, 48, 3, fill=P.RED_LIGHT, opacity=0.5)
    if female:
        s.path(str(Path().M(33, 40).C(34, 24, 58, 20, 68, 36).C(58, 30, 44, 30, 33, 40).Z()),
               fill=hair, stroke=P.INK, sw=2)
        s.circle(66, 26, 5, fill=P.BRASS, stroke=P.INK, sw=1.5)
    else:
        # Mayor's top hat with a brass band.
        s.rect(30, 28, 40, 5, rx=2, fill=P.INK_SOFT, stroke=P.INK, sw=2)
        s.rect(37, 8, 26, 22, rx=2, fill=P.INK_SOFT, stroke=P.INK, sw=2)
        s.rect(37, 22, 26, 5, fill=P.BRASS, stroke=P.INK, sw=1.5)
        s.path(str(Path().M(34, 38).Q(50, 30, 66, 38)), stroke=hair, sw=4, cap="round")
    return s


# Message and visit marks -------------------------------------------------------------------
def message_system_icon(badge=True):
    """An envelope; the system message's carries a red badge, the button's plain one does not
    (the button has its own mark)."""
    s = Svg(64, 64)
    s.rect(6, 14, 52, 38, rx=6, fill=s.linear([(0, P.CREAM_LIGHT), (1, P.CREAM_DARK)]),
           stroke=P.INK, sw=3)
    s.polyline([(8, 17), (32, 36), (56, 17)], stroke=P.INK, sw=2.5)
    if not badge:
        return s
    s.circle(50, 16, 9, fill=P.RED, stroke=P.INK, sw=2)
    s.rect(48.5, 10, 3, 7, rx=1.5, fill=P.WHITE)
    s.circle(50, 20.5, 1.7, fill=P.WHITE)
    return s


def clean_tool_icon():
    """A broom."""
    s = Svg(64, 64)
    s.line(46, 6, 26, 40, P.INK, 7)
    s.line(46, 6, 26, 40, P.WOOD_LIGHT, 3.5)
    p = Path().M(20, 34).L(34, 42).L(30, 60).Q(18, 62, 6, 52).Z()
    s.path(str(p), fill=s.linear([(0, P.BRASS_LIGHT), (1, P.BRASS_DARK)]), stroke=P.INK, sw=3)
    s.polygon([(20, 32), (36, 41), (33, 46), (17, 37)], fill=P.TERRA, stroke=P.INK, sw=2)
    for x in (12, 18, 24):
        s.line(x + 4, 44, x, 56, P.BRASS_DEEP, 1.5)
    D.sparkle(s, 52, 46, 6, P.SKY_LIGHT)
    D.sparkle(s, 56, 30, 4, P.SKY_LIGHT)
    return s


def heal_icon():
    """Help a building recover: a heart with a white cross."""
    s = Svg(64, 64)
    D.heart(s, 32, 34, 56, fill=P.MOSS, light=P.MOSS_LIGHT)
    s.rect(28, 22, 8, 22, rx=2, fill=P.WHITE, stroke=P.INK, sw=1.5)
    s.rect(21, 29, 22, 8, rx=2, fill=P.WHITE, stroke=P.INK, sw=1.5)
    s.rect(29.5, 23.5, 5, 19, rx=1, fill=P.WHITE)
    return s


def rubbish_icon():
    """A heap of rubbish: a split sack, a tin can and a fish bone."""
    s = Svg(64, 64)
    D.shadow(s, 32, 58, 28, 5)
    p = Path().M(8, 58).C(4, 40, 14, 24, 26, 22).L(22, 12).L(32, 18).L(40, 10).L(40, 22)
    p.C(54, 26, 60, 42, 56, 58).Z()
    s.path(str(p), fill=s.linear([(0, "#8a9a6a"), (1, "#4f5e3c")]), stroke=P.INK, sw=3)
    s.rect(24, 19, 18, 5, rx=2, fill=P.BRASS, stroke=P.INK, sw=1.5)
    s.path(str(Path().M(16, 34).Q(14, 46, 20, 54)), stroke=P.WHITE, sw=2.5, cap="round",
           opacity=0.35)
    # Tin can lying at the foot of the sack.
    s.rect(34, 46, 22, 12, rx=3, fill=P.SLATE_LIGHT, stroke=P.INK, sw=2)
    s.ellipse(56, 52, 3, 6, fill=P.STONE_LIGHT, stroke=P.INK, sw=1.5)
    s.line(38, 49, 50, 49, P.RED, 2.5)
    # Fish bone poking out of the sack.
    s.line(30, 30, 48, 30, P.CREAM_LIGHT, 3)
    for x in (35, 40, 45):
        s.line(x, 25, x, 35, P.CREAM_LIGHT, 2)
    s.polygon([(48, 30), (54, 25), (54, 35)], fill=P.CREAM_LIGHT, stroke=P.INK, sw=1)
    s.circle(28, 30, 3, fill=P.CREAM_LIGHT, stroke=P.INK, sw=1)
    return s


def _target_ring(s, cx, cy, r, colour):
    s.circle(cx, cy, r, fill="none", stroke=P.INK, sw=8)
    s.circle(cx, cy, r, fill="none", stroke=colour, sw=4.5)
    for a in ((0, -1), (1, 0), (0, 1), (-1, 0)):
        s.line(cx + a[0] * r * 0.62, cy + a[1] * r * 0.62, cx + a[0] * r * 1.28,
               cy + a[1] * r * 1.28, P.INK, 7, cap="round")
        s.line(cx + a[0] * r * 0.62, cy + a[1] * r * 0.62, cx + a[0] * r * 1.28,
               cy + a[1] * r * 1.28, colour, 3.5, cap="round")


def steal_target_icon():
    """Over the building to steal from: a grabbing hand inside a target ring."""
    s = Svg(72, 72)
    _target_ring(s, 36, 36, 24, P.BRASS_LIGHT)
    D.coin(s, 36, 36, 12)
    return s


def rob_target_icon():
    s = Svg(72, 72)
    _target_ring(s, 36, 36, 24, P.RED_LIGHT)
    _hammer(s, 36, 36, 30)
    return s


def _hammer(s, cx, cy, size):
    k = size / 30.0
    s.line(cx - 9 * k, cy + 11 * k, cx + 5 * k, cy - 3 * k, P.INK, 7 * k)
    s.line(cx - 9 * k, cy + 11 * k, cx + 5 * k, cy - 3 * k, P.WOOD_LIGHT, 3.5 * k)
    s.polygon([(cx - 2 * k, cy - 10 * k), (cx + 6 * k, cy - 18 * k), (cx + 16 * k, cy - 8 * k),
               (cx + 8 * k, cy)], fill=P.SLATE_LIGHT, stroke=P.INK, sw=2.5 * k)


def auto_merge_icon():
    """Automatic merging: two cottages drawn together by turning brass arrows, in a green badge."""
    s = Svg(80, 80)
    _badge(s, P.MOSS, P.MOSS_LIGHT)
    for d in (Path().M(18, 30).Q(40, 4, 62, 30), Path().M(62, 52).Q(40, 76, 18, 52)):
        s.path(str(d), stroke=P.INK, sw=6, cap="round")
        s.path(str(d), stroke=P.BRASS_LIGHT, sw=3, cap="round")
    s.polygon([(56, 22), (66, 34), (54, 35)], fill=P.BRASS_LIGHT, stroke=P.INK, sw=2)
    s.polygon([(24, 60), (14, 48), (26, 47)], fill=P.BRASS_LIGHT, stroke=P.INK, sw=2)
    _mini_house(s, 30, 54, 15)
    _mini_house(s, 50, 54, 15, roof=P.MOSS_DARK)
    return s


def pictures():
    yield "coinImg", coin_img()
    yield "powerImg", power_img()
    yield "shieldEmptyIcon", shield_empty_icon()
    for kind in TASK_KINDS:
        yield "TaskIcon_" + kind, task_icon(kind)
    for n in ("1", "2", "3"):
        yield "rankIcon" + n, rank_icon(n)
    yield "defaultMalePlayerIcon", avatar(False)
    yield "defaultFemalePlayerIcon", avatar(True)
    yield "messageSystemIcon", message_system_icon()
    yield "cleanToolIcon", clean_tool_icon()
    yield "visitPanelHealIcon", heal_icon()
    yield "visitPanelRubbish", rubbish_icon()
    yield "stealTargetIcon", steal_target_icon()
    yield "robTargetIcon", rob_target_icon()
    yield "icon/gem", gem_icon()
    yield "icon/video", video_icon()
    yield "icon/gift", gift_icon()
    yield "icon/star", star_icon()
    yield "icon/lock", lock_icon()
    yield "icon/arrow", arrow_icon()
    yield "icon/finger", finger_icon()
    yield "icon/tick", tick_icon()
    yield "icon/clock", clock_icon()
    yield "icon/heart", heart_icon()
    yield "icon/auto_merge", auto_merge_icon()
    yield "icon/mail", message_system_icon(badge=False)
