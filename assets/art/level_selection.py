"""Level selection: the carousel cards with their experiment pictures and numbers, the window
they slide behind, arrows, hanging lights and the floating balloon."""

import math

import draw as D
from draw import f

CARD = 300
# colour of each level's card (level 1..10)
CARD_COLOURS = [D.CORAL, D.GRAPE, D.LEAF, D.DEEP_SKY, D.TANGERINE, D.PINK, D.MINT, D.CORAL, D.GRAPE,
                D.TANGERINE]


# --- little pictures of each experiment, drawn into a box centred at (cx, cy) ------------------------
def bottle(d, cx, bottom, w, h, colour=None, water=False):
    neck_w = w * 0.36
    top = bottom - h
    shoulder = top + h * 0.32
    p = ("M %s %s L %s %s C %s %s %s %s %s %s L %s %s Q %s %s %s %s L %s %s Q %s %s %s %s L %s %s "
         "C %s %s %s %s %s %s Z" % (
             f(cx - neck_w / 2), f(top), f(cx - neck_w / 2), f(top + h * 0.14),
             f(cx - neck_w / 2), f(shoulder - h * 0.06), f(cx - w / 2), f(shoulder - h * 0.04), f(cx - w / 2), f(shoulder + h * 0.06),
             f(cx - w / 2), f(bottom - 10), f(cx - w / 2), f(bottom), f(cx - w / 2 + 10), f(bottom),
             f(cx + w / 2 - 10), f(bottom), f(cx + w / 2), f(bottom), f(cx + w / 2), f(bottom - 10),
             f(cx + w / 2), f(shoulder + h * 0.06),
             f(cx + w / 2), f(shoulder - h * 0.04), f(cx + neck_w / 2), f(shoulder - h * 0.06), f(cx + neck_w / 2), f(top)))
    out = ""
    if colour:
        out += '<rect x="%s" y="%s" width="%s" height="%s" rx="8" fill="%s" fill-opacity="0.8"/>' % (
            f(cx - w / 2 + 3), f(bottom - h * 0.35), f(w - 6), f(h * 0.35 - 3), colour)
    out += D.glass_vessel(d, p, size=h, streaks=[(cx - w * 0.3, shoulder + 14, cx - w * 0.3, bottom - 16)])
    return out


def pic_blaster(d, cx, cy):
    """Chain reaction: a ball rolls down a slanted pipe onto a see-saw whose screw pops a balloon."""
    out = ""
    # slanted pipe with the ball coming out of its low end
    pipe = '<g transform="rotate(28 %s %s)">' % (f(cx - 60), f(cy - 30))
    pipe += D.rect(d, cx - 116, cy - 46, 110, 32, D.mix(D.GLASS, D.DEEP_SKY, 0.3), r=14, ow=4)
    pipe += '</g>'
    out += pipe
    out += D.circle(d, cx - 24, cy + 22, 14, D.TANGERINE, ow=3)
    # see-saw, low on the ball's side, with the screw up on the other end
    beam = '<g transform="rotate(-10 %s %s)">' % (f(cx + 20), f(cy + 62))
    beam += D.rect(d, cx - 50, cy + 54, 150, 14, D.WOOD, r=6, ow=4)
    beam += '<path d="M %s %s L %s %s L %s %s Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (
        f(cx + 82), f(cy + 54), f(cx + 88), f(cy + 24), f(cx + 94), f(cy + 54), D.STEEL, D.OUTLINE)
    beam += '</g>'
    out += '<path d="M %s %s L %s %s L %s %s Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (
        f(cx), f(cy + 96), f(cx + 20), f(cy + 62), f(cx + 40), f(cy + 96), D.DARK_WOOD, D.OUTLINE)
    out += beam
    # the balloon waiting over the screw, and a little burst where they meet
    out += D.balloon(d, cx + 96, cy - 44, 66, 80, D.PINK, string_len=0)
    out += '<path d="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (
        D.star_path(cx + 92, cy + 8, 16, 8, 8), D.YELLOW, D.OUTLINE)
    return out


def pic_laser(d, cx, cy):
    """A lens focuses a laser onto a balloon sitting on a glass of water."""
    out = ""
    gx = cx + 58
    glass = "M %s %s L %s %s L %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Z" % (
        f(gx - 30), f(cy + 24), f(gx + 30), f(cy + 24), f(gx + 26), f(cy + 92), f(gx + 26), f(cy + 96),
        f(gx + 20), f(cy + 96), f(gx - 20), f(cy + 96), f(gx - 26), f(cy + 96), f(gx - 26), f(cy + 92))
    out += D.water(d, "M %s %s L %s %s L %s %s L %s %s Z" % (
        f(gx - 28), f(cy + 48), f(gx + 28), f(cy + 48), f(gx + 25), f(cy + 94), f(gx - 25), f(cy + 94)))
    out += D.glass_vessel(d, glass, size=80, streaks=[(gx - 18, cy + 34, gx - 18, cy + 84)])
    out += D.balloon(d, gx, cy - 22, 66, 80, D.CORAL, knot=True)
    # lens on its little stand
    out += D.rect(d, cx - 16, cy + 48, 12, 48, D.WOOD, r=4, ow=3, highlight=False)
    out += D.ellipse(d, cx - 10, cy + 4, 14, 42, D.GLASS, ow=4, shade=False)
    # laser pen and its beam through the lens
    out += D.rect(d, cx - 100, cy + 14, 50, 22, D.DARK_STEEL, r=8, ow=4)
    out += D.line(cx - 50, cy + 25, cx - 10, cy + 4, D.CORAL, 5)
    out += D.line(cx - 10, cy + 4, gx - 20, cy - 12, D.CORAL, 5)
    out += D.circle(d, gx - 20, cy - 12, 7, D.YELLOW, ow=2, shade=False)
    return out


def pic_soda(d, cx, cy):
    out = bottle(d, cx, cy + 80, 86, 110, colour=D.lighter(D.TANGERINE, 0.3))
    out += D.balloon(d, cx, cy - 62, 84, 74, D.LEAF, knot=False)
    out += D.rect(d, cx - 18, cy - 34, 36, 16, D.LEAF, r=6, ow=3, highlight=False)
    for (x, y) in ((-20, 60), (10, 50), (24, 66)):
        out += '<circle cx="%s" cy="%s" r="5" fill="#ffffff" stroke="%s" stroke-width="2"/>' % (
            f(cx + x), f(cy + y), D.OUTLINE)
    return out


def pic_hotcold(d, cx, cy):
    out = ""
    # bowl of water with the bottle standing in it
    out += bottle(d, cx, cy + 60, 70, 100)
    out += D.balloon(d, cx, cy - 58, 60, 54, D.PINK, knot=False)
    out += D.rect(d, cx - 14, cy - 38, 28, 12, D.PINK, r=5, ow=3, highlight=False)
    bowl = "M %s %s L %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
        f(cx - 100), f(cy + 30), f(cx + 100), f(cy + 30), f(cx + 96), f(cy + 100), f(cx), f(cy + 100),
        f(cx - 96), f(cy + 100), f(cx - 100), f(cy + 30))
    out += D.water(d, "M %s %s L %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
        f(cx - 96), f(cy + 44), f(cx + 96), f(cy + 44), f(cx + 92), f(cy + 98), f(cx), f(cy + 98),
        f(cx - 92), f(cy + 98), f(cx - 96), f(cy + 44)))
    out += '<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (bowl, D.OUTLINE)
    # steam curls
    for x in (-70, 70):
        out += ('<path d="M %s %s q -10 -14 0 -28 q 10 -14 0 -28" fill="none" stroke="%s" stroke-width="6" '
                'stroke-linecap="round" opacity="0.9"/>' % (f(cx + x), f(cy + 22), D.SMOKE))
    return out


def pic_flying(d, cx, cy):
    """Gas from the bottle fills a balloon that, tied off, flies up."""
    out = bottle(d, cx - 40, cy + 96, 74, 110, colour=D.lighter(D.LEAF, 0.3))
    for (x, y, r) in ((-52, 70, 5), (-30, 58, 4), (-42, 44, 3)):
        out += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" stroke="%s" stroke-width="2"/>' % (
            f(cx + x), f(cy + y), f(r), D.OUTLINE)
    out += D.balloon(d, cx + 52, cy - 50, 82, 98, D.YELLOW, string_len=34, sway=-6)
    for k in range(3):
        x = cx + 22 + k * 30
        out += D.line(x, cy + 36 + (k % 2) * 8, x, cy + 58 + (k % 2) * 8, D.OUTLINE, 4)
    return out


def pic_nails(d, cx, cy):
    out = ""
    out += D.balloon(d, cx, cy - 26, 120, 96, D.DEEP_SKY, knot=False)
    base = cy + 50
    for i in range(9):
        x = cx - 96 + i * 24
        out += '<path d="M %s %s L %s %s L %s %s Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (
            f(x - 7), f(base), f(x), f(base - 34), f(x + 7), f(base), D.STEEL, D.OUTLINE)
    out += D.rect(d, cx - 112, base, 224, 30, D.WOOD, r=8, ow=4)
    return out


def pic_jar(d, cx, cy):
    out = ""
    jar = "M %s %s L %s %s L %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Z" % (
        f(cx - 44), f(cy + 10), f(cx + 44), f(cy + 10), f(cx + 50), f(cy + 84), f(cx + 50), f(cy + 96),
        f(cx + 38), f(cy + 96), f(cx - 38), f(cy + 96), f(cx - 50), f(cy + 96), f(cx - 50), f(cy + 84))
    out += D.glass_vessel(d, jar, size=100, streaks=[(cx - 30, cy + 26, cx - 32, cy + 80)])
    out += D.rect(d, cx - 50, cy + 2, 100, 14, D.GLASS, r=6, ow=3, highlight=False)
    out += D.balloon(d, cx, cy - 44, 126, 110, D.CORAL, knot=False)
    # "up" arrow next to it
    out += D.arrow(d, cx + 92, cy + 40, 56, D.YELLOW, "up", ow=3)
    return out


def pic_in_bottle(d, cx, cy):
    out = bottle(d, cx, cy + 92, 110, 170)
    # small balloon inside that cannot grow, its mouth stretched over the neck
    out += D.balloon(d, cx, cy + 10, 44, 54, D.GRAPE, knot=False)
    out += D.rect(d, cx - 22, cy - 82, 44, 14, D.GRAPE, r=5, ow=3, highlight=False)
    return out


def hanging_balloon(d, x, top, w, h, colour):
    """Balloon hung by its knot from a point (x, top), body below."""
    out = D.line(x, top, x, top + 14, D.OUTLINE, 3)
    out += '<g transform="rotate(180 %s %s)">%s</g>' % (
        f(x), f(top + 14 + h / 2.0 + w * 0.09), D.balloon(d, x, top + 14 + h / 2.0 + w * 0.09, w, h, colour))
    return out


def pic_balance(d, cx, cy):
    """Air has weight: a scale on a stand with a full balloon and a cut, empty one."""
    out = ""
    out += D.rect(d, cx - 8, cy - 40, 16, 130, D.DARK_STEEL, r=6, ow=4)
    out += D.rect(d, cx - 50, cy + 84, 100, 16, D.STEEL, r=7, ow=4)
    beam = '<g transform="rotate(-9 %s %s)">' % (f(cx), f(cy - 44))
    beam += D.rect(d, cx - 112, cy - 52, 224, 16, D.YELLOW, r=5, ow=4, highlight=False)
    for i in range(1, 10):
        beam += D.line(cx - 112 + i * 22.4, cy - 52, cx - 112 + i * 22.4, cy - 44, D.OUTLINE, 2, "butt")
    beam += hanging_balloon(d, cx - 98, cy - 36, 70, 86, D.PINK)
    beam += hanging_balloon(d, cx + 98, cy - 36, 40, 34, D.MINT)
    beam += '</g>'
    out += beam
    out += D.circle(d, cx, cy - 44, 8, D.CORAL, ow=3, shade=False)
    return out


def pic_flame(d, cx, cy):
    out = ""
    out += D.balloon(d, cx, cy - 50, 96, 110, D.DEEP_SKY, knot=True)
    # water in the balloon's bottom
    out += '<path d="M %s %s Q %s %s %s %s Q %s %s %s %s Z" fill="%s" opacity="0.8"/>' % (
        f(cx - 34), f(cy - 24), f(cx), f(cy - 12), f(cx + 34), f(cy - 24), f(cx + 20), f(cy + 6), f(cx), f(cy + 4),
        D.lighter(D.WATER, 0.2))
    out += D.flame(d, cx, cy + 60, 34, 58)
    out += D.rect(d, cx - 20, cy + 60, 40, 38, D.CREAM, r=6, ow=4)
    return out


PICTURES = [pic_blaster, pic_laser, pic_soda, pic_hotcold, pic_flying, pic_nails, pic_jar, pic_in_bottle,
            pic_balance, pic_flame]


def card(n):
    d = D.Defs()
    w = h = CARD
    col = CARD_COLOURS[n - 1]
    body = D.rect(d, 6, 6, w - 12, h - 12, col, r=46, ow=6)
    body += D.rect(d, 26, 30, w - 52, h - 56, "#f7fcff", r=32, ow=4, highlight=False)
    body += PICTURES[n - 1](d, w / 2.0 + 8, h / 2.0 + 14)
    # level number badge, top-left
    body += D.circle(d, 56, 56, 44, D.YELLOW, ow=5)
    txt = str(n)
    size = 58 if n < 10 else 48
    body += D.text(56, 56 + size * 0.36, txt, size, D.FONT_ROUNDED, colour="#ffffff", ow=5)
    return D.svg(w, h, body, d)


# --- window and its surroundings ----------------------------------------------------------------------
def window_rect(w, h):
    """Hole in the level screen through which the card strip shows (x, y, w, h, radius)."""
    if w == 1024:
        return (30, 140, 964, 340, 46)
    # the card strip and its backdrop are scaled by (1136 / 1024, 640 / 768) there, and the layer
    # sits 44 px to the right: the backdrop covers x 17..1104, y 108..408 of this picture
    return (26, 114, 1070, 292, 42)


def back_bg():
    w, h = 980, 360
    d = D.Defs()
    g = D.linear(d, [(0, "#6cc4f7", 1), (1, "#d6f1ff", 1)], 0, 0, 0, 1)
    body = '<rect width="%d" height="%d" rx="40" fill="%s"/>' % (w, h, g)
    for (x, y, s) in ((120, 80, 1.0), (330, 270, 0.8), (700, 70, 0.9), (880, 260, 0.7), (520, 300, 0.6)):
        for (dx, dy, r) in ((-30, 8, 26), (0, -6, 34), (32, 8, 24)):
            body += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="0.8"/>' % (
                f(x + dx * s), f(y + dy * s), f(r * s))
    # a soft glowing frame where the chosen card stands
    cx = w / 2.0
    body += '<rect x="%s" y="%s" width="330" height="330" rx="56" fill="#fff6c2" opacity="0.85" filter="%s"/>' % (
        f(cx - 165), f(h / 2.0 - 165), D.blur_filter(d, 8))
    body += '<rect x="%s" y="%s" width="330" height="330" rx="56" fill="none" stroke="%s" stroke-width="8" stroke-dasharray="2 18" stroke-linecap="round"/>' % (
        f(cx - 165), f(h / 2.0 - 165), D.YELLOW)
    return D.svg(w, h, body, d)


def level_bg(w, h):
    d = D.Defs()
    wx, wy, ww, wh, wr = window_rect(w, h)
    mid = D._gid("mk", "levelwin", w)
    d.add(mid, '<mask id="%s"><rect width="%d" height="%d" fill="white"/>'
               '<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="black"/></mask>'
          % (mid, w, h, wx, wy, ww, wh, wr))
    g = D.linear(d, [(0, D.lighter(D.GRAPE, 0.55), 1), (1, D.lighter(D.GRAPE, 0.35), 1)], 0, 0, 0, 1)
    wall = '<rect width="%d" height="%d" fill="%s"/>' % (w, h, g)
    # polka dots on the wall
    for j in range(0, h // 48 + 1):
        for i in range(0, w // 48 + 1):
            if (i + j) % 2 == 0:
                wall += '<circle cx="%d" cy="%d" r="6" fill="#ffffff" opacity="0.25"/>' % (i * 48 + 24, j * 48 + 24)
    # shelf at the top with flasks
    wall += D.rect(d, -10, 96, w + 20, 20, D.WOOD, r=6, ow=4, highlight=False)
    for i, c in enumerate((D.CORAL, D.MINT, D.YELLOW, D.PINK, D.LEAF, D.DEEP_SKY)):
        x = 60 + i * (w - 120) / 5.0
        if abs(x - w / 2.0) < 120:
            continue
        wall += '<rect x="%s" y="62" width="34" height="30" rx="8" fill="%s" fill-opacity="0.85"/>' % (f(x - 17), c)
        wall += D.glass_vessel(d, "M %s 40 L %s 40 L %s 58 Q %s 62 %s 70 L %s 88 Q %s 96 %s 96 L %s 96 Q %s 96 %s 88 L %s 70 Q %s 62 %s 58 Z" % (
            f(x - 6), f(x + 6), f(x + 6), f(x + 10), f(x + 18), f(x + 20), f(x + 20), f(x + 12), f(x - 12),
            f(x - 20), f(x - 20), f(x - 18), f(x - 10), f(x - 6)), size=60)
    # table along the bottom
    ty = wy + wh + 60
    wall += D.rect(d, -10, ty, w + 20, h - ty + 20, D.WOOD, r=10, ow=5, highlight=False)
    wall += '<rect x="0" y="%d" width="%d" height="10" fill="%s" opacity="0.5"/>' % (ty + 12, w, D.lighter(D.WOOD, 0.5))
    body = '<g mask="url(#%s)">%s</g>' % (mid, wall)
    # frame round the window
    body += '<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="none" stroke="%s" stroke-width="22"/>' % (
        wx - 4, wy - 4, ww + 8, wh + 8, wr + 4, D.OUTLINE)
    body += '<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="none" stroke="%s" stroke-width="14"/>' % (
        wx - 4, wy - 4, ww + 8, wh + 8, wr + 4, D.TANGERINE)
    body += '<rect x="%d" y="%d" width="%d" height="8" rx="4" fill="#ffffff" opacity="0.5"/>' % (
        wx + 40, wy - 10, ww // 3)
    return D.svg(w, h, body, d)


def arrow_button(direction):
    size = 120
    d = D.Defs()
    body = D.button_plate(d, size, size, D.YELLOW)
    fx, fy, fw, fh = D.button_face_box(size, size)
    body += D.arrow(d, fx + fw / 2.0, fy + fh / 2.0, fw * 0.6, "#ffffff", direction, ow=4)
    return D.svg(size, size, body, d)


def hanging_light():
    # hangs from its top (the game anchors it at 95 % of its height) and swings
    w, h = 110, 260
    d = D.Defs()
    body = D.line(55, 0, 55, 170, D.OUTLINE, 5)
    body += '<circle cx="55" cy="222" r="40" fill="#fff3b0" opacity="0.7" filter="%s"/>' % D.blur_filter(d, 8)
    body += D.circle(d, 55, 214, 22, "#fff6c2", ow=3)
    body += D.path(d, "M 20 206 C 20 180 36 166 55 166 C 74 166 90 180 90 206 Z", D.PINK, size=80,
                   highlight='<path d="M 32 194 Q 36 180 48 176" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-opacity="0.7"/>')
    body += D.rect(d, 46, 158, 18, 12, D.DARK_STEEL, r=4, ow=3, highlight=False)
    return D.svg(w, h, body, d)


def floating_balloon():
    w, h = 90, 160
    d = D.Defs()
    body = D.balloon(d, 45, 52, 70, 86, D.YELLOW, string_len=56, sway=8)
    return D.svg(w, h, body, d)


def images():
    out = {
        "levelscreen_back_BG.png": back_bg,
        "levelscreen_bg.png": lambda: level_bg(1024, 768),
        "levelscreen_bg_iphone.png": lambda: level_bg(1136, 640),
        "levelscreen_next.png": lambda: arrow_button("right"),
        "levelscreen_previous.png": lambda: arrow_button("left"),
        "levelscreen_light.png": hanging_light,
        "levelscreen_balloon.png": floating_balloon,
    }
    for n in range(1, 11):
        out["levelscreen_%d.png" % n] = (lambda n: lambda: card(n))(n)
    return out
