"""A small additive/subtractive synthesiser for the game's clips, standard library only.

A `Track` is a mono float buffer at 22050 Hz. Voices (tones, bells, noise) are rendered into
it at a start time with an envelope; `loop` tracks wrap what runs past their end back to the
start, so music loops without a seam. `write_wav` peak-normalises and writes 16-bit PCM.
"""

import array
import math
import random
import struct
import wave

RATE = 22050
TAU = 2 * math.pi


def note(name):
    """Frequency of a note such as "A4", "F#3" or "Bb2"."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + (octave - 4) * 12) / 12.0)


class Track:
    def __init__(self, seconds, loop=False):
        self.n = int(round(seconds * RATE))
        self.data = array.array("d", bytes(8 * self.n))
        self.loop = loop

    def _put(self, i, v):
        if self.loop:
            self.data[i % self.n] += v
        elif 0 <= i < self.n:
            self.data[i] += v

    # Voices ------------------------------------------------------------------------------
    def tone(self, start, dur, freq, amp, wave_="sine", attack=0.005, release=0.05, decay=None,
             sweep_to=None, vibrato=0.0, vib_rate=5.0, harmonics=None, lowpass=None,
             tremolo=0.0, trem_rate=0.0):
        """A pitched voice. `decay` (seconds to fall by 1/e) makes it percussive; `sweep_to`
        glides the pitch exponentially to a second frequency; `harmonics` is a list of
        (multiple, gain) added to the wave; `lowpass` softens it with a one-pole filter at
        that cut-off in Hz; `tremolo` dips the level by that fraction `trem_rate` times a
        second."""
        i0 = int(start * RATE)
        count = int((dur + release) * RATE)
        phase = 0.0
        lp = 0.0
        alpha = 1.0 - math.exp(-TAU * lowpass / RATE) if lowpass else None
        parts = harmonics or [(1, 1.0)]
        norm = 1.0 / sum(abs(g) for _, g in parts)
        for k in range(count):
            t = k / RATE
            f = freq
            if sweep_to:
                f = freq * (sweep_to / freq) ** min(1.0, t / dur)
            if vibrato:
                f *= 1.0 + vibrato * math.sin(TAU * vib_rate * t)
            phase += f / RATE
            v = 0.0
            for mult, gain in parts:
                v += gain * _wave(wave_, phase * mult)
            v *= norm
            env = _envelope(t, dur, attack, release, decay)
            if tremolo:
                env *= 1.0 - tremolo * (0.5 + 0.5 * math.sin(TAU * trem_rate * t))
            v *= env * amp
            if alpha is not None:
                lp += alpha * (v - lp)
                v = lp
            self._put(i0 + k, v)

    def bell(self, start, freq, amp, decay=0.6, partials=None):
        """Inharmonic partials with their own decays: bells, chimes and coins."""
        partials = partials or [(1.0, 1.0, 1.0), (2.76, 0.5, 0.6), (5.4, 0.25, 0.4),
                                (8.93, 0.12, 0.25)]
        dur = decay * 6
        i0 = int(start * RATE)
        count = int(dur * RATE)
        for k in range(count):
            t = k / RATE
            v = 0.0
            for ratio, gain, dk in partials:
                v += gain * math.sin(TAU * freq * ratio * t) * math.exp(-t / (decay * dk))
            att = min(1.0, t / 0.002)
            self._put(i0 + k, v * amp * att)

    def noise(self, start, dur, amp, attack=0.005, release=0.05, decay=None, lp_from=None,
              lp_to=None, hp=None, seed=1):
        """Filtered noise: `lp_from`..`lp_to` sweeps a low-pass cut-off; `hp` removes rumble."""
        rnd = random.Random(seed)
        i0 = int(start * RATE)
        count = int((dur + release) * RATE)
        lp = 0.0
        hp_state = 0.0
        prev = 0.0
        for k in range(count):
            t = k / RATE
            x = rnd.uniform(-1.0, 1.0)
            if lp_from:
                cut = lp_from * ((lp_to or lp_from) / lp_from) ** min(1.0, t / dur)
                a = 1.0 - math.exp(-TAU * cut / RATE)
                lp += a * (x - lp)
                x = lp * 1.6
            if hp:
                a = math.exp(-TAU * hp / RATE)
                hp_state = a * (hp_state + x - prev)
                prev = x
                x = hp_state
            self._put(i0 + k, x * amp * _envelope(t, dur, attack, release, decay))

    def click(self, start, freq, amp, length=0.012):
        """A short tick: a damped sine burst."""
        i0 = int(start * RATE)
        for k in range(int(length * 4 * RATE)):
            t = k / RATE
            self._put(i0 + k, amp * math.sin(TAU * freq * t) * math.exp(-t / length))

    # Effects -----------------------------------------------------------------------------
    def echo(self, delay, feedback, taps=3):
        d = int(delay * RATE)
        src = array.array("d", self.data)
        g = feedback
        for tap in range(1, taps + 1):
            off = d * tap
            for i in range(self.n):
                j = i + off
                if self.loop:
                    self.data[j % self.n] += src[i] * g
                elif j < self.n:
                    self.data[j] += src[i] * g
            g *= feedback

    def fade_out(self, seconds):
        m = int(seconds * RATE)
        for k in range(m):
            self.data[self.n - m + k] *= 1.0 - k / m

    def peak(self):
        return max(abs(v) for v in self.data) if self.n else 0.0


def _wave(kind, ph):
    x = ph - math.floor(ph)
    if kind == "sine":
        return math.sin(TAU * x)
    if kind == "triangle":
        return 4 * abs(x - 0.5) - 1
    if kind == "square":
        # Softened edges keep the square from buzzing harshly at 22 kHz.
        return math.tanh(4 * math.sin(TAU * x))
    if kind == "saw":
        return 2 * x - 1
    raise ValueError(kind)


def _envelope(t, dur, attack, release, decay):
    if t < attack:
        e = t / attack
    else:
        e = math.exp(-(t - attack) / decay) if decay else 1.0
    if t > dur:
        e *= max(0.0, 1.0 - (t - dur) / release) if release else 0.0
    return e


def wav_bytes(track, peak):
    """16-bit mono PCM of `track`, scaled so that its loudest sample is `peak` (0..1)."""
    top = track.peak()
    gain = peak / top if top > 0 else 0.0
    frames = bytearray()
    for v in track.data:
        s = int(round(max(-1.0, min(1.0, v * gain)) * 32767))
        frames += struct.pack("<h", s)
    return bytes(frames)


def write_wav(path, track, peak):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(wav_bytes(track, peak))
