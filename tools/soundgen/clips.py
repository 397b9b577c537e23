"""Every clip the game plays, by its file name under assets/Sound.

Effects are short and bright and are normalised to a peak of 0.89 (−1 dBFS), held tones a
little lower; the two music loops are normalised to 0.3 (about −10 dBFS) so effects always sit
above the music.
"""

import random

from synth import Track, note

EFFECT_PEAK = 0.89
MUSIC_PEAK = 0.30
# A held tone sounds louder than a percussive one of the same peak; the "nothing won" tune
# should not be the loudest effect of the game.
HELD_EFFECT_PEAK = 0.6

COIN = [(1.0, 1.0, 1.0), (2.08, 0.6, 0.7), (3.62, 0.4, 0.5), (5.1, 0.2, 0.3)]
CHIME = [(1.0, 1.0, 1.0), (2.0, 0.35, 0.7), (3.0, 0.15, 0.5), (4.2, 0.08, 0.3)]
MARIMBA = [(1, 1.0), (2, 0.25), (3, 0.08)]


def coin_clink(t, at, freq, amp=0.5):
    t.bell(at, freq, amp, decay=0.09, partials=COIN)


# Music ---------------------------------------------------------------------------------------
def bgm():
    """The town: a gentle tune in F major, 80 beats a minute, eight bars, loops seamlessly."""
    beat = 0.75
    t = Track(32 * beat, loop=True)
    # (bass root, bass fifth, chord tones in octave 4) per bar.
    chords = [("F2", "C3", ["F4", "A4", "C5"]), ("D2", "A2", ["D4", "F4", "A4"]),
              ("Bb1", "F2", ["Bb3", "D4", "F4"]), ("C2", "G2", ["C4", "E4", "G4"]),
              ("F2", "C3", ["F4", "A4", "C5"]), ("A1", "E2", ["A3", "C4", "E4"]),
              ("Bb1", "F2", ["Bb3", "D4", "F4"]), ("C2", "G2", ["C4", "E4", "G4"])]
    melody = [
        [(0, "A4", 1), (1, "C5", 1), (2, "F5", 1.5), (3.5, "E5", 0.5)],
        [(0, "D5", 1), (1, "F5", 1), (2, "A4", 2)],
        [(0, "Bb4", 1), (1, "D5", 1), (2, "F5", 1), (3, "D5", 1)],
        [(0, "C5", 1.5), (1.5, "D5", 0.5), (2, "E5", 1), (3, "G5", 1)],
        [(0, "A5", 1.5), (1.5, "G5", 0.5), (2, "F5", 1), (3, "C5", 1)],
        [(0, "E5", 1), (1, "C5", 1), (2, "A4", 1), (3, "C5", 1)],
        [(0, "D5", 1), (1, "F5", 1), (2, "F5", 1), (3, "E5", 1)],
        [(0, "G4", 1), (1, "C5", 1), (2, "E5", 2)],
    ]
    for bar, (root, fifth, tones) in enumerate(chords):
        b0 = bar * 4 * beat
        for at, name in ((0, root), (2 * beat, fifth)):
            t.tone(b0 + at, beat * 1.6, note(name), 0.5, "triangle", attack=0.01, decay=0.5,
                   release=0.2, lowpass=600)
        # Arpeggio in eighths.
        pattern = [0, 1, 2, 1, 0, 1, 2, 1]
        for i, idx in enumerate(pattern):
            t.tone(b0 + i * beat / 2, beat * 0.45, note(tones[idx]), 0.12, "triangle", attack=0.01,
                   decay=0.18, release=0.08, lowpass=2500)
        for (off, name, length) in melody[bar]:
            t.tone(b0 + off * beat, length * beat * 0.9, note(name), 0.34, "sine",
                   attack=0.006, decay=0.45, release=0.15, harmonics=MARIMBA)
        # A soft shaker on the off-beats.
        for i in range(4):
            t.noise(b0 + (i + 0.5) * beat, 0.03, 0.05, attack=0.002, decay=0.02, release=0.02,
                    hp=4000, seed=bar * 8 + i)
    t.echo(beat * 0.75, 0.22, taps=2)
    return t


def lab_bgm():
    """The tapping challenge: a brisk loop in A minor, 120 beats a minute, a ticking clock."""
    beat = 0.5
    t = Track(32 * beat, loop=True)
    chords = [("A", ["A", "C", "E"]), ("A", ["A", "C", "E"]), ("F", ["F", "A", "C"]),
              ("G", ["G", "B", "D"]), ("A", ["A", "C", "E"]), ("A", ["A", "C", "E"]),
              ("F", ["F", "A", "C"]), ("E", ["E", "G#", "B"])]
    melody = [
        [(0, "E5"), (0.5, "A5"), (1, "C6"), (2, "B5"), (2.5, "A5"), (3, "E5")],
        [(0, "A5"), (1, "G5"), (1.5, "A5"), (2, "C6"), (3, "E6")],
        [(0, "F5"), (0.5, "A5"), (1, "C6"), (2, "A5"), (3, "F5")],
        [(0, "G5"), (0.5, "B5"), (1, "D6"), (2, "B5"), (3, "G5")],
        [(0, "E6"), (1, "C6"), (1.5, "D6"), (2, "E6"), (3, "A5")],
        [(0, "C6"), (0.5, "B5"), (1, "A5"), (2, "E5"), (3, "A5")],
        [(0, "F5"), (1, "A5"), (2, "C6"), (2.5, "D6"), (3, "C6")],
        [(0, "B5"), (1, "G#5"), (2, "E5"), (3, "B4")],
    ]
    for bar, (root, tones) in enumerate(chords):
        b0 = bar * 4 * beat
        for i in range(8):
            t.tone(b0 + i * beat / 2, beat * 0.3, note(root + "2"), 0.35, "square",
                   attack=0.004, decay=0.12, release=0.05, lowpass=500)
        for i in range(4):
            t.click(b0 + i * beat, 2400 if i % 2 == 0 else 1800, 0.18)
        for i, name in enumerate(tones):
            t.tone(b0, beat * 3.5, note(name + "4"), 0.06, "triangle", attack=0.05,
                   release=0.3, lowpass=1500)
        for (off, name) in melody[bar]:
            t.tone(b0 + off * beat, beat * 0.35, note(name), 0.22, "triangle", attack=0.004,
                   decay=0.15, release=0.05, lowpass=4000)
    t.echo(beat * 0.5, 0.18, taps=2)
    return t


# Effects ----------------------------------------------------------------------------------
def plane():
    """A propeller plane passing overhead: buzzing drone that swells and falls in pitch."""
    t = Track(2.6)
    t.tone(0, 2.0, 96, 0.5, "saw", attack=0.7, release=0.6, sweep_to=74, lowpass=900,
           harmonics=[(1, 1.0), (2, 0.5), (3, 0.25)], tremolo=0.5, trem_rate=28)
    t.tone(0, 2.0, 192, 0.15, "square", attack=0.7, release=0.6, sweep_to=150, lowpass=1200,
           tremolo=0.6, trem_rate=28)
    t.noise(0, 2.0, 0.12, attack=0.8, release=0.6, lp_from=800, lp_to=400, seed=3)
    return t


def open_build_box():
    """A crate lid pops and a little chime rises out of it."""
    t = Track(0.9)
    t.noise(0, 0.05, 0.7, attack=0.001, decay=0.03, release=0.02, lp_from=900, seed=5)
    t.tone(0, 0.12, 180, 0.6, "sine", attack=0.001, decay=0.05, sweep_to=90)
    for i, name in enumerate(("C6", "E6", "G6", "C7")):
        t.bell(0.07 + i * 0.06, note(name), 0.35, decay=0.18, partials=CHIME)
    return t


def buy_build():
    """A building lands: a wooden thump and a till's ka-ching."""
    t = Track(0.8)
    t.tone(0, 0.15, 140, 0.8, "sine", attack=0.001, decay=0.06, sweep_to=60)
    t.noise(0, 0.06, 0.4, attack=0.001, decay=0.03, lp_from=1200, seed=7)
    coin_clink(t, 0.08, 2300, 0.5)
    coin_clink(t, 0.16, 3100, 0.5)
    t.bell(0.16, note("E6"), 0.25, decay=0.2, partials=CHIME)
    return t


def upgrade():
    """The new-level fanfare: a rising brass arpeggio onto a held major chord."""
    t = Track(1.9)
    brass = [(1, 1.0), (2, 0.55), (3, 0.35), (4, 0.2), (5, 0.1)]
    for i, name in enumerate(("C5", "E5", "G5")):
        t.tone(i * 0.12, 0.1, note(name), 0.4, "sine", attack=0.01, release=0.05,
               harmonics=brass, lowpass=3000)
    for name in ("C5", "E5", "G5", "C6"):
        t.tone(0.36, 1.0, note(name), 0.28, "sine", attack=0.02, release=0.45, vibrato=0.006,
               vib_rate=5.5, harmonics=brass, lowpass=3000)
    for i, name in enumerate(("G6", "C7", "E7")):
        t.bell(0.4 + i * 0.1, note(name), 0.18, decay=0.25, partials=CHIME)
    return t


def merge():
    """Two buildings become one: a rushing whoosh and a bright two-note chime."""
    t = Track(1.1)
    t.noise(0, 0.35, 0.6, attack=0.2, release=0.12, lp_from=300, lp_to=4500, hp=150, seed=11)
    t.bell(0.32, note("E6"), 0.45, decay=0.3, partials=CHIME)
    t.bell(0.42, note("B6"), 0.4, decay=0.35, partials=CHIME)
    return t


def get_power():
    """Energy rises: an electric zip upwards and a spark."""
    t = Track(0.8)
    t.tone(0, 0.32, 220, 0.45, "square", attack=0.005, release=0.05, sweep_to=990,
           lowpass=2600)
    t.tone(0, 0.32, 330, 0.25, "saw", attack=0.005, release=0.05, sweep_to=1480, lowpass=3000)
    t.bell(0.3, note("A6"), 0.4, decay=0.2, partials=CHIME)
    t.noise(0.3, 0.08, 0.15, attack=0.002, decay=0.04, hp=3000, seed=13)
    return t


def get_big_coin():
    """A big win: a fanfare chord over a long shower of coins."""
    t = Track(1.8)
    rnd = random.Random(17)
    for name in ("C6", "E6", "G6"):
        t.bell(0, note(name), 0.3, decay=0.4, partials=CHIME)
    at = 0.05
    while at < 1.25:
        coin_clink(t, at, rnd.uniform(1900, 3400), rnd.uniform(0.25, 0.45))
        at += rnd.uniform(0.04, 0.1)
    return t


def get_little_coin():
    """A small win: a few coins drop."""
    t = Track(0.7)
    for at, f in ((0.0, 2500), (0.09, 3000), (0.2, 2700)):
        coin_clink(t, at, f, 0.5)
    return t


def slot_start():
    """The lever is pulled: a ratchet, a clunk and a bell."""
    t = Track(0.7)
    for i in range(5):
        t.click(i * 0.03, 1500 + i * 60, 0.35, length=0.006)
    t.tone(0.16, 0.1, 110, 0.7, "sine", attack=0.001, decay=0.05, sweep_to=70)
    t.noise(0.16, 0.05, 0.3, attack=0.001, decay=0.025, lp_from=1500, seed=19)
    t.bell(0.2, note("G6"), 0.4, decay=0.2, partials=CHIME)
    return t


def slot_roll():
    """The reels spin: fast even ticks over a low rumble."""
    t = Track(2.2)
    rnd = random.Random(23)
    at = 0.0
    gap = 0.09
    while at < 2.0:
        t.click(at, rnd.uniform(1100, 1400), 0.4, length=0.005)
        at += gap
        gap = max(0.05, gap * 0.93)
    t.noise(0, 2.0, 0.12, attack=0.1, release=0.2, lp_from=350, seed=29)
    return t


def no_gift():
    """Nothing won: a soft, falling "womp womp"."""
    t = Track(1.0)
    t.tone(0, 0.2, note("G4"), 0.5, "triangle", attack=0.01, release=0.06, sweep_to=note("F#4"),
           lowpass=1500)
    t.tone(0.26, 0.45, note("F4"), 0.5, "triangle", attack=0.01, release=0.2,
           sweep_to=note("D4"), vibrato=0.01, vib_rate=6, lowpass=1500)
    return t


def lab_click():
    """One tap in the challenge: a short bright pop."""
    t = Track(0.16)
    t.tone(0, 0.05, 950, 0.7, "sine", attack=0.001, decay=0.025, sweep_to=520)
    t.click(0, 3200, 0.3, length=0.004)
    return t


# file name -> (maker, peak)
CLIPS = {
    "BGM": (bgm, MUSIC_PEAK),
    "labBGM": (lab_bgm, MUSIC_PEAK),
    "plane": (plane, EFFECT_PEAK),
    "openBuildBox": (open_build_box, EFFECT_PEAK),
    "buyBuild": (buy_build, EFFECT_PEAK),
    "upgrade": (upgrade, EFFECT_PEAK),
    "merge": (merge, EFFECT_PEAK),
    "getPower": (get_power, EFFECT_PEAK),
    "getBigCoin": (get_big_coin, EFFECT_PEAK),
    "getLittleCoin": (get_little_coin, EFFECT_PEAK),
    "slotStart": (slot_start, EFFECT_PEAK),
    "slotRoll": (slot_roll, EFFECT_PEAK),
    "noGift": (no_gift, HELD_EFFECT_PEAK),
    "labClick": (lab_click, EFFECT_PEAK),
}
