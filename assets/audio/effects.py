"""Sound effects, each made by sox from synthesised layers.

A recipe is a list of layers and a final chain. Every layer is one `sox -n` run at 44.1 kHz mono
(a `synth` followed by its own filters and envelope; a leading `pad` delays it); the layers are
mixed and the final chain (normalising, fades) applied to the mix. Sounds that last (the drill,
the air release, the pour and stir loops) are set a few dB lower than the blips, so that they
sit under a spoken line instead of over it. A loop recipe is cross-faded
end into start afterwards so it can repeat without a seam. `say` adds a spoken layer.
"""
from dataclasses import dataclass, field


@dataclass(frozen=True)
class Fx:
    layers: tuple
    post: str = "norm -1"
    loop: float = 0.0          # cross-fade length for looping sounds, 0 for one-shots
    say: tuple = field(default=())  # (words, pitch, speed, gain dB, delay s) of a spoken layer


def pop(start, freq_from, freq_to, length=0.09, gain=0):
    """A round 'bloop': a fast upward sine glide with a soft attack and quick decay."""
    return (f"synth {length} sine {freq_from}:{freq_to} fade q 0.004 {length} {length * 0.7:.3f} "
            f"gain {gain} pad {start}")


def click(start, length=0.012, hp=2500, gain=-6):
    return f"synth {length} whitenoise highpass {hp} fade p 0 {length} {length} gain {gain} pad {start}"


def chime(start, note, length=0.6, gain=-6):
    """A bell-like note: the pluck's bright attack over a sine body, dying away."""
    return f"synth {length} pluck {note} fade l 0.002 {length} {length * 0.9:.3f} gain {gain} pad {start}"


def bell(start, freq, length=0.5, gain=-6):
    return (f"synth {length} sine {freq} fade l 0.003 {length} {length * 0.95:.3f} "
            f"gain {gain} pad {start}")


def clink(start, freq, gain=-6):
    """Glass or metal struck once: two inharmonic partials with a fast decay."""
    return [bell(start, freq, 0.35, gain), bell(start, round(freq * 2.76), 0.18, gain - 6),
            click(start, 0.006, 4000, gain - 4)]


def flat(*parts):
    out = []
    for p in parts:
        out.extend(p if isinstance(p, list) else [p])
    return tuple(out)


RECIPES = {
    # --- picking things up ------------------------------------------------------------------
    "drag.ogg": Fx(flat(
        "synth 0.14 sine 380:980 fade q 0.005 0.14 0.09 gain -2",
        "synth 0.26 pinknoise highpass 1800 lowpass 6000 fade h 0.09 0.26 0.15 gain -12",
    ), post="norm -2 fade t 0 0.3 0.02"),
    "balloon drag.ogg": Fx(flat(
        # rubber squeak: a wobbling square glide through a soft filter
        "synth 0.32 square 520:780 lowpass 2200 tremolo 34 55 fade h 0.02 0.32 0.12 gain -6",
        "synth 0.32 sine 1040:1560 tremolo 34 40 fade h 0.02 0.32 0.12 gain -14",
    ), post="norm -2"),
    "nail board drag.ogg": Fx(flat(
        # wooden board lifted: a scrape and a dull knock
        "synth 0.34 brownnoise bandpass 700 500h fade h 0.05 0.34 0.18 gain -2",
        "synth 0.09 sine 170:120 fade p 0.002 0.09 0.08 gain 0",
        "synth 0.07 sine 240:160 fade p 0.002 0.07 0.06 gain -4 pad 0.2",
    ), post="norm -2"),
    "balloon drag out_popUp.ogg": Fx(flat(
        pop(0, 180, 560, 0.12, 0), pop(0.13, 300, 800, 0.09, -5), click(0.0, 0.01, 3000, -14),
    ), post="norm -2"),
    "balloon last pik drag.ogg": Fx(flat(
        # rubber band snapped on: a twang with a short bend
        "synth 0.45 pluck 220 bend 0,-300,0.15 fade l 0.002 0.45 0.4 gain -2",
        "synth 0.45 pluck 330 bend 0,-300,0.15 fade l 0.002 0.45 0.4 gain -8",
        click(0, 0.008, 2500, -10),
    ), post="norm -2"),
    "balloon last pik with jar_drag.ogg": Fx(flat(
        # pulling the balloon up: a stretching squeak ending in a suction 'thwop'
        "synth 0.5 square 300:620 lowpass 1800 tremolo 28 50 fade h 0.03 0.5 0.1 gain -6",
        pop(0.48, 140, 420, 0.14, 0),
    ), post="norm -2 fade t 0 0.7 0.03"),

    # --- setting things down ------------------------------------------------------------------
    "bottle close....machine popUp.ogg": Fx(flat(
        pop(0, 240, 540, 0.1, 0), pop(0.09, 420, 900, 0.08, -6), click(0, 0.008, 3000, -12),
    ), post="norm -2"),
    "bottle close...with balloon popUp.ogg": Fx(flat(
        pop(0, 300, 720, 0.09, 0), bell(0.08, 1320, 0.25, -12), click(0, 0.008, 3500, -12),
    ), post="norm -2"),

    # --- bursts and sparkles ------------------------------------------------------------------
    "balloon splatt.ogg": Fx(flat(
        # the bang: a hard crack of white noise, its short noisy tail, a low thump under it,
        # and the torn rubber flapping for a moment
        "synth 0.035 whitenoise fade p 0 0.035 0.03 gain 0",
        "synth 0.32 whitenoise lowpass 5000 fade l 0 0.32 0.32 gain -10",
        "synth 0.12 sine 110:45 fade p 0 0.12 0.11 gain -2",
        "synth 0.2 brownnoise tremolo 42 80 fade l 0 0.2 0.2 gain -13 pad 0.04",
    ), post="norm -2"),  # the crack overshoots after encoding: leave room
    "particle 2.ogg": Fx(flat(
        pop(0, 350, 900, 0.07, 0),
        chime(0.06, "E6", 0.4, -8), chime(0.12, "B6", 0.35, -10), chime(0.17, "E7", 0.3, -14),
    ), post="norm -2"),
    "particle 3.ogg": Fx(flat(
        # confetti from the top: a quick rising arpeggio over a shimmer
        chime(0.00, "C6", 0.6, -4), chime(0.08, "E6", 0.6, -5), chime(0.16, "G6", 0.6, -6),
        chime(0.24, "C7", 0.8, -6), chime(0.40, "E7", 0.8, -9), chime(0.52, "G7", 0.7, -12),
        "synth 1.3 whitenoise highpass 6000 tremolo 18 70 fade h 0.05 1.3 0.9 gain -26",
    ), post="norm -2 fade t 0 1.6 0.3"),
    "star rating.ogg": Fx(flat(
        bell(0.00, 1047, 0.7, -4), bell(0.00, 2094, 0.4, -14),
        bell(0.15, 1319, 0.7, -4), bell(0.15, 2638, 0.4, -14),
        bell(0.30, 1568, 0.7, -4), bell(0.30, 3136, 0.4, -14),
        bell(0.45, 2093, 0.9, -4), bell(0.45, 4186, 0.5, -14),
        chime(0.45, "C7", 0.9, -8),
    ), post="norm -2 fade t 0 1.45 0.2"),
    "wow.ogg": Fx(flat(
        chime(0.0, "G6", 0.6, -10), chime(0.07, "C7", 0.6, -10), chime(0.14, "E7", 0.7, -12),
        chime(0.21, "G7", 0.7, -14),
    ), post="norm -1 fade t 0 1.4 0.2", say=("Wow!", 95, 130, 0, 0.1)),

    # --- buttons and switches -----------------------------------------------------------------
    "play button.ogg": Fx(flat(
        # a springy 'boing' that rises
        "synth 0.5 sine 260:1040 tremolo 16 60 fade q 0.005 0.5 0.25 gain -2",
        "synth 0.5 triangle 130:520 fade q 0.005 0.5 0.3 gain -10",
        click(0, 0.01, 2500, -10),
    ), post="norm -2 fade t 0 0.6 0.05"),
    "other button.ogg": Fx(flat(
        "synth 0.09 sine 880:1320 fade q 0.003 0.09 0.06 gain -2", click(0, 0.006, 3500, -10),
    ), post="norm -3"),
    "switch on off.ogg": Fx(flat(
        # a light switch: two hard clicks with a faint body
        click(0, 0.008, 1800, 0), "synth 0.03 sine 2300 fade p 0 0.03 0.03 gain -12",
        click(0.045, 0.006, 2500, -4), "synth 0.03 sine 1600 fade p 0 0.03 0.03 gain -14 pad 0.045",
    ), post="norm -3 fade t 0 0.2 0.05"),

    # --- tools ----------------------------------------------------------------------------------
    "drill.ogg": Fx(flat(
        # an electric drill: buzzing motor (tremolo on saw and square) that winds up and down,
        # and the bit grinding through plastic
        "synth 1.4 sawtooth 120:170 tremolo 28 60 lowpass 2500 fade h 0.12 1.4 0.25 gain -4",
        "synth 1.4 square 240:340 tremolo 28 40 lowpass 3000 fade h 0.12 1.4 0.25 gain -14",
        "synth 1.2 pinknoise bandpass 2500 1500h tremolo 11 60 fade h 0.3 1.2 0.3 gain -12 pad 0.15",
    ), post="norm -2 gain -5"),
    "cut scissors.ogg": Fx(flat(
        "synth 0.06 whitenoise highpass 3500 fade p 0 0.06 0.05 gain -2",
        bell(0.0, 3200, 0.12, -10),
        "synth 0.06 whitenoise highpass 3500 fade p 0 0.06 0.05 gain -2 pad 0.22",
        bell(0.22, 3500, 0.12, -10),
    ), post="norm -2"),
    "laser on.ogg": Fx(flat(
        # 'pew' then a steady beam hum
        "synth 0.22 sine 2600:500 fade q 0.002 0.22 0.05 gain -2",
        "synth 0.22 square 1300:250 lowpass 3000 fade q 0.002 0.22 0.05 gain -14",
        "synth 0.6 sine 220 tremolo 30 30 fade h 0.08 0.6 0.25 gain -10 pad 0.2",
        "synth 0.6 sine 440 fade h 0.08 0.6 0.25 gain -16 pad 0.2",
    ), post="norm -2"),
    "rope burn.ogg": Fx(flat(
        # the string catches fire: a soft whoosh and crackling
        "synth 1.3 pinknoise lowpass 1500 fade h 0.15 1.3 0.6 gain -4",
        "synth 1.2 whitenoise highpass 3000 tremolo 23 90 tremolo 7 70 fade h 0.1 1.2 0.5 gain -14 pad 0.1",
        click(0.2, 0.006, 4000, -10), click(0.45, 0.005, 4500, -12), click(0.7, 0.006, 4000, -11),
        click(0.95, 0.005, 4500, -14),
    ), post="norm -2"),
    "flame flicker.ogg": Fx(flat(
        # lighter: the wheel's click, the gas catching, a flickering flame
        click(0, 0.01, 2500, 0),
        "synth 0.6 pinknoise lowpass 1200 tremolo 9 50 fade h 0.05 0.6 0.3 gain -4 pad 0.06",
        "synth 0.5 whitenoise highpass 3500 tremolo 19 80 fade h 0.05 0.5 0.3 gain -18 pad 0.1",
    ), post="norm -2 fade t 0 0.74 0.05"),

    # --- air and pumps ------------------------------------------------------------------------
    "air pressure before hole in the bottle.ogg": Fx(flat(
        # a pump stroke against trapped air: the whoosh swells, then chokes and hisses out short,
        # with a straining rubber groan underneath
        "synth 1.2 pinknoise bandpass 1000 700h fade h 0.35 1.2 0.5 gain -2",
        "synth 1.1 sawtooth 90:140 lowpass 700 tremolo 6 40 fade h 0.3 1.1 0.3 gain -12",
        "synth 0.4 whitenoise highpass 2500 fade h 0.02 0.4 0.35 gain -16 pad 1.2",
    ), post="norm -2 fade t 0 1.75 0.1"),
    "air pressure after hole in the bottle.ogg": Fx(flat(
        "synth 0.42 pinknoise bandpass 900 800h fade h 0.08 0.42 0.25 gain -2",
        "synth 0.42 whitenoise highpass 3000 fade h 0.1 0.42 0.25 gain -16",
    ), post="norm -2"),
    "air pressure in balloon.ogg": Fx(flat(
        "synth 0.4 pinknoise bandpass 1000 700h fade h 0.06 0.4 0.22 gain -2",
        "synth 0.4 square 200:300 lowpass 900 tremolo 30 40 fade h 0.1 0.4 0.2 gain -18",
    ), post="norm -2 fade t 0 0.44 0.03"),
    "balloon air release.ogg": Fx(flat(
        # air escaping through the cut: a falling rubbery raspberry over a hiss
        "synth 1.7 square 460:140 lowpass 1600 tremolo 31 85 fade h 0.02 1.7 0.5 gain -6",
        "synth 1.7 pinknoise bandpass 800 900h fade h 0.02 1.7 0.6 gain -6",
    ), post="norm -2 gain -5"),

    # --- liquids and powders (looping ones first) -------------------------------------------
    "water pour in balloon.ogg": Fx(flat(
        "synth 0.6 pinknoise bandpass 900 1200h tremolo 13 35 gain -2",
        "synth 0.6 brownnoise lowpass 500 tremolo 7 30 gain -8",
        "synth 0.6 sine 520 tremolo 17 90 bandpass 520 200h gain -20",
    ), post="norm -3 gain -5", loop=0.12),
    "vinegar pour in bottle.ogg": Fx(flat(
        # a thin stream into a bottle: bright trickle with a gurgle
        "synth 1.25 pinknoise bandpass 1800 1500h tremolo 21 30 gain -2",
        "synth 1.25 brownnoise lowpass 600 tremolo 5 50 gain -10",
        "synth 1.25 sine 700:900 tremolo 9 80 gain -24",
    ), post="norm -3 gain -5", loop=0.2),
    "baking soda.ogg": Fx(flat(
        # fine powder sliding out of a cup: a soft grainy hiss
        "synth 0.95 whitenoise highpass 2500 lowpass 9000 tremolo 37 60 tremolo 11 40 gain -4",
        "synth 0.95 pinknoise bandpass 1500 1000h gain -14",
    ), post="norm -5", loop=0.15),
    "aluminum powder.ogg": Fx(flat(
        # metal powder: hiss with tiny tinkles
        "synth 0.8 whitenoise highpass 3000 tremolo 41 60 gain -4",
        bell(0.1, 4200, 0.15, -18), bell(0.32, 5100, 0.15, -20), bell(0.55, 4700, 0.15, -19),
    ), post="norm -5", loop=0.12),
    "bottle stir in bottle.ogg": Fx(flat(
        # water sloshing in a bowl as the bottle is swept through it
        "synth 2.1 brownnoise lowpass 900 tremolo 2.5 80 gain -2",
        "synth 2.1 pinknoise bandpass 1200 900h tremolo 2.5 90 tremolo 9 30 gain -10",
    ), post="norm -3 gain -5", loop=0.25),
    "bubbles in bottle.ogg": Fx(flat(
        # bubbles rising: short upward blips at uneven times
        pop(0.00, 420, 900, 0.04, -2), pop(0.11, 520, 1100, 0.035, -6), pop(0.19, 380, 800, 0.05, -3),
        pop(0.33, 600, 1300, 0.03, -7), pop(0.41, 450, 950, 0.045, -4), pop(0.56, 700, 1400, 0.03, -8),
        pop(0.64, 400, 850, 0.05, -4), pop(0.78, 550, 1150, 0.04, -6), pop(0.90, 480, 1000, 0.04, -7),
        pop(1.05, 650, 1300, 0.035, -9),
        "synth 1.2 pinknoise lowpass 800 fade h 0.1 1.2 0.4 gain -22",
    ), post="norm -2 fade t 0 1.25 0.1"),
    "bottle put in bowl splash.ogg": Fx(flat(
        # the splash: a noise burst whose colour falls, then a bloop and drips
        "synth 0.7 whitenoise bandpass 1500 2200h fade l 0.005 0.7 0.65 gain 0",
        pop(0.04, 160, 380, 0.14, -4),
        pop(0.35, 900, 1700, 0.03, -12), pop(0.5, 1100, 2000, 0.03, -14),
    ), post="norm -1"),

    # --- the chain-reaction machine -----------------------------------------------------------
    "balloon roll in pipe.ogg": Fx(flat(
        # a ball rumbling down a plastic tube
        "synth 0.92 brownnoise bandpass 350 300h tremolo 14 60 fade h 0.06 0.92 0.2 gain -2",
        "synth 0.92 sine 190 tremolo 14 70 fade h 0.06 0.92 0.2 gain -12",
    ), post="norm -2"),
    "balloon fall in glass.ogg": Fx(flat(
        # a ball dropped into a glass: clinks that come quicker and softer as it settles
        clink(0.00, 2300, 0), clink(0.30, 2350, -4), clink(0.52, 2300, -8), clink(0.67, 2320, -12),
        clink(0.77, 2310, -16),
    ), post="norm -2 fade t 0 1.2 0.2"),
    "balloon fall in last glass.ogg": Fx(flat(
        # the ball lands in the see-saw's cup: one hollow 'tok'
        "synth 0.2 sine 620:480 fade p 0.001 0.2 0.19 gain 0",
        "synth 0.2 sine 1500 fade p 0.001 0.08 0.08 gain -10",
        click(0, 0.006, 2000, -6),
    ), post="norm -2"),
}
