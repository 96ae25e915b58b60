"""Level 5, `phase5_Flying_balloon`: its artwork.

Balloon filled with gas from caustic soda and aluminium powder: the caustic soda jar and
spoon, the aluminium powder tin and scoop, the water jug pouring, the pour streams and the big
balloon tied with a rubber band. The bottle and the balloon stages come from level03_vinegar.py."""

import math

import draw as D
from draw import (balloon_body, clip, f, neck, pour, powder_stream, rim, rubber_band_at, sprite_at,
                  streak, Y, BALLOON_SODA)
from level03_vinegar import MOUTH
from level10_flame import jug, jug_body

COL = BALLOON_SODA
PELLET = D.WHITE
ALU = D.lighter(D.STEEL, 0.6)             # silvery powder, lighter than the metal it sits in


def pellets(cx, cy, w, n, seed=0):
    out = ""
    for i in range(n):
        x = cx - w / 2.0 + (i + 0.5) * w / n
        y = cy - 5 * math.sin(math.pi * (i + 0.5) / n) - ((i * 7 + seed) % 3) * 2
        out += '<circle cx="%s" cy="%s" r="5" fill="%s" stroke="%s" stroke-width="2"/>' % (
            f(x), f(y), PELLET, D.OUTLINE)
    return out


def caustic_button():
    """Jar of caustic soda pellets with an orange warning band."""
    d = D.Defs()
    body = ""
    body += D.rect(d, 20, 60, 90, 134, D.GLASS, r=18, ow=4, highlight=False, opacity=0.6)
    c = clip(d, "cj", "M 24 70 L 106 70 L 106 190 L 24 190 Z")
    inner = ""
    for row in range(10):
        inner += pellets(65, 186 - row * 11, 84, 8, row)
    body += '<g %s>%s</g>' % (c, inner)
    body += D.rect(d, 20, 120, 90, 36, D.TANGERINE, r=6, ow=3.5, highlight=False)
    body += ('<path d="M 65 126 L 79 138 L 65 150 L 51 138 Z" fill="%s" stroke="%s" stroke-width="3" '
             'stroke-linejoin="round"/>' % (D.YELLOW, D.OUTLINE))
    body += streak(32, 74, 32, 112, 6, 0.8)
    body += D.rect(d, 14, 42, 102, 24, D.CORAL, r=8, ow=4)
    return D.svg(130, 200, body, d)


def caustic_spoon():
    """Spoon of pellets tipped to pour from its left end (carried and pouring)."""
    d = D.Defs()
    body = ""
    body += ('<path d="M 160 100 L 64 44" stroke="%s" stroke-width="16" stroke-linecap="round"/>'
             '<path d="M 160 100 L 64 44" stroke="%s" stroke-width="9" stroke-linecap="round"/>' % (D.OUTLINE, D.STEEL))
    body += '<g transform="rotate(22 44 42)">%s</g>' % D.ellipse(d, 44, 42, 32, 15, D.STEEL, ow=4)
    body += pellets(44, 38, 46, 5)
    body += pellets(32, 30, 20, 2, 1)
    return D.svg(170, 120, body, d)


def alu_button():
    """Open tin of silver-grey aluminium powder."""
    d = D.Defs()
    body = ""
    body += ('<path d="M 24 62 Q 65 40 106 62 Z" fill="%s" stroke="%s" stroke-width="3"/>' % (ALU, D.OUTLINE))
    body += D.rect(d, 22, 60, 86, 134, D.STEEL, r=12, ow=4)
    body += D.rect(d, 22, 104, 86, 50, D.GRAPE, r=6, ow=3.5, highlight=False)
    for i in range(5):
        body += '<circle cx="%s" cy="%s" r="3" fill="#ffffff" opacity="0.85"/>' % (f(40 + i * 12), f(129 + (i % 2) * 6))
    body += D.ellipse(d, 65, 60, 44, 10, D.DARK_STEEL, ow=3.5, highlight=False)
    body += ('<path d="M 30 60 Q 48 30 65 28 Q 84 30 100 60 Z" fill="%s" stroke="%s" stroke-width="3" '
             'stroke-linejoin="round"/>' % (ALU, D.OUTLINE))
    for x, y in ((52, 44), (70, 38), (84, 50), (62, 52)):
        body += '<circle cx="%s" cy="%s" r="2.5" fill="#ffffff"/>' % (f(x), f(y))
    body += streak(34, 72, 34, 98, 6, 0.7)
    return D.svg(130, 200, body, d)


ALU_W, ALU_H = 190, 110


def alu_scoop():
    """Metal scoop of aluminium powder tipped to pour from its left end."""
    d = D.Defs()
    body = ""
    body += ('<path d="M 178 92 L 84 58" stroke="%s" stroke-width="15" stroke-linecap="round"/>'
             '<path d="M 178 92 L 84 58" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % (D.OUTLINE, D.DARK_STEEL))
    cup = "M 14 22 L 84 38 L 76 76 Q 74 84 64 82 L 22 72 Q 12 70 12 60 Z"
    body += D.path(d, cup, D.DARK_STEEL, ow=4, size=90,
                   highlight='<path d="M 24 34 L 22 60" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-opacity="0.6"/>')
    body += ('<path d="M 14 22 Q 34 0 84 38 Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
             % (ALU, D.OUTLINE))
    for x, y in ((34, 18), (50, 22), (62, 30)):
        body += '<circle cx="%s" cy="%s" r="2.2" fill="#ffffff"/>' % (f(x), f(y))
    return D.svg(ALU_W, ALU_H, body, d)


def alu_lip_scene():
    left = 684 - 0.9 * ALU_W
    top = Y(490 + 0.6 * ALU_H)
    return (left + 14, top + 22)


def alu_fall(n):
    d = D.Defs()
    p0 = alu_lip_scene()
    p2 = (MOUTH[0] + 2, MOUTH[1] + 2)
    p1 = (p2[0] + 6, p0[1] + 4)
    t1 = {0: 0.0, 1: 0.35, 2: 0.7, 3: 1.0}[n]
    body = powder_stream(p0, p1, p2, 0.0, t1, 15, ALU, n + 2, density=1.8)
    return sprite_at(600, 502, 200, 90, body, d)


# --- water jug ------------------------------------------------------------------------------------
JM_W, JM_H = 200, 170
JM_TILT = -15.0
JM_ANCHOR = (100.0, 153.0)       # anchor (0.5, 0.1): the jug's foot
JUG_FOOT = (66.0, 132.0)          # the foot in the jug drawing


def jug_move():
    d = D.Defs()
    body = '<g transform="translate(%s %s) rotate(%s) translate(%s %s)">%s</g>' % (
        f(JM_ANCHOR[0]), f(JM_ANCHOR[1]), f(JM_TILT), f(-JUG_FOOT[0]), f(-JUG_FOOT[1]),
        jug_body(d, tilt=-JM_TILT, water=0.62))
    return D.svg(JM_W, JM_H, body, d)


def jug_spout_scene():
    t = math.radians(JM_TILT)
    x, y = 8 - JUG_FOOT[0], 13 - JUG_FOOT[1]
    return (588 + x * math.cos(t) - y * math.sin(t), Y(480) + x * math.sin(t) + y * math.cos(t))


def water_fall(n):
    d = D.Defs()
    p0 = jug_spout_scene()
    p2 = (MOUTH[0], MOUTH[1] + 4)
    p1 = (p0[0] - 4, (p0[1] + p2[1]) / 2.0)
    body = pour(p0, p1, p2, n, 9, ((-11, -7), (11, -9)))
    return sprite_at(586, 539, 200, 150, body, d)


def big_balloon():
    """The full balloon, tied with a rubber band: anchor (0.5, 0.1) at the band. It floats with
    its band at design Y 643 and 569, so the body above the band stays under 125 units and the
    whole balloon stays in the window."""
    d = D.Defs()
    W, H = 150, 140
    w, h = 112, 104
    ny = H * 0.9
    body = neck(d, W / 2.0, ny + 8, W / 2.0, ny - 16, 18, 13, COL, 3)
    body += balloon_body(d, W / 2.0, ny - 16 - h / 2.0 + 6, w, h, COL)
    body += rubber_band_at(d, W / 2.0, ny, 11, 3)
    body += rim(d, W / 2.0, ny + 10, 12, 7, COL, 3)
    return D.svg(W, H, body, d)


def images():
    out = {
        "phase5_button4.png": caustic_button,
        "phase5_caustic-soda-on-use.png": caustic_spoon,
        "phase5_button5.png": alu_button,
        "phase5_Aluminum-powder-on-use.png": alu_scoop,
        "phase5_button6.png": jug,
        "phase5_jug_move.png": jug_move,
        "phase5_big_balloon_withrubber.png": big_balloon,
    }
    # the whole pour, 0 (rest) to 3 (full stream), as the pour plays it
    for n in range(4):
        out["phase5_aluminumpowder%d.png" % n] = (lambda k: lambda: alu_fall(k))(n)
    for n in range(4):
        out["phase5_water%d.png" % n] = (lambda k: lambda: water_fall(k))(n)
    return out
