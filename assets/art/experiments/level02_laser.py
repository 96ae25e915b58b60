"""Level 2, `phase10_PoppingBalloons`: its artwork.

Popping balloons with a laser: the glasses of water and balloons (on the
stands and in use), the laser, the magnifying lens, the blue beam before and
after the lens, the light spot and the two flares.

Design layout: a glass unit is anchored at its slot target (30 % across, 20 %
up its canvas), so glass and balloon stand centred 31 to the right of it, the
balloon's middle at the beam's height (y 517).  The laser's right end is at
(1009, 519) and its nozzle 130 to the left; the lens ring is centred at
(783, 519) on a small stand whose foot is at (783, 405).
"""

from draw import (Canvas, Shape, anchored_image, balloon_on_stand, f, lighter, on_stand,
                  towards_outline, OUTLINE, DEEP_SKY, YELLOW, TANGERINE, LEAF, GRAPE, WOOD,
                  DARK_WOOD, STEEL, GLASS, WATER)

BALLOON = TANGERINE
BEAM = '#3a6bff'
BEAM_Y = 517.0
LASER_W, LASER_H = 130.0, 64.0
LENS = (783.0, 519.0, 40.0)       # ring centre and outer radius, design
LENS_FOOT_Y = 405.0

# glass unit canvas, anchor (0.3, 0.2) at the slot target
UNIT_W, UNIT_H = 155, 310
UNIT_CX = 0.2 * UNIT_W            # 31: glass centre right of the anchor
GLASS_BOTTOM, GLASS_RIM = 60.0, -43.0   # local y (design 347 and 450 at a target y of 407)
GLASS_TOP_W, GLASS_BOT_W = 86.0, 74.0
WATER_LEVEL = -4.0


def _glass_outline(cx, rim, bottom, tw, bw):
    return Shape.path('M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s L%s,%s Z' % (
        f(cx - tw / 2), f(rim), f(cx - bw / 2), f(bottom - 8), f(cx - bw / 2), f(bottom),
        f(cx - bw / 2 + 8), f(bottom), f(cx + bw / 2 - 8), f(bottom), f(cx + bw / 2), f(bottom),
        f(cx + bw / 2), f(bottom - 8), f(cx + tw / 2), f(rim)))


def water_glass(svg, cx, rim, bottom, tw, bw, water, part, sw=3.5):
    """A tumbler of water.  part 'back' is the far wall and the water, 'front'
    the near wall with its streaks and rim; 'all' is both."""
    t = (water - rim) / (bottom - rim)
    ww = tw + (bw - tw) * t
    if part in ('back', 'all'):
        svg.add(_glass_outline(cx, rim, bottom, tw, bw).el(fill=towards_outline(GLASS, 0.15), opacity='0.35'))
        wd = 'M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s L%s,%s Z' % (
            f(cx - ww / 2 + 2), f(water), f(cx - bw / 2 + 2), f(bottom - 8), f(cx - bw / 2 + 2), f(bottom - 2),
            f(cx - bw / 2 + 10), f(bottom - 2), f(cx + bw / 2 - 10), f(bottom - 2), f(cx + bw / 2 - 2),
            f(bottom - 2), f(cx + bw / 2 - 2), f(bottom - 8), f(cx + ww / 2 - 2), f(water))
        svg.shape(Shape.path(wd), WATER, sw=0, opacity=0.7, stroke=None, hl_at=(0.3, 0.25))
        svg.add(Shape.ellipse(cx, water, ww / 2 - 2, 5).el(fill=lighter(WATER, 0.45), opacity='0.9'))
        svg.add(Shape.ellipse(cx, rim, tw / 2, 6).el(fill=towards_outline(GLASS, 0.2), opacity='0.5'))
    if part in ('front', 'all'):
        body = _glass_outline(cx, rim, bottom, tw, bw)
        svg.shape(body, GLASS, sw=sw, opacity=0.45, shade_strength=0.35)
        svg.glass_streaks(cx - tw / 2 + 10, rim + 10, bottom - rim - 24, w=5)
        svg.add(Shape.ellipse(cx, rim, tw / 2, 6).el(fill='none', stroke=OUTLINE, stroke_width=f(sw)))
        svg.add(Shape.ellipse(cx, rim, tw / 2 - 3, 4).el(fill='none', stroke='#ffffff', stroke_width='2',
                                                   opacity='0.8'))


def unit(part):
    svg = Canvas(UNIT_W, UNIT_H)
    svg.around(0.3, 0.2)
    if part in ('back', 'front'):
        water_glass(svg, UNIT_CX, GLASS_RIM, GLASS_BOTTOM, GLASS_TOP_W, GLASS_BOT_W, WATER_LEVEL, part)
    else:
        # the balloon sits on the rim, its middle at the beam's height
        ry = 55.0
        svg.balloon(UNIT_CX, GLASS_RIM - 9 - ry, 48, ry, BALLOON)
    svg.end()
    return svg.text()


def glass_on_belt():
    def draw(svg):
        h = GLASS_BOTTOM - GLASS_RIM
        water_glass(svg, 0, -h, 0, GLASS_TOP_W * 0.92, GLASS_BOT_W * 0.92, -h + (WATER_LEVEL - GLASS_RIM), 'all')
    return on_stand(110, 200, draw, (-103, 0), scale=0.9)


def balloon_on_belt():
    return balloon_on_stand(120, 200, -62, 44, 50, BALLOON, (-112, -2), scale=1.1)


# ------------------------------------------------------------------ laser

def laser(svg, lit, sw=3.5, w=LASER_W, h=LASER_H):
    """A laser pointing left, right end at x 0, centred on y 0; lit shows it
    switched on (glowing lens, green button, lit window)."""
    svg.shape(Shape.rect(-w + 18, -h / 2, w - 18, h, 14), GRAPE, sw=sw, hl_at=(0.3, 0.25), hl_size=(0.3, 0.2))
    # yellow and dark warning band behind the nose
    svg.shape(Shape.rect(-w + 30, -h / 2, 16, h, 0), YELLOW, sw=sw, hl=False, shade=False)
    svg.shape(Shape.path('M%s,%s L%s,%s L%s,%s L%s,%s Z' % (f(-w + 18), f(-h * 0.3), f(-w + 2), f(-h * 0.2),
                                                       f(-w + 2), f(h * 0.2), f(-w + 18), f(h * 0.3))),
              STEEL, sw=sw, hl=False)
    lens_c = lighter(BEAM, 0.55) if lit else towards_outline(DEEP_SKY, 0.2)
    svg.shape(Shape.ellipse(-w + 1, 0, 5, h * 0.2), lens_c, sw=sw * 0.8, hl=False, shade=False)
    # window showing the light inside, and the power button
    win = lighter(BEAM, 0.6) if lit else towards_outline(GRAPE, 0.45)
    svg.shape(Shape.rect(-w + 56, -h * 0.16, 40, h * 0.32, h * 0.16), win, sw=sw * 0.8, hl=False, shade=False)
    btn = '#5dff6a' if lit else towards_outline(LEAF, 0.35)
    svg.shape(Shape.ellipse(-22, -h * 0.08, 10, 10), btn, sw=sw * 0.8, hl=lit, shade=False)
    if lit:
        glow = svg.rad([(0, '#ffffff', 1), (0.35, BEAM, 0.9), (1, BEAM, 0)])
        svg.add(Shape.ellipse(-w - 2, 0, 22, 22).el(fill=glow))
        svg.add(Shape.ellipse(-w - 2, 0, 5, 5).el(fill='#ffffff'))
        g2 = svg.rad([(0, '#5dff6a', 0.6), (1, '#5dff6a', 0)])
        svg.add(Shape.ellipse(-22, -h * 0.08, 20, 20).el(fill=g2))


def laser_on_use(lit):
    svg = Canvas(LASER_W + 34, LASER_H + 16)
    svg.around(1.0, 0.5)
    svg.group('translate(-6 0)')
    laser(svg, lit)
    svg.end()
    svg.end()
    return svg.text()


def laser_on_belt():
    def draw(svg):
        svg.group('translate(%s %s)' % (f(LASER_W / 2 + 4), f(-LASER_H / 2 - 2)))
        laser(svg, False)
        svg.end()
    return on_stand(170, 180, draw, (-66, -2), scale=0.95)


# ------------------------------------------------------------------- lens

def lens(svg, cx, cy, r, sw=4.0):
    svg.add(Shape.ellipse(cx, cy, r - 5).el(fill=GLASS, opacity='0.5'))
    svg.line('M%s,%s A%s,%s 0 0 1 %s,%s' % (f(cx - r * 0.55), f(cy - r * 0.1), f(r * 0.55), f(r * 0.55),
                                            f(cx - r * 0.05), f(cy - r * 0.55)), '#ffffff', width=5, opacity=0.9)
    svg.add(Shape.ellipse(cx + r * 0.3, cy + r * 0.3, r * 0.1).el(fill='#ffffff', opacity='0.7'))
    ring = Shape.ellipse(cx, cy, r - 2.5)
    svg.add(ring.el(fill='none', stroke=OUTLINE, stroke_width=f(9 + sw)))
    svg.add(ring.el(fill='none', stroke=YELLOW, stroke_width='9'))
    svg.add(Shape.ellipse(cx, cy, r - 1).el(fill='none', stroke=lighter(YELLOW, 0.5), stroke_width='2.5',
                                      opacity='0.8'))


def lens_on_use():
    # anchor bottom centre at the foot (783, 405); ring centre 114 above
    cx, cy, r = LENS
    ly = LENS_FOOT_Y - cy          # -114
    svg = Canvas(110, 170)
    svg.around(0.5, 0.0)
    svg.shape(Shape.rect(-6, ly + r - 4, 12, -ly - r - 6, 5), WOOD, sw=3.5, hl=False)
    svg.shape(Shape.rect(-34, -14, 68, 14, 7), DARK_WOOD, sw=3.5)
    lens(svg, 0, ly, r)
    svg.end()
    return svg.text()


def lens_on_belt():
    def draw(svg):
        svg.group('translate(0 -30) rotate(-12)')
        svg.shape(Shape.rect(16, -9, 62, 18, 9), WOOD, sw=3.5)
        svg.shape(Shape.rect(8, -7, 14, 14, 4), YELLOW, sw=3, hl=False)
        lens(svg, -26, 0, 34)
        svg.end()
    return on_stand(170, 180, draw, (-65, 5), scale=1.1)


# ------------------------------------------------------------- light

def beam(svg, x0, x1, y, core=5.0, glow=16.0):
    g = svg.lin([(0, BEAM, 0), (0.5, BEAM, 0.55), (1, BEAM, 0)], 0, 0, 0, 1)
    svg.add(Shape.rect(x0, y - glow / 2, x1 - x0, glow, glow / 2).el(fill=g))
    svg.add(Shape.rect(x0, y - core / 2, x1 - x0, core, core / 2).el(fill=lighter(BEAM, 0.35)))
    svg.add(Shape.rect(x0, y - core / 5, x1 - x0, core * 0.4, core / 5).el(fill='#ffffff'))


def beam_before():
    # anchor bottom centre at (523, 441); the beam runs from the lens ring to the nozzle
    lx, ly, r = LENS
    nozzle = 1009.0 - LASER_W - 10
    w = int(2 * (nozzle - 523) + 20)
    return anchored_image(w, 110, lambda svg: beam(svg, lx - 523 + r - 8, nozzle - 523, 441 - ly), 0.5, 0.0)


AFTER_W = int(2 * (LENS[0] - 536))     # its right end at the lens's centre


def beam_after():
    # centre (536, 517); the bar is revealed from its right end, at the lens
    return anchored_image(AFTER_W, 40, lambda svg: beam(svg, -AFTER_W / 2, AFTER_W / 2, 0, core=6, glow=22))


def light_spot():
    # centre (701, 470); the glow sits on the balloon where the beam meets it
    svg = Canvas(100, 170)
    svg.around()
    y = 470 - BEAM_Y
    g = svg.rad([(0, '#ffffff', 1), (0.3, lighter(BEAM, 0.5), 0.95), (1, BEAM, 0)])
    svg.add(Shape.ellipse(0, y, 44).el(fill=g))
    svg.end()
    return svg.text()


def flare(svg, x, y, r, rays=8):
    g = svg.rad([(0, '#ffffff', 1), (0.4, lighter(BEAM, 0.6), 0.7), (1, BEAM, 0)])
    svg.add(Shape.ellipse(x, y, r).el(fill=g))
    svg.spark(x, y, r * 0.95, '#ffffff', 0.95)
    svg.group('translate(%s %s) rotate(45)' % (f(x), f(y)))
    svg.spark(0, 0, r * 0.55, lighter(BEAM, 0.7), 0.9)
    svg.end()


def flare_balloon():
    return anchored_image(130, 200, lambda svg: flare(svg, 0, 470 - BEAM_Y, 46))


def flare_lens():
    # anchor bottom centre at (531, 441): a glint on the lens and the light
    # cone it focuses onto the nearest balloon
    lx, ly, r = LENS
    x, y = lx - 531, 441 - ly
    w = int(2 * (x + r + 30))
    svg = Canvas(w, 150)
    svg.around(0.5, 0.0)
    cone = svg.lin([(0, BEAM, 0.15), (1, '#ffffff', 0.7)], 1, 0, 0, 0)
    svg.add(Shape.path('M%s,%s L%s,%s L%s,%s Z' % (f(x), f(y - r + 8), f(x - 36), f(y), f(x), f(y + r - 8))).el(
        fill=cone))
    flare(svg, x, y, r * 0.9)
    svg.end()
    return svg.text()


def images():
    out = {
        'phase10_water-glass-back-portion-on-use.png': lambda: unit('back'),
        'phase10_water-glass-on-use.png': lambda: unit('front'),
        'phase10_balloon-on-glass.png': lambda: unit('balloon'),
        'phase10_glass-on-belt.png': glass_on_belt,
        'phase10_balloon-on-belt.png': balloon_on_belt,
        'phase10_on_Laser_on-use.png': lambda: laser_on_use(False),
        'phase10_off_Laser_on-use.png': lambda: laser_on_use(True),
        'phase10_Laser-on-belt.png': laser_on_belt,
        'phase10_magnifying-glass-on-use.png': lens_on_use,
        'phase10_magnifying-glass-on-belt.png': lens_on_belt,
        'phase10_bleu-laser-line-Before-Magnifying-glass.png': beam_before,
        'phase10_bleu-laser-line-After-Magnifying-glass.png': beam_after,
        'phase10_blue-light-on-balloon-step-2.png': light_spot,
        'phase10_Flare-on-balloon.png': flare_balloon,
        'phase10_Flare-on-Magnifying-glass.png': flare_lens,
    }
    return out
