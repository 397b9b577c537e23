"""The new mayor's first minutes: the picture story, the tutorial's frame and pressed finger.

The story is five cards of 600 × 760, each one idea: the town is yours, buy buildings, merge two
equal ones, buildings earn coins, grow a great town. The captions are texts of the panel's
template (pictures carry no text elements).
"""

import re

import palette as P
import draw as D
import buildings as B
import ui
from svg import Svg, Path

CW, CH = 600, 760
GROUND_Y = 400
BAND_Y = 584  # the caption's paper band, below the scene


def embed(dst, src, tx, ty, scale):
    """Draws picture `src` into `dst`, moved by (tx, ty) and scaled, its gradients renamed."""
    tag = "e%d" % len(dst.defs)

    def rename(text):
        text = re.sub(r'id="g(\d+)"', lambda m: 'id="%sg%s"' % (tag, m.group(1)), text)
        return re.sub(r"url\(#g(\d+)\)", lambda m: "url(#%sg%s)" % (tag, m.group(1)), text)

    dst.defs.extend(rename(d) for d in src.defs)
    dst.begin(tx, ty, scale)
    dst.body.extend(rename(b) for b in src.body)
    if src.bounds is not None:
        x0, y0, x1, y1 = src.bounds
        dst._grow([(x0, y0), (x1, y1)])
    dst.end()


def building_at(s, level, cx, ground, scale=1.0):
    """A building of `level` standing with its foot at (cx, ground)."""
    embed(s, B.building(level), cx - B.CX * scale, ground - B.GROUND * scale, scale)


def card(sky_top="#8fcbea", sky_bottom="#e9f5f2", ground=(P.MOSS_LIGHT, P.MOSS)):
    """A story card: sky, hills and ground above a paper band for the caption, in an
    ink-outlined rounded frame."""
    s = Svg(CW, CH)
    s.rect(4, 4, CW - 8, CH - 8, rx=30, fill=s.linear([(0, sky_top), (1, sky_bottom)]))
    p = Path().M(8, GROUND_Y - 40)
    p.C(150, GROUND_Y - 110, 330, GROUND_Y - 20, CW - 8, GROUND_Y - 80)
    p.L(CW - 8, GROUND_Y + 10).L(8, GROUND_Y + 10).Z()
    s.path(str(p), fill="#a9cf86")
    s.rect(4, GROUND_Y, CW - 8, BAND_Y - GROUND_Y, fill=s.linear([(0, ground[0]), (1, ground[1])]))
    band = Path().M(4, BAND_Y).L(CW - 4, BAND_Y).L(CW - 4, CH - 34)
    band.A(30, 30, 0, 0, 1, CW - 34, CH - 4).L(34, CH - 4).A(30, 30, 0, 0, 1, 4, CH - 34).Z()
    s.path(str(band), fill=s.linear([(0, P.CREAM_LIGHT), (1, P.CREAM)]))
    s.line(4, BAND_Y, CW - 4, BAND_Y, P.INK, 4)
    return s


def frame(s):
    s.rect(4, 4, CW - 8, CH - 8, rx=30, stroke=P.INK, sw=5)


def plot(s, cx, cy, w=130):
    """A board cell: a paved square seen from above and in front."""
    h = w * 0.5
    s.polygon([(cx - w / 2, cy), (cx, cy - h / 2), (cx + w / 2, cy), (cx, cy + h / 2)],
              fill=s.linear([(0, P.STONE_LIGHT), (1, P.STONE)]), stroke=P.INK, sw=3)


def arrow_right(s, x0, x1, y, colour=None):
    colour = colour or P.BRASS
    p = Path().M(x0, y - 14).L(x1 - 34, y - 14).L(x1 - 34, y - 32).L(x1, y)
    p.L(x1 - 34, y + 32).L(x1 - 34, y + 14).L(x0, y + 14).Z()
    s.path(str(p), fill=s.linear([(0, P.BRASS_LIGHT), (1, colour)]), stroke=P.INK, sw=4)


def story_welcome():
    s = card()
    s.circle(470, 140, 80, fill=P.BRASS_PALE, opacity=0.45)
    s.circle(470, 140, 48, fill="#fff4c4")
    D.cloud(s, 150, 150, 170, 70, outline=False, opacity=0.9)
    D.cloud(s, 330, 250, 120, 50, outline=False, opacity=0.8)
    for x in (110, 300, 490):
        plot(s, x, GROUND_Y + 70)
    building_at(s, 1, 300, GROUND_Y + 80, 1.3)
    D.flag(s, 420, 330, 190, P.TERRA, P.TERRA_LIGHT)
    D.tree(s, 70, GROUND_Y + 10, 150)
    D.bush(s, 530, GROUND_Y + 40, 70)
    D.sparkle(s, 240, 430, 16)
    D.sparkle(s, 372, 400, 12)
    frame(s)
    return s


def story_buy():
    s = card(sky_top="#7dbde6", sky_bottom="#f4eedb")
    D.cloud(s, 460, 130, 180, 74, outline=False, opacity=0.9)
    plot(s, 420, GROUND_Y + 80, 150)
    building_at(s, 1, 420, GROUND_Y + 90, 1.4)
    # The build button with a coin on it, and the way the building flies.
    embed(s, ui.button("primary", 220, 150), 70, GROUND_Y - 60, 0.9)
    D.coin(s, 169, GROUND_Y + 5, 34)
    p = Path().M(190, GROUND_Y - 80).C(220, 260, 360, 240, 400, GROUND_Y - 90)
    s.path(str(p), stroke=P.CREAM_LIGHT, sw=10, cap="round", opacity=0.9)
    s.path(str(p), stroke=P.BRASS, sw=4, cap="round")
    s.polygon([(392, GROUND_Y - 112), (418, GROUND_Y - 80), (380, GROUND_Y - 78)], fill=P.BRASS,
              stroke=P.INK, sw=3)
    for (x, y) in ((250, 300), (310, 270)):
        D.coin(s, x, y, 16)
    embed(s, finger_picture(), 150, GROUND_Y + 40, 1.1)
    frame(s)
    return s


def finger_picture():
    f = Svg(96, 96)
    D.finger(f, 4, 4, 88)
    return f


def story_merge():
    s = card(sky_top="#9fd3ee", sky_bottom="#f1f6e8")
    D.cloud(s, 120, 140, 150, 62, outline=False, opacity=0.9)
    for x in (110, 250):
        plot(s, x, GROUND_Y + 90, 120)
        building_at(s, 2, x, GROUND_Y + 100, 1.1)
    # One dragged onto the other.
    arc = Path().M(110, GROUND_Y + 10).C(140, GROUND_Y - 60, 220, GROUND_Y - 60, 244, GROUND_Y)
    s.path(str(arc), stroke=P.CREAM_LIGHT, sw=10, cap="round", opacity=0.9)
    s.path(str(arc), stroke=P.BRASS, sw=5, cap="round")
    s.polygon([(232, GROUND_Y - 8), (256, GROUND_Y + 14), (248, GROUND_Y - 18)], fill=P.BRASS,
              stroke=P.INK, sw=3)
    arrow_right(s, 300, 400, GROUND_Y + 10)
    plot(s, 490, GROUND_Y + 90, 140)
    D.rays(s, 480, GROUND_Y - 40, 40, 110, 12, P.BRASS_PALE, 0.5)
    building_at(s, 3, 480, GROUND_Y + 100, 1.4)
    D.star(s, 430, 330, 20)
    D.star(s, 555, 360, 14)
    D.sparkle(s, 500, 300, 18)
    frame(s)
    return s


def story_coins():
    s = card(sky_top="#f6cf8a", sky_bottom="#fbeed0", ground=("#d8ccb2", "#bfae8e"))
    plot(s, 300, GROUND_Y + 90, 180)
    building_at(s, 6, 300, GROUND_Y + 100, 1.6)
    for (x, y, r) in ((170, 330, 30), (300, 230, 36), (430, 320, 30), (235, 180, 22),
                      (380, 160, 24)):
        D.coin(s, x, y, r)
    D.coin_stack(s, 110, GROUND_Y + 120, 34, 4)
    D.coin_sack(s, 500, GROUND_Y + 70, 100, 110)
    frame(s)
    return s


def story_town():
    s = card(sky_top="#f2b46a", sky_bottom="#fbe6be", ground=("#f3e6c8", "#dcc69a"))
    s.circle(300, 250, 110, fill="#ffd98a", opacity=0.35)
    s.circle(300, 250, 64, fill="#fff2c0")
    D.rays(s, 300, 250, 80, 240, 16, "#fff2c0", 0.2)
    for (level, x, k) in ((12, 90, 1.0), (20, 220, 1.15), (28, 380, 1.25), (16, 520, 1.0)):
        building_at(s, level, x, GROUND_Y + 60, k)
    for (level, x) in ((4, 150), (8, 300), (6, 450)):
        building_at(s, level, x, GROUND_Y + 150, 1.0)
    D.flag(s, 40, 360, 150, P.TERRA, P.TERRA_LIGHT)
    D.flag(s, 480, 330, 120, P.SKY, P.SKY_LIGHT)
    frame(s)
    return s


def guide_frame():
    """The frame around the tutorial's bright rectangle: a glowing brass outline, stretched."""
    s = Svg(200, 120)
    s.rect(5, 5, 190, 110, rx=20, stroke=P.BRASS_PALE, sw=8, opacity=0.6)
    s.rect(5, 5, 190, 110, rx=20, stroke=P.BRASS, sw=4)
    return s


def finger_pressed():
    """The tapping finger pressed: pushed a little into the screen, a ring at its tip."""
    s = Svg(96, 96)
    s.circle(12, 12, 10, stroke=P.CREAM_LIGHT, sw=4, opacity=0.9)
    s.circle(12, 12, 10, stroke=P.BRASS, sw=2)
    D.finger(s, 10, 10, 84)
    return s


def pictures():
    yield "story/story_1", story_welcome()
    yield "story/story_2", story_buy()
    yield "story/story_3", story_merge()
    yield "story/story_4", story_coins()
    yield "story/story_5", story_town()
    yield "ui/guide_frame", guide_frame()
    yield "icon/finger_press", finger_pressed()
