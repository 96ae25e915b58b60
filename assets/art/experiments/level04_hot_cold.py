"""Level 4, `phase4_ballon_in_hotcold_water`: its artwork.

Bottle balloon in hot and cold water: the glass bowl (button, and the big placed bowl in back,
front and shadow layers), the hot and cold symbols, the two steam animations, the bottle and the
balloon stages on its neck."""

import draw as D
from draw import (f, Bottle, deflated_balloon, standing_balloon, rim, outline_attr, clip,
                  ground_shadow, steam_wisp, BALLOON_HOTCOLD, LIQUID)

COL = BALLOON_HOTCOLD
BW, BH = 320, 232          # the placed bowl; the button bowl is the same drawing at half size
RIM = (160, 100, 150, 50)  # rim ellipse: cx, cy, rx, ry
FRONT_D = ("M 10 100 A 150 50 0 0 0 310 100 C 306 172 250 214 160 214 C 70 214 14 172 10 100 Z")
BOWL_D = ("M 10 100 A 150 50 0 0 1 310 100 C 306 172 250 214 160 214 C 70 214 14 172 10 100 Z")
BAND = D.MINT


def bowl_back(d):
    cx, cy, rx, ry = RIM
    out = ""
    # inside of the bowl, behind the water
    out += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" fill-opacity="0.55"/>' % (
        f(cx), f(cy), f(rx), f(ry), D.lighter(D.GLASS, 0.2))
    # the water: its body seen through the front wall, and its surface
    c = clip(d, "bowlw", BOWL_D)
    out += '<g %s>' % c
    out += '<path d="M 0 108 L 320 108 L 320 232 L 0 232 Z" fill="%s" fill-opacity="0.78"/>' % LIQUID
    out += '<path d="M 0 160 L 320 160 L 320 232 L 0 232 Z" fill="%s" fill-opacity="0.25"/>' % D.DEEP_SKY
    out += '</g>'
    out += '<ellipse cx="160" cy="108" rx="134" ry="38" fill="%s"/>' % D.lighter(LIQUID, 0.3)
    out += '<ellipse cx="160" cy="108" rx="134" ry="38" fill="none" stroke="#ffffff" stroke-width="3" stroke-opacity="0.8"/>'
    out += ('<path d="M 70 98 Q 100 88 130 96" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" '
            'stroke-opacity="0.8"/>')
    # back half of the rim band
    out += ('<path d="M 10 100 A 150 50 0 0 1 310 100" fill="none" stroke="%s" stroke-width="16" '
            'stroke-linecap="round"/>' % D.OUTLINE)
    out += ('<path d="M 10 100 A 150 50 0 0 1 310 100" fill="none" stroke="%s" stroke-width="9" '
            'stroke-linecap="round"/>' % D.darker(BAND, 0.1))
    return out


def bowl_front(d):
    out = '<path d="%s" fill="%s" fill-opacity="0.35"/>' % (FRONT_D, D.GLASS)
    out += '<path d="%s" fill="%s"/>' % (FRONT_D, D.shade_gradient(d, D.GLASS))
    out += ('<path d="M 34 142 Q 52 186 96 202" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" '
            'stroke-opacity="0.85"/>')
    out += '<path d="M 60 138 Q 70 158 84 168" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" stroke-opacity="0.7"/>'
    out += '<path d="%s" %s/>' % (BOWL_D, outline_attr(5))
    # front half of the rim band
    out += ('<path d="M 10 100 A 150 50 0 0 0 310 100" fill="none" stroke="%s" stroke-width="16" '
            'stroke-linecap="round"/>' % D.OUTLINE)
    out += ('<path d="M 10 100 A 150 50 0 0 0 310 100" fill="none" stroke="%s" stroke-width="9" '
            'stroke-linecap="round"/>' % BAND)
    out += ('<path d="M 40 128 A 150 50 0 0 0 110 146" fill="none" stroke="#ffffff" stroke-width="3" '
            'stroke-linecap="round" stroke-opacity="0.7"/>')
    return out


def bowl_shadow(d, key):
    return ground_shadow(d, key, 160, 214, 128, 14, BOWL_D, 0.3)


def big(kind):
    d = D.Defs()
    body = {"back": bowl_back, "front": bowl_front}[kind](d) if kind != "shadow" else bowl_shadow(d, "bs2")
    return D.svg(BW, BH, body, d)


def small(kind):
    d = D.Defs()
    if kind == "bowl":
        inner = bowl_back(d) + bowl_front(d)
    else:
        inner = bowl_shadow(d, "bs1")
    return D.svg(BW // 2, BH // 2, '<g transform="scale(0.5)">%s</g>' % inner, d)


def hot_symbol():
    """A thermometer standing in the water, its red column high."""
    d = D.Defs()
    body = D.rect(d, 11, 6, 18, 70, D.WHITE, r=9, ow=3.5)
    body += D.rect(d, 16, 20, 8, 60, D.CORAL, r=4, ow=0, highlight=False)
    body += D.circle(d, 20, 80, 13, D.CORAL, ow=3.5)
    for i in range(4):
        body += '<path d="M 29 %s l -6 0" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % (f(22 + i * 12), D.OUTLINE)
    # heat waves beside it
    body += ('<path d="M 36 26 q 5 -5 0 -10 q -5 -5 0 -10" fill="none" stroke="%s" stroke-width="3.5" '
             'stroke-linecap="round"/>' % D.FLAME_EDGE)
    return D.svg(44, 96, body, d)


def cold_symbol():
    """Two ice cubes floating, with a sparkle of frost."""
    d = D.Defs()
    body = ""
    for x, y, rot, s in ((10, 18, -12, 34), (38, 24, 10, 30)):
        body += '<g transform="rotate(%s %s %s)">%s</g>' % (
            f(rot), f(x + s / 2), f(y + s / 2), D.rect(d, x, y, s, s, D.lighter(D.SKY, 0.45), r=7, ow=3.5))
    # snowflake
    cx, cy, r = 62, 12, 9
    for a in (0, 60, 120):
        body += ('<path d="M %s %s L %s %s" stroke="%s" stroke-width="3" stroke-linecap="round" '
                 'transform="rotate(%s %s %s)"/>' % (f(cx - r), f(cy), f(cx + r), f(cy), D.DEEP_SKY, a, f(cx), f(cy)))
    return D.svg(80, 64, body, d)


def steam_small(n):
    """Steam over the hot bowl's button: wisps that wave and rise frame by frame."""
    d = D.Defs()
    body = ""
    ph = (n - 1) * 1.05
    for i, x in enumerate((38, 60, 82)):
        body += steam_wisp(x, 110 - (n - 1) * 3, 34 - (n - 1) * 3, 7, ph + i * 1.7, 6, 0.9 - 0.08 * i)
    body += D.smoke_puff(d, 60 + ((n * 5) % 11) - 5, 36 - ((n - 1) % 6) * 4, 16, opacity=0.75)
    return D.svg(120, 120, body, d)


def steam_big(n):
    """Steam rising out of the placed hot bowl's water."""
    d = D.Defs()
    body = ""
    ph = (n - 1) * 1.05
    for i, x in enumerate((60, 110, 160)):
        body += steam_wisp(x, 150, 40, 11, ph + i * 2.1, 8, 0.9)
    for k in range(2):
        t = ((n - 1) / 6.0 + k * 0.5) % 1.0
        body += D.smoke_puff(d, 80 + k * 60, 130 - t * 110, 18 + t * 14, opacity=0.8 * (1 - t * 0.7))
    return D.svg(220, 200, body, d)


# --- bottle -------------------------------------------------------------------------------------
MB_W, MB_H = 140, 280


def bottle_drawing():
    return Bottle(ax=70, bottom=272, height=258, body_w=104, neck_w=36, shoulder=0.55, neck_start=0.76, lip=0.05, r=24)


def move_bottle():
    d = D.Defs()
    return D.svg(MB_W, MB_H, bottle_drawing().whole(d), d)


def bottle_button(kind):
    d = D.Defs()
    b = bottle_drawing()
    if kind == "bottle":
        inner = b.whole(d)
    else:
        inner = ground_shadow(d, "bsh", 70, 272, 62, 8, b.d(), 0.3)
    return D.svg(98, 196, '<g transform="scale(0.7)">%s</g>' % inner, d)


# balloon stages on the bottle's neck: the bottle shows at 0.8 x its drawing at (348, 437) when
# the balloon is at (308, 577), so its mouth is 40 right of the balloon canvas' centre
BA_W, BA_H = 260, 400
MOUTH = (170.0, 200 - ((437 + 0.8 * (MB_H / 2.0 - 14)) - 577))


def balloon_stage(n):
    d = D.Defs()
    b = bottle_drawing()
    mx, my = MOUTH
    lip_hw = b.lip_hw * 0.8
    lip_h = b.lip_h * 0.8
    ry = my + lip_h * 0.5
    if n == 1:
        # not blown up yet: slack rubber flopped over to one side
        body = deflated_balloon(d, mx, ry, 100, COL, angle=146)
    else:
        w = 60 + (n - 2) * 19
        h = 66 + (n - 2) * 21
        body = standing_balloon(d, mx, ry - 2, w, h, COL, neck_len=12 + n)
    body += rim(d, mx, ry, lip_hw + 3, lip_h + 6, COL, 3)
    return D.svg(BA_W, BA_H, body, d)


def balloon_button():
    d = D.Defs()
    body = deflated_balloon(d, 114, 14, 98, COL, angle=62)
    return D.svg(130, 90, body, d)


def images():
    out = {
        "Bowl_Back_Part.png": lambda: big("back"),
        "Bowle_Front_Part.png": lambda: big("front"),
        "Bowl_Sedow_2.png": lambda: big("shadow"),
        "Bowl.png": lambda: small("bowl"),
        "Bowl_Shadow.png": lambda: small("shadow"),
        "hot-water-symbol.png": hot_symbol,
        "Cold-water-symbol.png": cold_symbol,
        "move_Bottle.png": move_bottle,
        "Bottle.png": lambda: bottle_button("bottle"),
        "Bottle_Shadow.png": lambda: bottle_button("shadow"),
        "Ballons.png": balloon_button,
    }
    for n in range(1, 7):
        out["Smoke_Animation_%d.png" % n] = (lambda k: lambda: steam_small(k))(n)
        out["Smoke_move_Animation_%d.png" % n] = (lambda k: lambda: steam_big(k))(n)
    for n in range(1, 9):
        out["Balloons_Animation_%d.png" % n] = (lambda k: lambda: balloon_stage(k))(n)
    return out
