"""Level 10, `phase2_fire_water_balloon`: its artwork.

Balloon over a flame, with and without water: the hanging balloon stages, the water balloon,
the candle and its flame, the lighter, the water jug and the rubber band."""

import math

import draw as D
from draw import (f, Y, sprite_at, deflated_balloon, neck, teardrop, balloon_body, rubber_band_at,
                  streak, outline_attr, clip, stream, BALLOON_SODA, LIQUID)

COL = BALLOON_SODA

# hanging balloon canvas: anchor (0.5, 0.85) is where the game holds it; the neck points up
BAL_W, BAL_H = 180, 260
NECK_X, NECK_Y = 90, 22            # end of the neck, in the canvas


def _neck_and_body(d, w, h, water=None):
    """Inflated hanging balloon of body size w x h, optionally part filled with water
    (water = fraction of the body height)."""
    ow = D.outline_width(max(w, h, 120))
    nl = 26
    out = neck(d, NECK_X, NECK_Y, NECK_X, NECK_Y + nl + 4, 18, 13, COL, ow * 0.8)
    cy = NECK_Y + nl + h / 2.0 - h * 0.04
    out += balloon_body(d, NECK_X, cy, w, h, COL, down=True, ow=ow)
    if water:
        body_d = teardrop(NECK_X, cy, w - ow, h - ow, down=True)
        c = clip(d, "wb%d_%d" % (int(w), int(h)), body_d)
        level = cy + h / 2.0 - h * water
        out += '<g %s>' % c
        out += '<rect x="0" y="%s" width="%d" height="%d" fill="%s" fill-opacity="0.85"/>' % (
            f(level), BAL_W, BAL_H, LIQUID)
        out += ('<path d="M 0 %s Q %s %s %s %s T %s %s" fill="none" stroke="#ffffff" stroke-width="3.5" '
                'stroke-opacity="0.85"/>' % (f(level), f(NECK_X * 0.5), f(level - 6), f(NECK_X), f(level),
                                              f(BAL_W), f(level)))
        out += '</g>'
        out += '<path d="%s" %s/>' % (teardrop(NECK_X, cy, w, h, down=True), outline_attr(ow))
    out += D.rect(d, NECK_X - 11, NECK_Y - 4, 22, 9, D.darker(COL, 0.12), r=4.5, ow=ow * 0.8, highlight=False)
    return out


def _limp(d, water=None):
    out = deflated_balloon(d, NECK_X, NECK_Y + 2, 140, COL)
    if water:
        # water gathered in the bottom of the limp balloon: a round bulge
        r = 30 + 8 * water
        cx, cy = NECK_X + 2, NECK_Y + 128 - r * 0.75
        out += D.circle(d, cx, cy, r, COL, ow=3.5)
        cd = "M %s %s a %s %s 0 1 0 %s 0 a %s %s 0 1 0 %s 0 Z" % (
            f(cx - r + 2), f(cy), f(r - 2), f(r - 2), f(2 * r - 4), f(r - 2), f(r - 2), f(-(2 * r - 4)))
        c = clip(d, "lw%d" % int(r), cd)
        lvl = cy - r * 0.25
        out += '<g %s><rect x="0" y="%s" width="%d" height="%d" fill="%s" fill-opacity="0.85"/>' % (
            c, f(lvl), BAL_W, BAL_H, LIQUID)
        out += '<path d="M 0 %s L %d %s" stroke="#ffffff" stroke-width="3" stroke-opacity="0.85"/></g>' % (
            f(lvl), BAL_W, f(lvl))
        out += '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), outline_attr(3.5))
        out += streak(cx - r * 0.5, cy - r * 0.45, cx - r * 0.15, cy - r * 0.72, 4, 0.8)
    return out


AIR_SIZES = {3: (98, 112), 4: (112, 132), 5: (126, 152), 6: (142, 174), 7: (158, 196)}


def balloon(n):
    d = D.Defs()
    if n in (1, 2):
        body = _limp(d)
        if n == 2:
            # on the pump: the first puff of air rounds its end a little
            body = deflated_balloon(d, NECK_X, NECK_Y + 2, 152, COL)
    elif n == 9:
        w, h = AIR_SIZES[7]
        body = _neck_and_body(d, w, h) + rubber_band_at(d, NECK_X, NECK_Y + 18, 13, 3)
    else:
        w, h = AIR_SIZES[n]
        body = _neck_and_body(d, w, h)
    return D.svg(BAL_W, BAL_H, body, d)


def water_balloon(n):
    d = D.Defs()
    if n == 0:
        body = _limp(d)
    elif n == 1:
        body = _limp(d, water=0.6)
    elif n == 3:
        body = _limp(d, water=1.0)
    elif n in (4, 5, 6):
        # being pumped up: the body grows round the same water, which fills less of it each time
        w, h = AIR_SIZES[n]
        full = AIR_SIZES[7][1] - 8
        body = _neck_and_body(d, w - 6, h - 8, water=min(0.7, 0.42 * full / (h - 8)))
    else:
        w, h = AIR_SIZES[7]
        body = _neck_and_body(d, w - 6, h - 8, water=0.42)
        if n == 8:
            body += rubber_band_at(d, NECK_X, NECK_Y + 18, 13, 3)
    return D.svg(BAL_W, BAL_H, body, d)


# --- candle ---------------------------------------------------------------------------------------
CANDLE_W, CANDLE_H = 90, 150
WAX = D.lighter(D.PINK, 0.45)


def candle_body(d, lit):
    cx = CANDLE_W / 2.0
    out = ""
    # saucer
    out += D.ellipse(d, cx, 136, 42, 10, D.YELLOW, ow=3.5)
    out += D.rect(d, cx - 36, 126, 72, 14, D.YELLOW, r=7, ow=3.5, highlight=False)
    # wax stick with a drip
    out += D.rect(d, cx - 22, 26, 44, 106, WAX, r=10, ow=4)
    out += ('<path d="M %s 30 q 0 14 4 18 q 4 -4 4 -18 Z" fill="%s" stroke="%s" stroke-width="2.5"/>'
            % (f(cx + 6), D.lighter(WAX, 0.4), D.OUTLINE))
    out += D.ellipse(d, cx, 28, 20, 5, D.lighter(WAX, 0.3) if not lit else D.lighter(D.YELLOW, 0.3),
                     ow=2.5, highlight=False, shade=False)
    # wick
    out += '<path d="M %s 27 q -2 -8 1 -16" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % (
        f(cx), D.OUTLINE)
    if lit:
        out += '<circle cx="%s" cy="11" r="3.5" fill="%s"/>' % (f(cx + 1), D.FLAME_EDGE)
        out += ('<ellipse cx="%s" cy="28" rx="16" ry="4" fill="%s" opacity="0.6"/>' % (f(cx), D.FLAME_HOT))
    return out


def candle(lit):
    d = D.Defs()
    return D.svg(CANDLE_W, CANDLE_H, candle_body(d, lit), d)


def candle_flame(n):
    """Flame sprite centred on the wick's tip; three flickering shapes."""
    d = D.Defs()
    h, lean, w = {1: (46, -0.08, 22), 2: (54, 0.0, 20), 3: (48, 0.1, 23)}[n]
    body = '<ellipse cx="30" cy="34" rx="%s" ry="%s" fill="%s" opacity="0.35"/>' % (f(w * 1.1), f(h * 0.55), D.FLAME_HOT)
    body += D.flame(d, 30, 52, w, h, lean=lean, ow=2.5)
    return D.svg(60, 90, body, d)


# --- lighter --------------------------------------------------------------------------------------
LIGHTER_W, LIGHTER_H = 104, 92


def lighter_body(d, s=1.0, ox=0.0, oy=0.0):
    def R(x, y, w, h, col, r, ow=3.5, **kw):
        return D.rect(d, ox + x * s, oy + y * s, w * s, h * s, col, r=r * s, ow=ow * s, **kw)
    out = ""
    # long nozzle, its open end at (W/22, 15 % from the top)
    out += R(2, 8, 66, 13, D.STEEL, 6, highlight=False)
    out += R(2, 6, 8, 17, D.DARK_STEEL, 3, highlight=False)
    # grip slanting down to the right
    grip = "M %s %s L %s %s L %s %s Q %s %s %s %s L %s %s Z" % (
        f(ox + 58 * s), f(oy + 4 * s), f(oy and ox + 100 * s or ox + 100 * s), f(oy + 4 * s),
        f(ox + 100 * s), f(oy + 80 * s), f(ox + 100 * s), f(oy + 90 * s), f(ox + 88 * s), f(oy + 90 * s),
        f(ox + 74 * s), f(oy + 90 * s))
    out += D.path(d, grip, D.CORAL, ow=3.5 * s, size=90 * s)
    # trigger
    out += R(62, 26, 10, 22, D.OUTLINE, 4, ow=0, highlight=False, shade=False)
    # ridges on the grip
    for i in range(3):
        out += '<path d="M %s %s L %s %s" stroke="%s" stroke-opacity="0.45" stroke-width="%s" stroke-linecap="round"/>' % (
            f(ox + 82 * s), f(oy + (52 + i * 11) * s), f(ox + 94 * s), f(oy + (52 + i * 11) * s), D.OUTLINE, f(2.5 * s))
    return out


def lighter():
    d = D.Defs()
    return D.svg(LIGHTER_W, LIGHTER_H, lighter_body(d), d)


def lighter_button():
    d = D.Defs()
    s = 1.3
    body = lighter_body(d, s, 8, 22)
    # a little flame at the nozzle so the button reads as a lighter
    body += D.flame(d, 12, 34, 11, 26, lean=-0.15, ow=2.2)
    return D.svg(150, 160, body, d)


def lighter_flame(n):
    d = D.Defs()
    h, lean = {1: (30, -0.1), 2: (36, 0.05), 3: (32, 0.15)}[n]
    body = D.flame(d, 20, 38, 13, h, lean=lean, ow=2.2)
    return D.svg(40, 60, body, d)


# --- water jug ------------------------------------------------------------------------------------
JUG_W, JUG_H = 140, 144
JUG_ANCHOR = (70, JUG_H * 0.9)       # anchor (0.5, 0.1)


def jug_d():
    return ("M 30 20 L 8 12 Q 4 11 8 16 L 24 34 L 26 118 Q 27 132 42 132 L 92 132 Q 106 132 106 118 "
            "L 110 22 Q 110 16 104 16 L 36 16 Q 30 16 30 20 Z")


def jug_body(d, tilt=0.0, water=0.62):
    """Glass jug with water; tilt (degrees, counter-clockwise on screen) keeps the water level."""
    out = ""
    dd = jug_d()
    # handle
    out += ('<path d="M 106 36 Q 132 40 126 72 Q 122 96 104 100" fill="none" stroke="%s" stroke-width="17" '
            'stroke-linecap="round"/>' % D.OUTLINE)
    out += ('<path d="M 106 36 Q 132 40 126 72 Q 122 96 104 100" fill="none" stroke="%s" stroke-width="9" '
            'stroke-linecap="round"/>' % D.lighter(D.DEEP_SKY, 0.2))
    out += '<path d="%s" fill="%s" fill-opacity="%s"/>' % (dd, D.GLASS, f(0.6))
    # water, level horizontal on screen whatever the tilt
    c = clip(d, "jug%d" % int(tilt * 10), "M 28 22 L 30 118 Q 30 128 42 128 L 92 128 Q 102 128 102 118 L 106 20 Z")
    lvl = 132 - 116 * water
    t = math.radians(tilt)
    # a line through (67, lvl) at angle +tilt in the jug's own frame is level on screen
    x0, x1 = -60.0, 200.0
    y0 = lvl + (x0 - 67) * math.tan(t)
    y1 = lvl + (x1 - 67) * math.tan(t)
    out += '<g %s><path d="M %s %s L %s %s L %s 400 L %s 400 Z" fill="%s" fill-opacity="0.8"/>' % (
        c, f(x0), f(y0), f(x1), f(y1), f(x1), f(x0), LIQUID)
    out += '<path d="M %s %s L %s %s" stroke="#ffffff" stroke-width="3.5" stroke-opacity="0.9"/></g>' % (
        f(x0), f(y0), f(x1), f(y1))
    out += streak(40, 36, 40, 110, 5, 0.85)
    out += streak(52, 36, 52, 52, 3.5, 0.7)
    out += '<path d="%s" %s/>' % (dd, outline_attr(4))
    return out


def jug():
    d = D.Defs()
    return D.svg(JUG_W, JUG_H, '<g transform="translate(4 0)">%s</g>' % jug_body(d), d)


def jug_water():
    """The jug tipped over the empty balloon, pouring (the carried jug is hidden meanwhile)."""
    d = D.Defs()
    ax, ay = 618, Y(457)             # where the jug target is; the jug turns 55 degrees about it
    rot = -55.0
    jx, jy = JUG_ANCHOR[0] - 4, JUG_ANCHOR[1]
    body = '<g transform="translate(%s %s) rotate(%s) translate(%s %s)">%s</g>' % (
        f(ax), f(ay), f(rot), f(-jx), f(-jy), jug_body(d, tilt=-rot, water=0.5))
    # the spout's tip on screen
    t = math.radians(rot)
    sx0, sy0 = 8 - jx, 13 - jy
    spx = ax + sx0 * math.cos(t) - sy0 * math.sin(t)
    spy = ay + sx0 * math.sin(t) + sy0 * math.cos(t)
    # stream down into the balloon's neck (design 464)
    end = (494, Y(462))
    body = stream((spx, spy), (spx - 4, (spy + end[1]) / 2.0), end, 0, 1, 9, LIQUID, 0.9, 2.5) + body
    body += '<circle cx="%s" cy="%s" r="4" fill="%s" stroke="%s" stroke-width="2"/>' % (
        f(end[0] - 12), f(end[1] - 6), LIQUID, D.OUTLINE)
    body += '<circle cx="%s" cy="%s" r="3" fill="%s" stroke="%s" stroke-width="2"/>' % (
        f(end[0] + 12), f(end[1] - 10), LIQUID, D.OUTLINE)
    return sprite_at(590, 524, 260, 220, body, d)


def rubber_band():
    d = D.Defs()
    body = ""
    # two loops, one behind the other, so it reads as a stretchy band and not a ring
    for cx, cy, rx, ry, col in ((50, 54, 36, 28, D.YELLOW), (60, 48, 38, 30, D.LEAF)):
        body += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="17"/>' % (
            f(cx), f(cy), f(rx), f(ry), D.OUTLINE)
        body += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="10"/>' % (
            f(cx), f(cy), f(rx), f(ry), col)
        body += ('<path d="M %s %s A %s %s 0 0 1 %s %s" fill="none" stroke="#ffffff" stroke-width="3.5" '
                 'stroke-opacity="0.75" stroke-linecap="round"/>' % (
                     f(cx - rx * 0.9), f(cy - ry * 0.3), f(rx), f(ry), f(cx - rx * 0.2), f(cy - ry * 0.98)))
    return D.svg(110, 100, body, d)


def images():
    out = {
        "phase2_candle_off.png": lambda: candle(False),
        "phase2_candle_on.png": lambda: candle(True),
        "phase2_button3.png": lambda: candle(False),
        "phase2_lighter.png": lighter,
        "phase2_button4.png": lighter_button,
        "phase2_jug.png": jug,
        "phase2_button5.png": jug,
        "phase2_jug_water.png": jug_water,
        "phase2_button6.png": rubber_band,
    }
    for n in (1, 2, 3, 4, 5, 6, 7, 9):
        out["phase2_balloon_%d.png" % n] = (lambda k: lambda: balloon(k))(n)
    for n in (0, 1, 3, 4, 5, 6, 7, 8):
        out["phase2_balloon_water%d.png" % n] = (lambda k: lambda: water_balloon(k))(n)
    for n in (1, 2, 3):
        out["phase2_candle_flame%d.png" % n] = (lambda k: lambda: candle_flame(k))(n)
        out["phase2_lighter_flame%d.png" % n] = (lambda k: lambda: lighter_flame(k))(n)
    return out
