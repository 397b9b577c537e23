#!/usr/bin/env python3
"""Write every picture of the game into assets/Texture.

Run by hand after changing the art (python3 tools/artgen/generate.py) and commit the output with
the change. `--check` compares instead of writing and fails when a committed picture is stale or
missing, or when assets/Texture holds an SVG that no generator makes.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, HERE)

import icons  # noqa: E402
import ui  # noqa: E402
import buildings  # noqa: E402
import board  # noqa: E402
import scenes  # noqa: E402
import slot  # noqa: E402
import events  # noqa: E402
import login  # noqa: E402
import menu  # noqa: E402
import story  # noqa: E402
import social  # noqa: E402
import portraits  # noqa: E402

MODULES = [ui, icons, buildings, board, scenes, slot, events, login, menu, story, social,
           portraits]


def all_pictures():
    seen = {}
    spills = []
    for m in MODULES:
        for name, svg in m.pictures():
            if name in seen:
                raise SystemExit("picture %s is made twice (%s and %s)" %
                                 (name, seen[name], m.__name__))
            seen[name] = m.__name__
            if svg.overflow() > 1.0:
                spills.append("%s spills %.1f units over its %gx%g canvas" %
                              (name, svg.overflow(), svg.w, svg.h))
            yield name, svg.render()
    if spills:
        raise SystemExit("pictures drawn outside their canvas:\n  " + "\n  ".join(spills))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(HERE, "..", "..", "assets", "Texture"))
    ap.add_argument("--check", action="store_true", help="compare, write nothing")
    ap.add_argument("--prune", action="store_true", help="delete SVGs no generator makes")
    args = ap.parse_args()
    out = os.path.normpath(args.out)

    made = set()
    stale = []
    for name, text in all_pictures():
        path = os.path.join(out, name + ".svg")
        made.add(os.path.normpath(path))
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        stale.append(name)
        if not args.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)

    extra = []
    for root, _, files in os.walk(out):
        for fn in files:
            p = os.path.normpath(os.path.join(root, fn))
            if fn.endswith(".svg") and p not in made:
                extra.append(os.path.relpath(p, out))
                if args.prune and not args.check:
                    os.remove(p)

    print("%d pictures, %d %s" % (len(made), len(stale), "stale" if args.check else "written"))
    for e in sorted(extra):
        print("not made by the generator: %s%s" % (e, " (deleted)" if args.prune else ""))
    if args.check and (stale or extra):
        for n in stale:
            print("stale: " + n)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
