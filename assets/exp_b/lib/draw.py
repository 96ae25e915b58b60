"""Drawing helpers for the experiment artwork: an SVG document with the house
paint (flat fill, one soft top-left highlight, one bottom-right shade, soft
dark outline) and a few ready shapes (balloon, flame, smoke, glass).

Every image is drawn in local coordinates, y pointing down, with the origin at
the sprite's anchor point, so a design position (X, Y) relative to the
sprite's position (PX, PY) is the local point (X - PX, PY - Y).  Images that
stack at one spot therefore share one canvas and simply draw in the same
frame.
"""

import math
import os
import re
import sys

_here = os.path.dirname(os.path.abspath(__file__))
_style_dir = os.path.normpath(os.path.join(_here, '..', '..', 'images', 'lib'))

# The palette is the house palette; take it from the shared style module when
# it is there so a palette change reaches this area too.
OUTLINE = '#3d2c52'
PAL = {
    'sky': '#8fd3ff', 'deep': '#3a8dde', 'sun': '#ffd23f', 'coral': '#ff5a5f',
    'tang': '#ff9f1c', 'mint': '#2ec4b6', 'leaf': '#7bc950', 'grape': '#9b5de5',
    'pink': '#f15bb5', 'cream': '#fff4e0', 'wood': '#c8874a', 'dwood': '#8a5a2b',
    'steel': '#9aa5b1', 'dsteel': '#5c6670', 'glass': '#cfefff', 'water': '#4fc3f7',
    'flame1': '#ffb703', 'flame2': '#fb5607', 'smoke': '#d9d9e3',
}
STYLE_FILE = None
if os.path.isfile(os.path.join(_style_dir, 'style.py')):
    sys.path.insert(0, _style_dir)
    try:
        import style as _style  # noqa: E402
        STYLE_FILE = os.path.join(_style_dir, 'style.py')
        OUTLINE = getattr(_style, 'OUTLINE', OUTLINE)
        for _k, _names in {
            'sky': ('SKY',), 'deep': ('DEEP_SKY',), 'sun': ('SUNNY_YELLOW', 'SUN', 'YELLOW'),
            'coral': ('CORAL_RED', 'CORAL'), 'tang': ('TANGERINE',), 'mint': ('MINT',),
            'leaf': ('LEAF_GREEN', 'LEAF'), 'grape': ('GRAPE',), 'pink': ('PINK',),
            'cream': ('CREAM',), 'wood': ('WOOD',), 'dwood': ('DARK_WOOD',),
            'steel': ('STEEL',), 'dsteel': ('DARK_STEEL',), 'glass': ('GLASS',),
            'water': ('WATER',), 'smoke': ('SMOKE',),
        }.items():
            for _n in _names:
                _v = getattr(_style, _n, None)
                if isinstance(_v, str) and re.fullmatch(r'#[0-9a-fA-F]{6}', _v):
                    PAL[_k] = _v.lower()
                    break
    except Exception:  # a half-written style module must not stop this area
        STYLE_FILE = None
    finally:
        sys.path.remove(_style_dir)


def _rgb(c):
    c = c.lstrip('#')
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    ra, rb = _rgb(a), _rgb(b)
    return '#%02x%02x%02x' % tuple(round(x + (y - x) * t) for x, y in zip(ra, rb))


def light(c, t=0.4):
    return mix(c, '#ffffff', t)


def dark(c, t=0.3):
    return mix(c, OUTLINE, t)


def ow(size):
    """Outline width for an object of the given size (px): 4 px at 200, never below 2."""
    return max(2.0, round(size * 4.0 / 200.0, 2))


def f(v):
    s = ('%.2f' % v).rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


def pts(*ps):
    return ' '.join('%s,%s' % (f(x), f(y)) for x, y in ps)


_num = re.compile(r'-?\d+(?:\.\d+)?')


def _path_bbox(d):
    nums = [float(n) for n in _num.findall(d)]
    xs, ys = nums[0::2], nums[1::2]
    return min(xs), min(ys), max(xs), max(ys)


class G:
    """A piece of geometry: an SVG element name, its attributes and its box."""

    def __init__(self, tag, attrs, box):
        self.tag, self.attrs, self.box = tag, attrs, box

    def el(self, **paint):
        a = dict(self.attrs)
        a.update({k.replace('_', '-'): v for k, v in paint.items() if v is not None})
        return '<%s %s/>' % (self.tag, ' '.join('%s="%s"' % (k, v) for k, v in a.items()))


def ellipse(cx, cy, rx, ry=None):
    ry = rx if ry is None else ry
    return G('ellipse', {'cx': f(cx), 'cy': f(cy), 'rx': f(rx), 'ry': f(ry)},
             (cx - rx, cy - ry, cx + rx, cy + ry))


def rect(x, y, w, h, r=0):
    return G('rect', {'x': f(x), 'y': f(y), 'width': f(w), 'height': f(h), 'rx': f(r)},
             (x, y, x + w, y + h))


def path(d):
    return G('path', {'d': d}, _path_bbox(d))


def poly(*ps):
    return path('M' + ' L'.join('%s,%s' % (f(x), f(y)) for x, y in ps) + ' Z')


class Svg:
    def __init__(self, w, h, ax=0.5, ay=0.5):
        """Canvas w x h px; the local origin is the anchor point (ax, ay) measured
        from the bottom-left corner, as the engine measures anchors."""
        self.w, self.h = int(w), int(h)
        self.x0, self.y0 = -ax * w, -(1 - ay) * h
        self.defs, self.body, self._n, self._shades = [], [], 0, {}
        self.defs.append(
            '<radialGradient id="hl" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0" stop-color="#ffffff" stop-opacity="0.75"/>'
            '<stop offset="0.6" stop-color="#ffffff" stop-opacity="0.35"/>'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>')

    def uid(self, p='i'):
        self._n += 1
        return '%s%d' % (p, self._n)

    def add(self, *items):
        self.body.extend(items)

    def shade_id(self, color, strength=0.55):
        key = (color, strength)
        if key not in self._shades:
            i = self.uid('sh')
            c = dark(color, 0.45)
            self.defs.append(
                '<linearGradient id="%s" x1="0.3" y1="0.2" x2="0.95" y2="1">'
                '<stop offset="0.35" stop-color="%s" stop-opacity="0"/>'
                '<stop offset="1" stop-color="%s" stop-opacity="%s"/></linearGradient>'
                % (i, c, c, f(strength)))
            self._shades[key] = i
        return self._shades[key]

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units=None):
        """A linear gradient from (offset, colour, opacity) stops; returns url()."""
        i = self.uid('lg')
        u = ' gradientUnits="userSpaceOnUse"' if units == 'user' else ''
        s = ''.join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, f(a))
                    for o, c, a in stops)
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
                         % (i, f(x1), f(y1), f(x2), f(y2), u, s))
        return 'url(#%s)' % i

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, units=None):
        i = self.uid('rg')
        u = ' gradientUnits="userSpaceOnUse"' if units == 'user' else ''
        s = ''.join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, f(a))
                    for o, c, a in stops)
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>'
                         % (i, f(cx), f(cy), f(r), u, s))
        return 'url(#%s)' % i

    def clip(self, g):
        i = self.uid('cp')
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (i, g.el()))
        return 'url(#%s)' % i

    def shape(self, g, fill, sw=None, hl=True, shade=True, stroke=OUTLINE, opacity=None,
              hl_at=(0.32, 0.28), hl_size=(0.24, 0.16), shade_strength=0.55):
        """One shape in house paint: flat fill, shade, highlight, outline."""
        x0, y0, x1, y1 = g.box
        w, h = x1 - x0, y1 - y0
        if sw is None:
            sw = ow(max(w, h))
        out = [g.el(fill=fill)]
        if shade:
            out.append(g.el(fill='url(#%s)' % self.shade_id(fill, shade_strength)))
        if hl:
            cp = self.clip(g)
            out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#hl)" clip-path="%s"/>'
                       % (f(x0 + w * hl_at[0]), f(y0 + h * hl_at[1]),
                          f(w * hl_size[0]), f(h * hl_size[1]), cp))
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
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s %s %d %d">'
                '<defs>%s</defs>%s</svg>\n'
                % (self.w, self.h, f(self.x0), f(self.y0), self.w, self.h,
                   ''.join(self.defs), ''.join(self.body)))


# ---------------------------------------------------------------- ready shapes

def balloon_d(rx, ry, up=False):
    """Teardrop body, centre at the origin, narrow end (knot side) pointing +y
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


def balloon(svg, cx, cy, rx, ry, color, angle=0, sw=None, knot=True, gloss=True):
    """A glossy balloon centred at (cx, cy); angle turns the knot from straight
    down (0) clockwise in degrees.  A balloon hanging knot-up (180) is drawn
    mirrored instead of turned, so its shine stays at the top left.  Returns
    the knot tip in local coordinates."""
    sw = ow(2 * max(rx, ry)) if sw is None else sw
    up = angle % 360 == 180
    svg.group('translate(%s %s) rotate(%s)' % (f(cx), f(cy), f(0 if up else angle)))
    k = max(4.0, rx * 0.16)
    if knot:
        kd = 'M%s,%s Q0,%s %s,%s L%s,%s Q0,%s %s,%s Z' % (
            f(-k * 0.55), f(ry - 2), f(ry + k * 0.3), f(k * 0.55), f(ry - 2),
            f(k), f(ry + k * 1.05), f(ry + k * 0.75), f(-k), f(ry + k * 1.05))
        svg.shape(path(_flip_y(kd) if up else kd), dark(color, 0.12), sw=sw * 0.8, hl=False)
    svg.shape(path(balloon_d(rx, ry, up)), color, sw=sw, hl_at=(0.34, 0.3), hl_size=(0.2, 0.14))
    if gloss:
        g = 0.3 * ry if up else 0.0    # a knot-up balloon is widest lower down
        svg.line('M%s,%s Q%s,%s %s,%s' % (f(-0.64 * rx), f(-0.12 * ry + g), f(-0.62 * rx), f(-0.66 * ry + g),
                                          f(-0.14 * rx), f(-0.8 * ry + g * 1.3)),
                 '#ffffff', width=max(2.5, rx * 0.15), opacity=0.85)
        svg.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" opacity="0.85"/>'
                % (f(-0.68 * rx), f(0.08 * ry + g), f(max(1.5, rx * 0.07)), f(max(1.5, rx * 0.07))))
    svg.end()
    a = math.radians(angle)
    ty = ry + k * 1.05
    return cx - ty * math.sin(a), cy + ty * math.cos(a)


def flame_d(w, h, lean=0.0):
    """Flame with its base centre at the origin, tip at (lean * w, -h)."""
    tx = lean * w
    return ('M0,0 C%s,0 %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,0 0,0 Z'
            % (f(0.62 * w), f(0.72 * w), f(-0.3 * h), f(0.42 * w), f(-0.55 * h),
               f(0.25 * w + tx * 0.3), f(-0.75 * h), f(tx + 0.08 * w), f(-0.85 * h), f(tx), f(-h),
               f(tx - 0.2 * w), f(-0.8 * h), f(-0.52 * w), f(-0.7 * h), f(-0.46 * w), f(-0.45 * h),
               f(-0.62 * w), f(-0.25 * h), f(-0.6 * w)))


def flame(svg, x, y, w, h, lean=0.0, sw=None):
    """A flame standing on (x, y): orange body with a yellow core."""
    sw = ow(h) if sw is None else sw
    svg.group('translate(%s %s)' % (f(x), f(y)))
    grad = svg.lin([(0, PAL['flame1'], 1), (1, PAL['flame2'], 1)], 0, 1, 0, 0)
    body = path(flame_d(w, h, lean))
    svg.add(body.el(fill=grad))
    svg.add(body.el(fill='none', stroke=dark(PAL['flame2'], 0.3), stroke_width=f(sw * 0.8),
                    stroke_linejoin='round'))
    core = path(flame_d(w * 0.5, h * 0.55, lean * 0.6))
    svg.add(core.el(fill='#fff3b0', opacity='0.95'))
    svg.end()


def puff(svg, cx, cy, r, opacity=0.6, color=None):
    """A soft smoke puff made of overlapping circles."""
    color = color or PAL['smoke']
    svg.group(opacity=opacity)
    for dx, dy, k in ((0, 0, 1.0), (-0.7, 0.25, 0.7), (0.7, 0.2, 0.75), (0.1, -0.55, 0.65)):
        svg.add('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-opacity="0.35"/>'
                % (f(cx + dx * r), f(cy + dy * r), f(r * k), color, dark(color, 0.3), f(max(1.5, r * 0.08))))
    svg.add('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="0.45"/>'
            % (f(cx - 0.3 * r), f(cy - 0.35 * r), f(r * 0.3)))
    svg.end()


def glass_streaks(svg, x, y, h, w=None, opacity=0.85):
    """Two white streaks on a glass wall, starting at (x, y), h long."""
    w = max(3.0, h * 0.09) if w is None else w
    svg.line('M%s,%s L%s,%s' % (f(x), f(y), f(x), f(y + h)), '#ffffff', width=w, opacity=opacity)
    svg.line('M%s,%s L%s,%s' % (f(x + w * 1.9), f(y + h * 0.1), f(x + w * 1.9), f(y + h * 0.35)),
             '#ffffff', width=w * 0.7, opacity=opacity * 0.8)


def spark(svg, cx, cy, r, color='#ffffff', opacity=1.0):
    """A four-pointed twinkle."""
    k = r * 0.22
    d = 'M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z' % (
        f(cx), f(cy - r), f(cx + k), f(cy - k), f(cx + r), f(cy), f(cx + k), f(cy + k),
        f(cx), f(cy + r), f(cx - k), f(cy + k), f(cx - r), f(cy), f(cx - k), f(cy - k), f(cx), f(cy - r))
    svg.add('<path d="%s" fill="%s" opacity="%s"/>' % (d, color, f(opacity)))
