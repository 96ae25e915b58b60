"""Level 8, `phase1_balloon_inBottle`: its artwork.

Balloon in a bottle: the big bottle on the bench (back, front, balloon stages, rim, hole),
the air pump over its mouth, the drill and the four tool buttons."""

import draw as D
from draw import (f, Y, sprite_at, Bottle, limp_balloon, deflated_balloon, neck, streak,
                  balloon_body, BALLOON_BOTTLE, clip)

# the bottle stands at design (505, 463); every layer of it shares this canvas
BX, BYC, BW, BH = 505, 463, 300, 440
BOTTLE = Bottle(ax=505, bottom=Y(248), height=400, body_w=154, neck_w=60, shoulder=0.55, neck_start=0.73,
                lip=0.05, r=34)
MOUTH_Y = BOTTLE.top                       # scene y of the mouth (design 648)
HOLE = (433, Y(271))                       # where the drill bit meets the glass
COL = BALLOON_BOTTLE


def _canvas(body, d):
    return sprite_at(BX, BYC, BW, BH, body, d)


def bottle_back():
    d = D.Defs()
    return _canvas(BOTTLE.glass_back(d), d)


def bottle_front():
    d = D.Defs()
    return _canvas(BOTTLE.glass_front(d), d)


def _balloon_inside(d, stage):
    """Balloon whose rim is pulled over the mouth, hanging into the bottle (stages 2-6)."""
    b = BOTTLE
    ax = b.ax
    top = MOUTH_Y + b.lip_h * 0.5
    if stage in (2, 3):
        # small: a limp balloon hanging down the neck; 3 twitches a little rounder
        ln, wd = (150, 44) if stage == 2 else (140, 58)
        return limp_balloon(d, ax, top, ln, wd, COL, angle=0 if stage == 2 else 6, bend=0.12)
    # inflating: the body grows down into the bottle
    sizes = {4: (96, 110), 5: (124, 160), 6: (148, 214)}
    w, h = sizes[stage]
    neck_len = (b.neck_bottom - top) * 0.95
    out = neck(d, ax, top, ax, top + neck_len + 6, 24, 20, COL, 3)
    cy = top + neck_len + h / 2.0 - h * 0.06
    out += balloon_body(d, ax, cy, w, h, COL, down=True)
    return out


def balloon_stage(stage):
    d = D.Defs()
    if stage == 1:
        # pushed into the mouth, rim still standing up; the part inside shows through glass
        b = BOTTLE
        # the part inside the neck shows through the glass, paler; the rim stands up above the lip
        inside = limp_balloon(d, b.ax + 4, MOUTH_Y - 30, 170, 46, COL, angle=-3, bend=0.1)
        c = clip(d, "inb1", "M 0 %s L 1024 %s L 1024 768 L 0 768 Z" % (f(MOUTH_Y + b.lip_h), f(MOUTH_Y + b.lip_h)))
        c2 = clip(d, "inb2", "M 0 0 L 1024 0 L 1024 %s L 0 %s Z" % (f(MOUTH_Y + b.lip_h), f(MOUTH_Y + b.lip_h)))
        body = '<g %s opacity="0.6">%s</g><g %s>%s</g>' % (c, inside, c2, inside)
        return _canvas(body, d)
    return _canvas(_balloon_inside(d, stage), d)


def balloon_top():
    """The balloon's rim rolled over the bottle's lip (drawn over the glass front)."""
    d = D.Defs()
    b = BOTTLE
    hw = b.lip_hw + 5
    body = D.rect(d, b.ax - hw, MOUTH_Y - 6, 2 * hw, b.lip_h + 12, D.darker(COL, 0.1), r=(b.lip_h + 12) / 2.0,
                  ow=3.5)
    body += streak(b.ax - hw + 10, MOUTH_Y + 1, b.ax - 4, MOUTH_Y + 1, 3, 0.7)
    # the rubber running down into the neck
    body += '<path d="M %s %s L %s %s M %s %s L %s %s" stroke="%s" stroke-width="5" stroke-linecap="round" stroke-opacity="0.55"/>' % (
        f(b.ax - b.neck_hw + 6), f(MOUTH_Y + b.lip_h + 6), f(b.ax - b.neck_hw + 9), f(MOUTH_Y + b.lip_h + 40),
        f(b.ax + b.neck_hw - 6), f(MOUTH_Y + b.lip_h + 6), f(b.ax + b.neck_hw - 9), f(MOUTH_Y + b.lip_h + 40), COL)
    return _canvas(body, d)


def hole_svg():
    d = D.Defs()
    x, y = HOLE
    body = '<ellipse cx="%s" cy="%s" rx="7" ry="9" fill="%s" stroke="%s" stroke-width="2.5"/>' % (
        f(x + 2), f(y), D.darker(D.DARK_STEEL, 0.5), D.OUTLINE)
    for dx, dy in ((12, -10), (14, 8), (4, 16), (6, -17)):
        body += '<path d="M %s %s L %s %s" stroke="%s" stroke-width="2" stroke-linecap="round"/>' % (
            f(x + 2 + dx * 0.45), f(y + dy * 0.45), f(x + 2 + dx), f(y + dy), D.OUTLINE)
    return _canvas(body, d)


def big_bottle_svg():
    d = D.Defs()
    b = BOTTLE
    body = b.glass_back(d)
    ax = b.ax
    top = MOUTH_Y + b.lip_h * 0.5
    # the balloon has grown to press against the glass all round: it takes the bottle's shape
    inner_d = b.d(b.ow * 1.6)
    fill = D.radial(d, [(0, D.lighter(COL, 0.3), 1), (0.6, COL, 1), (1, D.darker(COL, 0.15), 1)],
                    cx=0.38, cy=0.45, r=0.8)
    body += '<path d="%s" fill="%s"/>' % (inner_d, fill)
    body += '<path d="%s" fill="%s"/>' % (inner_d, D.shade_gradient(d, COL))
    hx = ax - b.body_hw * 0.45
    body += ('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="#ffffff" stroke-opacity="0.8" '
             'stroke-width="9" stroke-linecap="round"/>' % (
                 f(hx), f(b.body_top + 90), f(hx - 2), f(b.body_top + 20), f(hx + 30), f(b.body_top - 4)))
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="3" stroke-opacity="0.7"/>' % (
        inner_d, D.darker(COL, 0.35))
    body += '<path d="%s" fill="%s" fill-opacity="0.2"/>' % (b.d(), D.GLASS)
    body += b.glass_front(d)
    # the rim over the mouth and the drilled hole stay visible
    hw = b.lip_hw + 5
    body += D.rect(d, ax - hw, MOUTH_Y - 6, 2 * hw, b.lip_h + 12, D.darker(COL, 0.1), r=(b.lip_h + 12) / 2.0,
                   ow=3.5)
    x, y = HOLE
    body += '<ellipse cx="%s" cy="%s" rx="7" ry="9" fill="%s" stroke="%s" stroke-width="2.5"/>' % (
        f(x + 2), f(y), D.darker(D.DARK_STEEL, 0.5), D.OUTLINE)
    return _canvas(body, d)


# --- air pump standing on the mouth -------------------------------------------------------------
PX, PYC, PW, PH = 487, 653, 300, 260
PUMP_X = 507                                # the pump's column (design x)
TUBE_END = Y(560)                           # lower end of the nozzle tube, inside the balloon
CYL_BOTTOM, CYL_TOP = Y(662), Y(726)


def pump_blower(on):
    d = D.Defs()
    x = PUMP_X
    body = ""
    # handle rod and T-bar; pressed down when on
    bar_y = Y(744) if on else Y(762)
    body += D.rect(d, x - 5, bar_y, 10, CYL_TOP - bar_y + 4, D.DARK_STEEL, r=4, ow=3, highlight=False)
    body += D.rect(d, x - 46, bar_y - 8, 92, 16, D.CORAL, r=8, ow=3.5)
    # cylinder
    body += D.rect(d, x - 26, CYL_TOP, 52, CYL_BOTTOM - CYL_TOP, D.DEEP_SKY, r=10, ow=4)
    body += D.rect(d, x - 30, CYL_TOP - 4, 60, 10, D.STEEL, r=5, ow=3, highlight=False)
    body += D.rect(d, x - 30, CYL_BOTTOM - 6, 60, 10, D.STEEL, r=5, ow=3, highlight=False)
    if on:
        # puffs of air leaving the pump
        for i, (dx, dy) in enumerate(((-44, 40), (44, 30))):
            body += D.smoke_puff(d, x + dx, CYL_TOP + dy, 11, opacity=0.8)
    return sprite_at(PX, PYC, PW, PH, body, d)


def pump_pipe(frame):
    d = D.Defs()
    x = PUMP_X
    wide = 14 if frame == 1 else 19
    body = ""
    top = CYL_BOTTOM - 2
    body += D.rect(d, x - wide / 2.0, top, wide, TUBE_END - top, D.DARK_STEEL, r=wide / 2.0, ow=3, highlight=False)
    body += streak(x - wide * 0.2, top + 8, x - wide * 0.2, TUBE_END - 8, 2.5, 0.6)
    if frame == 2:
        # air rushing down the tube
        for k in range(3):
            yy = top + 18 + k * 26
            body += '<path d="M %s %s l 0 12" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>' % (
                f(x + 1), f(yy))
    return sprite_at(PX, PYC, PW, PH, body, d)


def air_stream(frame):
    """Air blowing out of the tube into the balloon: chevrons that move down between frames."""
    d = D.Defs()
    x = PUMP_X
    body = ""
    y0 = TUBE_END + 6
    for k in range(4):
        yy = y0 + k * 26 + (13 if frame == 2 else 0)
        op = 0.95 - k * 0.18
        for col, wd in ((D.OUTLINE, 8), ("#ffffff", 4)):
            body += ('<path d="M %s %s l 12 10 l 12 -10" fill="none" stroke="%s" stroke-opacity="%s" '
                     'stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"/>' % (
                         f(x - 12), f(yy), col, f(op * (0.45 if col == D.OUTLINE else 1)), f(wd)))
    return sprite_at(506, 506, 100, 200, body, d)


# --- tools ----------------------------------------------------------------------------------------
def drill_shape(d, ox, oy, s=1.0):
    """Pistol drill, the bit pointing right; (ox, oy) is the top-left of its 180 x 140 box."""
    def P(x, y):
        return "%s %s" % (f(ox + x * s), f(oy + y * s))
    ow = 4 * s
    out = ""
    # handle
    out += ('<path d="M %s L %s L %s Q %s %s Z" fill="%s"/>' % (
        P(52, 34), P(92, 34), P(84, 128), P(76, 136), P(58, 128), D.TANGERINE))
    hd = "M %s L %s L %s Q %s %s Z" % (P(52, 34), P(92, 34), P(84, 128), P(76, 136), P(58, 128))
    out = D.path(d, hd, D.TANGERINE, ow=ow, size=120 * s)
    # battery foot
    out += D.rect(d, ox + 44 * s, oy + 114 * s, 54 * s, 22 * s, D.DARK_STEEL, r=6 * s, ow=ow, highlight=False)
    # trigger
    out += D.rect(d, ox + 88 * s, oy + 44 * s, 12 * s, 22 * s, D.OUTLINE, r=5 * s, ow=0, highlight=False, shade=False)
    # body
    out += D.rect(d, ox + 14 * s, oy + 4 * s, 112 * s, 36 * s, D.TANGERINE, r=16 * s, ow=ow)
    # chuck and bit
    out += D.rect(d, ox + 124 * s, oy + 9 * s, 22 * s, 26 * s, D.DARK_STEEL, r=6 * s, ow=ow * 0.8, highlight=False)
    out += D.rect(d, ox + 144 * s, oy + 17 * s, 34 * s, 9 * s, D.STEEL, r=4 * s, ow=ow * 0.7, highlight=False)
    # vents
    for i in range(3):
        out += '<path d="M %s L %s" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-opacity="0.6"/>' % (
            P(30 + i * 10, 14), P(30 + i * 10, 30), D.OUTLINE, f(2.5 * s))
    return out


def drill_move():
    """Carried drill: anchor (0.4, 0.95) at (323, 282), bit tip touching the bottle at x 429."""
    d = D.Defs()
    body = drill_shape(d, 0, 0)
    # drawn in its own box: the canvas is the box itself
    return D.svg(180, 140, '<g transform="translate(0 0)">%s</g>' % body, d)


def button_balloon():
    d = D.Defs()
    body = deflated_balloon(d, 104, 16, 108, COL, angle=55)
    return D.svg(130, 98, body, d)


def button_drill():
    d = D.Defs()
    s = 0.74
    body = drill_shape(d, 4, 4, s)
    return D.svg(140, 112, body, d)


def pump_shape(d, length=140):
    """Hand pump lying along +x from (0, 0): handle at the start, nozzle at the far end."""
    out = ""
    out += D.rect(d, -8, -30, 16, 60, D.CORAL, r=8, ow=3.5)                    # T-bar
    out += D.rect(d, 4, -4, 26, 8, D.DARK_STEEL, r=4, ow=3, highlight=False)   # rod
    out += D.rect(d, 28, -20, 70, 40, D.DEEP_SKY, r=12, ow=4)                  # cylinder
    out += D.rect(d, 24, -23, 9, 46, D.STEEL, r=4, ow=3, highlight=False)
    out += D.rect(d, 93, -23, 9, 46, D.STEEL, r=4, ow=3, highlight=False)
    out += D.rect(d, 100, -6, length - 100, 12, D.DARK_STEEL, r=6, ow=3, highlight=False)  # nozzle tube
    return out


def button_pump():
    """Air pump lying tilted (handle low left); the game turns the carried one by 120 degrees,
    which stands it upright with the nozzle down."""
    d = D.Defs()
    body = '<g transform="translate(28 92) rotate(-30)">%s</g>' % pump_shape(d)
    return D.svg(160, 124, body, d)


def button_bottle():
    d = D.Defs()
    b = Bottle(ax=55, bottom=202, height=184, body_w=72, neck_w=28, shoulder=0.55, neck_start=0.73, lip=0.06, r=16)
    body = b.whole(d)
    return D.svg(110, 208, body, d)


def images():
    out = {
        "phase1_baloonbottle_back.png": bottle_back,
        "phase1_baloonbottle_front.png": bottle_front,
        "phase1_baloonbottle_top.png": balloon_top,
        "phase1_baloonbottle_hole.png": hole_svg,
        "phase1_big-bottle.png": big_bottle_svg,
        "phase1_air_blower-off.png": lambda: pump_blower(False),
        "phase1_air_blower-on.png": lambda: pump_blower(True),
        "phase1_air_pipe-animation-1.png": lambda: pump_pipe(1),
        "phase1_air_pipe-animation-2.png": lambda: pump_pipe(2),
        "phase1_air_1.png": lambda: air_stream(1),
        "phase1_air_2.png": lambda: air_stream(2),
        "phase1_drill_move.png": drill_move,
        "phase1_button1.png": button_balloon,
        "phase1_button2.png": button_drill,
        "phase1_button3.png": button_pump,
        "phase1_button4.png": button_bottle,
    }
    for i in range(1, 7):
        out["phase1_baloonbottle%d.png" % i] = (lambda k: lambda: balloon_stage(k))(i)
    return out
