"""A stroke alphabet for the few words and numerals drawn inside pictures.

Pictures carry no text elements (the rasteriser ignores them), so the logo and the numerals on
medals are paths. Glyphs are drawn on a 100-unit body: cap height from y = 0 to the baseline at
y = 100, lower-case letters from y = 40. Each glyph is (advance width, path data builder).
"""

from svg import num


def _fmt(d, ox, oy, s):
    """Scale and move a path written in glyph units; tokens are commands and x y pairs."""
    out = []
    toks = d.split()
    i = 0
    while i < len(toks):
        t = toks[i]
        if t.isalpha():
            out.append(t)
            i += 1
            if t == "A":
                rx, ry, rot, large, sweep, x, y = toks[i:i + 7]
                out += [num(float(rx) * s), num(float(ry) * s), rot, large, sweep,
                        num(ox + float(x) * s), num(oy + float(y) * s)]
                i += 7
            continue
        out.append(num(ox + float(toks[i]) * s))
        out.append(num(oy + float(toks[i + 1]) * s))
        i += 2
    return " ".join(out)


GLYPHS = {
    "B": (74, "M 10 0 L 10 100 M 10 4 L 40 4 C 66 4 66 47 40 47 L 10 47 "
              "M 10 47 L 44 47 C 74 47 74 96 44 96 L 10 96"),
    "r": (50, "M 10 40 L 10 100 M 10 64 C 14 46 28 38 46 42"),
    "a": (66, "M 6 70 A 24 28 0 0 1 54 70 A 24 28 0 0 1 6 70 M 54 42 L 54 100"),
    "s": (56, "M 46 48 C 38 36 8 38 8 55 C 8 72 48 66 48 84 C 48 104 14 102 6 92"),
    "m": (86, "M 10 40 L 10 100 M 10 60 C 14 38 42 38 42 58 L 42 100 "
              "M 42 58 C 46 38 74 38 74 58 L 74 100"),
    "o": (64, "M 6 70 A 26 29 0 0 1 58 70 A 26 29 0 0 1 6 70"),
    "1": (52, "M 12 24 L 34 6 L 34 100"),
    "2": (68, "M 8 26 C 10 -2 60 0 58 30 C 56 54 22 70 10 96 L 62 96"),
    "3": (68, "M 8 14 C 22 -4 60 2 56 28 C 54 44 36 48 28 48 C 40 48 62 52 60 76 "
              "C 58 104 16 104 6 86"),
    "7": (66, "M 6 6 L 60 6 L 26 100"),
}


def word_paths(text, x, baseline, size, spacing=6):
    """Path data for each glyph of `text`, starting at `x`, `size` units high (cap height)."""
    s = size / 100.0
    top = baseline - size
    out = []
    for ch in text:
        adv, d = GLYPHS[ch]
        out.append(_fmt(d, x, top, s))
        x += (adv + spacing) * s
    return out


def word_width(text, size, spacing=6):
    s = size / 100.0
    w = sum(GLYPHS[ch][0] + spacing for ch in text) - spacing
    return w * s
