"""The drawing library of every Balloon Lab image: front screens, level selection, bench and
experiments.

Coordinates: one convention everywhere. Drawing is in scene coordinates: x to the right, y down,
one unit a design pixel, so design point (X, Y) of the 1024 x 768 canvas is (X, 768 - Y) (`Y`
converts). An image is a canvas cut out of a drawing:
- a sprite the game puts at a fixed spot is cut out of the scene at that spot (`sprite_at`), so
  pieces drawn in one scene (lamp stand back, bulb, stand front) line up where the game stacks
  them;
- a sprite with no fixed spot (a tool button, a carried tool, a loose part) is a small scene of
  its own with the origin at its top-left corner (`svg`, `Canvas`).
An object laid out round a point of its own (a pump, a jar round its sprite's anchor) is drawn in
that frame and put in place with a translation (`translate`, `Canvas.around`).

Two ways to paint, both in the house look (flat fill, a soft dark outline, one light highlight
top-left, one darker shade bottom-right):
- the painters that return SVG text (`rect(defs, ...)`, `balloon_body`, `Bottle`, ...), which
  collect their gradients in a `Defs`;
- `Canvas`, which an image is drawn onto shape by shape (`Shape` geometry painted by
  `Canvas.shape`, `Canvas.balloon`, `Canvas.flame`, ...).
Some house objects have one drawing per way to paint: the balloon (`balloon` on the front
screens, `balloon_body` and its relatives in scene-drawn experiments, `Canvas.balloon`) and the
flame (`flame`, `Canvas.flame`). They differ in shape and shine, and each is in built pictures, so
changing one to match another changes those pictures; new artwork picks the one of its way.

Gradient ids are derived from their content, clip and mask ids from their content or from a key
the caller gives, so the same picture always gives the same SVG text.
"""

import hashlib
import math
import re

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


def _stops(stops):
    return "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, f(a))
                   for o, c, a in stops)


def _units(units):
    """units='user': the gradient's coordinates are user space, not the shape's bounding box."""
    return ' gradientUnits="userSpaceOnUse"' if units == "user" else ""


def linear(defs, stops, x1=0, y1=0, x2=0, y2=1, units=None):
    """Linear gradient in object-bounding-box units. stops: [(offset, colour, opacity)]."""
    gid = _gid("lg", stops, x1, y1, x2, y2, *([units] if units else []))
    defs.add(gid, '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
             % (gid, f(x1), f(y1), f(x2), f(y2), _units(units), _stops(stops)))
    return "url(#%s)" % gid


def radial(defs, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None):
    gid = _gid("rg", stops, cx, cy, r, fx, fy, *([units] if units else []))
    fxy = ""
    if fx is not None:
        fxy = ' fx="%s" fy="%s"' % (f(fx), f(fy))
    defs.add(gid, '<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>'
             % (gid, f(cx), f(cy), f(r), fxy, _units(units), _stops(stops)))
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


# --- experiment pieces drawn in the scene -----------------------------------------------------
# one balloon colour per experiment family, so a button matches the balloons it becomes
BALLOON_BOTTLE = GRAPE      # balloon in a bottle
BALLOON_SODA = CORAL        # flame, vinegar and caustic soda experiments share one button
BALLOON_HOTCOLD = PINK      # bottle balloon in hot and cold water
BAND = LEAF                 # rubber band
LIQUID = WATER


def outline_attr(ow):
    return 'fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (
        OUTLINE, f(ow))


def streak(x1, y1, x2, y2, w, opacity=0.8):
    return ('<path d="M %s %s L %s %s" stroke="#ffffff" stroke-opacity="%s" stroke-width="%s" '
            'stroke-linecap="round" fill="none"/>' % (f(x1), f(y1), f(x2), f(y2), f(opacity), f(w)))


def clip(defs, key, d):
    """Clip path from path data d; returns the attribute text to put on a group."""
    cid = "cp" + key
    defs.add(cid, '<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, d))
    return 'clip-path="url(#%s)"' % cid


def mask_out(defs, key, w, h, d_holes):
    """Mask showing everything except the shapes in d_holes (scene coordinates)."""
    mid = "mk" + key
    defs.add(mid, '<mask id="%s" maskUnits="userSpaceOnUse" x="-2000" y="-2000" width="5000" '
                  'height="5000"><rect x="-2000" y="-2000" width="5000" height="5000" fill="#fff"/>'
                  '<path d="%s" fill="#000"/></mask>' % (mid, d_holes))
    return 'mask="url(#%s)"' % mid


# --- curves ----------------------------------------------------------------------------------
def quad(p0, p1, p2, t):
    u = 1 - t
    return (u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
            u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1])


def quad_points(p0, p1, p2, t0, t1, n=24):
    return [quad(p0, p1, p2, t0 + (t1 - t0) * i / float(n)) for i in range(n + 1)]


def stream(p0, p1, p2, t0, t1, width, colour, opacity=1.0, ow=3.0):
    """Liquid stream along a quadratic curve, from fraction t0 to t1, with an outline."""
    if t1 <= t0:
        return ""
    p = quad_points(p0, p1, p2, t0, t1)
    d = "M " + " L ".join("%s %s" % (f(x), f(y)) for x, y in p)
    out = ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
           'stroke-linejoin="round"/>' % (d, OUTLINE, f(width + 2 * ow)))
    out += ('<path d="%s" fill="none" stroke="%s" stroke-opacity="%s" stroke-width="%s" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % (d, colour, f(opacity), f(width)))
    # one white streak along the stream
    q = quad_points(p0, p1, p2, t0 + (t1 - t0) * 0.15, t0 + (t1 - t0) * 0.7, 12)
    dq = "M " + " L ".join("%s %s" % (f(x - width * 0.22), f(y)) for x, y in q)
    out += ('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="%s" '
            'stroke-linecap="round"/>' % (dq, f(max(2.0, width * 0.22))))
    return out



def pour(p0, p1, p2, frame, width, splash):
    """Frame 0-3 of liquid pouring from p0 along the curve over p1 into p2: the stream reaches
    further each frame, and in the last two drops splash up at (dx, dy) each from where it lands."""
    t1 = {0: 0.0, 1: 0.35, 2: 0.7, 3: 1.0}[frame]
    out = stream(p0, p1, p2, 0.0, t1, width, LIQUID, 0.9, 2.5)
    if frame == 3:
        for dx, dy in splash:
            out += '<circle cx="%s" cy="%s" r="3.5" fill="%s" stroke="%s" stroke-width="2"/>' % (
                f(p2[0] + dx), f(p2[1] + dy), LIQUID, OUTLINE)
    return out

def powder_stream(p0, p1, p2, t0, t1, width, colour, seed, ow=2.0, density=1.0):
    """A falling column of powder grains along a quadratic curve (deterministic spread)."""
    out = ""
    if t1 <= t0:
        return out
    n = int(14 * density * (t1 - t0) / 1.0) + 3
    for i in range(n):
        t = t0 + (t1 - t0) * (i + 0.5) / n
        x, y = quad(p0, p1, p2, t)
        k = (i * 7 + seed * 3) % 5 - 2
        r = width * (0.22 + 0.05 * ((i + seed) % 3))
        out += ('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>'
                % (f(x + k * width * 0.12), f(y), f(r), colour, OUTLINE, f(ow)))
    return out


# --- balloons ----------------------------------------------------------------------------------
def teardrop(cx, cy, w, h, down=False):
    """Balloon body path; narrow end at the bottom, or at the top when down=True (hanging)."""
    rx, ry = w / 2.0, h / 2.0
    s = -1.0 if down else 1.0

    def P(dx, dy):
        return "%s %s" % (f(cx + dx), f(cy + s * dy))
    return ("M %s C %s %s %s C %s %s %s C %s %s %s Z" % (
        P(0, ry),
        P(-rx * 0.55, ry * 0.75), P(-rx * 1.02, ry * 0.05), P(-rx, -ry * 0.25),
        P(-rx * 0.95, -ry * 1.35), P(rx * 0.95, -ry * 1.35), P(rx, -ry * 0.25),
        P(rx * 1.02, ry * 0.05), P(rx * 0.55, ry * 0.75), P(0, ry)))


def balloon_body(defs, cx, cy, w, h, colour, down=False, ow=None, opacity=1.0):
    """Glossy balloon body (no knot): radial fill, shade, curved highlight, outline."""
    if ow is None:
        ow = outline_width(max(w, h))
    d = teardrop(cx, cy, w, h, down)
    fill = radial(defs, [(0, lighter(colour, 0.3), 1), (0.6, colour, 1), (1, darker(colour, 0.15), 1)],
                    cx=0.38, cy=0.35, r=0.8)
    out = '<path d="%s" fill="%s" fill-opacity="%s"/>' % (d, fill, f(opacity))
    out += '<path d="%s" fill="%s"/>' % (d, shade_gradient(defs, colour))
    # curved highlight, always top-left
    top = cy - h * 0.5 if not down else cy - h * 0.5 + h * 0.12
    hx = cx - w * 0.24
    hy = top + h * 0.3
    out += ('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="#ffffff" stroke-opacity="0.8" '
            'stroke-width="%s" stroke-linecap="round"/>' % (
                f(hx - w * 0.03), f(hy + h * 0.16), f(hx - w * 0.03), f(hy - h * 0.04),
                f(hx + w * 0.13), f(hy - h * 0.12), f(max(2.0, min(w, h) * 0.075))))
    out += '<path d="%s" %s/>' % (d, outline_attr(ow))
    return out


def neck(defs, x0, y0, x1, y1, w0, w1, colour, ow):
    """Rubber neck from (x0, y0) (width w0) to (x1, y1) (width w1), as a tapered tube."""
    ang = math.atan2(y1 - y0, x1 - x0)
    nx, ny = -math.sin(ang), math.cos(ang)
    p = [(x0 + nx * w0 / 2, y0 + ny * w0 / 2), (x1 + nx * w1 / 2, y1 + ny * w1 / 2),
         (x1 - nx * w1 / 2, y1 - ny * w1 / 2), (x0 - nx * w0 / 2, y0 - ny * w0 / 2)]
    d = "M " + " L ".join("%s %s" % (f(x), f(y)) for x, y in p) + " Z"
    out = '<path d="%s" fill="%s"/>' % (d, darker(colour, 0.05))
    out += '<path d="%s" %s/>' % (d, outline_attr(ow))
    return out


def rim(defs, cx, cy, hw, thick, colour, ow):
    """The rolled rim of a balloon's mouth, a rounded band centred at (cx, cy)."""
    return rect(defs, cx - hw, cy - thick / 2.0, 2 * hw, thick, darker(colour, 0.12),
                  r=thick / 2.0, ow=ow, highlight=False)


def limp_balloon(defs, mx, my, length, width, colour, angle=0.0, ow=None, bend=0.25, opacity=1.0):
    """A deflated balloon: rim at (mx, my), a short neck and a soft, wrinkled, narrow body
    hanging in direction `angle` (degrees, 0 = straight down, positive = towards +x...)."""
    if ow is None:
        ow = outline_width(length)
    a = math.radians(angle)
    ux, uy = math.sin(a), math.cos(a)          # along the body, away from the rim
    vx, vy = uy, -ux                           # across
    neck_len = length * 0.22
    nx0, ny0 = mx + ux * ow, my + uy * ow
    nx1, ny1 = mx + ux * neck_len, my + uy * neck_len

    def P(s, t):
        # s along the body (0 at neck end, 1 at tip), t across (-1..1) with a gentle bend
        L = length - neck_len
        b = bend * width * math.sin(math.pi * s)
        return (nx1 + ux * L * s + vx * (t * width / 2.0 + b), ny1 + uy * L * s + vy * (t * width / 2.0 + b))
    seq = [P(0, -0.35), P(0.25, -0.9), P(0.68, -1.15), P(0.9, -0.62), P(1.03, -0.28), P(1.03, 0.28),
           P(0.9, 0.62), P(0.68, 1.15), P(0.25, 0.9), P(0, 0.35)]
    d = "M %s %s" % (f(seq[0][0]), f(seq[0][1]))
    for k in range(1, 10, 3):
        d += " C %s %s %s %s %s %s" % (f(seq[k][0]), f(seq[k][1]), f(seq[k + 1][0]), f(seq[k + 1][1]),
                                       f(seq[k + 2][0]), f(seq[k + 2][1]))
    d += " Z"
    op = ' opacity="%s"' % f(opacity) if opacity < 1 else ""
    out = "<g%s>" % op
    out += neck(defs, nx0, ny0, nx1 + ux * 2, ny1 + uy * 2, width * 0.36, width * 0.4, colour, ow * 0.8)
    fill = radial(defs, [(0, lighter(colour, 0.25), 1), (0.7, colour, 1), (1, darker(colour, 0.15), 1)],
                    cx=0.35, cy=0.3, r=0.85)
    out += '<path d="%s" fill="%s"/>' % (d, fill)
    out += '<path d="%s" fill="%s"/>' % (d, shade_gradient(defs, colour))
    # one crease and one highlight stroke
    c0, c1 = P(0.35, 0.15), P(0.7, -0.1)
    out += ('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="%s" stroke-opacity="0.5" stroke-width="%s" '
            'stroke-linecap="round"/>' % (f(c0[0]), f(c0[1]), f((c0[0] + c1[0]) / 2 + vx * 4),
                                          f((c0[1] + c1[1]) / 2 + vy * 4), f(c1[0]), f(c1[1]),
                                          darker(colour, 0.35), f(max(2.0, ow * 0.6))))
    h0, h1 = P(0.2, -0.55), P(0.55, -0.6)
    out += streak(h0[0], h0[1], h1[0], h1[1], max(2.0, width * 0.12), 0.75)
    out += '<path d="%s" %s/>' % (d, outline_attr(ow))
    out += rim(defs, mx, my, width * 0.3, max(5.0, width * 0.16), colour, ow * 0.8) if abs(angle) < 30 else \
        '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (
            f(mx), f(my), f(width * 0.24), darker(colour, 0.12), OUTLINE, f(ow * 0.8))
    out += "</g>"
    return out


def standing_balloon(defs, mx, my, body_w, body_h, colour, neck_len=None, lean=0.0, ow=None, opacity=1.0):
    """Balloon fitted on a bottle's mouth at (mx, my), its body above: neck, body, rim band."""
    if ow is None:
        ow = outline_width(max(body_w, body_h))
    if neck_len is None:
        neck_len = max(10.0, body_h * 0.12)
    bx = mx + lean
    by = my - neck_len - body_h / 2.0 + body_h * 0.04
    out = neck(defs, mx, my, bx, my - neck_len - 2, max(16.0, body_w * 0.16), max(10.0, body_w * 0.1), colour, ow * 0.8)
    out += balloon_body(defs, bx, by, body_w, body_h, colour, ow=ow, opacity=opacity)
    return out


def hanging_balloon(defs, nx, ny, body_w, body_h, colour, neck_len=None, ow=None):
    """Balloon hanging neck-up: the end of its neck at (nx, ny), the body below it."""
    if ow is None:
        ow = outline_width(max(body_w, body_h))
    if neck_len is None:
        neck_len = max(12.0, body_h * 0.12)
    by = ny + neck_len + body_h / 2.0 - body_h * 0.04
    out = neck(defs, nx, ny, nx, ny + neck_len + 2, max(14.0, body_w * 0.14), max(10.0, body_w * 0.1), colour, ow * 0.8)
    out += balloon_body(defs, nx, by, body_w, body_h, colour, down=True, ow=ow)
    return out


def rubber_band_at(defs, cx, cy, hw, ow):
    """A rubber band wound round a balloon's neck."""
    out = rect(defs, cx - hw, cy - 5, 2 * hw, 10, BAND, r=5, ow=ow, highlight=False)
    out += rect(defs, cx - hw * 0.9, cy + 3, 2 * hw * 0.9, 9, darker(BAND, 0.1), r=4.5, ow=ow, highlight=False)
    return out


# --- glass bottles ---------------------------------------------------------------------------
def bottle_outline(ax, bottom, body_hw, body_top, neck_hw, neck_bottom, top, lip_hw, lip_h, r):
    """Path of a round-shouldered bottle standing on `bottom` (scene y), mouth at `top`."""
    k = 0.55
    return ("M {l1} {t} L {r1} {t} Q {r1e} {t} {r1e} {t2} L {r1e} {lb} L {rn} {lb} L {rn} {nb} "
            "C {rn} {c1y} {rb} {c2y} {rb} {bt} L {rb} {br} Q {rb} {bo} {rbr} {bo} L {lbr} {bo} "
            "Q {lb_} {bo} {lb_} {br} L {lb_} {bt} C {lb_} {c2y} {ln} {c1y} {ln} {nb} L {ln} {lb} "
            "L {l1e} {lb} L {l1e} {t2} Q {l1e} {t} {l1} {t} Z").format(
        l1=f(ax - lip_hw + 3), r1=f(ax + lip_hw - 3), t=f(top), r1e=f(ax + lip_hw), l1e=f(ax - lip_hw),
        t2=f(top + 3), lb=f(top + lip_h), rn=f(ax + neck_hw), ln=f(ax - neck_hw), nb=f(neck_bottom),
        c1y=f(neck_bottom + (body_top - neck_bottom) * k), c2y=f(body_top - (body_top - neck_bottom) * 0.25),
        rb=f(ax + body_hw), lb_=f(ax - body_hw), bt=f(body_top), br=f(bottom - r), bo=f(bottom),
        rbr=f(ax + body_hw - r), lbr=f(ax - body_hw + r))


class Bottle:
    """Proportions of one glass bottle in scene coordinates."""

    def __init__(self, ax, bottom, height, body_w, neck_w=None, shoulder=0.58, neck_start=0.72, lip=0.05,
                 r=None):
        self.ax = ax
        self.bottom = bottom
        self.top = bottom - height
        self.height = height
        self.body_hw = body_w / 2.0
        self.neck_hw = (neck_w if neck_w else body_w * 0.36) / 2.0
        self.body_top = bottom - height * shoulder
        self.neck_bottom = bottom - height * neck_start
        self.lip_h = max(8.0, height * lip)
        self.lip_hw = self.neck_hw + max(4.0, body_w * 0.05)
        self.r = r if r is not None else body_w * 0.22
        self.ow = outline_width(max(height, body_w * 1.6))

    def d(self, inset=0.0):
        i = inset
        return bottle_outline(self.ax, self.bottom - i, self.body_hw - i, self.body_top, self.neck_hw - i,
                              self.neck_bottom, self.top + i, self.lip_hw - i, self.lip_h, max(2.0, self.r - i))

    def glass_back(self, defs):
        """The glass itself, translucent, to go under anything inside the bottle."""
        out = '<path d="%s" fill="%s" fill-opacity="%s"/>' % (self.d(), GLASS, f(GLASS_OPACITY))
        g = linear(defs, [(0, "#ffffff", 0), (0.6, "#ffffff", 0), (1, DEEP_SKY, 0.25)], 0, 0, 1, 1)
        out += '<path d="%s" fill="%s"/>' % (self.d(), g)
        return out

    def glass_front(self, defs, streaks=True):
        """Outline, white streaks and the lip band: what lies in front of anything inside."""
        out = ""
        if streaks:
            w = max(3.0, self.body_hw * 0.14)
            x = self.ax - self.body_hw * 0.62
            out += streak(x, self.body_top + self.height * 0.06, x, self.bottom - self.r - self.height * 0.05, w, 0.85)
            out += streak(x + w * 1.8, self.body_top + self.height * 0.06, x + w * 1.8,
                          self.body_top + self.height * 0.16, w * 0.7, 0.7)
            out += streak(self.ax - self.neck_hw * 0.45, self.top + self.lip_h + 5, self.ax - self.neck_hw * 0.45,
                          self.neck_bottom - 2, max(2.0, w * 0.6), 0.7)
        out += '<path d="%s" %s/>' % (self.d(), outline_attr(self.ow))
        # lip band
        out += rect(defs, self.ax - self.lip_hw, self.top, 2 * self.lip_hw, self.lip_h, GLASS,
                      r=self.lip_h * 0.45, ow=self.ow * 0.85, highlight=False, shade=False, opacity=0.7)
        return out

    def whole(self, defs):
        return self.glass_back(defs) + self.glass_front(defs)

    def liquid(self, defs, key, level, colour=None, opacity=None, foam=False):
        """Liquid inside the bottle up to scene y `level`, clipped to the glass."""
        colour = colour or LIQUID
        opacity = WATER_OPACITY if opacity is None else opacity
        c = clip(defs, key, self.d(self.ow * 0.5))
        left, right = self.ax - self.body_hw - 20, self.ax + self.body_hw + 20
        out = '<g %s>' % c
        out += '<rect x="%s" y="%s" width="%s" height="%s" fill="%s" fill-opacity="%s"/>' % (
            f(left), f(level), f(right - left), f(self.bottom - level + 10), colour, f(opacity))
        out += '<rect x="%s" y="%s" width="%s" height="%s" fill="%s" fill-opacity="0.25"/>' % (
            f(self.ax + self.body_hw * 0.2), f(level), f(self.body_hw), f(self.bottom - level + 10),
            DEEP_SKY)
        # surface line
        out += ('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="#ffffff" stroke-opacity="0.8" '
                'stroke-width="3"/>' % (f(left), f(level + 1), f(self.ax), f(level + 5), f(right), f(level + 1)))
        if foam:
            for i in range(9):
                x = self.ax - self.body_hw + (i + 0.5) * (2 * self.body_hw / 9.0)
                out += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" fill-opacity="0.9" stroke="%s" stroke-width="1.5" stroke-opacity="0.5"/>' % (
                    f(x), f(level + 2 - (i % 2) * 4), f(6 + (i % 3) * 2), OUTLINE)
        out += '</g>'
        return out


def bubbles(cx, cy, w, h, seed, n=7, opacity=0.85):
    """A handful of round bubbles spread over w x h around (cx, cy); seed varies the layout."""
    out = ""
    for i in range(n):
        u = ((i * 37 + seed * 53) % 100) / 100.0
        v = ((i * 61 + seed * 29) % 100) / 100.0
        r = 3.5 + ((i + seed) % 4) * 1.8
        out += ('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" fill-opacity="%s" stroke="%s" '
                'stroke-width="1.6" stroke-opacity="0.6"/>' % (
                    f(cx - w / 2 + u * w), f(cy - h / 2 + v * h), f(r), f(opacity), OUTLINE))
    return out


def ground_shadow(defs, key, cx, cy, rx, ry, object_d, opacity=0.28):
    """Ground shadow ellipse that leaves the object itself untouched (drawn over it)."""
    m = mask_out(defs, key, 0, 0, object_d)
    return '<g %s><ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="%s"/></g>' % (
        m, f(cx), f(cy), f(rx), f(ry), OUTLINE, f(opacity))


def steam_wisp(x, y0, y1, amp, phase, width, opacity):
    """A soft wavy steam line rising from scene y0 to y1."""
    n = 12
    p = []
    for i in range(n + 1):
        t = i / float(n)
        p.append((x + amp * math.sin(phase + t * 2.6 * math.pi) * (0.4 + 0.6 * t), y0 + (y1 - y0) * t))
    d = "M " + " L ".join("%s %s" % (f(a), f(b)) for a, b in p)
    out = ('<path d="%s" fill="none" stroke="%s" stroke-opacity="%s" stroke-width="%s" '
           'stroke-linecap="round" stroke-linejoin="round"/>' % (d, OUTLINE, f(opacity * 0.35), f(width + 4)))
    out += ('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="%s" stroke-width="%s" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % (d, f(opacity), f(width)))
    return out


def deflated_balloon(defs, mx, my, size, colour, angle=0.0):
    """A balloon not yet blown up, as it lies on a tool stand: soft pear-shaped body with two
    wrinkles, a neck and the rolled rim at (mx, my); angle turns it clockwise about the rim
    (0 = body straight below the rim)."""
    w, h = size * 0.6, size * 0.68
    ow = outline_width(max(size, 120))
    nl = size * 0.22
    cy = nl + h / 2.0 - h * 0.06
    out = neck(defs, 0, 0, 0, nl + 4, size * 0.16, size * 0.12, colour, ow * 0.8)
    out += balloon_body(defs, 0, cy, w, h, colour, down=True, ow=ow)
    # wrinkles of the slack rubber
    for dx, dy, s in ((-0.12, 0.25, 1), (0.14, 0.05, -1)):
        x0, y0 = dx * w, cy + dy * h
        out += ('<path d="M %s %s q %s %s %s %s" fill="none" stroke="%s" stroke-opacity="0.55" '
                'stroke-width="%s" stroke-linecap="round"/>' % (
                    f(x0 - w * 0.12), f(y0), f(w * 0.12), f(s * h * 0.08), f(w * 0.24), f(0),
                    darker(colour, 0.35), f(max(2.0, ow * 0.6))))
    out += rim(defs, 0, 0, size * 0.13, max(6.0, size * 0.07), colour, ow * 0.8)
    return '<g transform="translate(%s %s) rotate(%s)">%s</g>' % (f(mx), f(my), f(angle), out)


# --- the canvas: an image drawn shape by shape -----------------------------------------------------
def outline_width_fine(size):
    """outline_width kept to two decimals, the rule the canvas painters draw with."""
    return max(2.0, round(size * 4.0 / 200.0, 2))


def towards_outline(c, t=0.3):
    """c mixed towards the outline colour: the canvas painters' darker tone."""
    return mix(c, OUTLINE, t)


_num = re.compile(r'-?\d+(?:\.\d+)?')


def _path_bbox(d):
    nums = [float(n) for n in _num.findall(d)]
    xs, ys = nums[0::2], nums[1::2]
    return min(xs), min(ys), max(xs), max(ys)


class Shape:
    """A piece of geometry for Canvas.shape: an SVG element name, its attributes and its box."""

    def __init__(self, tag, attrs, box):
        self.tag, self.attrs, self.box = tag, attrs, box

    def el(self, **paint):
        a = dict(self.attrs)
        a.update({k.replace('_', '-'): v for k, v in paint.items() if v is not None})
        return '<%s %s/>' % (self.tag, ' '.join('%s="%s"' % (k, v) for k, v in a.items()))

    @staticmethod
    def ellipse(cx, cy, rx, ry=None):
        ry = rx if ry is None else ry
        return Shape('ellipse', {'cx': f(cx), 'cy': f(cy), 'rx': f(rx), 'ry': f(ry)},
                     (cx - rx, cy - ry, cx + rx, cy + ry))

    @staticmethod
    def rect(x, y, w, h, r=0):
        return Shape('rect', {'x': f(x), 'y': f(y), 'width': f(w), 'height': f(h), 'rx': f(r)},
                     (x, y, x + w, y + h))

    @staticmethod
    def path(d):
        return Shape('path', {'d': d}, _path_bbox(d))


# the soft white spot Canvas.shape puts top-left on a shape
_HIGHLIGHT = [(0, '#ffffff', 0.75), (0.6, '#ffffff', 0.35), (1, '#ffffff', 0)]


class Canvas:
    """One image of w x h pixels, a small scene of its own (origin at its top-left corner),
    drawn onto shape by shape."""

    def __init__(self, w, h):
        self.w, self.h = int(w), int(h)
        self.defs, self.body = Defs(), []
        self._highlight = radial(self.defs, _HIGHLIGHT)

    def around(self, ax=0.5, ay=0.5):
        """Draw what follows in the frame of an object laid out round the canvas point (ax, ay),
        measured in fractions from the bottom-left corner as the engine measures a sprite's
        anchor; end() closes it."""
        self.group(translate(ax * self.w, (1 - ay) * self.h))

    def add(self, *items):
        self.body.extend(items)

    def shade(self, color, strength=0.55):
        """The bottom-right darkening of Canvas.shape, as a fill."""
        c = towards_outline(color, 0.45)
        return linear(self.defs, [(0.35, c, 0), (1, c, strength)], 0.3, 0.2, 0.95, 1)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units=None):
        """A linear gradient from (offset, colour, opacity) stops; returns url()."""
        return linear(self.defs, stops, x1, y1, x2, y2, units)

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, units=None):
        return radial(self.defs, stops, cx, cy, r, units=units)

    def clip(self, g):
        i = _gid('cp', g.el())
        self.defs.add(i, '<clipPath id="%s">%s</clipPath>' % (i, g.el()))
        return 'url(#%s)' % i

    def shape(self, g, fill, sw=None, hl=True, shade=True, stroke=OUTLINE, opacity=None,
              hl_at=(0.32, 0.28), hl_size=(0.24, 0.16), shade_strength=0.55):
        """One shape in house paint: flat fill, shade, highlight, outline."""
        x0, y0, x1, y1 = g.box
        w, h = x1 - x0, y1 - y0
        if sw is None:
            sw = outline_width_fine(max(w, h))
        out = [g.el(fill=fill)]
        if shade:
            out.append(g.el(fill=self.shade(fill, shade_strength)))
        if hl:
            cp = self.clip(g)
            out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" clip-path="%s"/>'
                       % (f(x0 + w * hl_at[0]), f(y0 + h * hl_at[1]),
                          f(w * hl_size[0]), f(h * hl_size[1]), self._highlight, cp))
        s = ''.join(out)
        if opacity is not None:
            # see-through things keep a solid outline
            s = '<g opacity="%s">%s</g>' % (f(opacity), s)
        if stroke and sw:
            s += g.el(fill='none', stroke=stroke, stroke_width=f(sw),
                      stroke_linejoin='round', stroke_linecap='round')
        self.body.append(s)
        return s

    def line(self, d, color=OUTLINE, width=3, opacity=None, cap='round', dash=None):
        a = ' opacity="%s"' % f(opacity) if opacity is not None else ''
        da = ' stroke-dasharray="%s"' % dash if dash else ''
        self.body.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" '
                         'stroke-linecap="%s" stroke-linejoin="round"%s%s/>'
                         % (d, color, f(width), cap, a, da))

    def raw(self, s):
        self.body.append(s)

    def group(self, transform=None, opacity=None):
        """Start a <g>; close it with end()."""
        a = ''
        if transform:
            a += ' transform="%s"' % transform
        if opacity is not None:
            a += ' opacity="%s"' % f(opacity)
        self.body.append('<g%s>' % a)

    def end(self):
        self.body.append('</g>')

    def text(self):
        return svg(self.w, self.h, ''.join(self.body), self.defs)

    # --- ready shapes --------------------------------------------------------------------------
    def balloon(self, cx, cy, rx, ry, color, angle=0, sw=None, knot=True, gloss=True):
        """A glossy balloon centred at (cx, cy); angle turns the knot from straight down (0)
        clockwise in degrees. A balloon hanging knot-up (180) is drawn mirrored instead of
        turned, so its shine stays at the top left. Returns the knot tip."""
        sw = outline_width_fine(2 * max(rx, ry)) if sw is None else sw
        up = angle % 360 == 180
        self.group('translate(%s %s) rotate(%s)' % (f(cx), f(cy), f(0 if up else angle)))
        k = max(4.0, rx * 0.16)
        if knot:
            kd = 'M%s,%s Q0,%s %s,%s L%s,%s Q0,%s %s,%s Z' % (
                f(-k * 0.55), f(ry - 2), f(ry + k * 0.3), f(k * 0.55), f(ry - 2),
                f(k), f(ry + k * 1.05), f(ry + k * 0.75), f(-k), f(ry + k * 1.05))
            self.shape(Shape.path(_flip_y(kd) if up else kd), towards_outline(color, 0.12), sw=sw * 0.8,
                       hl=False)
        self.shape(Shape.path(balloon_d(rx, ry, up)), color, sw=sw, hl_at=(0.34, 0.3), hl_size=(0.2, 0.14))
        if gloss:
            g = 0.3 * ry if up else 0.0    # a knot-up balloon is widest lower down
            self.line('M%s,%s Q%s,%s %s,%s' % (f(-0.64 * rx), f(-0.12 * ry + g), f(-0.62 * rx),
                                               f(-0.66 * ry + g), f(-0.14 * rx), f(-0.8 * ry + g * 1.3)),
                      '#ffffff', width=max(2.5, rx * 0.15), opacity=0.85)
            self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" opacity="0.85"/>'
                     % (f(-0.68 * rx), f(0.08 * ry + g), f(max(1.5, rx * 0.07)), f(max(1.5, rx * 0.07))))
        self.end()
        a = math.radians(angle)
        ty = ry + k * 1.05
        return cx - ty * math.sin(a), cy + ty * math.cos(a)

    def flame(self, x, y, w, h, lean=0.0, sw=None):
        """A flame standing on (x, y): orange body with a yellow core."""
        sw = outline_width_fine(h) if sw is None else sw
        self.group('translate(%s %s)' % (f(x), f(y)))
        grad = self.lin([(0, FLAME_HOT, 1), (1, FLAME_EDGE, 1)], 0, 1, 0, 0)
        body = Shape.path(flame_d(w, h, lean))
        self.add(body.el(fill=grad))
        self.add(body.el(fill='none', stroke=towards_outline(FLAME_EDGE, 0.3), stroke_width=f(sw * 0.8),
                         stroke_linejoin='round'))
        core = Shape.path(flame_d(w * 0.5, h * 0.55, lean * 0.6))
        self.add(core.el(fill='#fff3b0', opacity='0.95'))
        self.end()

    def glass_streaks(self, x, y, h, w=None, opacity=0.85):
        """Two white streaks on a glass wall, starting at (x, y), h long."""
        w = max(3.0, h * 0.09) if w is None else w
        self.line('M%s,%s L%s,%s' % (f(x), f(y), f(x), f(y + h)), '#ffffff', width=w, opacity=opacity)
        self.line('M%s,%s L%s,%s' % (f(x + w * 1.9), f(y + h * 0.1), f(x + w * 1.9), f(y + h * 0.35)),
                  '#ffffff', width=w * 0.7, opacity=opacity * 0.8)

    def spark(self, cx, cy, r, color='#ffffff', opacity=1.0):
        """A four-pointed twinkle."""
        k = r * 0.22
        d = 'M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z' % (
            f(cx), f(cy - r), f(cx + k), f(cy - k), f(cx + r), f(cy), f(cx + k), f(cy + k),
            f(cx), f(cy + r), f(cx - k), f(cy + k), f(cx - r), f(cy), f(cx - k), f(cy - k), f(cx), f(cy - r))
        self.add('<path d="%s" fill="%s" opacity="%s"/>' % (d, color, f(opacity)))


def anchored_image(w, h, draw, ax=0.5, ay=0.5):
    """SVG text of a w x h canvas on which draw(canvas) paints an object laid out round the
    sprite's anchor (ax, ay) (Canvas.around)."""
    canvas = Canvas(w, h)
    canvas.around(ax, ay)
    draw(canvas)
    canvas.end()
    return canvas.text()


def balloon_d(rx, ry, up=False):
    """Teardrop body of Canvas.balloon, centre at the origin, narrow end (knot side) pointing +y
    (or -y when up)."""
    if up:
        return _flip_y(balloon_d(rx, ry))
    return ('M0,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s 0,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s 0,%s Z'
            % (f(-ry),
               f(0.58 * rx), f(-ry), f(rx), f(-0.58 * ry), f(rx), f(-0.06 * ry),
               f(rx), f(0.46 * ry), f(0.42 * rx), f(0.86 * ry), f(ry),
               f(-0.42 * rx), f(0.86 * ry), f(-rx), f(0.46 * ry), f(-rx), f(-0.06 * ry),
               f(-rx), f(-0.58 * ry), f(-0.58 * rx), f(-ry), f(-ry)))


def _flip_y(d):
    """The same path mirrored top to bottom (every second number negated)."""
    out, i = [], 0
    for tok in re.split(r'(-?\d+(?:\.\d+)?)', d):
        if _num.fullmatch(tok or ''):
            out.append(f(-float(tok)) if i % 2 else tok)
            i += 1
        else:
            out.append(tok)
    return ''.join(out)


def flame_d(w, h, lean=0.0):
    """Flame with its base centre at the origin, tip at (lean * w, -h)."""
    tx = lean * w
    return ('M0,0 C%s,0 %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,0 0,0 Z'
            % (f(0.62 * w), f(0.72 * w), f(-0.3 * h), f(0.42 * w), f(-0.55 * h),
               f(0.25 * w + tx * 0.3), f(-0.75 * h), f(tx + 0.08 * w), f(-0.85 * h), f(tx), f(-h),
               f(tx - 0.2 * w), f(-0.8 * h), f(-0.52 * w), f(-0.7 * h), f(-0.46 * w), f(-0.45 * h),
               f(-0.62 * w), f(-0.25 * h), f(-0.6 * w)))


# --- placing sprites on the design canvas ------------------------------------------------------
DESIGN_W = 1024
DESIGN_H = 768

# The lab bench's tool stands: a sprite of this size centred at (X, 161) in design coordinates
# (origin bottom-left), whose round display plate (radius 68) is centred at design y 169. Tool
# buttons standing on them read best at most TOOL_BUTTON_MAX pixels wide and high.
TOOL_STAND_SIZE = (170, 160)
TOOL_STAND_Y = 161
TOOL_PLATE_Y = 169.0
TOOL_BUTTON_MAX = 140


def Y(y):
    """Design y (origin at the bottom) to scene y (origin at the top)."""
    return DESIGN_H - y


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


def on_stand(w, rest_y, draw, ext, center=TOOL_PLATE_Y, scale=1.0, pad=6, min_h=84):
    """A tool button's canvas, its picture centred on the plate of its tool stand.

    draw(canvas) paints the object round the canvas centre; ext = (top, bottom) is the object's
    vertical extent there (y down). The object is scaled by scale and moved so that its middle
    lands at design y center whatever the button's rest position rest_y. The canvas is made tall
    enough to hold it, and never under min_h: the button's image is also its touch area."""
    top, bottom = ext
    mid = (rest_y - center)                      # canvas y of the plate's centre, from the middle
    half = scale * (bottom - top) / 2.0
    h = max(min_h, 2 * math.ceil(max(abs(mid - half), abs(mid + half)) + pad))
    dy = mid - scale * (top + bottom) / 2.0

    def centred(canvas):
        canvas.group('translate(0 %s) scale(%s)' % (f(dy), f(scale)))
        draw(canvas)
        canvas.end()
    return anchored_image(w, h, centred)



def balloon_on_stand(w, rest_y, cy, rx, ry, colour, ext, scale=1.0, knot_dy=1):
    """A tool button of a blown-up balloon (body centred at canvas y cy round the middle, its
    knot tied off by a small band) standing on its tool stand; the rest as on_stand."""
    def draw(canvas):
        kx, ky = canvas.balloon(0, cy, rx, ry, colour)
        canvas.shape(Shape.ellipse(kx, ky + knot_dy, 7, 3), towards_outline(colour, 0.2), sw=2, hl=False)
    return on_stand(w, rest_y, draw, ext, scale=scale)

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
