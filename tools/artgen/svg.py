"""A small SVG writer that keeps to what the game's rasteriser draws.

SDL2_image draws SVG through nanosvg, which understands basic shapes, paths, linear and radial
gradients, solid fills, strokes, group transforms and opacity; it ignores text, filters, masks,
patterns and CSS. This writer offers only the former, so a picture that builds here also draws in
the game. Numbers are written with at most two decimals so that generating twice gives the same
bytes.
"""

import math
import re


def num(v):
    """Format a number compactly and deterministically."""
    if isinstance(v, int):
        return str(v)
    r = round(float(v), 2)
    if r == int(r):
        return str(int(r))
    return ("%.2f" % r).rstrip("0").rstrip(".")


def _pct(v):
    # The rasteriser reads bare numbers in a bounding-box gradient as absolute units, so
    # fractions of the box are written as percentages.
    return num(v * 100) + "%"


def pts(points):
    return " ".join(num(x) + "," + num(y) for x, y in points)


class Path:
    """Builder for path data in absolute coordinates."""

    def __init__(self):
        self.parts = []

    def M(self, x, y):
        self.parts.append("M%s %s" % (num(x), num(y)))
        return self

    def L(self, x, y):
        self.parts.append("L%s %s" % (num(x), num(y)))
        return self

    def Q(self, cx, cy, x, y):
        self.parts.append("Q%s %s %s %s" % (num(cx), num(cy), num(x), num(y)))
        return self

    def C(self, c1x, c1y, c2x, c2y, x, y):
        self.parts.append("C%s %s %s %s %s %s" % tuple(num(v) for v in (c1x, c1y, c2x, c2y, x, y)))
        return self

    def A(self, rx, ry, rot, large, sweep, x, y):
        self.parts.append("A%s %s %s %d %d %s %s" % (num(rx), num(ry), num(rot), large, sweep,
                                                     num(x), num(y)))
        return self

    def Z(self):
        self.parts.append("Z")
        return self

    def poly(self, points, close=True):
        for i, (x, y) in enumerate(points):
            (self.M if i == 0 else self.L)(x, y)
        if close:
            self.Z()
        return self

    def __str__(self):
        return " ".join(self.parts)


def rounded_rect_path(x, y, w, h, r):
    """A rounded rectangle as path data (used where a rect element cannot be, e.g. in shapes
    that are joined with other outlines)."""
    r = min(r, w / 2, h / 2)
    p = Path().M(x + r, y).L(x + w - r, y).A(r, r, 0, 0, 1, x + w, y + r)
    p.L(x + w, y + h - r).A(r, r, 0, 0, 1, x + w - r, y + h)
    p.L(x + r, y + h).A(r, r, 0, 0, 1, x, y + h - r)
    p.L(x, y + r).A(r, r, 0, 0, 1, x + r, y).Z()
    return str(p)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def regular_points(cx, cy, r, n, rot=-90):
    return [(cx + r * math.cos(math.radians(rot + i * 360.0 / n)),
             cy + r * math.sin(math.radians(rot + i * 360.0 / n))) for i in range(n)]


def _arc_points(x0, y0, rx, ry, large, sweep, x1, y1, n=12):
    """Points along an elliptical arc without rotation (the only kind these pictures use)."""
    if rx == 0 or ry == 0 or (x0 == x1 and y0 == y1):
        return [(x1, y1)]
    dx, dy = (x0 - x1) / 2.0, (y0 - y1) / 2.0
    lam = (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry)
    if lam > 1:
        rx, ry = rx * math.sqrt(lam), ry * math.sqrt(lam)
    num_ = rx * rx * ry * ry - rx * rx * dy * dy - ry * ry * dx * dx
    den = rx * rx * dy * dy + ry * ry * dx * dx
    k = math.sqrt(max(0.0, num_ / den)) if den else 0.0
    if large == sweep:
        k = -k
    cxp, cyp = k * rx * dy / ry, -k * ry * dx / rx
    cx, cy = cxp + (x0 + x1) / 2.0, cyp + (y0 + y1) / 2.0
    a0 = math.atan2((y0 - cy) / ry, (x0 - cx) / rx)
    a1 = math.atan2((y1 - cy) / ry, (x1 - cx) / rx)
    da = a1 - a0
    if sweep and da < 0:
        da += 2 * math.pi
    elif not sweep and da > 0:
        da -= 2 * math.pi
    return [(cx + rx * math.cos(a0 + da * i / n), cy + ry * math.sin(a0 + da * i / n))
            for i in range(1, n + 1)]


def _bezier(ctrl, t):
    pts_ = list(ctrl)
    while len(pts_) > 1:
        pts_ = [(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t) for a, b in zip(pts_, pts_[1:])]
    return pts_[0]


def path_points(d):
    """The points that bound a path written by `Path` (absolute commands only)."""
    toks = re.findall(r"[MLQCAZ]|-?[0-9.]+(?:e-?[0-9]+)?", d)
    out = []
    i = 0
    cmd = None
    cur = (0.0, 0.0)
    start = cur
    arity = {"M": 2, "L": 2, "Q": 4, "C": 6, "A": 7, "Z": 0}
    while i < len(toks):
        t = toks[i]
        if t in arity:
            cmd = t
            i += 1
            if cmd == "Z":
                cur = start
                continue
        vals = [float(v) for v in toks[i:i + arity[cmd]]]
        i += arity[cmd]
        if cmd == "A":
            out += _arc_points(cur[0], cur[1], vals[0], vals[1], int(vals[3]), int(vals[4]),
                               vals[5], vals[6])
            cur = (vals[5], vals[6])
        elif cmd in ("Q", "C"):
            ctrl = [cur] + list(zip(vals[0::2], vals[1::2]))
            out += [_bezier(ctrl, j / 16.0) for j in range(1, 17)]
            cur = ctrl[-1]
        else:
            cur = (vals[0], vals[1])
            out.append(cur)
            if cmd == "M":
                start = cur
    return out


class Svg:
    """One picture: a canvas of `w` × `h` UI units (also its viewBox).

    It keeps the bounding box of what is drawn (`bounds`), so the generator can refuse a
    picture that spills over its canvas, unless it is a full-bleed picture (`bleed`) whose
    shapes run off the edges on purpose.
    """

    def __init__(self, w, h, bleed=False):
        self.w, self.h = w, h
        self.bleed = bleed
        self.defs = []
        self.body = []
        self._ids = 0
        self._grad_cache = {}
        self.bounds = None
        self._xf = [(0.0, 0.0, 1.0)]

    def _grow(self, points, pad=0.0):
        tx, ty, k = self._xf[-1]
        for x, y in points:
            for (px, py) in ((x - pad, y - pad), (x + pad, y + pad)):
                X, Y = tx + px * k, ty + py * k
                if self.bounds is None:
                    self.bounds = [X, Y, X, Y]
                else:
                    b = self.bounds
                    b[0], b[1] = min(b[0], X), min(b[1], Y)
                    b[2], b[3] = max(b[2], X), max(b[3], Y)

    def _pad(self, stroke, sw):
        return sw / 2.0 if stroke else 0.0

    # Paint servers ------------------------------------------------------------------------
    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        """A linear gradient; `stops` is a list of (offset, colour) or (offset, colour, opacity).
        Coordinates are fractions of the shape's box unless `user` is set."""
        key = ("l", tuple(stops), x1, y1, x2, y2, user)
        if key in self._grad_cache:
            return self._grad_cache[key]
        gid = "g%d" % self._ids
        self._ids += 1
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        c = (lambda v: num(v)) if user else _pct
        s = ['<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>' %
             (gid, c(x1), c(y1), c(x2), c(y2), units)]
        s += [self._stop(st) for st in stops]
        s.append("</linearGradient>")
        self.defs.append("".join(s))
        ref = "url(#%s)" % gid
        self._grad_cache[key] = ref
        return ref

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        key = ("r", tuple(stops), cx, cy, r, fx, fy)
        if key in self._grad_cache:
            return self._grad_cache[key]
        gid = "g%d" % self._ids
        self._ids += 1
        focus = ""
        if fx is not None:
            focus = ' fx="%s" fy="%s"' % (_pct(fx), _pct(fy))
        s = ['<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>' % (gid, _pct(cx), _pct(cy), _pct(r),
                                                                    focus)]
        s += [self._stop(st) for st in stops]
        s.append("</radialGradient>")
        self.defs.append("".join(s))
        ref = "url(#%s)" % gid
        self._grad_cache[key] = ref
        return ref

    @staticmethod
    def _stop(st):
        off, col = st[0], st[1]
        op = ' stop-opacity="%s"' % num(st[2]) if len(st) > 2 else ""
        return '<stop offset="%s" stop-color="%s"%s/>' % (num(off), col, op)

    # Shapes -------------------------------------------------------------------------------
    @staticmethod
    def _paint(fill, stroke, sw, opacity, join, cap, extra):
        a = ' fill="%s"' % (fill if fill else "none")
        if stroke:
            a += ' stroke="%s" stroke-width="%s"' % (stroke, num(sw))
            a += ' stroke-linejoin="%s"' % join
            if cap:
                a += ' stroke-linecap="%s"' % cap
        if opacity is not None and opacity < 1:
            a += ' opacity="%s"' % num(opacity)
        for k, v in (extra or {}).items():
            a += ' %s="%s"' % (k, v)
        return a

    def rect(self, x, y, w, h, rx=0, fill=None, stroke=None, sw=0, opacity=None, join="round"):
        self._grow([(x, y), (x + w, y + h)], self._pad(stroke, sw))
        r = ' rx="%s"' % num(rx) if rx else ""
        self.body.append('<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' %
                         (num(x), num(y), num(w), num(h), r,
                          self._paint(fill, stroke, sw, opacity, join, None, None)))

    def circle(self, cx, cy, r, fill=None, stroke=None, sw=0, opacity=None):
        self._grow([(cx - r, cy - r), (cx + r, cy + r)], self._pad(stroke, sw))
        self.body.append('<circle cx="%s" cy="%s" r="%s"%s/>' %
                         (num(cx), num(cy), num(r),
                          self._paint(fill, stroke, sw, opacity, "round", None, None)))

    def ellipse(self, cx, cy, rx, ry, fill=None, stroke=None, sw=0, opacity=None):
        self._grow([(cx - rx, cy - ry), (cx + rx, cy + ry)], self._pad(stroke, sw))
        self.body.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' %
                         (num(cx), num(cy), num(rx), num(ry),
                          self._paint(fill, stroke, sw, opacity, "round", None, None)))

    def path(self, d, fill=None, stroke=None, sw=0, opacity=None, join="round", cap=None,
             evenodd=False):
        extra = {"fill-rule": "evenodd"} if evenodd else None
        self._grow(path_points(d), self._pad(stroke, sw))
        self.body.append('<path d="%s"%s/>' %
                         (d, self._paint(fill, stroke, sw, opacity, join, cap, extra)))

    def polygon(self, points, fill=None, stroke=None, sw=0, opacity=None, join="round"):
        self._grow(points, self._pad(stroke, sw))
        self.body.append('<polygon points="%s"%s/>' %
                         (pts(points), self._paint(fill, stroke, sw, opacity, join, None, None)))

    def line(self, x1, y1, x2, y2, stroke, sw, opacity=None, cap="round"):
        self._grow([(x1, y1), (x2, y2)], sw / 2.0)
        self.body.append('<line x1="%s" y1="%s" x2="%s" y2="%s"%s/>' %
                         (num(x1), num(y1), num(x2), num(y2),
                          self._paint(None, stroke, sw, opacity, "round", cap, None)))

    def polyline(self, points, stroke, sw, opacity=None, cap="round", join="round"):
        self._grow(points, sw / 2.0)
        self.body.append('<polyline points="%s"%s/>' %
                         (pts(points), self._paint(None, stroke, sw, opacity, join, cap, None)))

    # Groups -------------------------------------------------------------------------------
    def begin(self, tx=0.0, ty=0.0, scale=1.0, opacity=None):
        """A group moved by (tx, ty) and scaled by `scale` about the origin."""
        a = ""
        if tx or ty or scale != 1.0:
            a += ' transform="translate(%s %s) scale(%s)"' % (num(tx), num(ty), num(scale))
        if opacity is not None and opacity < 1:
            a += ' opacity="%s"' % num(opacity)
        ptx, pty, pk = self._xf[-1]
        self._xf.append((ptx + tx * pk, pty + ty * pk, pk * scale))
        self.body.append("<g%s>" % a)

    def end(self):
        self._xf.pop()
        self.body.append("</g>")

    def fit(self, tx, ty, scale):
        """Move and scale everything drawn so far, as if drawn inside begin(tx, ty, scale)."""
        self.body.insert(0, '<g transform="translate(%s %s) scale(%s)">' %
                         (num(tx), num(ty), num(scale)))
        self.body.append("</g>")
        if self.bounds is not None:
            b = self.bounds
            self.bounds = [tx + b[0] * scale, ty + b[1] * scale, tx + b[2] * scale,
                           ty + b[3] * scale]

    def overflow(self):
        """How far the drawing reaches beyond the canvas, in units (0 when it fits)."""
        if self.bounds is None or self.bleed:
            return 0.0
        x0, y0, x1, y1 = self.bounds
        return max(0.0, -x0, -y0, x1 - self.w, y1 - self.h)

    def render(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" '
                'viewBox="0 0 %s %s">' % (num(self.w), num(self.h), num(self.w), num(self.h)))
        out = [head]
        if self.defs:
            out.append("<defs>" + "".join(self.defs) + "</defs>")
        out += self.body
        out.append("</svg>\n")
        return "\n".join(out)
