"""Drawing helpers shared by the experiment artwork of this area.

Everything is drawn in scene coordinates: x to the right, y downwards, 0..768, that is
(design x, 768 - design y). S.sprite_at then cuts one sprite's canvas out of the scene, so
images that the game stacks at one position line up exactly.
"""

import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "assets", "images", "lib"))

import style as S  # noqa: E402

f = S.f
H = S.DESIGN_H

# one balloon colour per experiment family, so a button matches the balloons it becomes
BALLOON_BOTTLE = S.GRAPE      # balloon in a bottle
BALLOON_SODA = S.CORAL        # flame, vinegar and caustic soda experiments share one button
BALLOON_HOTCOLD = S.PINK      # bottle balloon in hot and cold water
BAND = S.LEAF                 # rubber band
LIQUID = S.WATER


def Y(y):
    """Design y (origin at the bottom) to scene y (origin at the top)."""
    return H - y


def cut(cx, cy, w, h, body, defs, rotation=0.0):
    """SVG of a w x h sprite centred at design point (cx, cy) showing the scene `body`."""
    return S.sprite_at(cx, cy, w, h, body, defs, rotation=rotation)


def cut_anchor(ax, ay, anchor, w, h, body, defs, rotation=0.0):
    """Like cut, for a sprite whose anchor point (fractions, from the bottom-left) sits at
    design point (ax, ay); rotation (clockwise, as the game gives it) turns about the anchor."""
    # centre of the sprite relative to its anchor, in scene units (y down), before rotation
    dx = (0.5 - anchor[0]) * w
    dy = (anchor[1] - 0.5) * h
    a = math.radians(rotation)
    # the game turns the sprite clockwise on screen by `rotation` about the anchor
    rx = dx * math.cos(a) - dy * math.sin(a)
    ry = dx * math.sin(a) + dy * math.cos(a)
    return S.sprite_at(ax + rx, ay - ry, w, h, body, defs, rotation=rotation)


def ow_for(size):
    return S.outline_width(size)


def pts(points):
    return " ".join("%s %s" % (f(x), f(y)) for x, y in points)


def outline_attr(ow):
    return 'fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (
        S.OUTLINE, f(ow))


def fill_path(defs, d, colour, ow, highlight=None, opacity=None, shade=True):
    """A path with the house look: flat fill, one shade bottom-right, outline."""
    return S.path(defs, d, colour, ow=ow, highlight=highlight, shade=shade, opacity=opacity)


def soft_highlight(cx, cy, rx, ry, rot=-30, opacity=0.5):
    return ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" opacity="%s" '
            'transform="rotate(%s %s %s)"/>' % (f(cx), f(cy), f(rx), f(ry), f(opacity), f(rot),
                                                f(cx), f(cy)))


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
           'stroke-linejoin="round"/>' % (d, S.OUTLINE, f(width + 2 * ow)))
    out += ('<path d="%s" fill="none" stroke="%s" stroke-opacity="%s" stroke-width="%s" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % (d, colour, f(opacity), f(width)))
    # one white streak along the stream
    q = quad_points(p0, p1, p2, t0 + (t1 - t0) * 0.15, t0 + (t1 - t0) * 0.7, 12)
    dq = "M " + " L ".join("%s %s" % (f(x - width * 0.22), f(y)) for x, y in q)
    out += ('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="%s" '
            'stroke-linecap="round"/>' % (dq, f(max(2.0, width * 0.22))))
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
                % (f(x + k * width * 0.12), f(y), f(r), colour, S.OUTLINE, f(ow)))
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
        ow = S.outline_width(max(w, h))
    d = teardrop(cx, cy, w, h, down)
    fill = S.radial(defs, [(0, S.lighter(colour, 0.3), 1), (0.6, colour, 1), (1, S.darker(colour, 0.15), 1)],
                    cx=0.38, cy=0.35, r=0.8)
    out = '<path d="%s" fill="%s" fill-opacity="%s"/>' % (d, fill, f(opacity))
    out += '<path d="%s" fill="%s"/>' % (d, S.shade_gradient(defs, colour))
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
    out = '<path d="%s" fill="%s"/>' % (d, S.darker(colour, 0.05))
    out += '<path d="%s" %s/>' % (d, outline_attr(ow))
    return out


def rim(defs, cx, cy, hw, thick, colour, ow):
    """The rolled rim of a balloon's mouth, a rounded band centred at (cx, cy)."""
    return S.rect(defs, cx - hw, cy - thick / 2.0, 2 * hw, thick, S.darker(colour, 0.12),
                  r=thick / 2.0, ow=ow, highlight=False)


def limp_balloon(defs, mx, my, length, width, colour, angle=0.0, ow=None, bend=0.25, opacity=1.0):
    """A deflated balloon: rim at (mx, my), a short neck and a soft, wrinkled, narrow body
    hanging in direction `angle` (degrees, 0 = straight down, positive = towards +x...)."""
    if ow is None:
        ow = S.outline_width(length)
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
    fill = S.radial(defs, [(0, S.lighter(colour, 0.25), 1), (0.7, colour, 1), (1, S.darker(colour, 0.15), 1)],
                    cx=0.35, cy=0.3, r=0.85)
    out += '<path d="%s" fill="%s"/>' % (d, fill)
    out += '<path d="%s" fill="%s"/>' % (d, S.shade_gradient(defs, colour))
    # one crease and one highlight stroke
    c0, c1 = P(0.35, 0.15), P(0.7, -0.1)
    out += ('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="%s" stroke-opacity="0.5" stroke-width="%s" '
            'stroke-linecap="round"/>' % (f(c0[0]), f(c0[1]), f((c0[0] + c1[0]) / 2 + vx * 4),
                                          f((c0[1] + c1[1]) / 2 + vy * 4), f(c1[0]), f(c1[1]),
                                          S.darker(colour, 0.35), f(max(2.0, ow * 0.6))))
    h0, h1 = P(0.2, -0.55), P(0.55, -0.6)
    out += streak(h0[0], h0[1], h1[0], h1[1], max(2.0, width * 0.12), 0.75)
    out += '<path d="%s" %s/>' % (d, outline_attr(ow))
    out += rim(defs, mx, my, width * 0.3, max(5.0, width * 0.16), colour, ow * 0.8) if abs(angle) < 30 else \
        '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (
            f(mx), f(my), f(width * 0.24), S.darker(colour, 0.12), S.OUTLINE, f(ow * 0.8))
    out += "</g>"
    return out


def standing_balloon(defs, mx, my, body_w, body_h, colour, neck_len=None, lean=0.0, ow=None, opacity=1.0):
    """Balloon fitted on a bottle's mouth at (mx, my), its body above: neck, body, rim band."""
    if ow is None:
        ow = S.outline_width(max(body_w, body_h))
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
        ow = S.outline_width(max(body_w, body_h))
    if neck_len is None:
        neck_len = max(12.0, body_h * 0.12)
    by = ny + neck_len + body_h / 2.0 - body_h * 0.04
    out = neck(defs, nx, ny, nx, ny + neck_len + 2, max(14.0, body_w * 0.14), max(10.0, body_w * 0.1), colour, ow * 0.8)
    out += balloon_body(defs, nx, by, body_w, body_h, colour, down=True, ow=ow)
    return out


def rubber_band_at(defs, cx, cy, hw, ow):
    """A rubber band wound round a balloon's neck."""
    out = S.rect(defs, cx - hw, cy - 5, 2 * hw, 10, BAND, r=5, ow=ow, highlight=False)
    out += S.rect(defs, cx - hw * 0.9, cy + 3, 2 * hw * 0.9, 9, S.darker(BAND, 0.1), r=4.5, ow=ow, highlight=False)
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
        self.ow = S.outline_width(max(height, body_w * 1.6))

    def d(self, inset=0.0):
        i = inset
        return bottle_outline(self.ax, self.bottom - i, self.body_hw - i, self.body_top, self.neck_hw - i,
                              self.neck_bottom, self.top + i, self.lip_hw - i, self.lip_h, max(2.0, self.r - i))

    def glass_back(self, defs):
        """The glass itself, translucent, to go under anything inside the bottle."""
        out = '<path d="%s" fill="%s" fill-opacity="%s"/>' % (self.d(), S.GLASS, f(S.GLASS_OPACITY))
        g = S.linear(defs, [(0, "#ffffff", 0), (0.6, "#ffffff", 0), (1, S.DEEP_SKY, 0.25)], 0, 0, 1, 1)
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
        out += S.rect(defs, self.ax - self.lip_hw, self.top, 2 * self.lip_hw, self.lip_h, S.GLASS,
                      r=self.lip_h * 0.45, ow=self.ow * 0.85, highlight=False, shade=False, opacity=0.7)
        return out

    def whole(self, defs):
        return self.glass_back(defs) + self.glass_front(defs)

    def liquid(self, defs, key, level, colour=None, opacity=None, foam=False):
        """Liquid inside the bottle up to scene y `level`, clipped to the glass."""
        colour = colour or LIQUID
        opacity = S.WATER_OPACITY if opacity is None else opacity
        c = clip(defs, key, self.d(self.ow * 0.5))
        left, right = self.ax - self.body_hw - 20, self.ax + self.body_hw + 20
        out = '<g %s>' % c
        out += '<rect x="%s" y="%s" width="%s" height="%s" fill="%s" fill-opacity="%s"/>' % (
            f(left), f(level), f(right - left), f(self.bottom - level + 10), colour, f(opacity))
        out += '<rect x="%s" y="%s" width="%s" height="%s" fill="%s" fill-opacity="0.25"/>' % (
            f(self.ax + self.body_hw * 0.2), f(level), f(self.body_hw), f(self.bottom - level + 10),
            S.DEEP_SKY)
        # surface line
        out += ('<path d="M %s %s Q %s %s %s %s" fill="none" stroke="#ffffff" stroke-opacity="0.8" '
                'stroke-width="3"/>' % (f(left), f(level + 1), f(self.ax), f(level + 5), f(right), f(level + 1)))
        if foam:
            for i in range(9):
                x = self.ax - self.body_hw + (i + 0.5) * (2 * self.body_hw / 9.0)
                out += '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" fill-opacity="0.9" stroke="%s" stroke-width="1.5" stroke-opacity="0.5"/>' % (
                    f(x), f(level + 2 - (i % 2) * 4), f(6 + (i % 3) * 2), S.OUTLINE)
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
                    f(cx - w / 2 + u * w), f(cy - h / 2 + v * h), f(r), f(opacity), S.OUTLINE))
    return out


def ground_shadow(defs, key, cx, cy, rx, ry, object_d, opacity=0.28):
    """Ground shadow ellipse that leaves the object itself untouched (drawn over it)."""
    m = mask_out(defs, key, 0, 0, object_d)
    return '<g %s><ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="%s"/></g>' % (
        m, f(cx), f(cy), f(rx), f(ry), S.OUTLINE, f(opacity))


def steam_wisp(x, y0, y1, amp, phase, width, opacity):
    """A soft wavy steam line rising from scene y0 to y1."""
    n = 12
    p = []
    for i in range(n + 1):
        t = i / float(n)
        p.append((x + amp * math.sin(phase + t * 2.6 * math.pi) * (0.4 + 0.6 * t), y0 + (y1 - y0) * t))
    d = "M " + " L ".join("%s %s" % (f(a), f(b)) for a, b in p)
    out = ('<path d="%s" fill="none" stroke="%s" stroke-opacity="%s" stroke-width="%s" '
           'stroke-linecap="round" stroke-linejoin="round"/>' % (d, S.OUTLINE, f(opacity * 0.35), f(width + 4)))
    out += ('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="%s" stroke-width="%s" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % (d, f(opacity), f(width)))
    return out


def deflated_balloon(defs, mx, my, size, colour, angle=0.0):
    """A balloon not yet blown up, as it lies on a tool stand: soft pear-shaped body with two
    wrinkles, a neck and the rolled rim at (mx, my); angle turns it clockwise about the rim
    (0 = body straight below the rim)."""
    w, h = size * 0.6, size * 0.68
    ow = S.outline_width(max(size, 120))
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
                    S.darker(colour, 0.35), f(max(2.0, ow * 0.6))))
    out += rim(defs, 0, 0, size * 0.13, max(6.0, size * 0.07), colour, ow * 0.8)
    return '<g transform="translate(%s %s) rotate(%s)">%s</g>' % (f(mx), f(my), f(angle), out)
