"""The UI kit: the one dialog frame, the title ribbon, buttons, bars, toggles and marks."""

import math

import palette as P
import draw as D
from svg import Svg, Path, rounded_rect_path

# Button faces: (light, face, base, deep) per colour.
BUTTONS = {
    "primary": ("#ffe07a", "#f0b935", P.BRASS_DARK, P.BRASS_DEEP),
    "secondary": ("#9fd6f4", P.SKY, P.SKY_DARK, P.SKY_DEEP),
    "danger": ("#ff9a80", P.RED, P.RED_DARK, "#6e1d17"),
}

FRAME_RADIUS = 36
BUTTON_RADIUS = 30


def rivet(s, cx, cy, r):
    s.circle(cx, cy, r, fill=s.linear([(0, P.BRASS_PALE), (1, P.BRASS_DARK)]), stroke=P.INK,
             sw=1.5)


def dialog_frame(w, h):
    """A brass-rimmed sheet of cream paper. Content sits inside a 36-unit margin."""
    s = Svg(w, h)
    s.rect(6, 12, w - 12, h - 12, rx=FRAME_RADIUS, fill=P.SHADOW, opacity=0.25)
    s.rect(4, 4, w - 8, h - 12, rx=FRAME_RADIUS,
           fill=s.linear([(0, P.BRASS_LIGHT), (0.5, P.BRASS), (1, P.BRASS_DARK)]),
           stroke=P.INK, sw=4)
    s.rect(18, 18, w - 36, h - 40, rx=FRAME_RADIUS - 12,
           fill=s.linear([(0, P.CREAM_LIGHT), (1, P.CREAM)]), stroke=P.INK, sw=3)
    s.rect(26, 26, w - 52, h - 56, rx=FRAME_RADIUS - 18, fill="none", stroke=P.CREAM_DARK,
           sw=2)
    for (x, y) in ((11, 11), (w - 11, 11), (11, h - 19), (w - 11, h - 19)):
        rivet(s, x, y, 5)
    # Sheen along the top rim.
    s.path(str(Path().M(FRAME_RADIUS, 9).L(w - FRAME_RADIUS, 9)), stroke=P.WHITE, sw=3,
           cap="round", opacity=0.45)
    return s


def title_ribbon():
    """A terracotta banner with folded ends; the dialog's title text sits on it."""
    w, h = 480, 100
    s = Svg(w, h)
    body_top, body_bot = 14, 78
    for side in (-1, 1):
        x0 = w / 2 + side * (w / 2 - 6)
        x1 = w / 2 + side * (w / 2 - 76)
        tail = [(x0, body_top + 18), (x1, body_top + 18), (x1, body_bot + 16),
                (x0, body_bot + 16), (x0 - side * 22, (body_top + body_bot) / 2 + 17)]
        s.polygon(tail, fill=P.TERRA_DARK, stroke=P.INK, sw=3)
        s.polygon([(x1, body_bot + 16), (w / 2 + side * (w / 2 - 56), body_bot),
                   (x1, body_bot)], fill=P.INK, opacity=0.6)
    p = Path().M(56, body_top).Q(w / 2, body_top - 12, w - 56, body_top)
    p.L(w - 56, body_bot).Q(w / 2, body_bot - 12, 56, body_bot).Z()
    s.path(str(p), fill=s.linear([(0, P.TERRA_LIGHT), (1, P.TERRA)]), stroke=P.INK, sw=3)
    s.path(str(Path().M(64, body_top + 7).Q(w / 2, body_top - 4, w - 64, body_top + 7)),
           stroke=P.BRASS_LIGHT, sw=3, cap="round")
    s.path(str(Path().M(64, body_bot - 7).Q(w / 2, body_bot - 18, w - 64, body_bot - 7)),
           stroke=P.BRASS, sw=3, cap="round")
    return s


def button(colour, w=240, h=96):
    light, face, base, deep = BUTTONS[colour]
    s = Svg(w, h)
    r = BUTTON_RADIUS
    s.rect(3, 9, w - 6, h - 12, rx=r, fill=deep, stroke=P.INK, sw=3)
    s.rect(3, 3, w - 6, h - 14, rx=r, fill=s.linear([(0, light), (0.55, face), (1, base)]),
           stroke=P.INK, sw=3)
    s.rect(16, 9, w - 32, (h - 14) * 0.36, rx=(h - 14) * 0.18, fill=P.WHITE, opacity=0.3)
    return s


def close_button():
    s = Svg(72, 72)
    s.circle(36, 39, 31, fill="#6e1d17", stroke=P.INK, sw=3)
    s.circle(36, 35, 31, fill=s.linear([(0, "#ff9a80"), (0.6, P.RED), (1, P.RED_DARK)]),
             stroke=P.INK, sw=3)
    for (a, b) in (((24, 23), (48, 47)), ((48, 23), (24, 47))):
        s.line(a[0], a[1], b[0], b[1], P.INK, 12)
        s.line(a[0], a[1], b[0], b[1], P.CREAM_LIGHT, 6.5)
    s.ellipse(26, 18, 9, 4, fill=P.WHITE, opacity=0.4)
    return s


def back_button():
    """Leaves a full-screen panel: a left arrow on a blue round button."""
    s = Svg(80, 80)
    s.circle(40, 43, 34, fill=P.SKY_DEEP, stroke=P.INK, sw=3)
    s.circle(40, 39, 34, fill=s.linear([(0, "#9fd6f4"), (0.6, P.SKY), (1, P.SKY_DARK)]),
             stroke=P.INK, sw=3)
    arrow = [(20, 39), (40, 20), (40, 31), (60, 31), (60, 47), (40, 47), (40, 58)]
    s.polygon(arrow, fill=P.CREAM_LIGHT, stroke=P.INK, sw=3)
    return s


def toast_bg():
    s = Svg(560, 84)
    s.rect(2, 2, 556, 80, rx=40, fill=P.INK, opacity=0.8)
    s.rect(8, 8, 544, 68, rx=34, fill="none", stroke=P.BRASS, sw=2, opacity=0.8)
    return s


def spinner():
    """Twelve beads in a ring, fading round; the busy panel turns it in steps."""
    s = Svg(120, 120)
    for i in range(12):
        a = math.radians(-90 + i * 30)
        op = 0.25 + 0.75 * (i / 11.0)
        r = 6 + 4 * (i / 11.0)
        s.circle(60 + 44 * math.cos(a), 60 + 44 * math.sin(a), r, fill=P.BRASS_LIGHT,
                 stroke=P.INK, sw=2, opacity=op)
    return s


def bar_back(w=480, h=40):
    s = Svg(w, h)
    s.rect(1.5, 1.5, w - 3, h - 3, rx=(h - 3) / 2, fill=s.linear([(0, P.INK), (1, P.INK_SOFT)]),
           stroke=P.BRASS_DARK, sw=3)
    return s


def bar_fill(light, face, dark, w=480, h=40):
    """Same canvas as the back so a filled image placed over it lines up; the fill is inset."""
    s = Svg(w, h)
    s.rect(5, 5, w - 10, h - 10, rx=(h - 10) / 2, fill=s.linear([(0, light), (0.6, face),
                                                                  (1, dark)]))
    s.rect(14, 8, w - 28, (h - 10) * 0.3, rx=(h - 10) * 0.15, fill=P.WHITE, opacity=0.35)
    return s


def checkbox(on):
    s = Svg(56, 56)
    s.rect(4, 6, 48, 48, rx=12, fill=P.BRASS_DARK, stroke=P.INK, sw=3)
    s.rect(4, 3, 48, 46, rx=12, fill=s.linear([(0, P.CREAM_LIGHT), (1, P.CREAM_DARK)]),
           stroke=P.INK, sw=3)
    if on:
        D.tick(s, 29, 26, 40, P.MOSS_LIGHT)
    return s


def checkmark():
    """The mark alone, laid over a checkbox-off picture by templates that toggle a child."""
    s = Svg(56, 56)
    D.tick(s, 29, 26, 40, P.MOSS_LIGHT)
    return s


def toggle(on):
    s = Svg(104, 56)
    track = (P.MOSS_LIGHT, P.MOSS) if on else (P.STONE_LIGHT, P.STONE_DARK)
    s.rect(3, 6, 98, 44, rx=22, fill=s.linear([(0, track[1]), (1, track[0])]), stroke=P.INK,
           sw=3)
    kx = 76 if on else 28
    s.circle(kx, 30, 22, fill=P.INK, opacity=0.25)
    s.circle(kx, 27, 22, fill=s.linear([(0, P.CREAM_LIGHT), (1, P.CREAM_DARK)]), stroke=P.INK,
             sw=3)
    s.ellipse(kx - 6, 19, 8, 4, fill=P.WHITE, opacity=0.6)
    return s


def red_point():
    s = Svg(28, 28)
    s.circle(14, 14, 11.5, fill=s.linear([(0, P.RED_LIGHT), (1, P.RED_DARK)]), stroke=P.CREAM_LIGHT,
             sw=3)
    s.ellipse(10.5, 9.5, 4, 2.5, fill=P.WHITE, opacity=0.7)
    return s


def panel_bg():
    """Backing of full-screen panels: warm paper, tall enough for the tallest phones."""
    w, h = 720, 1560
    s = Svg(w, h, bleed=True)
    s.rect(0, 0, w, h, fill=s.linear([(0, P.CREAM_LIGHT), (1, P.CREAM_DARK)]))
    for i in range(-4, 14):
        x = i * 120
        s.polygon([(x, 0), (x + 60, 0), (x + 60 + h * 0.4, h), (x + h * 0.4, h)],
                  fill=P.WHITE, opacity=0.18)
    return s


def inset(w=520, h=300):
    """A recessed area of a dialog for lists and figures."""
    s = Svg(w, h)
    s.rect(2, 2, w - 4, h - 4, rx=20, fill=P.CREAM_DARK, stroke=P.CREAM_SHADE, sw=3)
    s.rect(6, 6, w - 12, 10, rx=5, fill=P.CREAM_SHADE, opacity=0.5)
    return s


def item_bg(w=600, h=128):
    """A list row card (tasks, messages, ranking, related mayors)."""
    s = Svg(w, h)
    s.rect(3, 7, w - 6, h - 9, rx=22, fill=P.CREAM_SHADE, stroke=P.INK, sw=2.5)
    s.rect(3, 3, w - 6, h - 10, rx=22, fill=s.linear([(0, P.CREAM_LIGHT), (1, P.CREAM)]),
           stroke=P.INK, sw=2.5)
    return s


def item_bg_self(w=600, h=128):
    """The pinned row of the player's own entry: brass-tinted."""
    s = Svg(w, h)
    s.rect(3, 7, w - 6, h - 9, rx=22, fill=P.BRASS_DARK, stroke=P.INK, sw=2.5)
    s.rect(3, 3, w - 6, h - 10, rx=22, fill=s.linear([(0, P.BRASS_PALE), (1, P.BRASS_LIGHT)]),
           stroke=P.INK, sw=2.5)
    return s


def hud_pill():
    """Backing of a HUD counter (coins, energy): the icon overlaps its left end."""
    s = Svg(200, 56)
    s.rect(2, 4, 196, 48, rx=24, fill=P.INK, opacity=0.55)
    s.rect(6, 8, 188, 40, rx=20, fill="none", stroke=P.BRASS, sw=2, opacity=0.7)
    return s


def plus_button():
    s = Svg(44, 44)
    s.circle(22, 24, 19, fill=P.MOSS_DEEP, stroke=P.INK, sw=2.5)
    s.circle(22, 21, 19, fill=s.linear([(0, P.MOSS_LIGHT), (1, P.MOSS)]), stroke=P.INK, sw=2.5)
    s.rect(19, 10, 6, 22, rx=2, fill=P.CREAM_LIGHT, stroke=P.INK, sw=1.5)
    s.rect(11, 18, 22, 6, rx=2, fill=P.CREAM_LIGHT, stroke=P.INK, sw=1.5)
    s.rect(20.2, 11.2, 3.6, 19.6, rx=1, fill=P.CREAM_LIGHT)
    return s


def mask():
    """A plain dark veil behind dialogs, tinted by templates through the image colour."""
    s = Svg(64, 64)
    s.rect(0, 0, 64, 64, fill=P.SHADOW)
    return s


def light_rays():
    """The turning glow behind a reward: soft brass rays around a bright centre."""
    s = Svg(480, 480)
    s.circle(240, 240, 236, fill=s.radial([(0, P.BRASS_PALE, 0.9), (0.45, P.BRASS_LIGHT, 0.35),
                                           (1, P.BRASS_LIGHT, 0)]))
    # The rays stop well inside the canvas, so the square's edge never shows as the glow turns.
    D.rays(s, 240, 240, 40, 200, 16, P.BRASS_PALE, 0.45)
    s.circle(240, 240, 90, fill=s.radial([(0, P.WHITE, 0.8), (1, P.BRASS_PALE, 0)]))
    return s


def avatar_frame():
    """The brass ring around the player's portrait in the HUD."""
    s = Svg(100, 100)
    s.circle(50, 51, 44, fill="none", stroke=P.BRASS_DEEP, sw=9)
    s.circle(50, 49, 44, fill="none", stroke=P.INK, sw=9)
    s.circle(50, 49, 44, fill="none", stroke=s.linear([(0, P.BRASS_PALE), (1, P.BRASS)]), sw=5)
    s.ellipse(34, 16, 10, 4, fill=P.WHITE, opacity=0.45)
    return s


def arrow_right():
    """A fat brass arrow from one picture to the next (before and after)."""
    s = Svg(96, 72)
    shape = [(6, 24), (52, 24), (52, 6), (90, 36), (52, 66), (52, 48), (6, 48)]
    s.polygon([(x, y + 3) for x, y in shape], fill=P.BRASS_DEEP, stroke=P.INK, sw=3)
    s.polygon(shape, fill=s.linear([(0, P.BRASS_PALE), (1, P.BRASS)]), stroke=P.INK, sw=3)
    s.rect(12, 28, 36, 5, rx=2.5, fill=P.WHITE, opacity=0.4)
    return s


def pictures():
    yield "ui/dialog_frame", dialog_frame(600, 760)
    yield "ui/dialog_frame_short", dialog_frame(600, 460)
    yield "ui/title_ribbon", title_ribbon()
    for c in BUTTONS:
        yield "ui/button_" + c, button(c)
    yield "ui/close_button", close_button()
    yield "ui/back_button", back_button()
    yield "ui/toast_bg", toast_bg()
    yield "ui/spinner", spinner()
    yield "ui/bar_back", bar_back()
    yield "ui/bar_fill", bar_fill(P.MOSS_LIGHT, P.MOSS, P.MOSS_DARK)
    yield "ui/bar_fill_blue", bar_fill(P.SKY_LIGHT, P.SKY, P.SKY_DARK)
    yield "ui/bar_fill_brass", bar_fill(P.BRASS_PALE, P.BRASS, P.BRASS_DARK)
    yield "ui/checkbox_off", checkbox(False)
    yield "ui/checkbox_on", checkbox(True)
    yield "ui/checkmark", checkmark()
    yield "ui/toggle_off", toggle(False)
    yield "ui/toggle_on", toggle(True)
    yield "ui/red_point", red_point()
    yield "ui/panel_bg", panel_bg()
    yield "ui/inset", inset()
    yield "ui/item_bg", item_bg()
    yield "ui/item_bg_self", item_bg_self()
    yield "ui/hud_pill", hud_pill()
    yield "ui/plus_button", plus_button()
    yield "ui/mask", mask()
    yield "ui/light_rays", light_rays()
    yield "ui/avatar_frame", avatar_frame()
    yield "ui/arrow_right", arrow_right()
