"""Shared drawing vocabulary for every image area of Balloon Lab.

Every helper returns SVG text (a string). Shapes follow one look: flat fill, a soft dark
outline, one light highlight top-left and one darker shade bottom-right. Gradient ids are
derived from their colours, so the same picture always gives the same SVG text.

Import it read-only from another area:
    sys.path.insert(0, os.path.join(ROOT, "assets", "images", "lib"))
    import style as S

Keep this module backward compatible: other areas call it. Add, never rename.
"""

import hashlib
import math

# --- palette --------------------------------------------------------------------------------
OUTLINE = "#3d2c52"
SKY = "#8fd3ff"
DEEP_SKY = "#3a8dde"
YELLOW = "#ffd23f"
CORAL = "#ff5a5f"
TANGERINE = "#ff9f1c"
MINT = "#2ec4b6"
LEAF = "#7bc950"
GRAPE = "#9b5de5"
PINK = "#f15bb5"
CREAM = "#fff4e0"
WOOD = "#c8874a"
DARK_WOOD = "#8a5a2b"
STEEL = "#9aa5b1"
DARK_STEEL = "#5c6670"
GLASS = "#cfefff"
GLASS_OPACITY = 0.45
WATER = "#4fc3f7"
WATER_OPACITY = 0.70
FLAME_HOT = "#ffb703"
FLAME_EDGE = "#fb5607"
SMOKE = "#d9d9e3"
SMOKE_OPACITY = 0.60
WHITE = "#ffffff"

PALETTE = {
    "sky": SKY, "deep_sky": DEEP_SKY, "yellow": YELLOW, "coral": CORAL,
    "tangerine": TANGERINE, "mint": MINT, "leaf": LEAF, "grape": GRAPE, "pink": PINK,
    "cream": CREAM, "wood": WOOD, "dark_wood": DARK_WOOD, "steel": STEEL,
    "dark_steel": DARK_STEEL, "glass": GLASS, "water": WATER, "flame_hot": FLAME_HOT,
    "flame_edge": FLAME_EDGE, "smoke": SMOKE, "outline": OUTLINE,
}

# Font families installed from Debian (fonts-noto-core, fonts-noto-cjk, fonts-dejavu-core).
# Name them explicitly so the result does not hang on fontconfig's default.
FONT_LATIN = "DejaVu Sans"
FONT_ROUNDED = "Comfortaa"   # rounded Latin and Cyrillic (fonts-comfortaa)
FONT_CJK_SC = "Noto Sans CJK SC"
FONT_CJK_JP = "Noto Sans CJK JP"
FONT_CJK_KR = "Noto Sans CJK KR"
FONT_ARABIC = "Noto Sans Arabic"
FONT_DEVANAGARI = "Noto Sans Devanagari"

# Family to write each language index in (0 Chinese ... 9 Hindi, 10 English).
LANGUAGE_FONTS = [FONT_CJK_SC, FONT_ROUNDED, FONT_ROUNDED, FONT_ROUNDED, FONT_ROUNDED, FONT_CJK_KR,
                  FONT_CJK_JP, FONT_ROUNDED, FONT_ARABIC, FONT_DEVANAGARI, FONT_ROUNDED]


# --- colour helpers ---------------------------------------------------------------------------
def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in rgb)


def mix(a, b, t):
    """Colour between a (t=0) and b (t=1)."""
    ra, rb = _rgb(a), _rgb(b)
    return _hex([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def lighter(c, t=0.35):
    return mix(c, "#ffffff", t)


def darker(c, t=0.25):
    return mix(c, "#1a1030", t)


def outline_width(size):
    """Outline width for an object whose main dimension is `size` px: 4 px at 200, never < 2."""
    return max(2.0, round(size * 0.02, 1))


def f(v):
    """Number formatting that never varies between runs."""
    if isinstance(v, int):
        return str(v)
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# --- document ---------------------------------------------------------------------------------
class Defs:
    """Collects gradient/filter definitions; identical definitions are written once."""

    def __init__(self):
        self._items = {}

    def add(self, key, text):
        if key not in self._items:
            self._items[key] = text
        return key

    def text(self):
        if not self._items:
            return ""
        return "<defs>" + "".join(self._items[k] for k in sorted(self._items)) + "</defs>"


def _gid(prefix, *parts):
    h = hashlib.sha1("|".join(str(p) for p in parts).encode()).hexdigest()[:10]
    return "%s%s" % (prefix, h)


def linear(defs, stops, x1=0, y1=0, x2=0, y2=1):
    """Linear gradient in object-bounding-box units. stops: [(offset, colour, opacity)]."""
    gid = _gid("lg", stops, x1, y1, x2, y2)
    st = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, f(a))
                 for o, c, a in stops)
    defs.add(gid, '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
             % (gid, f(x1), f(y1), f(x2), f(y2), st))
    return "url(#%s)" % gid


def radial(defs, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    gid = _gid("rg", stops, cx, cy, r, fx, fy)
    st = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, f(a))
                 for o, c, a in stops)
    fxy = ""
    if fx is not None:
        fxy = ' fx="%s" fy="%s"' % (f(fx), f(fy))
    defs.add(gid, '<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>'
             % (gid, f(cx), f(cy), f(r), fxy, st))
    return "url(#%s)" % gid


def shade_gradient(defs, colour):
    """Bottom-right darkening overlay used as the single shade of a shape."""
    d = darker(colour, 0.45)
    return linear(defs, [(0, d, 0), (0.55, d, 0), (1, d, 0.55)], 0, 0, 1, 1)


def blur_filter(defs, sd):
    fid = _gid("bl", sd)
    defs.add(fid, '<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                  '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, f(sd)))
    return "url(#%s)" % fid


def svg(w, h, body, defs=None):
    """Whole SVG document of w x h pixels."""
    d = defs.text() if defs is not None else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d">%s%s</svg>\n' % (w, h, w, h, d, body))


def group(body, transform=None, opacity=None, extra=""):
    a = ""
    if transform:
        a += ' transform="%s"' % transform
    if opacity is not None:
        a += ' opacity="%s"' % f(opacity)
    return "<g%s%s>%s</g>" % (a, extra, body)


def translate(x, y):
    return "translate(%s %s)" % (f(x), f(y))


def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


# --- primitive shapes with the house shading -------------------------------------------------
def _styled(defs, shape_fn, colour, ow, highlight=True, shade=True, opacity=None,
            hl_shape=None):
    """shape_fn(attrs) -> element; draws fill, shade, highlight, outline in that order."""
    op = "" if opacity is None else ' fill-opacity="%s"' % f(opacity)
    out = shape_fn('fill="%s"%s' % (colour, op))
    if shade:
        out += shape_fn('fill="%s"' % shade_gradient(defs, colour))
    if highlight and hl_shape:
        out += hl_shape
    if ow:
        out += shape_fn('fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"'
                        % (OUTLINE, f(ow)))
    return out


def rect(defs, x, y, w, h, colour, r=None, ow=None, highlight=True, shade=True, opacity=None):
    """Rounded rectangle with outline, one highlight top-left and one shade bottom-right."""
    if r is None:
        r = min(w, h) * 0.18
    if ow is None:
        ow = outline_width(max(w, h))

    def shp(a):
        return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (
            f(x), f(y), f(w), f(h), f(r), a)
    hl = None
    if highlight:
        inset = max(ow * 1.5, min(w, h) * 0.08)
        hw, hh = w * 0.42, max(3.0, min(h * 0.16, w * 0.2))
        hl = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ffffff" opacity="0.45"/>' % (
            f(x + inset + r * 0.3), f(y + inset), f(hw), f(hh), f(hh / 2))
    return _styled(defs, shp, colour, ow, highlight, shade, opacity, hl)


def rounded_rect(defs, x, y, w, h, colour, r=None, ow=None, **kw):
    return rect(defs, x, y, w, h, colour, r=r, ow=ow, **kw)


def ellipse(defs, cx, cy, rx, ry, colour, ow=None, highlight=True, shade=True, opacity=None):
    if ow is None:
        ow = outline_width(2 * max(rx, ry))

    def shp(a):
        return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (f(cx), f(cy), f(rx), f(ry), a)
    hl = None
    if highlight:
        hl = ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" opacity="0.45" '
              'transform="rotate(-30 %s %s)"/>' % (
                  f(cx - rx * 0.38), f(cy - ry * 0.42), f(rx * 0.28), f(ry * 0.16),
                  f(cx - rx * 0.38), f(cy - ry * 0.42)))
    return _styled(defs, shp, colour, ow, highlight, shade, opacity, hl)


def circle(defs, cx, cy, r, colour, **kw):
    return ellipse(defs, cx, cy, r, r, colour, **kw)


def path(defs, d, colour, ow=None, size=100, highlight=None, shade=True, opacity=None):
    """Any path with the house fill/shade/outline. highlight: optional SVG text drawn on top."""
    if ow is None:
        ow = outline_width(size)

    def shp(a):
        return '<path d="%s" %s/>' % (d, a)
    return _styled(defs, shp, colour, ow, highlight is not None, shade, opacity, highlight)


def line(x1, y1, x2, y2, colour=OUTLINE, w=4, cap="round"):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="%s"/>' % (
        f(x1), f(y1), f(x2), f(y2), colour, f(w), cap)


def text(x, y, s, size, family, colour=WHITE, weight="bold", anchor="middle", ow=None,
         outline=OUTLINE, extra=""):
    """Text with a soft outline behind it (drawn as a stroked copy under the fill)."""
    if ow is None:
        ow = max(2.0, size * 0.12)
    base = ('x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" text-anchor="%s"%s'
            % (f(x), f(y), esc(family), f(size), weight, anchor, extra))
    t = esc(s)
    out = ''
    if ow:
        out += ('<text %s fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round">%s</text>'
                % (base, outline, outline, f(ow * 2), t))
    out += '<text %s fill="%s">%s</text>' % (base, colour, t)
    return out


# --- house objects ---------------------------------------------------------------------------
def balloon_path(cx, cy, w, h):
    """Teardrop outline (wide at top, narrow at the knot) centred at (cx, cy) of size w x h."""
    rx, ry = w / 2.0, h / 2.0
    top = cy - ry
    bot = cy + ry
    return ("M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % (
        f(cx), f(bot),
        f(cx - rx * 0.55), f(bot - ry * 0.25), f(cx - rx * 1.02), f(cy + ry * 0.05), f(cx - rx), f(cy - ry * 0.25),
        f(cx - rx * 0.95), f(top - ry * 0.35), f(cx + rx * 0.95), f(top - ry * 0.35), f(cx + rx), f(cy - ry * 0.25),
    )).replace(" Z", " C %s %s %s %s %s %s Z" % (
        f(cx + rx * 1.02), f(cy + ry * 0.05), f(cx + rx * 0.55), f(bot - ry * 0.25), f(cx), f(bot)))


def balloon(defs, cx, cy, w, h, colour, string_len=0, ow=None, knot=True, sway=0.0):
    """Glossy balloon: teardrop body, small knot, curved white highlight, optional string.

    (cx, cy) is the centre of the body; the knot sits just below cy + h/2.
    """
    if ow is None:
        ow = outline_width(max(w, h))
    out = ""
    bot = cy + h / 2.0
    ks = max(4.0, w * 0.09)
    if string_len > 0:
        sx = cx + sway
        out += ('<path d="M %s %s C %s %s %s %s %s %s" fill="none" stroke="%s" stroke-width="%s" '
                'stroke-linecap="round"/>' % (
                    f(cx), f(bot + ks), f(cx - w * 0.12), f(bot + ks + string_len * 0.35),
                    f(sx + w * 0.12), f(bot + ks + string_len * 0.65), f(sx), f(bot + ks + string_len),
                    OUTLINE, f(max(2.0, ow * 0.6))))
    body = balloon_path(cx, cy, w, h)
    fill = radial(defs, [(0, lighter(colour, 0.25), 1), (0.6, colour, 1), (1, darker(colour, 0.2), 1)],
                  cx=0.4, cy=0.35, r=0.75)
    out += '<path d="%s" fill="%s"/>' % (body, fill)
    out += '<path d="%s" fill="%s"/>' % (body, shade_gradient(defs, colour))
    # curved white highlight
    hx, hy = cx - w * 0.26, cy - h * 0.2
    out += ('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="#ffffff" stroke-opacity="0.8" '
            'stroke-width="%s" stroke-linecap="round"/>' % (
                f(hx - w * 0.02), f(hy + h * 0.18), f(hx - w * 0.04), f(hy - h * 0.06),
                f(hx + w * 0.14), f(hy - h * 0.16), f(max(2.0, w * 0.07))))
    out += '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        body, OUTLINE, f(ow))
    if knot:
        out += ('<path d="M %s %s L %s %s L %s %s Z" fill="%s" stroke="%s" stroke-width="%s" '
                'stroke-linejoin="round"/>' % (
                    f(cx), f(bot - 1), f(cx - ks), f(bot + ks), f(cx + ks), f(bot + ks),
                    darker(colour, 0.1), OUTLINE, f(max(2.0, ow * 0.7))))
    return out


def glass_vessel(defs, d, size=100, ow=None, streaks=None):
    """Glass shape from path d: pale translucent fill, white streak highlights, outline.

    streaks: list of (x1, y1, x2, y2) white highlight strokes.
    """
    if ow is None:
        ow = outline_width(size)
    out = '<path d="%s" fill="%s" fill-opacity="%s"/>' % (d, GLASS, f(GLASS_OPACITY))
    for (x1, y1, x2, y2) in (streaks or []):
        out += line(x1, y1, x2, y2, "#ffffff", max(2.0, size * 0.035))
    out += '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        d, OUTLINE, f(ow))
    return out


def water(defs, d, opacity=WATER_OPACITY, colour=WATER):
    return '<path d="%s" fill="%s" fill-opacity="%s"/>' % (d, colour, f(opacity))


def flame(defs, cx, base_y, w, h, ow=None, lean=0.0):
    """Two-tone flame standing on (cx, base_y)."""
    if ow is None:
        ow = outline_width(max(w, h)) * 0.8
    tip_x = cx + lean * w
    d = ("M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % (
        f(cx), f(base_y),
        f(cx - w * 0.75), f(base_y - h * 0.05), f(cx - w * 0.45), f(base_y - h * 0.6), f(tip_x), f(base_y - h),
        f(cx + w * 0.45), f(base_y - h * 0.6), f(cx + w * 0.75), f(base_y - h * 0.05), f(cx), f(base_y)))
    g = linear(defs, [(0, FLAME_EDGE, 1), (1, FLAME_HOT, 1)], 0, 0, 0, 1)
    out = '<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        d, g, OUTLINE, f(ow))
    iw, ih = w * 0.45, h * 0.5
    di = ("M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % (
        f(cx), f(base_y - h * 0.04),
        f(cx - iw * 0.8), f(base_y - h * 0.06), f(cx - iw * 0.5), f(base_y - ih * 0.7), f(cx + lean * iw), f(base_y - ih),
        f(cx + iw * 0.5), f(base_y - ih * 0.7), f(cx + iw * 0.8), f(base_y - h * 0.06), f(cx), f(base_y - h * 0.04)))
    out += '<path d="%s" fill="#fff3b0"/>' % di
    return out


def smoke_puff(defs, cx, cy, r, opacity=SMOKE_OPACITY, ow=None):
    """Soft cloud of three overlapping circles."""
    if ow is None:
        ow = max(2.0, outline_width(2 * r) * 0.6)
    circles = [(cx - r * 0.55, cy + r * 0.15, r * 0.6), (cx + r * 0.5, cy + r * 0.2, r * 0.55),
               (cx, cy - r * 0.2, r * 0.72)]
    shape = "".join('<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(y), f(rr)) for x, y, rr in circles)
    out = '<g opacity="%s">' % f(opacity)
    out += '<g fill="none" stroke="%s" stroke-opacity="0.35" stroke-width="%s">%s</g>' % (
        OUTLINE, f(ow * 2), shape)
    out += '<g fill="%s">%s</g>' % (SMOKE, shape)
    out += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="0.6"/>' % (
        f(cx - r * 0.2), f(cy - r * 0.45), f(r * 0.25))
    out += '</g>'
    return out


def star_path(cx, cy, r_out, r_in=None, points=5, rot=-90.0):
    if r_in is None:
        r_in = r_out * 0.5
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / points)
        pts.append("%s %s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    return "M " + " L ".join(pts) + " Z"


def star(defs, cx, cy, r, colour=YELLOW, ow=None, empty=False, r_in=None):
    """Five-pointed star with rounded joins. empty=True draws the grey 'not earned' socket."""
    if ow is None:
        ow = outline_width(2 * r)
    d = star_path(cx, cy, r, r_in if r_in is not None else r * 0.52)
    if empty:
        return ('<path d="%s" fill="%s" fill-opacity="0.55" stroke="%s" stroke-width="%s" '
                'stroke-linejoin="round"/>' % (d, darker(STEEL, 0.2), OUTLINE, f(ow)))
    out = '<path d="%s" fill="%s"/>' % (d, colour)
    out += '<path d="%s" fill="%s"/>' % (d, shade_gradient(defs, colour))
    out += ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" opacity="0.5" '
            'transform="rotate(-35 %s %s)"/>' % (f(cx - r * 0.22), f(cy - r * 0.2), f(r * 0.2),
                                                f(r * 0.1), f(cx - r * 0.22), f(cy - r * 0.2)))
    out += '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        d, OUTLINE, f(ow))
    return out


def button_plate(defs, w, h, colour, pressed=False, round_=True, x=0, y=0):
    """Round (or pill) button plate filling a w x h canvas, with a darker lip under it.

    pressed=True: the plate sits lower on its lip and is a little darker, so the two looks
    read as up/down of the same button.
    """
    ow = outline_width(max(w, h))
    lip = max(4.0, h * 0.07)
    pad = ow
    body_h = h - lip - 2 * pad
    top = y + pad + (lip if pressed else 0)
    c = darker(colour, 0.12) if pressed else colour
    r = (min(w, body_h) / 2.0) if round_ else min(w, body_h) * 0.28
    out = ""
    # lip
    out += ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" '
            'stroke-width="%s"/>' % (f(x + pad), f(y + pad + lip), f(w - 2 * pad), f(body_h), f(r),
                                     darker(colour, 0.4), OUTLINE, f(ow)))
    out += rect(defs, x + pad, top, w - 2 * pad, body_h, c, r=r, ow=ow)
    return out


def button_face_box(w, h, pressed=False):
    """(x, y, w, h) of the face of button_plate, to centre an icon on it."""
    ow = outline_width(max(w, h))
    lip = max(4.0, h * 0.07)
    body_h = h - lip - 2 * ow
    top = ow + (lip if pressed else 0)
    return (ow, top, w - 2 * ow, body_h)


def arrow_path(cx, cy, size, direction="right"):
    """Chunky arrow centred at (cx, cy) pointing right/left/up/down; size = overall length."""
    s = size / 2.0
    pts = [(-s, -s * 0.3), (0.05 * s, -s * 0.3), (0.05 * s, -s * 0.8), (s, 0), (0.05 * s, s * 0.8),
           (0.05 * s, s * 0.3), (-s, s * 0.3)]
    rot = {"right": 0, "down": 90, "left": 180, "up": 270}[direction]
    a = math.radians(rot)
    ca, sa = math.cos(a), math.sin(a)
    pp = ["%s %s" % (f(cx + px * ca - py * sa), f(cy + px * sa + py * ca)) for px, py in pts]
    return "M " + " L ".join(pp) + " Z"


def arrow(defs, cx, cy, size, colour=WHITE, direction="right", ow=None):
    if ow is None:
        ow = outline_width(size)
    d = arrow_path(cx, cy, size, direction)
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
            % (d, colour, OUTLINE, f(ow)))


def shadow(cx, cy, rx, ry, opacity=0.25):
    """Soft ground shadow ellipse (no outline)."""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="%s"/>' % (
        f(cx), f(cy), f(rx), f(ry), OUTLINE, f(opacity))


# --- placing sprites on the design canvas ------------------------------------------------------
DESIGN_W = 1024
DESIGN_H = 768

# The lab bench's tool stands: a round display plate of this size centred at (X, 161) in design
# coordinates (origin bottom-left). Tool buttons standing on them read best at most
# TOOL_BUTTON_MAX pixels wide and high.
TOOL_STAND_SIZE = (170, 160)
TOOL_STAND_Y = 161
TOOL_BUTTON_MAX = 140


def sprite_at(cx, cy, w, h, body, defs=None, rotation=0.0, canvas_h=DESIGN_H):
    """Whole SVG for a w x h sprite whose centre sits at design point (cx, cy).

    `body` is drawn in scene coordinates (x right, y down, 0..canvas_h), so several sprites
    cut from one drawing line up when the game places them. `rotation` is the clockwise
    rotation the game gives the sprite; the drawing is turned back by it so that the scene
    looks as drawn.
    """
    sy = canvas_h - cy
    t = "translate(%s %s)" % (f(w / 2.0), f(h / 2.0))
    if rotation:
        t += " rotate(%s)" % f(-rotation)
    t += " translate(%s %s)" % (f(-cx), f(-sy))
    return svg(int(w), int(h), '<g transform="%s">%s</g>' % (t, body), defs)


# --- measuring text ------------------------------------------------------------------------------
_FONTS = {}


def _font(family, weight):
    """The font file fontconfig picks for the family (with python3-fonttools to read it)."""
    key = (family, weight)
    if key not in _FONTS:
        import subprocess
        from fontTools.ttLib import TTFont
        pattern = "%s:%s" % (family, "bold" if weight == "bold" else "regular")
        spec = subprocess.run(["fc-match", "-f", "%{file}\t%{index}", pattern], check=True,
                              stdout=subprocess.PIPE, text=True).stdout
        path, index = spec.split("\t")
        font = TTFont(path, fontNumber=int(index or 0), lazy=True)
        _FONTS[key] = (font.getBestCmap(), font["hmtx"], font["head"].unitsPerEm)
    return _FONTS[key]


def text_width(s, family, size, weight="bold"):
    """Width of s in pixels at `size`, from the font's advances (no kerning or shaping)."""
    cmap, hmtx, upem = _font(family, weight)
    total = 0
    for ch in s:
        g = cmap.get(ord(ch))
        if g is None:
            total += upem * 0.6
        else:
            total += hmtx[g][0]
    return total * size / float(upem)


def fit_text_size(s, family, box_w, max_size, weight="bold"):
    """Largest size up to max_size at which s fits into box_w pixels."""
    w = text_width(s, family, 100.0, weight)
    if w <= 0:
        return max_size
    return min(max_size, box_w * 100.0 / w)
