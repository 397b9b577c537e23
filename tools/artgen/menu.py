"""The player's menu: share channel badges, the stand-in sign-in's badge, and the handbook's
landmark entries (the landmarks under the handbook's picture names)."""

import palette as P
import draw as D
import board
from svg import Svg, Path


def _badge(s, fill, light):
    s.circle(48, 51, 42, fill=P.INK, opacity=0.25)
    s.circle(48, 48, 42, fill=s.linear([(0, light), (1, fill)]), stroke=P.INK, sw=P.OUTLINE)
    s.circle(48, 48, 35, fill="none", stroke=P.WHITE, sw=2, opacity=0.35)


def _person(s, cx, top, size, fill):
    s.circle(cx, top + size * 0.28, size * 0.22, fill=fill, stroke=P.INK, sw=2)
    s.path(str(Path().M(cx - size * 0.4, top + size).C(cx - size * 0.4, top + size * 0.55,
                                                       cx + size * 0.4, top + size * 0.55,
                                                       cx + size * 0.4, top + size).Z()),
           fill=fill, stroke=P.INK, sw=2)


def _bubble(s, cx, cy, w, h, fill):
    s.rect(cx - w / 2, cy - h / 2, w, h, rx=h * 0.45, fill=fill, stroke=P.INK, sw=2.5)
    s.polygon([(cx - w * 0.22, cy + h / 2 - 1), (cx - w * 0.34, cy + h / 2 + 12),
               (cx - w * 0.02, cy + h / 2 - 1)], fill=fill, stroke=P.INK, sw=2.5)
    s.rect(cx - w / 2 + 2, cy + h / 2 - 6, w * 0.5, 5, fill=fill)


def share_friends():
    """Sharing with friends: two mayors side by side."""
    s = Svg(96, 96)
    _badge(s, P.SKY_DARK, P.SKY)
    _person(s, 36, 26, 36, P.CREAM_LIGHT)
    _person(s, 60, 30, 34, P.BRASS_LIGHT)
    return s


def share_message():
    """A private message: a speech bubble with a spark."""
    s = Svg(96, 96)
    _badge(s, P.PLUM, P.PLUM_LIGHT)
    _bubble(s, 48, 44, 52, 36, P.CREAM_LIGHT)
    s.polygon([(44, 34), (38, 47), (47, 46), (42, 56), (56, 41), (48, 42), (53, 34)],
              fill=P.PLUM_LIGHT, stroke=P.INK, sw=1.5)
    return s


def share_chat():
    """A chat: a bubble with three dots."""
    s = Svg(96, 96)
    _badge(s, P.MOSS, P.MOSS_LIGHT)
    _bubble(s, 48, 44, 52, 36, P.CREAM_LIGHT)
    for x in (36, 48, 60):
        s.circle(x, 44, 4, fill=P.MOSS_DARK)
    return s


def share_post():
    """A public post: a megaphone."""
    s = Svg(96, 96)
    _badge(s, P.SKY, P.SKY_LIGHT)
    s.polygon([(30, 40), (58, 26), (58, 66), (30, 54)], fill=P.CREAM_LIGHT, stroke=P.INK, sw=2.5)
    s.rect(22, 39, 10, 16, rx=3, fill=P.TERRA, stroke=P.INK, sw=2)
    s.rect(32, 54, 8, 14, rx=3, fill=P.TERRA_DARK, stroke=P.INK, sw=2)
    for y, dy in ((30, -6), (46, 0), (62, 6)):
        s.path(str(Path().M(64, y).L(74, y + dy)), stroke=P.INK, sw=3, cap="round")
    return s


def sign_in_badge():
    """The stand-in sign-in: a brass key over a mayor."""
    s = Svg(96, 96)
    _badge(s, P.SKY_DARK, P.SKY)
    _person(s, 40, 24, 40, P.CREAM_LIGHT)
    s.circle(64, 56, 10, fill=P.BRASS, stroke=P.INK, sw=2)
    s.circle(64, 56, 4, fill=P.SKY_DARK)
    s.rect(61, 64, 6, 16, fill=P.BRASS, stroke=P.INK, sw=2)
    s.rect(67, 72, 6, 4, fill=P.BRASS, stroke=P.INK, sw=1.5)
    return s


def pictures():
    yield "share/friends", share_friends()
    yield "share/message", share_message()
    yield "share/chat", share_chat()
    yield "share/post", share_post()
    yield "signInBadge", sign_in_badge()
    # The handbook names every entry's picture after its id, the landmarks' too.
    yield "build/build_level_20001", board.landmark_double_income()
    yield "build/build_level_20002", board.landmark_upgrade_land()
