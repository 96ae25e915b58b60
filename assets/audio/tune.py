"""The menu tune "MAIN SCREEN.ogg": a bouncy 16-bar piece in C major at 126 beats a minute.

Every note is synthesised on its own by sox and laid into one buffer of exactly 16 bars. Notes that
ring past the last bar wrap round onto the start, so the buffer is one period of an endless loop:
its last sample flows into its first and the music loops without a click or a gap.
"""
import os
import subprocess
import wave

import numpy as np

RATE = 44100
BPM = 126
STEP = RATE * 60 // (BPM * 4)     # one sixteenth: 5250 samples, exact at this tempo
BAR = 16 * STEP
BARS = 16
LENGTH = BARS * BAR               # 1 344 000 samples = 30.48 s

assert RATE * 60 % (BPM * 4) == 0

# Melody: per bar, (note, length in sixteenths); "R" rests. Each bar adds up to 16.
MELODY = [
    "C5 2 E5 2 G5 2 E5 2 C6 4 G5 4",
    "B4 2 D5 2 G5 2 D5 2 B5 4 G5 4",
    "A4 2 C5 2 E5 2 A5 2 G5 2 E5 2 C5 4",
    "F5 4 A5 2 G5 2 F5 2 E5 2 D5 4",
    "E5 2 E5 2 G5 2 C6 2 B5 2 C6 2 D6 4",
    "D6 2 C6 2 B5 2 A5 2 G5 4 R 4",
    "A5 2 G5 2 F5 2 A5 2 G5 2 F5 2 E5 2 D5 2",
    "C5 4 E5 2 G5 2 C6 8",
    "A5 2 C6 2 A5 2 F5 2 A5 4 C6 4",
    "B5 2 D6 2 B5 2 G5 2 B5 4 D6 4",
    "G5 2 B5 2 E6 4 D6 2 B5 2 G5 4",
    "A5 2 C6 2 E6 2 C6 2 A5 4 E5 4",
    "F5 2 A5 2 C6 2 A5 2 G5 2 F5 2 E5 4",
    "D5 2 G5 2 B5 2 D6 2 C6 2 B5 2 A5 4",
    "G5 2 E5 2 C5 2 E5 2 G5 2 C6 2 E6 4",
    "D6 4 B5 2 G5 2 D5 4 G4 4",
]

# Harmony: one chord per half bar.
CHORDS = [
    ("C", "C"), ("G", "G"), ("Am", "Am"), ("F", "F"), ("C", "C"), ("G", "G"), ("F", "G"), ("C", "C"),
    ("F", "F"), ("G", "G"), ("Em", "Em"), ("Am", "Am"), ("F", "F"), ("G", "G"), ("C", "C"), ("G", "G"),
]
TRIADS = {"C": ("C", "E", "G"), "G": ("G", "B", "D"), "Am": ("A", "C", "E"), "F": ("F", "A", "C"),
          "Em": ("E", "G", "B")}

_SEMITONE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def freq(note):
    name, octave = note[:-1], int(note[-1])
    midi = 12 * (octave + 1) + _SEMITONE[name[0]] + name.count("#") - name.count("b")
    return 440.0 * 2 ** ((midi - 69) / 12)


# Instruments: the sox chain that renders one note, from its frequency and length in seconds.
def _lead(f, d):
    ring = d + 0.18
    return [f"synth {ring:.4f} pluck {f:.3f} fade q 0.004 {ring:.4f} 0.16 gain -3",
            f"synth {ring:.4f} triangle {f:.3f} fade q 0.01 {ring:.4f} 0.18 gain -12"]


def _bass(f, d):
    ring = d + 0.05
    return [f"synth {ring:.4f} triangle {f:.3f} lowpass 900 fade q 0.006 {ring:.4f} 0.06 gain -2"]


def _stab(f, d):
    return [f"synth 0.16 pluck {f:.3f} fade l 0.002 0.16 0.12 gain -6"]


_DRUMS = {
    "kick": ["synth 0.18 sine 140:42 fade p 0.001 0.18 0.16 gain 0"],
    "snare": ["synth 0.15 whitenoise bandpass 2800 3000h fade l 0.001 0.15 0.14 gain -4",
              "synth 0.07 sine 210:170 fade p 0.001 0.07 0.06 gain -8"],
    "hat": ["synth 0.045 whitenoise highpass 7500 fade p 0.001 0.045 0.044 gain -8"],
}

# Relative levels of the parts in the mix (linear).
LEVEL = {"lead": 0.55, "bass": 0.5, "stab": 0.16, "kick": 0.55, "snare": 0.22, "hat": 0.12}


def events():
    """Every note of the piece: (part, start sample, chain list)."""
    out = []
    for bar, line in enumerate(MELODY):
        tokens = line.split()
        pos = 0
        for note, steps in zip(tokens[0::2], tokens[1::2]):
            steps = int(steps)
            if note != "R":
                out.append(("lead", bar * BAR + pos * STEP, _lead(freq(note), steps * STEP / RATE)))
            pos += steps
        assert pos == 16, f"melody bar {bar + 1} has {pos} sixteenths"
    for bar, halves in enumerate(CHORDS):
        for half, chord in enumerate(halves):
            root, third, fifth = TRIADS[chord]
            fifth_octave = 2 if _SEMITONE[fifth[0]] > _SEMITONE[root[0]] else 3
            bass_notes = [f"{root}2", f"{fifth}{fifth_octave}"]
            for beat in range(2):
                start = bar * BAR + (half * 8 + beat * 4) * STEP
                out.append(("bass", start, _bass(freq(bass_notes[beat]), 3.5 * STEP / RATE)))
            for off in (2, 6):
                start = bar * BAR + (half * 8 + off) * STEP
                for n in (third, fifth, root):
                    octave = 4 if _SEMITONE[n[0]] >= 5 else 5
                    out.append(("stab", start, _stab(freq(f"{n}{octave}"), 0.16)))
    for bar in range(BARS):
        base = bar * BAR
        kicks = (0, 8, 10) if bar % 4 == 3 else (0, 8)
        for k in kicks:
            out.append(("kick", base + k * STEP, _DRUMS["kick"]))
        snares = (4, 12, 13, 14, 15) if bar == BARS - 1 else (4, 12)
        for s in snares:
            out.append(("snare", base + s * STEP, _DRUMS["snare"]))
        for h in range(0, 16, 2):
            out.append(("hat", base + h * STEP, _DRUMS["hat"]))
    return out


def _render(chain, path):
    subprocess.run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path] + chain.split(),
                   check=True, capture_output=True)
    with wave.open(path, "rb") as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
    return data


def build(out_wav, work_dir, pool):
    """Renders the tune into out_wav (16-bit mono); `pool` maps sox renders in parallel."""
    evs = events()
    chains = sorted({c for _, _, cs in evs for c in cs})
    paths = {c: os.path.join(work_dir, f"note{i}.wav") for i, c in enumerate(chains)}
    rendered = dict(zip(chains, pool.map(lambda c: _render(c, paths[c]), chains)))
    mix = np.zeros(LENGTH)
    for part, start, cs in evs:
        for c in cs:
            sound = rendered[c] * LEVEL[part]
            idx = (start + np.arange(len(sound))) % LENGTH   # wrap the tail onto the start
            np.add.at(mix, idx, sound)
    mix *= 0.89 / np.max(np.abs(mix))                           # peak at -1 dB
    pcm = np.round(mix * 32767).astype("<i2")
    with wave.open(out_wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return LENGTH / RATE
