"""The lab bench behind every experiment: room, board, lamps, lights, shelves, tool stands.

The bench is drawn as one scene in design coordinates and every sprite is cut from it at the
place where the game puts it (draw.sprite_at), so the pieces line up on screen.
Scene coordinates here are SVG ones: x right, y down, y = 768 - design y.
"""

import math

import draw as D
from draw import f

H = D.DESIGN_H


def Y(y):
    return H - y


# --- room -------------------------------------------------------------------------------------
def wall(d, w, h):
    g = D.linear(d, [(0, "#e4f6ff", 1), (1, "#b9e3fa", 1)], 0, 0, 0, 1)
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (w, h, g)
    # big soft tiles
    tile = 64
    for j in range(0, h // tile + 1):
        for i in range(0, w // tile + 2):
            x = i * tile + (tile // 2 if j % 2 else 0) - tile // 2
            out += ('<rect x="%d" y="%d" width="%d" height="%d" rx="10" fill="#ffffff" '
                    'fill-opacity="0.22" stroke="#7fbfe0" stroke-opacity="0.35" stroke-width="2"/>'
                    % (x + 3, j * tile + 3, tile - 6, tile - 6))
    # skirting board
    out += '<rect x="0" y="%d" width="%d" height="%d" fill="%s"/>' % (h - 150, w, 150, D.lighter(D.DEEP_SKY, 0.45))
    out += '<rect x="0" y="%d" width="%d" height="8" fill="%s" fill-opacity="0.5"/>' % (h - 150, w, D.OUTLINE)
    # a soft light patch in the middle so the board stands out
    out += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" opacity="0.35"/>' % (
        f(w / 2), f(h * 0.4), f(w * 0.42), f(h * 0.32))
    return out


def main_bg(w, h):
    d = D.Defs()
    return D.svg(w, h, wall(d, w, h), d)


# --- board --------------------------------------------------------------------------------------
BOARD = (507, 474, 780, 500)      # centre x, y (design), w, h
FRAME = (514, 481, 800, 520)


def board_back():
    cx, cy, w, h = BOARD
    d = D.Defs()
    x0, y0 = cx - w / 2, Y(cy) - h / 2
    body = ""
    # back wall of the lab booth: pale sky with a friendly grid
    body += D.rect(d, x0, y0, w, h, "#eaf8ff", r=34, ow=5, highlight=False)
    clip = D._gid("cl", "board")
    d.add(clip, '<clipPath id="%s"><rect x="%s" y="%s" width="%s" height="%s" rx="34"/></clipPath>'
          % (clip, f(x0), f(y0), f(w), f(h)))
    grid = ""
    for gx in range(int(x0) + 40, int(x0 + w), 52):
        grid += D.line(gx, y0, gx, y0 + h, "#9bd3f0", 2, "butt")
    for gy in range(int(y0) + 40, int(y0 + h), 52):
        grid += D.line(x0, gy, x0 + w, gy, "#9bd3f0", 2, "butt")
    # wooden table top along the bottom of the booth
    tt = y0 + h - 120
    table = ('<rect x="%s" y="%s" width="%s" height="120" fill="%s"/>' % (f(x0), f(tt), f(w), D.WOOD))
    table += ('<rect x="%s" y="%s" width="%s" height="120" fill="%s"/>'
              % (f(x0), f(tt), f(w), D.shade_gradient(d, D.WOOD)))
    table += '<rect x="%s" y="%s" width="%s" height="14" fill="%s" opacity="0.6"/>' % (
        f(x0), f(tt), f(w), D.lighter(D.WOOD, 0.5))
    for k in range(5):
        yy = tt + 30 + k * 20
        table += ('<path d="M %s %s q 120 -8 240 0 t 240 0 t 240 0 t 240 0" fill="none" stroke="%s" '
                  'stroke-width="3" stroke-opacity="0.35"/>' % (f(x0 + 10 + (k % 2) * 60), f(yy), D.DARK_WOOD))
    table += D.line(x0, tt, x0 + w, tt, D.OUTLINE, 4, "butt")
    body += '<g clip-path="url(#%s)">%s%s</g>' % (clip, grid, table)
    # one soft highlight top-left
    body += '<rect x="%s" y="%s" width="%s" height="18" rx="9" fill="#ffffff" opacity="0.6"/>' % (
        f(x0 + 40), f(y0 + 16), f(w * 0.35))
    body += ('<rect x="%s" y="%s" width="%s" height="%s" rx="34" fill="none" stroke="%s" '
             'stroke-width="5"/>' % (f(x0), f(y0), f(w), f(h), D.OUTLINE))
    return D.sprite_at(cx, cy, w, h, body, d)


def board_front():
    cx, cy, w, h = FRAME
    d = D.Defs()
    x0, y0 = cx - w / 2, Y(cy) - h / 2
    t = 18
    ring = ("M %s %s h %s v %s h %s Z " % (f(x0), f(y0), f(w), f(h), f(-w)))
    outer = '<rect x="%s" y="%s" width="%s" height="%s" rx="42"/>' % (f(x0 + 2), f(y0 + 2), f(w - 4), f(h - 4))
    inner = '<rect x="%s" y="%s" width="%s" height="%s" rx="28" fill="black"/>' % (
        f(x0 + t + 2), f(y0 + t + 2), f(w - 2 * t - 4), f(h - 2 * t - 4))
    mid = D._gid("mk", "frame")
    d.add(mid, '<mask id="%s"><rect x="0" y="0" width="%d" height="%d" fill="white"/>%s</mask>'
          % (mid, D.DESIGN_W + 200, H + 200, inner))
    del ring
    body = '<g mask="url(#%s)">' % mid
    body += outer.replace("/>", ' fill="%s"/>' % D.GRAPE)
    body += outer.replace("/>", ' fill="%s"/>' % D.shade_gradient(d, D.GRAPE))
    body += '<rect x="%s" y="%s" width="%s" height="7" rx="3" fill="#ffffff" opacity="0.45"/>' % (
        f(x0 + 50), f(y0 + 6), f(w * 0.4))
    body += '</g>'
    body += outer.replace("/>", ' fill="none" stroke="%s" stroke-width="5"/>' % D.OUTLINE)
    body += inner.replace(' fill="black"/>', ' fill="none" stroke="%s" stroke-width="4"/>' % D.OUTLINE)
    # bolts in the corners
    for bx, by in ((x0 + t / 2 + 3, y0 + t / 2 + 3), (x0 + w - t / 2 - 3, y0 + t / 2 + 3),
                   (x0 + t / 2 + 3, y0 + h - t / 2 - 3), (x0 + w - t / 2 - 3, y0 + h - t / 2 - 3)):
        body += D.circle(d, bx, by, 7, D.YELLOW, ow=3, shade=False, highlight=False)
    return D.sprite_at(cx, cy, w, h, body, d)


# --- lamps ------------------------------------------------------------------------------------------
LAMP_W, LAMP_H = 150, 170
BULB_LOCAL = (75, 140)        # bulb centre inside the lamp canvas
BULB_R = 25
BULB_DROP = 3                 # the bulb sprite sits this much lower than the stand
BULB_W = 100                  # the bulb is the lamp's tap area: as narrow as its glow allows


def lamp_back(on):
    d = D.Defs()
    body = ""
    if on:
        body += '<circle cx="75" cy="135" r="72" fill="%s" filter="%s" opacity="0.75"/>' % (
            D.YELLOW, D.blur_filter(d, 10))
    body += D.line(75, 0, 75, 62, D.OUTLINE, 6)
    body += D.line(75, 0, 75, 62, D.DARK_STEEL, 3)
    # dark inside of the shade, seen under its rim
    inside = "#fff1a8" if on else "#4b3f63"
    body += '<ellipse cx="75" cy="124" rx="58" ry="12" fill="%s" stroke="%s" stroke-width="3"/>' % (
        inside, D.OUTLINE)
    return D.svg(LAMP_W, LAMP_H, body, d)


def lamp_front(on):
    d = D.Defs()
    col = D.TANGERINE if on else D.mix(D.TANGERINE, D.STEEL, 0.45)
    shade = "M 14 124 C 14 84 40 60 75 60 C 110 60 136 84 136 124 Q 75 136 14 124 Z"
    hl = ('<path d="M 34 100 Q 42 76 66 70" fill="none" stroke="#ffffff" stroke-opacity="0.6" '
          'stroke-width="7" stroke-linecap="round"/>')
    body = D.path(d, shade, col, ow=4, highlight=hl)
    body += D.rect(d, 62, 50, 26, 16, D.DARK_STEEL, r=5, ow=3, highlight=False)
    if on:
        body += '<path d="M 18 124 Q 75 136 132 124" fill="none" stroke="#fff3b0" stroke-width="5" stroke-linecap="round"/>'
    return D.svg(LAMP_W, LAMP_H, body, d)


def bulb(on):
    d = D.Defs()
    cx, cy = BULB_W / 2.0, BULB_LOCAL[1] - BULB_DROP
    body = ""
    if on:
        body += '<circle cx="%s" cy="%s" r="%s" fill="#fff3b0" filter="%s"/>' % (
            f(cx), f(cy), f(BULB_R + 8), D.blur_filter(d, 5))
        body += D.circle(d, cx, cy, BULB_R, "#fff6c2", ow=3)
        body += '<path d="M %s %s q 6 -10 12 0 q 6 10 12 0" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (
            f(cx - 12), f(cy + 2), D.FLAME_EDGE)
    else:
        body += D.circle(d, cx, cy, BULB_R, "#e6e9ef", ow=3)
        body += '<path d="M %s %s q 6 -10 12 0 q 6 10 12 0" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (
            f(cx - 12), f(cy + 2), D.DARK_STEEL)
    return D.svg(BULB_W, LAMP_H, body, d)


# where each lamp stands: stand centre (design), rotation, beam sprite centre and rotation
LAMPS = {
    "Light_For_Cente.png": ((515, 702), 0, (508, 412), 0),
    "Light_For_Right_Side.png": ((170, 743), -15, (450, 420), -15),   # the left lamp's beam
    "Light_For_Left_Side.png": ((845, 744), 15, (586, 255), -15),     # the right lamp's beam
}


def beam(name):
    (sx, sy), rot, (bx, by), brot = LAMPS[name]
    # bulb centre on screen: stand centre + rotated local offset
    ox, oy = BULB_LOCAL[0] - LAMP_W / 2.0, BULB_LOCAL[1] - LAMP_H / 2.0
    a = math.radians(rot)
    px = sx + ox * math.cos(a) - oy * math.sin(a)
    py = Y(sy) + ox * math.sin(a) + oy * math.cos(a)
    dx, dy = -math.sin(a), math.cos(a)          # the lamp's axis, pointing down
    length = (Y(205) - py) / dy                # down to the table top
    spread = math.radians(17)
    nx, ny = -dy, dx
    start = BULB_R - 4
    tip_w = 20
    far_w = length * math.tan(spread)
    p0 = (px + dx * start + nx * tip_w, py + dy * start + ny * tip_w)
    p1 = (px + dx * start - nx * tip_w, py + dy * start - ny * tip_w)
    ex, ey = px + dx * length, py + dy * length
    p2 = (ex - nx * far_w, ey - ny * far_w)
    p3 = (ex + nx * far_w, ey + ny * far_w)
    d = D.Defs()
    grad = D._gid("bm", name)
    d.add(grad, '<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">'
          '<stop offset="0" stop-color="#fff3b0" stop-opacity="0.85"/>'
          '<stop offset="1" stop-color="%s" stop-opacity="0.18"/></linearGradient>'
          % (grad, f(px), f(py), f(ex), f(ey), D.YELLOW))
    cone = "M %s %s L %s %s L %s %s Q %s %s %s %s Z" % (
        f(p0[0]), f(p0[1]), f(p1[0]), f(p1[1]), f(p2[0]), f(p2[1]),
        f(ex + dx * far_w * 0.35), f(ey + dy * far_w * 0.35), f(p3[0]), f(p3[1]))
    body = '<path d="%s" fill="url(#%s)"/>' % (cone, grad)
    body += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#fff3b0" opacity="0.45" filter="%s"/>' % (
        f(ex), f(ey - 6), f(far_w * 0.95), f(far_w * 0.22), D.blur_filter(d, 6))
    # canvas just big enough around the sprite centre to hold the cone once turned back
    b = math.radians(-brot)
    ext_x = ext_y = 0.0
    for (qx, qy) in (p0, p1, p2, p3, (ex + dx * far_w * 0.4, ey + dy * far_w * 0.4),
                     (ex - far_w, ey + 20), (ex + far_w, ey + 20)):
        rx, ry = qx - bx, qy - Y(by)
        tx = rx * math.cos(b) - ry * math.sin(b)
        ty = rx * math.sin(b) + ry * math.cos(b)
        ext_x, ext_y = max(ext_x, abs(tx)), max(ext_y, abs(ty))
    w = int(math.ceil(ext_x + 16)) * 2
    h = int(math.ceil(ext_y + 16)) * 2
    return D.sprite_at(bx, by, w, h, body, d, rotation=brot)


# --- decorative lights ------------------------------------------------------------------------------
RAINBOW = [D.CORAL, D.TANGERINE, D.YELLOW, D.LEAF, D.MINT, D.GRAPE]


def play_area_side_light(k, mirror):
    """A post of six bulbs; frame k lights bulb k brightly and its neighbour softly."""
    w, h = 60, 210
    d = D.Defs()
    body = D.rect(d, 16, 6, 28, h - 12, D.DARK_STEEL, r=14, ow=4)
    for i in range(6):
        cy = 28 + i * 31
        col = RAINBOW[(5 - i) if mirror else i]
        dist = min((i - (k - 1)) % 6, ((k - 1) - i) % 6)
        if dist == 0:
            body += '<circle cx="30" cy="%d" r="22" fill="%s" opacity="0.55" filter="%s"/>' % (
                cy, col, D.blur_filter(d, 5))
            body += D.circle(d, 30, cy, 13, D.lighter(col, 0.15), ow=3)
        elif dist == 1:
            body += D.circle(d, 30, cy, 12, col, ow=3)
        else:
            body += D.circle(d, 30, cy, 11, D.mix(col, D.DARK_STEEL, 0.6), ow=3, highlight=False)
    return D.svg(w, h, body, d)


def side_light(k, mirror):
    """A glass tube whose glowing level climbs one segment per frame."""
    w, h = 48, 160
    d = D.Defs()
    body = D.rect(d, 6, 4, 36, h - 8, D.STEEL, r=18, ow=4, highlight=False)
    segs = 6
    for i in range(segs):
        y = h - 16 - (i + 1) * 22
        col = RAINBOW[i] if not mirror else RAINBOW[5 - i]
        lit = i < k
        if lit:
            body += '<rect x="11" y="%s" width="26" height="24" rx="10" fill="%s" opacity="0.45" filter="%s"/>' % (
                f(y - 2), col, D.blur_filter(d, 3))
        body += D.rect(d, 13, y + 2, 22, 18, D.lighter(col, 0.15) if lit else D.mix(col, D.OUTLINE, 0.75),
                       r=6, ow=2.5, highlight=lit, shade=False)
    body += D.line(16, 14, 16, h - 20, "#ffffff", 3)
    return D.svg(w, h, body, d)


def corner_light(frame, mirror):
    """Beacon in a top corner: green in frame 1, red in frame 2."""
    w, h = 90, 90
    d = D.Defs()
    cx = 30 if mirror else 60
    col = D.LEAF if frame == 1 else D.CORAL
    body = ""
    # bracket to the wall edge
    bx = 0 if not mirror else 90
    body += '<path d="M %s 22 L %s 22" stroke="%s" stroke-width="12" stroke-linecap="round"/>' % (
        f(bx), f(cx), D.OUTLINE)
    body += '<path d="M %s 22 L %s 22" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (
        f(bx), f(cx), D.DARK_STEEL)
    body += '<circle cx="%s" cy="50" r="30" fill="%s" opacity="0.6" filter="%s"/>' % (
        f(cx), col, D.blur_filter(d, 6))
    body += D.path(d, "M %s 64 L %s 42 A 18 18 0 0 1 %s 42 L %s 64 Z" % (
        f(cx - 19), f(cx - 18), f(cx + 18), f(cx + 19)), D.lighter(col, 0.1), size=40,
        highlight='<path d="M %s 52 Q %s 34 %s 31" fill="none" stroke="#ffffff" stroke-width="4" '
                  'stroke-linecap="round" stroke-opacity="0.8"/>' % (f(cx - 10), f(cx - 9), f(cx - 1)))
    body += D.rect(d, cx - 25, 62, 50, 12, D.DARK_STEEL, r=5, ow=3, highlight=False)
    return D.svg(w, h, body, d)


def down_light(frame):
    """Row of five lights on the shelf front: greens glow in frame 1, reds in frame 2."""
    w, h = 280, 50
    d = D.Defs()
    body = D.rect(d, 6, 8, w - 12, h - 16, D.DARK_STEEL, r=17, ow=3, highlight=False)
    for i in range(5):
        cx = 36 + i * 52
        green = i % 2 == 0
        col = D.LEAF if green else D.CORAL
        lit = green == (frame == 1)
        if lit:
            body += '<circle cx="%d" cy="25" r="18" fill="%s" opacity="0.7" filter="%s"/>' % (
                cx, col, D.blur_filter(d, 4))
            body += D.circle(d, cx, 25, 11, D.lighter(col, 0.2), ow=2.5)
        else:
            body += D.circle(d, cx, 25, 10, D.mix(col, D.OUTLINE, 0.55), ow=2.5, highlight=False)
    return D.svg(w, h, body, d)


def roller(frame, mirror):
    """Conveyor roller; the second frame is turned by half a segment so it spins visibly."""
    w, h = 100, 100
    d = D.Defs()
    cx, cy, r = 50, 50, 42
    turn = 30 if frame == 2 else 0
    if mirror:
        turn = -turn
    body = '<circle cx="50" cy="50" r="%d" fill="%s"/>' % (r, D.DARK_STEEL)
    for i in range(6):
        a0 = math.radians(i * 60 + turn)
        a1 = math.radians(i * 60 + 30 + turn)
        col = D.YELLOW if i % 2 == 0 else D.TANGERINE
        body += '<path d="M 50 50 L %s %s A 32 32 0 0 1 %s %s Z" fill="%s"/>' % (
            f(cx + 32 * math.cos(a0)), f(cy + 32 * math.sin(a0)),
            f(cx + 32 * math.cos(a1)), f(cy + 32 * math.sin(a1)), col)
    body += '<circle cx="50" cy="50" r="32" fill="none" stroke="%s" stroke-width="3"/>' % D.OUTLINE
    body += '<circle cx="50" cy="50" r="%d" fill="%s"/>' % (r, D.shade_gradient(d, D.STEEL))
    body += D.circle(d, 50, 50, 10, D.STEEL, ow=3)
    body += '<path d="M 22 34 A 32 32 0 0 1 40 18" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-opacity="0.55"/>'
    body += '<circle cx="50" cy="50" r="%d" fill="none" stroke="%s" stroke-width="4"/>' % (r, D.OUTLINE)
    return D.svg(w, h, body, d)


# --- shelf and tool stands ---------------------------------------------------------------------------
def panel_up():
    cx, cy, w, h = 509, 87, 1120, 190
    d = D.Defs()
    x0, y0 = cx - w / 2, Y(cy) - h / 2
    body = D.rect(d, x0, y0 + 6, w, h + 20, D.WOOD, r=20, ow=5)
    for k in range(4):
        yy = y0 + 50 + k * 34
        body += ('<path d="M %s %s q 140 -10 280 0 t 280 0 t 280 0 t 280 0" fill="none" stroke="%s" '
                 'stroke-width="3" stroke-opacity="0.4"/>' % (f(x0 + (k % 2) * 90), f(yy), D.DARK_WOOD))
    return D.sprite_at(cx, cy, w, h, body, d)


def panel_back():
    cx, cy, w, h = 530, 90, 1120, 150
    d = D.Defs()
    x0, y0 = cx - w / 2, Y(cy) - h / 2
    body = D.rect(d, x0 + 30, y0 + 8, w - 60, h - 8, D.mix(D.DEEP_SKY, D.OUTLINE, 0.25), r=24, ow=4,
                  highlight=False)
    body += '<rect x="%s" y="%s" width="%s" height="10" rx="5" fill="%s" opacity="0.5"/>' % (
        f(x0 + 40), f(y0 + 16), f(w - 80), D.OUTLINE)
    return D.sprite_at(cx, cy, w, h, body, d)


def panel_front():
    cx, cy, w, h = 529, 88, 1120, 176
    d = D.Defs()
    x0, y0 = cx - w / 2, Y(cy) - h / 2
    top = Y(96)
    body = ""
    # conveyor belt lip across the whole bottom
    body += D.rect(d, x0 - 10, top, w + 20, H - top + 20, D.DEEP_SKY, r=22, ow=5)
    body += '<rect x="%s" y="%s" width="%s" height="16" fill="%s" stroke="%s" stroke-width="3"/>' % (
        f(x0 - 10), f(top + 14), f(w + 20), D.DARK_STEEL, D.OUTLINE)
    for i in range(0, int(w) + 40, 40):
        body += D.line(x0 + i, top + 16, x0 + i + 14, top + 28, D.STEEL, 4)
    return D.sprite_at(cx, cy, w, h, body, d)


def tools_stand():
    w, h = D.TOOL_STAND_SIZE
    d = D.Defs()
    cx = w / 2.0
    body = ""
    # foot and post (their lower part hides behind the shelf front)
    body += D.ellipse(d, cx, 146, 62, 11, D.DARK_STEEL, ow=4, highlight=False)
    body += D.rect(d, cx - 20, 112, 40, 36, D.STEEL, r=8, ow=4, highlight=False)
    # round display plate the tool stands on
    body += D.circle(d, cx, 72, 68, D.CREAM, ow=5)
    body += '<circle cx="%s" cy="72" r="55" fill="none" stroke="%s" stroke-width="8" stroke-opacity="0.35"/>' % (
        f(cx), D.MINT)
    return D.svg(int(w), int(h), body, d)


# --- side shelves and chemicals ------------------------------------------------------------------------
def panel_side(right):
    cx, cy, w, h = (969, 263, 110, 300) if right else (54, 263, 110, 300)
    d = D.Defs()
    x0, y0 = 0, 0
    body = D.rect(d, x0 + 4, y0 + 4, w - 8, h - 8, D.WOOD, r=16, ow=4)
    # back board of the shelf, darker
    body += D.rect(d, 16, 18, w - 32, h - 60, D.mix(D.WOOD, D.DARK_WOOD, 0.6), r=10, ow=3,
                   highlight=False, shade=False)
    # plank the bottle stands on (design y 252) and a lower plank
    for py in (Y(252) - (Y(cy) - h / 2.0), h - 46):
        body += D.rect(d, 8, py, w - 16, 14, D.lighter(D.WOOD, 0.2), r=5, ow=3, highlight=False)
    body += D.rect(d, 28, h - 30, w - 56, 18, D.CORAL, r=6, ow=3)
    return D.svg(w, h, body, d)


def chem_bottle():
    w, h = 90, 140
    d = D.Defs()
    # round-bottom flask standing on the plank at its bottom edge
    flask = ("M 36 6 L 54 6 L 54 48 C 78 58 84 78 84 96 C 84 122 66 134 45 134 "
             "C 24 134 6 122 6 96 C 6 78 12 58 36 48 Z")
    liquid = "M 8 90 C 30 82 60 98 82 90 C 84 120 66 132 45 132 C 24 132 6 120 8 90 Z"
    body = '<path d="%s" fill="%s"/>' % (liquid, D.PINK)
    body += '<path d="%s" fill="%s"/>' % (liquid, D.shade_gradient(d, D.PINK))
    body += '<circle cx="30" cy="112" r="5" fill="#ffffff" opacity="0.6"/><circle cx="55" cy="104" r="3.5" fill="#ffffff" opacity="0.6"/>'
    body += D.glass_vessel(d, flask, size=140, streaks=[(18, 84, 20, 108)])
    body += D.rect(d, 32, 2, 26, 9, D.STEEL, r=4, ow=3, highlight=False)
    return D.svg(w, h, body, d)


def pink_chemical(k):
    """Foam bubbling out of the flask's neck; frame 1 is the quiet state shown between bursts."""
    w, h = 90, 120
    d = D.Defs()
    t = (k - 1) / 12.0                 # 0 .. 1 over the burst
    swell = math.sin(math.pi * t)       # foam rises then sinks back
    neck_y = h - 30                    # flask mouth inside this canvas (design y ~ 375-390)
    body = ""
    # foam cap over the mouth
    fh = 10 + 26 * swell
    body += D.path(d, "M 30 %s C 24 %s 30 %s 45 %s C 60 %s 66 %s 60 %s Z" % (
        f(neck_y + 8), f(neck_y - fh * 0.6), f(neck_y - fh), f(neck_y - fh * 1.05),
        f(neck_y - fh), f(neck_y - fh * 0.6), f(neck_y + 8)), D.lighter(D.PINK, 0.35), size=60,
        highlight='<circle cx="40" cy="%s" r="4" fill="#ffffff" opacity="0.7"/>' % f(neck_y - fh * 0.6))
    # bubbles rising, each on its own phase
    for i, (bx, ph, r) in enumerate(((34, 0.0, 9), (56, 0.25, 7), (44, 0.5, 11), (62, 0.7, 6), (28, 0.85, 6))):
        p = (t * 1.6 - ph)
        if p <= 0 or p >= 1 or k == 1:
            continue
        by = neck_y - fh - p * (neck_y - fh - 12)
        xx = bx + 6 * math.sin(p * 6 + i)
        rr = r * (0.6 + 0.6 * p)
        if p > 0.85:      # popping
            body += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="4 4"/>' % (
                f(xx), f(by), f(rr * 1.2), D.PINK)
        else:
            body += D.circle(d, xx, by, rr, D.lighter(D.PINK, 0.25), ow=2.5, shade=False)
    return D.svg(w, h, body, d)


def images():
    out = {
        "main_bg.png": lambda: main_bg(1024, 768),
        "main_bg_i5.png": lambda: main_bg(1136, 640),
        "Play_Area_Bord_Back_Part.png": board_back,
        "Play_Area_Bord_Front_Part.png": board_front,
        "Light_Stand_Back_Part_For_Off_Light.png": lambda: lamp_back(False),
        "Light_Stand_Back_Part_For_On_Light.png": lambda: lamp_back(True),
        "Light_Stand_Front_Part_For_Off_Light.png": lambda: lamp_front(False),
        "Light_Stand_Front_Part_For_On_Light.png": lambda: lamp_front(True),
        "Bulb_For_Off.png": lambda: bulb(False),
        "Bulb_For_On.png": lambda: bulb(True),
        "Panle_Up_part.png": panel_up,
        "Panle_Back_Part.png": panel_back,
        "Panle_Front_Part.png": panel_front,
        "Tools_Stand.png": tools_stand,
        "Panle_left.png": lambda: panel_side(False),
        "Panle_right.png": lambda: panel_side(True),
        "Camicle_Bottle.png": chem_bottle,
    }
    for name in LAMPS:
        out[name] = (lambda n: lambda: beam(n))(name)
    for k in range(1, 7):
        out["Play_Area_Side_Light_Right_Animation_%d.png" % k] = (lambda k: lambda: play_area_side_light(k, False))(k)
        out["Play_Area_Side_Light_Left_Animation_%d.png" % k] = (lambda k: lambda: play_area_side_light(k, True))(k)
        out["Side_Light_Right_Animation_%d.png" % k] = (lambda k: lambda: side_light(k, False))(k)
        out["Side_Light_Left_Animation_%d.png" % k] = (lambda k: lambda: side_light(k, True))(k)
    for k in (1, 2):
        out["Corner_Light_Right_Animation_%d.png" % k] = (lambda k: lambda: corner_light(k, False))(k)
        out["Corner_Light_Left_Animation_%d.png" % k] = (lambda k: lambda: corner_light(k, True))(k)
        out["Down_Light_Animation_%d.png" % k] = (lambda k: lambda: down_light(k))(k)
        out["Left_Roller_Animation_%d.png" % k] = (lambda k: lambda: roller(k, True))(k)
        out["Right_Roller_Animation_%d.png" % k] = (lambda k: lambda: roller(k, False))(k)
    for k in range(1, 14):
        out["Pink_Cemical_Left_Animation_%d.png" % k] = (lambda k: lambda: pink_chemical(k))(k)
    return out
