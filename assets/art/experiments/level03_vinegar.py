"""Level 3, `phase3_balloon_Inflate`: its artwork.

Balloon inflated by baking soda and vinegar (most of it shared with the caustic soda
experiment): the bottle with its liquids, foam and bubbles, the balloon stages on its neck, the
vinegar bottle, the baking soda cup, the pour streams and the shake arrows."""

import math

import draw as D
from draw import (Bottle, bubbles, clip, deflated_balloon, f, pour, powder_stream, rim, sprite_at,
                  standing_balloon, streak, Y, BALLOON_SODA, LIQUID)

COL = BALLOON_SODA

# bottle, liquid, powder layers and balloon stages share this canvas at design (489, 481);
# the bottle's axis sits at design x 509 (59 % of the width, where the foam is fixed to it)
CX, CY, CW, CH = 489, 481, 220, 372
BOTTLE = Bottle(ax=509, bottom=Y(300), height=178, body_w=112, neck_w=36, shoulder=0.59, neck_start=0.787,
                lip=0.05, r=24)
MOUTH = (509, BOTTLE.top)
POWDER = D.WHITE


def canvas(body, d):
    return sprite_at(CX, CY, CW, CH, body, d)


def empty_bottle():
    d = D.Defs()
    return canvas(BOTTLE.whole(d), d)


def fill(level_design, foam=False, key="f"):
    d = D.Defs()
    return canvas(BOTTLE.liquid(d, key, Y(level_design), foam=foam), d)


def soda_foam():
    """Foam sitting on the liquid inside the bottle (a child of the bottle, so it wobbles with it)."""
    d = D.Defs()
    w, h = 110, 50
    body = ""
    for i in range(7):
        x = 10 + i * 15
        body += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" stroke="%s" stroke-width="2" stroke-opacity="0.6"/>' % (
            f(x), f(22 + (i % 2) * 6), f(11 + (i % 3) * 2), D.OUTLINE)
    body += D.rect(d, 6, 24, 98, 18, "#ffffff", r=9, ow=0, highlight=False)
    body += bubbles(55, 30, 80, 16, 3, n=6, opacity=0.6)
    return D.svg(w, h, body, d)


def bubbling(frame):
    """Bubbles rising inside the liquid; two frames that swap places."""
    d = D.Defs()
    body = bubbles(50, 24 if frame == 1 else 18, 80, 30, 1 if frame == 1 else 4, n=8 if frame == 1 else 7,
                   opacity=0.9)
    return D.svg(100, 44, body, d)


def balloon_stage(n):
    """Balloon fitted on the bottle's neck; stage 1 limp and flopped over, 7 nearly full."""
    d = D.Defs()
    mx, my = MOUTH[0], MOUTH[1] + BOTTLE.lip_h * 0.5
    if n == 1:
        # not blown up yet: slack rubber flopped over to one side
        body = deflated_balloon(d, mx, my, 104, COL, angle=146)
    else:
        w = 62 + (n - 2) * 19.5
        h = 68 + (n - 2) * 19.5
        body = standing_balloon(d, mx, my - 2, w, h, COL, neck_len=12 + n)
    body += rim(d, mx, my, BOTTLE.lip_hw + 3, BOTTLE.lip_h + 6, COL, 3)
    return canvas(body, d)


def powder_layer(kind):
    """What has been poured into the bottle, as layers on its floor."""
    d = D.Defs()
    b = BOTTLE
    c = clip(d, "pw" + kind, b.d(b.ow * 0.5))
    bands = {"soda": (300, 322, D.CREAM), "caustic": (321, 336, D.lighter(D.SKY, 0.6)),
             "alu": (335, 348, D.STEEL)}
    lo, hi, col = bands[kind]
    body = '<g %s>' % c
    body += '<path d="M 400 %s Q %s %s 620 %s L 620 %s L 400 %s Z" fill="%s" stroke="%s" stroke-width="2.5"/>' % (
        f(Y(hi)), f(b.ax), f(Y(hi) - 6), f(Y(hi)), f(Y(lo) + 8), f(Y(lo) + 8), col, D.OUTLINE)
    if kind == "caustic":
        for i in range(9):
            x = b.ax - b.body_hw + 8 + i * 12
            body += '<circle cx="%s" cy="%s" r="4.5" fill="#ffffff" stroke="%s" stroke-width="1.8"/>' % (
                f(x), f(Y(hi) + 3 + (i % 2) * 3), D.OUTLINE)
    if kind == "alu":
        for i in range(8):
            x = b.ax - b.body_hw + 12 + i * 13
            body += '<circle cx="%s" cy="%s" r="1.8" fill="#ffffff"/>' % (f(x), f(Y(hi) + 4 + (i % 3) * 2))
    body += '</g>'
    return canvas(body, d)


# --- vinegar bottle ------------------------------------------------------------------------------
VB = Bottle(ax=0, bottom=175, height=175, body_w=66, neck_w=24, shoulder=0.6, neck_start=0.76, lip=0.06, r=14)
VB_W, VB_H = 190, 190
VB_ANCHOR = (0.97, 0.65)
VB_TILT_MOUTH = (25, 125)          # where the mouth is in the pouring picture's canvas


def vinegar_bottle_local(d, tilted):
    out = VB.glass_back(d)
    # liquid: in the bottom of the standing bottle, towards the neck when it pours
    c = clip(d, "vb%d" % tilted, VB.d(VB.ow * 0.5))
    if tilted:
        out += '<g %s><rect x="-60" y="0" width="120" height="95" fill="%s" fill-opacity="0.75"/></g>' % (c, LIQUID)
    else:
        out += '<g %s><rect x="-60" y="70" width="120" height="120" fill="%s" fill-opacity="0.75"/></g>' % (c, LIQUID)
        out += '<g %s><path d="M -60 70 L 60 70" stroke="#ffffff" stroke-width="3"/></g>' % c
    # label band (no writing on it)
    out += D.rect(d, -VB.body_hw + 2, 100, 2 * VB.body_hw - 4, 40, D.YELLOW, r=6, ow=3, highlight=False)
    out += '<circle cx="0" cy="120" r="10" fill="%s" stroke="%s" stroke-width="2.5"/>' % (D.LEAF, D.OUTLINE)
    out += VB.glass_front(d)
    return out


def vinegar_bottle(tilted):
    d = D.Defs()
    if tilted:
        t = "translate(%s %s) rotate(-120)" % VB_TILT_MOUTH
    else:
        t = "translate(120 8)"
    return D.svg(VB_W, VB_H, '<g transform="%s">%s</g>' % (t, vinegar_bottle_local(d, tilted)), d)


def vinegar_button():
    d = D.Defs()
    return D.svg(110, 202, '<g transform="translate(55 14)">%s</g>' % vinegar_bottle_local(d, False), d)


def vinegar_mouth_scene():
    """The pouring bottle's mouth in scene coordinates, with the bottle at its drop target."""
    ax, ay = 701, 622
    left = ax - VB_ANCHOR[0] * VB_W
    top = ay + (1 - VB_ANCHOR[1]) * VB_H
    return (left + VB_TILT_MOUTH[0], Y(top) + VB_TILT_MOUTH[1])


def vinegar_fall(n):
    d = D.Defs()
    p0 = vinegar_mouth_scene()
    p2 = (MOUTH[0], MOUTH[1] + 4)
    p1 = (p2[0] + 4, p0[1] + 6)
    body = pour(p0, p1, p2, n, 8, ((-10, -8), (10, -10)))
    return sprite_at(517, 515, 80, 110, body, d)


# --- baking soda cup -----------------------------------------------------------------------------
CUP_W, CUP_H = 130, 110
CUP_TILT = -62.0
CUP_CENTRE = (74, 58)


def cup_local(d, powder=True, heap=1.0):
    """Cup of baking soda, standing, centred on (0, 0): 64 wide at the rim, 58 tall."""
    out = ""
    cup = "M -32 -28 L 32 -28 L 25 26 Q 24 30 20 30 L -20 30 Q -24 30 -25 26 Z"
    out += D.path(d, cup, D.DEEP_SKY, ow=3.5, size=80,
                  highlight='<path d="M -20 -18 L -16 18" stroke="#ffffff" stroke-opacity="0.55" stroke-width="5" stroke-linecap="round"/>')
    if powder:
        out += ('<path d="M -30 -26 Q -18 %s 0 %s Q 18 %s 30 -26 Z" fill="#ffffff" stroke="%s" stroke-width="3" '
                'stroke-linejoin="round"/>' % (f(-26 - 22 * heap), f(-26 - 30 * heap), f(-26 - 22 * heap), D.OUTLINE))
        out += '<circle cx="-8" cy="%s" r="3" fill="%s" opacity="0.5"/>' % (f(-26 - 18 * heap), D.SKY)
    out += D.rect(d, -35, -32, 70, 9, D.lighter(D.DEEP_SKY, 0.25), r=4.5, ow=3, highlight=False)
    return out


def cup_lip_scene():
    """The cup's pouring lip in scene coordinates, with the cup at the bottle (649, 544)."""
    a = math.radians(CUP_TILT)
    lx, ly = -34.0, -30.0
    px = CUP_CENTRE[0] + lx * math.cos(a) - ly * math.sin(a)
    py = CUP_CENTRE[1] + lx * math.sin(a) + ly * math.cos(a)
    left = 649 - CUP_W
    top = Y(544 + 0.6 * CUP_H)
    return (left + px, top + py)


def soda_cup():
    d = D.Defs()
    body = '<g transform="translate(%s %s) rotate(%s)">%s</g>' % (
        f(CUP_CENTRE[0]), f(CUP_CENTRE[1]), f(CUP_TILT), cup_local(d, heap=0.9))
    # powder sliding over the lip
    lx, ly = cup_lip_scene()
    lx -= 649 - CUP_W
    ly -= Y(544 + 0.6 * CUP_H)
    body += ('<path d="M %s %s q 10 -16 26 -10 q -6 14 -26 10 Z" fill="#ffffff" stroke="%s" stroke-width="2.5" '
             'stroke-linejoin="round"/>' % (f(lx + 2), f(ly + 2), D.OUTLINE))
    return D.svg(CUP_W, CUP_H, body, d)


def soda_button():
    d = D.Defs()
    body = '<g transform="translate(75 118) scale(1.7)">%s</g>' % cup_local(d, heap=1.0)
    # a measuring spoon resting in the heap
    body += ('<path d="M 98 40 L 132 10" stroke="%s" stroke-width="12" stroke-linecap="round"/>'
             '<path d="M 98 40 L 132 10" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (D.OUTLINE, D.STEEL))
    body += D.ellipse(d, 92, 48, 14, 9, D.STEEL, ow=3)
    return D.svg(150, 200, body, d)


def soda_fall(n, key="sf"):
    d = D.Defs()
    p0 = cup_lip_scene()
    p2 = (MOUTH[0], MOUTH[1] + 2)
    p1 = (p2[0] + 3, p0[1] + 10)
    t1 = {0: 0.0, 1: 0.35, 2: 0.7, 3: 1.0}[n]
    body = powder_stream(p0, p1, p2, 0.0, t1, 17, POWDER, n, density=1.6)
    if n == 3:
        body += ('<path d="M %s %s q 10 -10 20 0 Z" fill="#ffffff" stroke="%s" stroke-width="2"/>'
                 % (f(p2[0] - 10), f(p2[1]), D.OUTLINE))
    return sprite_at(519, 513, 80, 100, body, d)


# --- shake arrows --------------------------------------------------------------------------------
def shake_arrow(direction, frame):
    d = D.Defs()
    s = -1 if direction == "left" else 1
    shift = 8 * s if frame == 1 else 0
    col = D.TANGERINE if frame == 1 else D.YELLOW
    body = ""
    if frame == 1:
        for k, yy in enumerate((30, 45, 60)):
            x0 = 65 - s * 48
            body += '<path d="M %s %s l %s 0" stroke="%s" stroke-width="5" stroke-linecap="round" stroke-opacity="0.7"/>' % (
                f(x0), f(yy), f(-s * (14 + 6 * (k % 2))), D.OUTLINE)
    body += D.arrow(d, 65 + shift, 45, 96, col, direction, ow=4)
    body += streak(65 + shift - 26, 36, 65 + shift + 14, 36, 4, 0.7)
    return D.svg(130, 90, body, d)


def button_balloon():
    """The balloon button (shown at 0.7) and the carried balloon: held by its rim, top right."""
    d = D.Defs()
    body = deflated_balloon(d, 106, 20, 128, COL, angle=40)
    return D.svg(130, 140, body, d)


def empty_bottle_button():
    d = D.Defs()
    b = Bottle(ax=60, bottom=182, height=178, body_w=112, neck_w=36, shoulder=0.59, neck_start=0.787, lip=0.05, r=24)
    return D.svg(120, 186, b.whole(d), d)


def images():
    out = {
        "Empty_Bottle.png": empty_bottle,
        "bottle-fill1.png": lambda: fill(352, key="f1"),
        "bottle-fill2.png": lambda: fill(392, key="f2"),
        "bottle-fill-top-portion.png": lambda: fill(432, foam=True, key="f3"),
        "soda-foam-in-the-bottle.png": soda_foam,
        "water-animation-in-side-the-botttle-step-1.png": lambda: bubbling(1),
        "water-animation-in-side-the-botttle-step-2.png": lambda: bubbling(2),
        "phase5_Bakingpowder_bottle.png": lambda: powder_layer("soda"),
        "phase5_Caustic_Powder.png": lambda: powder_layer("caustic"),
        "phase5_Aluminum_Powder.png": lambda: powder_layer("alu"),
        "Volcano_Bottel.png": lambda: vinegar_bottle(False),
        "Volcano_Bottel2.png": lambda: vinegar_bottle(True),
        "phase3_btn_Bottel.png": vinegar_button,
        "Volcano_Powder.png": soda_cup,
        "phase3_btn_Soda.png": soda_button,
        "phase3_btnBaloon.png": button_balloon,
        "phase3_btnEmptyBottel.png": empty_bottle_button,
        "Left0.png": lambda: shake_arrow("left", 0),
        "Left1.png": lambda: shake_arrow("left", 1),
        "Right0.png": lambda: shake_arrow("right", 0),
        "Right1.png": lambda: shake_arrow("right", 1),
    }
    for n in range(1, 8):
        out["Baloon_Anim%d.png" % n] = (lambda k: lambda: balloon_stage(k))(n)
    for n in range(4):
        out["vinegar-fall-step-%d.png" % n] = (lambda k: lambda: vinegar_fall(k))(n)
        out["Soda_Fall%d.png" % n] = (lambda k: lambda: soda_fall(k))(n)
    return out
