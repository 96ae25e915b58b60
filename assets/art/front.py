"""Front screens: splash, main menu, language chooser, settings panel, popups, level-completed
board, the hint hand, the coin and the shared buttons."""

import math

import draw as D
from draw import f

# --- icons (drawn centred at (cx, cy), about `s` across) ------------------------------------------


def icon_play(d, cx, cy, s):
    r = s * 0.5
    p = "M %s %s L %s %s L %s %s Z" % (f(cx - r * 0.55), f(cy - r * 0.8), f(cx + r * 0.85), f(cy),
                                       f(cx - r * 0.55), f(cy + r * 0.8))
    return '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        p, D.OUTLINE, f(max(3, s * 0.07)))


def icon_speaker(d, cx, cy, s, on):
    ow = max(3, s * 0.07)
    r = s * 0.5
    body = ('<path d="M %s %s h %s l %s %s v %s l %s %s h %s Z" fill="#ffffff" stroke="%s" '
            'stroke-width="%s" stroke-linejoin="round"/>' % (
                f(cx - r * 0.9), f(cy - r * 0.3), f(r * 0.4), f(r * 0.55), f(-r * 0.5), f(r * 1.6),
                f(-r * 0.55), f(-r * 0.5), f(-r * 0.4), D.OUTLINE, f(ow)))
    if on:
        for k, rr in enumerate((0.45, 0.8)):
            a = 0.8
            x0 = cx + r * 0.15
            body += ('<path d="M %s %s A %s %s 0 0 1 %s %s" fill="none" stroke="%s" stroke-width="%s" '
                     'stroke-linecap="round"/>' % (
                         f(x0 + r * rr * math.cos(-a)), f(cy + r * rr * math.sin(-a)), f(r * rr), f(r * rr),
                         f(x0 + r * rr * math.cos(a)), f(cy + r * rr * math.sin(a)), D.OUTLINE, f(ow * 3.2)))
            body += ('<path d="M %s %s A %s %s 0 0 1 %s %s" fill="none" stroke="#ffffff" stroke-width="%s" '
                     'stroke-linecap="round"/>' % (
                         f(x0 + r * rr * math.cos(-a)), f(cy + r * rr * math.sin(-a)), f(r * rr), f(r * rr),
                         f(x0 + r * rr * math.cos(a)), f(cy + r * rr * math.sin(a)), f(ow * 1.4)))
    else:
        x0, x1 = cx + r * 0.3, cx + r * 0.95
        for (a, b, c2, e) in ((x0, cy - r * 0.35, x1, cy + r * 0.35), (x0, cy + r * 0.35, x1, cy - r * 0.35)):
            body += D.line(a, b, c2, e, D.OUTLINE, ow * 3.4)
            body += D.line(a, b, c2, e, D.CORAL, ow * 1.6)
    return body


def icon_captions(d, cx, cy, s, on):
    """A speech bubble holding three lines of text; off: the lines grey and struck through."""
    ow = max(3, s * 0.07)
    w, h = s * 1.0, s * 0.72
    x0, y0 = cx - w / 2, cy - h / 2 - s * 0.06
    tail = 'M %s %s l %s %s l %s %s Z' % (f(x0 + w * 0.22), f(y0 + h - ow), f(-w * 0.06), f(h * 0.36),
                                          f(w * 0.3), f(-h * 0.36))
    body = '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        tail, D.OUTLINE, f(ow))
    body += D.rect(d, x0, y0, w, h, "#ffffff", r=h * 0.3, ow=ow, highlight=False, shade=False)
    ink = D.OUTLINE if on else D.mix(D.OUTLINE, "#ffffff", 0.55)
    for k, frac in enumerate((0.78, 0.62, 0.7)):
        y = y0 + h * (0.3 + 0.2 * k)
        body += D.line(x0 + w * 0.16, y, x0 + w * (0.16 + frac * 0.68), y, ink, ow * 1.2)
    if not on:
        body += D.line(cx - s * 0.42, cy + s * 0.36, cx + s * 0.42, cy - s * 0.42, D.OUTLINE, ow * 3.4)
        body += D.line(cx - s * 0.42, cy + s * 0.36, cx + s * 0.42, cy - s * 0.42, D.CORAL, ow * 1.6)
    return body


def icon_gear(d, cx, cy, s, colour="#ffffff"):
    r_out, r_in, teeth = s * 0.5, s * 0.36, 8
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append("%s %s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    dd = "M " + " L ".join(pts) + " Z"
    body = '<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        dd, colour, D.OUTLINE, f(max(3, s * 0.06)))
    body += '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (
        f(cx), f(cy), f(s * 0.14), D.mix(D.TANGERINE, D.OUTLINE, 0.2), D.OUTLINE, f(max(3, s * 0.06)))
    return body


def icon_home(d, cx, cy, s):
    r = s * 0.5
    ow = max(3, s * 0.07)
    roof = "M %s %s L %s %s L %s %s Z" % (f(cx - r * 0.95), f(cy - r * 0.05), f(cx), f(cy - r * 0.9),
                                          f(cx + r * 0.95), f(cy - r * 0.05))
    house = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ffffff" stroke="%s" stroke-width="%s"/>' % (
        f(cx - r * 0.65), f(cy - r * 0.2), f(r * 1.3), f(r * 0.95), f(r * 0.08), D.OUTLINE, f(ow))
    door = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (
        f(cx - r * 0.18), f(cy + r * 0.22), f(r * 0.36), f(r * 0.53), f(r * 0.12), D.WOOD, D.OUTLINE, f(ow * 0.8))
    return house + ('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        roof, D.CORAL, D.OUTLINE, f(ow))) + door


def icon_close(d, cx, cy, s):
    r = s * 0.36
    ow = max(3, s * 0.09)
    out = ""
    for (a, b, c, e) in ((cx - r, cy - r, cx + r, cy + r), (cx - r, cy + r, cx + r, cy - r)):
        out += D.line(a, b, c, e, D.OUTLINE, ow * 2.6)
    for (a, b, c, e) in ((cx - r, cy - r, cx + r, cy + r), (cx - r, cy + r, cx + r, cy - r)):
        out += D.line(a, b, c, e, "#ffffff", ow * 1.2)
    return out


def icon_replay(d, cx, cy, s):
    r = s * 0.32
    ow = max(3, s * 0.07)
    a0, a1 = math.radians(-50), math.radians(220)
    p = "M %s %s A %s %s 0 1 1 %s %s" % (f(cx + r * math.cos(a0)), f(cy + r * math.sin(a0)), f(r), f(r),
                                         f(cx + r * math.cos(a1)), f(cy + r * math.sin(a1)))
    out = '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (p, D.OUTLINE, f(ow * 3.4))
    out += '<path d="%s" fill="none" stroke="#ffffff" stroke-width="%s" stroke-linecap="round"/>' % (p, f(ow * 1.6))
    # arrow head at the end of the arc, pointing the way it turns (clockwise)
    px, py = cx + r * math.cos(a1), cy + r * math.sin(a1)
    tx, ty = -math.sin(a1), math.cos(a1)
    nx, ny = math.cos(a1), math.sin(a1)
    hs = s * 0.2
    head = "M %s %s L %s %s L %s %s Z" % (
        f(px + tx * hs), f(py + ty * hs),
        f(px - tx * hs * 0.4 + nx * hs * 0.85), f(py - ty * hs * 0.4 + ny * hs * 0.85),
        f(px - tx * hs * 0.4 - nx * hs * 0.85), f(py - ty * hs * 0.4 - ny * hs * 0.85))
    out += '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (head, D.OUTLINE, f(ow))
    return out


def icon_globe(d, cx, cy, s):
    r = s * 0.42
    ow = max(3, s * 0.06)
    out = '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (
        f(cx), f(cy), f(r), D.SKY, D.OUTLINE, f(ow))
    # two friendly continents
    out += '<path d="M %s %s q %s %s %s %s q %s %s %s %s q %s %s %s %s Z" fill="%s"/>' % (
        f(cx - r * 0.6), f(cy - r * 0.35), f(r * 0.3), f(-r * 0.4), f(r * 0.7), f(-r * 0.2),
        f(r * 0.2), f(r * 0.4), f(-r * 0.1), f(r * 0.7), f(-r * 0.4), f(r * 0.1), f(-r * 0.6), f(-r * 0.5), D.LEAF)
    out += '<path d="M %s %s q %s %s %s %s q %s %s %s %s Z" fill="%s"/>' % (
        f(cx + r * 0.2), f(cy + r * 0.25), f(r * 0.4), f(-r * 0.15), f(r * 0.55), f(r * 0.1),
        f(-r * 0.1), f(r * 0.45), f(-r * 0.55), f(-r * 0.1), D.LEAF)
    out += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="%s" opacity="0.7"/>' % (
        f(cx), f(cy), f(r * 0.45), f(r), D.OUTLINE, f(ow * 0.6))
    out += D.line(cx - r, cy, cx + r, cy, D.OUTLINE, ow * 0.6)
    out += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (
        f(cx), f(cy), f(r), D.OUTLINE, f(ow))
    out += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" opacity="0.5"/>' % (
        f(cx - r * 0.45), f(cy - r * 0.5), f(r * 0.22), f(r * 0.12))
    return out


def icon_arrow(d, cx, cy, s, direction):
    return D.arrow(d, cx, cy, s, "#ffffff", direction, ow=max(3, s * 0.07))


def gear_button():
    # the gear spins when tapped, so it is a gear itself, round and without a lip
    size = 100
    d = D.Defs()
    cx = cy = size / 2.0
    r_out, r_in, teeth = 48, 38, 8
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * (i + 0.5) / (teeth * 4)
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append("%s %s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    dd = "M " + " L ".join(pts) + " Z"
    hl = '<path d="M 24 44 A 27 27 0 0 1 44 24" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" stroke-opacity="0.6"/>'
    body = D.path(d, dd, D.TANGERINE, ow=4, highlight=hl)
    body += D.circle(d, cx, cy, 15, D.CREAM, ow=4, highlight=False)
    return D.svg(size, size, body, d)


def round_button(size, colour, icon, pressed=False, icon_scale=0.56):
    """Round button plate with an icon on its face; size is the whole canvas (square)."""
    d = D.Defs()
    body = D.button_plate(d, size, size, colour, pressed=pressed)
    fx, fy, fw, fh = D.button_face_box(size, size, pressed)
    body += icon(d, fx + fw / 2.0, fy + fh / 2.0, min(fw, fh) * icon_scale)
    return D.svg(size, size, body, d)


# --- backgrounds ------------------------------------------------------------------------------------
def sky(d, w, h):
    g = D.linear(d, [(0, "#5fb8f5", 1), (0.65, D.SKY, 1), (1, "#d8f1ff", 1)], 0, 0, 0, 1)
    out = '<rect width="%d" height="%d" fill="%s"/>' % (w, h, g)
    out += '<circle cx="%s" cy="%s" r="%s" fill="#fff6c2" opacity="0.55" filter="%s"/>' % (
        f(w * 0.12), f(h * 0.12), f(h * 0.13), D.blur_filter(d, 12))
    out += D.circle(d, w * 0.12, h * 0.12, h * 0.075, D.YELLOW, ow=4)
    return out


def hills(d, w, h, base):
    out = ""
    out += '<path d="M 0 %s C %s %s %s %s %s %s L %s %s L 0 %s Z" fill="%s" stroke="%s" stroke-width="4"/>' % (
        f(base), f(w * 0.25), f(base - 90), f(w * 0.45), f(base - 40), f(w), f(base - 70), f(w), f(h), f(h),
        D.lighter(D.LEAF, 0.25), D.OUTLINE)
    out += '<path d="M 0 %s C %s %s %s %s %s %s L %s %s L 0 %s Z" fill="%s" stroke="%s" stroke-width="4"/>' % (
        f(base + 50), f(w * 0.3), f(base - 10), f(w * 0.65), f(base + 80), f(w), f(base + 20), f(w), f(h), f(h),
        D.LEAF, D.OUTLINE)
    return out


def lab_building(d, x, base, w, h):
    """A small round-roofed lab house on the hill (decoration, behind the pipes)."""
    out = D.rect(d, x, base - h, w, h, D.CREAM, r=18, ow=4)
    out += D.path(d, "M %s %s A %s %s 0 0 1 %s %s Z" % (f(x - 8), f(base - h + 8), f(w / 2 + 8), f(w / 2.6),
                                                      f(x + w + 8), f(base - h + 8)), D.GRAPE, size=w)
    for i in range(3):
        out += D.rect(d, x + 18 + i * (w - 36) / 3.0, base - h + 36, (w - 36) / 3.0 - 12, 40, D.SKY, r=10, ow=3)
    return out


def mainscreen_bg(w, h):
    d = D.Defs()
    body = sky(d, w, h)
    body += hills(d, w, h, h - 170)
    body += lab_building(d, w * 0.06, h - 185, 150, 120)
    # ground strip the pipes come out of
    body += '<rect x="0" y="%s" width="%d" height="60" fill="%s" stroke="%s" stroke-width="4"/>' % (
        f(h - 58), w + 8, D.mix(D.LEAF, D.DARK_WOOD, 0.35), D.OUTLINE)
    return D.svg(w, h, body, d)


def cloud(d, w, h, pieces):
    out = ""
    shape = ""
    for (x, y, r) in pieces:
        shape += '<circle cx="%s" cy="%s" r="%s"/>' % (f(x * w), f(y * h), f(r * h))
    base = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>' % (
        f(w * 0.1), f(h * 0.5), f(w * 0.8), f(h * 0.36), f(h * 0.18))
    out += '<g fill="none" stroke="%s" stroke-width="8">%s%s</g>' % (D.OUTLINE, shape, base)
    out += '<g fill="#ffffff">%s%s</g>' % (shape, base)
    out += '<g fill="%s">%s%s</g>' % (D.linear(d, [(0, "#c9d6ea", 0), (0.6, "#c9d6ea", 0), (1, "#b7c6de", 0.9)],
                                               0, 0, 0.3, 1), shape, base)
    out += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff"/>' % (
        f(w * 0.4), f(h * 0.35), f(w * 0.12), f(h * 0.08))
    return out


def mainscreen_cloud(k):
    w, h = (270, 130) if k == 1 else (210, 110)
    d = D.Defs()
    pieces = [(0.25, 0.6, 0.28), (0.45, 0.42, 0.36), (0.68, 0.5, 0.3), (0.8, 0.66, 0.2)] if k == 1 else \
        [(0.28, 0.6, 0.28), (0.52, 0.45, 0.34), (0.74, 0.62, 0.24)]
    return D.svg(w, h, cloud(d, w, h, pieces), d)


def smoke_cloud():
    w, h = 780, 300
    d = D.Defs()
    body = '<g opacity="0.75">'
    for (x, y, r) in ((120, 190, 80), (240, 140, 105), (390, 120, 120), (540, 140, 105), (660, 190, 85),
                      (300, 215, 80), (480, 220, 85), (390, 230, 70)):
        body += '<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (x, y, r, D.SMOKE)
    body += '</g>'
    body += '<g opacity="0.5">'
    for (x, y, r) in ((230, 110, 40), (380, 80, 50), (540, 110, 40)):
        body += '<circle cx="%d" cy="%d" r="%d" fill="#ffffff"/>' % (x, y, r)
    body += '</g>'
    return D.svg(w, h, body, d)


BALLOON_COLOURS = [D.CORAL, D.YELLOW, D.MINT, D.GRAPE, D.PINK]


def menu_balloon(k):
    w, h = 100, 190
    d = D.Defs()
    body = D.balloon(d, 50, 62, 80, 100, BALLOON_COLOURS[k - 1], string_len=68, sway=8 if k % 2 else -8)
    return D.svg(w, h, body, d)


def pipe(k):
    w, h = 120, 176
    d = D.Defs()
    col = D.STEEL if k == 1 else D.mix(D.STEEL, D.DEEP_SKY, 0.3)
    body = D.rect(d, 22, 26, 76, h, col, r=8, ow=5)
    # rim at the mouth
    body += D.rect(d, 8, 8, 104, 34, D.lighter(col, 0.1), r=12, ow=5)
    body += '<ellipse cx="60" cy="18" rx="40" ry="6" fill="%s" opacity="0.8"/>' % D.OUTLINE
    # two bands and bolts
    for y in (90, 140):
        body += D.rect(d, 16, y, 88, 16, D.DARK_STEEL, r=6, ow=4, highlight=False)
        body += D.circle(d, 30, y + 8, 4, D.YELLOW, ow=2, highlight=False, shade=False)
        body += D.circle(d, 90, y + 8, 4, D.YELLOW, ow=2, highlight=False, shade=False)
    return D.svg(w, h, body, d)


def liquid_flask():
    # open-mouthed flask: the blue bubbles sit in its liquid, the brown ones foam over its mouth
    w, h = 130, 320
    d = D.Defs()
    flask = ("M 46 62 L 84 62 L 84 160 C 84 185 122 250 122 285 C 122 305 110 312 96 312 L 34 312 "
             "C 20 312 8 305 8 285 C 8 250 46 185 46 160 Z")
    liquid = ("M 46 140 C 58 134 72 146 84 140 L 84 160 C 84 185 120 250 120 285 C 120 303 108 310 96 310 "
              "L 34 310 C 22 310 10 303 10 285 C 10 250 46 185 46 160 Z")
    body = '<path d="%s" fill="%s"/>' % (liquid, D.DEEP_SKY)
    body += '<path d="%s" fill="%s"/>' % (liquid, D.shade_gradient(d, D.DEEP_SKY))
    body += D.glass_vessel(d, flask, size=320, streaks=[(28, 270, 40, 236), (56, 80, 56, 130)])
    body += D.rect(d, 38, 56, 54, 14, D.lighter(D.GLASS, 0.2), r=6, ow=4, highlight=False)
    return D.svg(w, h, body, d)


def bubble(colour):
    w = h = 48
    d = D.Defs()
    body = '<circle cx="24" cy="24" r="19" fill="%s" fill-opacity="0.7" stroke="%s" stroke-width="3"/>' % (colour, D.OUTLINE)
    body += '<circle cx="24" cy="24" r="19" fill="%s"/>' % D.shade_gradient(d, colour)
    body += '<path d="M 13 20 Q 15 12 23 11" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>'
    body += '<circle cx="30" cy="14" r="2.5" fill="#ffffff"/>'
    return D.svg(w, h, body, d)


# --- titles -------------------------------------------------------------------------------------------
# The game's name in every language, one or two lines, in language-index order plus English.
TITLES = [
    ("title_Chinise.png", 0, ["气球实验室"]),
    ("title_French.png", 1, ["Le labo", "des ballons"]),
    ("title_German.png", 2, ["Ballon-Labor"]),
    ("title_Spanish.png", 3, ["Laboratorio", "de globos"]),
    ("title_Russian.png", 4, ["Лаборатория", "шариков"]),
    ("title_Korian.png", 5, ["풍선 실험실"]),
    ("title_Japanese.png", 6, ["ふうせん", "じっけんしつ"]),
    ("title_Dutch.png", 7, ["Ballonnenlab"]),
    ("title_Arabic.png", 8, ["مختبر البالونات"]),
    ("title_Hindi.png", 9, ["गुब्बारा", "प्रयोगशाला"]),
    ("mainscreen_title.png", 10, ["Balloon Lab"]),
]

def fit_size(text, family, box_w, max_size):
    # Arabic letters join into narrower forms than the isolated glyphs the measure adds up
    if family == D.FONT_ARABIC:
        box_w = box_w / 0.62
    return D.fit_text_size(text, family, box_w, max_size)


def title(lang, lines):
    w, h = 680, 260
    d = D.Defs()
    fam = D.LANGUAGE_FONTS[lang]
    body = ""
    # two balloons tied to the title, one each side
    body += D.balloon(d, 34, 64, 50, 64, D.CORAL, string_len=60, sway=8)
    body += D.balloon(d, w - 34, 58, 48, 62, D.MINT, string_len=64, sway=-8)
    colours = [D.YELLOW, D.lighter(D.TANGERINE, 0.2)]
    box_w = 500
    if len(lines) == 1:
        size = fit_size(lines[0], fam, box_w, 140)
        ys = [h / 2.0 + size * 0.36]
        sizes = [size]
    else:
        s1 = fit_size(lines[0], fam, box_w, 108)
        s2 = fit_size(lines[1], fam, box_w, 108)
        sizes = [s1, s2]
        # Devanagari hangs vowel signs below the first line and raises others above the
        # second: its lines need more room between them.
        gap = 1.25 if fam == D.FONT_DEVANAGARI else 0.9
        ys = [h * 0.44 - s1 * 0.05, h * 0.44 + s2 * gap]

    def sign_edges():
        return ys[0] - sizes[0] * 1.08, ys[-1] + sizes[-1] * 0.48

    # The sign and its words stay inside the image: shrink the block if it is too tall, then
    # move it clear of the edges.
    margin = 8
    top, bottom = sign_edges()
    if bottom - top > h - 2 * margin:
        k = (h - 2 * margin) / (bottom - top)
        centre = (top + bottom) / 2.0
        sizes = [sz * k for sz in sizes]
        ys = [centre + (y - centre) * k for y in ys]
        top, bottom = sign_edges()
    shift = margin - top if top < margin else min(0.0, (h - margin) - bottom)
    ys = [y + shift for y in ys]
    # a rounded sign behind the words, so every language reads as the same logo
    top, bottom = sign_edges()
    body += D.rect(d, 46, top, w - 92, bottom - top, D.GRAPE, r=min(44, (bottom - top) / 2.0), ow=5)
    for i, line in enumerate(lines):
        sz = sizes[i]
        # drop shadow, then outlined fill with a lighter top
        body += D.text(w / 2.0 + 4, ys[i] + 6, line, sz, fam, colour=D.OUTLINE, ow=sz * 0.1,
                       outline=D.OUTLINE)
        g = D.linear(d, [(0, D.lighter(colours[i], 0.45), 1), (0.5, colours[i], 1),
                         (1, D.mix(colours[i], D.TANGERINE, 0.6), 1)], 0, 0, 0, 1)
        body += D.text(w / 2.0, ys[i], line, sz, fam, colour=g, ow=sz * 0.1, outline=D.OUTLINE)
    return D.svg(w, h, body, d)


# --- language buttons ---------------------------------------------------------------------------------
LANGUAGE_NAMES = ["中文", "Français", "Deutsch", "Español", "Русский", "한국어", "日本語", "Nederlands",
                  "العربية", "हिन्दी", "English"]
LANGUAGE_COLOURS = [D.CORAL, D.DEEP_SKY, D.TANGERINE, D.PINK, D.GRAPE, D.MINT, D.CORAL, D.TANGERINE,
                    D.LEAF, D.PINK, D.DEEP_SKY]


def language_button(n):
    w, h = 260, 140
    d = D.Defs()
    body = D.button_plate(d, w, h, LANGUAGE_COLOURS[n], round_=False)
    fx, fy, fw, fh = D.button_face_box(w, h)
    fam = D.LANGUAGE_FONTS[n]
    name = LANGUAGE_NAMES[n]
    size = fit_size(name, fam, fw - 36, 58)
    body += D.text(fx + fw / 2.0, fy + fh / 2.0 + size * 0.36, name, size, fam, colour="#ffffff",
                   ow=max(3, size * 0.09))
    return D.svg(w, h, body, d)


# --- popups -------------------------------------------------------------------------------------------
def popup_dimmer():
    return D.svg(1024, 768, '<rect width="1024" height="768" fill="#1e1530" fill-opacity="0.7"/>')


def board(d, w, h, colour, frame, r=40, inset=22):
    """Framed board: coloured frame, cream face."""
    body = D.rect(d, 4, 4, w - 8, h - 8, frame, r=r, ow=D.outline_width(max(w, h)) + 1)
    body += D.rect(d, inset, inset, w - 2 * inset, h - 2 * inset, colour, r=r - inset / 2.0, ow=4,
                   highlight=False)
    body += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="4" stroke-dasharray="2 14" stroke-linecap="round"/>' % (
        f(inset + 12), f(inset + 12), f(w - 2 * inset - 24), f(h - 2 * inset - 24), f(r - inset / 2.0 - 6))
    return body


def popup_box():
    # portrait board; the chooser turns it by 90 degrees on landscape screens, so it has no up
    w, h = 614, 736
    d = D.Defs()
    body = board(d, w, h, D.CREAM, D.DEEP_SKY, r=50, inset=26)
    for (x, y) in ((60, 60), (w - 60, 60), (60, h - 60), (w - 60, h - 60)):
        body += D.circle(d, x, y, 10, D.YELLOW, ow=3, shade=False)
    return D.svg(w, h, body, d)


def setting_popup():
    w, h = 480, 320
    d = D.Defs()
    body = board(d, w, h, D.CREAM, D.TANGERINE, r=40, inset=20)
    # a gear emblem peeking at the top middle says "settings" without words
    body += D.circle(d, w / 2.0, 62, 40, D.TANGERINE, ow=5)
    body += icon_gear(d, w / 2.0, 62, 58, colour="#ffffff")
    return D.svg(w, h, body, d)


def instruction_board():
    w, h = 820, 540
    d = D.Defs()
    # Plain inside: the instruction text runs from the top-left corner across the whole board.
    body = board(d, w, h, D.CREAM, D.WOOD, r=46, inset=26)
    return D.svg(w, h, body, d)


# --- level completed ------------------------------------------------------------------------------------
def complete_board():
    w, h = 560, 460
    d = D.Defs()
    body = board(d, w, h, D.CREAM, D.GRAPE, r=48, inset=24)
    # ribbon band behind the title
    # the title sits at 140 px above the board's centre, the middle star's top just under it
    body += D.rect(d, 34, 60, w - 68, 60, D.lighter(D.PINK, 0.2), r=30, ow=4)
    return D.svg(w, h, body, d)


def complete_balloon():
    # anchor bottom-centre: the string ends at the bottom edge where it is tied to the board
    w, h = 130, 200
    d = D.Defs()
    body = D.balloon(d, 65, 68, 108, 128, D.CORAL, string_len=56, sway=0)
    return D.svg(w, h, body, d)


def complete_title():
    w, h = 470, 80
    d = D.Defs()
    size = D.fit_text_size("Level Completed", D.FONT_ROUNDED, w - 30, 50)
    body = D.text(w / 2.0, h / 2.0 + size * 0.36, "Level Completed", size, D.FONT_ROUNDED, colour=D.YELLOW,
                  ow=5)
    return D.svg(w, h, body, d)


def star_image(empty):
    w = h = 112
    d = D.Defs()
    if empty:
        body = D.star(d, 56, 59, 52, empty=True, ow=5)
    else:
        body = '<path d="%s" fill="#fff3b0" opacity="0.6" filter="%s"/>' % (
            D.star_path(56, 59, 53, 28), D.blur_filter(d, 3))
        body += D.star(d, 56, 59, 49, D.YELLOW, ow=5)
    return D.svg(w, h, body, d)


# --- small things -------------------------------------------------------------------------------------
def hand():
    """Pointing hand whose fingertip is at the centre of the picture, so it points at its position."""
    w = h = 240
    d = D.Defs()
    skin = "#ffd7b0"
    # drawn pointing straight up with the fingertip at (120, 120), then leaned to the left;
    # the other fingers are folded into the fist (drawn across it), only the index finger points
    g = '<g transform="rotate(-28 120 120)">'
    g += D.rect(d, 92, 244, 74, 28, D.DEEP_SKY, r=9, ow=4)                  # sleeve cuff
    g += D.rect(d, 86, 174, 84, 78, skin, r=26, ow=4)                      # fist
    for y in (182, 202, 222):                                               # folded fingers
        g += D.rect(d, 124, y, 46, 20, D.mix(skin, "#f2a877", 0.25), r=10, ow=3.5, highlight=False,
                    shade=False)
    g += D.rect(d, 66, 194, 46, 24, skin, r=12, ow=4, highlight=False)     # thumb across the front
    g += D.rect(d, 102, 116, 32, 92, skin, r=16, ow=4)                     # index finger
    g += '<rect x="109" y="122" width="18" height="16" rx="7" fill="#ffffff" opacity="0.75"/>'
    g += '</g>'
    # tap marks round the fingertip
    marks = ""
    for (x1, y1, x2, y2) in ((96, 96, 84, 84), (120, 88, 120, 70), (144, 96, 156, 84)):
        marks += D.line(x1, y1, x2, y2, D.OUTLINE, 9) + D.line(x1, y1, x2, y2, "#ffffff", 4)
    return D.svg(w, h, '<g transform="translate(120 120) scale(0.82) translate(-120 -120)">'
                       '<g transform="rotate(-28 120 120)">%s</g>%s</g>' % (marks, g), d)


def coin():
    w = h = 64
    d = D.Defs()
    body = D.circle(d, 32, 32, 28, D.YELLOW, ow=4)
    body += '<circle cx="32" cy="32" r="19" fill="none" stroke="%s" stroke-width="3" opacity="0.7"/>' % D.TANGERINE
    body += D.star(d, 32, 33, 12, D.TANGERINE, ow=2.5)
    return D.svg(w, h, body, d)


def splash():
    w, h = 1024, 768
    d = D.Defs()
    body = sky(d, w, h)
    body += hills(d, w, h, h - 160)
    # a big flask on the hill blowing up a balloon: what the game is about, without words
    flask = ("M 462 300 L 562 300 L 562 420 C 640 460 690 530 690 600 C 690 660 640 690 580 690 L 444 690 "
             "C 384 690 334 660 334 600 C 334 530 384 460 462 420 Z")
    liquid = ("M 350 560 C 420 540 600 580 676 556 C 690 590 690 610 690 620 C 688 665 640 688 580 688 "
              "L 444 688 C 384 688 336 665 336 620 C 336 600 340 580 350 560 Z")
    body += D.shadow(512, 700, 220, 26, 0.3)
    body += '<path d="%s" fill="%s"/>' % (liquid, D.GRAPE)
    body += '<path d="%s" fill="%s"/>' % (liquid, D.shade_gradient(d, D.GRAPE))
    for (x, y, r) in ((420, 620, 14), (470, 600, 9), (560, 630, 12), (610, 600, 8), (520, 650, 7)):
        body += '<circle cx="%d" cy="%d" r="%d" fill="#ffffff" opacity="0.55"/>' % (x, y, r)
    body += D.glass_vessel(d, flask, size=400, streaks=[(380, 560, 400, 510), (478, 320, 478, 400)])
    # the balloon over the neck
    body += D.balloon(d, 512, 160, 230, 270, D.CORAL, string_len=0)
    body += D.rect(d, 470, 282, 84, 30, D.CORAL, r=12, ow=5)
    # bubbles and little balloons around
    for (x, y, c) in ((200, 250, D.YELLOW), (840, 220, D.MINT), (160, 470, D.PINK), (880, 470, D.GRAPE)):
        body += D.balloon(d, x, y, 90, 112, c, string_len=70, sway=10)
    return D.svg(w, h, body, d)


def images():
    out = {
        "Splash_ipad_landscape@Normal.png": splash,
        "mainscreen_bg-ipad.png": lambda: mainscreen_bg(1024, 768),
        "mainscreen_bg-iphone.png": lambda: mainscreen_bg(1136, 640),
        "mainscreen_cloud1.png": lambda: mainscreen_cloud(1),
        "mainscreen_cloud2.png": lambda: mainscreen_cloud(2),
        "mainscreen_smoke-cloude.png": smoke_cloud,
        "mainscreen_pipe1.png": lambda: pipe(1),
        "mainscreen_pipe2.png": lambda: pipe(2),
        "mainscreen_liqued.png": liquid_flask,
        "blue-Bubble.png": lambda: bubble(D.WATER),
        "brown-Bubble.png": lambda: bubble(D.mix(D.WOOD, D.TANGERINE, 0.3)),
        "mainscreen_play.png": lambda: round_button(170, D.LEAF, icon_play, icon_scale=0.6),
        "mainscreen_sound-on.png": lambda: round_button(130, D.DEEP_SKY, lambda d, x, y, s: icon_speaker(d, x, y, s, True)),
        "mainscreen_sound-off.png": lambda: round_button(130, D.mix(D.DEEP_SKY, D.STEEL, 0.6), lambda d, x, y, s: icon_speaker(d, x, y, s, False)),
        "setting_multi.png": lambda: round_button(110, D.GRAPE, icon_globe, icon_scale=0.8),
        "Complete_PopupBg.png": popup_dimmer,
        "PopUp_Box.png": popup_box,
        "PopUp_Close.png": lambda: round_button(90, D.CORAL, icon_close),
        "Setting_Main.png": gear_button,
        "setting_popup.png": setting_popup,
        "Setting_close.png": lambda: round_button(84, D.CORAL, icon_close),
        "Setting_menu.png": lambda: round_button(130, D.LEAF, icon_home, icon_scale=0.62),
        "setting_home.png": lambda: round_button(110, D.TANGERINE, icon_home, icon_scale=0.62),
        "Setting_sound-on.png": lambda: round_button(130, D.DEEP_SKY, lambda d, x, y, s: icon_speaker(d, x, y, s, True)),
        "Setting_sound-off.png": lambda: round_button(130, D.mix(D.DEEP_SKY, D.STEEL, 0.6), lambda d, x, y, s: icon_speaker(d, x, y, s, False)),
        "Setting_captions-on.png": lambda: round_button(130, D.DEEP_SKY, lambda d, x, y, s: icon_captions(d, x, y, s, True)),
        "Setting_captions-off.png": lambda: round_button(130, D.mix(D.DEEP_SKY, D.STEEL, 0.6), lambda d, x, y, s: icon_captions(d, x, y, s, False)),
        "StoreInApp_popup2.png": instruction_board,
        "LevelComplete_popup.png": complete_board,
        "LevelComplete_balloon.png": complete_balloon,
        "LevelComplete_level-completed.png": complete_title,
        "LevelComplete_star.png": lambda: star_image(False),
        "LevelComplete_star-bg.png": lambda: star_image(True),
        "LevelComplete_repl.png": lambda: round_button(130, D.DEEP_SKY, icon_replay, icon_scale=0.7),
        "Indication_Hand.png": hand,
        "coin-leble.png": coin,
    }
    for k in range(1, 6):
        out["mainscreen_ballon%d.png" % k] = (lambda k: lambda: menu_balloon(k))(k)
    for name, lang, lines in TITLES:
        out[name] = (lambda lang, lines: lambda: title(lang, lines))(lang, lines)
    for n in range(11):
        out["Language_%d.png" % n] = (lambda n: lambda: language_button(n))(n)
    return out
