#!/usr/bin/env python3
"""Write every sound clip of the game into assets/Sound as 22050 Hz 16-bit mono WAV.

Run by hand after changing a clip (python3 tools/soundgen/generate.py [NAME...]) and commit the
output with the change. `--check` compares instead of writing and fails when a committed clip is
stale or missing.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, HERE)

import clips  # noqa: E402
import synth  # noqa: E402


def wav_file_bytes(track, peak):
    import io
    import wave
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(synth.RATE)
        w.writeframes(synth.wav_bytes(track, peak))
    return buf.getvalue()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("names", nargs="*", help="only these clips (default: all)")
    ap.add_argument("--out", default=os.path.join(HERE, "..", "..", "assets", "Sound"))
    ap.add_argument("--check", action="store_true", help="compare, write nothing")
    args = ap.parse_args()
    out = os.path.normpath(args.out)
    names = args.names or list(clips.CLIPS)
    unknown = [n for n in names if n not in clips.CLIPS]
    if unknown:
        print("no such clip: " + ", ".join(unknown))
        return 2
    stale = []
    for name in names:
        maker, peak = clips.CLIPS[name]
        track = maker()
        if not track.loop:
            # Bell tails run past a clip's end; a short fade keeps the last sample from clicking.
            track.fade_out(0.04)
        data = wav_file_bytes(track, peak)
        path = os.path.join(out, name + ".wav")
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if old == data:
            continue
        stale.append(name)
        if not args.check:
            os.makedirs(out, exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    print("%d clips, %d %s" % (len(names), len(stale), "stale" if args.check else "written"))
    if args.check and stale:
        print("stale: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
