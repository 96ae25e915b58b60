"""Level 7, `phase7_ballon_air_pressure_experiment`: its artwork.

Balloon and jar: the jar, the balloon on its mouth (sitting, then drawn in),
the pliers with the string, the lighter and the two flames, the burnt string
in the jar, and the tool buttons.

Layout in design coordinates: the jar sprite is made at (517, 425) and
settles at (517, 445) when placed, with its mouth 45 above and its floor 100
below its centre; the balloon sprite at (514, 451) has its body resting in
that mouth; the burnt string at (496, 339) lies 21 above its own centre, on
the floor of the settled jar (and, in the final lift, where the string is
kept 100 below the jar's centre); the pliers at (842, 568) hold the string by
its top at (757, 572), and the string flame at (713, 525) burns on its
loose end (see thread_in_pliers).
"""

from draw import (Canvas, Shape, anchored_image, balloon_on_stand, f, on_stand, towards_outline,
                  OUTLINE, SKY, DEEP_SKY, CORAL, GRAPE, CREAM, DARK_WOOD, STEEL, DARK_STEEL, GLASS,
                  FLAME_EDGE)

BALLOON = GRAPE

# jar, local to (517, 425)
JAR_MOUTH = -45.0        # design y 470
JAR_FLOOR = 100.0        # design y 325
JAR_W, JAR_MOUTH_W = 168.0, 112.0
JAR_CANVAS = (190, 230)

# balloon on the jar, local to (514, 451): the jar's mouth is at -19
BOJ_CANVAS = (190, 300)


def jar(svg, w=JAR_W, mw=JAR_MOUTH_W, mouth=JAR_MOUTH, floor=JAR_FLOOR, sw=4.0, part='all', tint=None):
    """A clear jam jar: wide body, short neck, a thick lip at the mouth."""
    hw, hm = w / 2, mw / 2
    neck = mouth + 16
    shoulder = neck + 22
    d = ('M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z'
         % (f(-hm), f(neck), f(-hm), f(neck + 4), f(-hw), f(shoulder - 6), f(-hw), f(shoulder + 8),
            f(-hw), f(floor - 18), f(-hw), f(floor), f(-hw + 18), f(floor),
            f(hw - 18), f(floor), f(hw), f(floor), f(hw), f(floor - 18),
            f(hw), f(shoulder + 8), f(hw), f(shoulder - 6), f(hm), f(neck + 4)))
    d = d.replace(' Z', ' L%s,%s Z' % (f(hm), f(neck)))
    body = Shape.path(d)
    if part in ('all', 'back'):
        svg.add(Shape.ellipse(0, floor - 8, hw - 10, 9).el(fill=towards_outline(GLASS, 0.25), opacity='0.5'))
    if part in ('all', 'front'):
        svg.shape(body, tint or GLASS, sw=sw, opacity=0.45 if tint is None else 0.6,
                  shade_strength=0.45)
        svg.glass_streaks(-hw + 16, shoulder + 10, floor - shoulder - 34, w=6)
        svg.line('M%s,%s Q%s,%s %s,%s' % (f(hw - 20), f(floor - 30), f(hw - 14), f(floor - 16),
                                          f(hw - 30), f(floor - 12)), '#ffffff', width=4, opacity=0.7)
        # screw neck and the open mouth seen a little from above
        svg.shape(Shape.rect(-hm - 4, mouth, mw + 8, 16, 4), tint or GLASS, sw=sw, opacity=0.6,
                  hl=False)
        for y in (mouth + 6, mouth + 11):
            svg.line('M%s,%s L%s,%s' % (f(-hm), f(y), f(hm), f(y)), towards_outline(GLASS, 0.35), width=2,
                     opacity=0.8)
        svg.add(Shape.ellipse(0, mouth, hm + 4, 7).el(fill=towards_outline(GLASS, 0.3), opacity='0.35'))
        svg.add(Shape.ellipse(0, mouth, hm + 4, 7).el(fill='none', stroke=OUTLINE, stroke_width=f(sw)))
        svg.line('M%s,%s Q%s,%s %s,%s' % (f(-hm + 2), f(mouth - 2), f(-hm + 14), f(mouth - 6),
                                          f(-hm + 34), f(mouth - 6)), '#ffffff', width=3, opacity=0.9)


def jar_image():
    return anchored_image(*JAR_CANVAS, jar)


def balloon_on_jar(step):
    """Step 1 the balloon sits in the mouth; step 2 the cooling air has drawn
    its lower half into the jar (it shows through the glass)."""
    svg = Canvas(*BOJ_CANVAS)
    svg.around()
    mouth = -19.0          # the jar's mouth in this sprite's frame
    if step == 1:
        cx, cy, rx, ry = 0, mouth - 58, 74, 66
        svg.balloon(cx, cy, rx, ry, BALLOON, knot=False)
    else:
        # an hourglass: a smaller top above the lip, a bulb inside the jar
        top_c, top_rx, top_ry = mouth - 34, 58, 44
        waist = mouth + 10
        bulb_c, bulb_rx, bulb_ry = mouth + 62, 62, 52
        d = ('M0,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s 0,%s '
             'C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s 0,%s Z'
             % (f(top_c - top_ry),
                f(top_rx * 0.6), f(top_c - top_ry), f(top_rx), f(top_c - top_ry * 0.5), f(top_rx), f(top_c),
                f(top_rx), f(top_c + top_ry * 0.55), f(46), f(waist - 8), f(46), f(waist),
                f(46), f(waist + 10), f(bulb_rx), f(bulb_c - bulb_ry * 0.7), f(bulb_rx), f(bulb_c),
                f(bulb_rx), f(bulb_c + bulb_ry * 0.6), f(bulb_rx * 0.55), f(bulb_c + bulb_ry), f(bulb_c + bulb_ry),
                f(-bulb_rx * 0.55), f(bulb_c + bulb_ry), f(-bulb_rx), f(bulb_c + bulb_ry * 0.6), f(-bulb_rx), f(bulb_c),
                f(-bulb_rx), f(bulb_c - bulb_ry * 0.7), f(-46), f(waist + 10), f(-46), f(waist),
                f(-46), f(waist - 8), f(-top_rx), f(top_c + top_ry * 0.55), f(-top_rx), f(top_c),
                f(-top_rx), f(top_c - top_ry * 0.5), f(-top_rx * 0.6), f(top_c - top_ry), f(top_c - top_ry)))
        svg.shape(Shape.path(d), BALLOON, sw=4, hl_at=(0.34, 0.18), hl_size=(0.2, 0.1))
        svg.line('M%s,%s Q%s,%s %s,%s' % (f(-top_rx * 0.62), f(top_c - 4), f(-top_rx * 0.6),
                                          f(top_c - top_ry * 0.6), f(-top_rx * 0.12), f(top_c - top_ry * 0.8)),
                 '#ffffff', width=7, opacity=0.85)
        svg.line('M%s,%s Q%s,%s %s,%s' % (f(-bulb_rx * 0.7), f(bulb_c - 6), f(-bulb_rx * 0.66),
                                          f(bulb_c - bulb_ry * 0.5), f(-bulb_rx * 0.3), f(bulb_c - bulb_ry * 0.62)),
                 '#ffffff', width=5, opacity=0.6)
    svg.end()
    return svg.text()


# ------------------------------------------------------------ pliers, string
PLIERS_CANVAS = (264, 140)
JAW_TIP = (-90.0, -2.0)      # local to the pliers sprite at (842, 568)
PIVOT = (-40.0, 0.0)


def pliers(svg, open_, sw=4.0):
    """Pliers lying with the nose to the left; open_ spreads jaws and handles."""
    px, py = PIVOT
    tx, ty = JAW_TIP
    ang = 13.0 if open_ else 0.0
    grip = CORAL
    nose = px - tx
    for sign in (1, -1):
        # handle: steel neck then a fat rubber grip
        svg.group('rotate(%s %s %s)' % (f(sign * ang * 0.6), f(px), f(py)))
        d = 'M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s L%s,%s Z' % (
            f(px + 8), f(py + sign * 1), f(20), f(sign * 6), f(118), f(sign * 26),
            f(122), f(sign * 44), f(110), f(sign * 50), f(40), f(sign * 26), f(px + 8), f(py + sign * 14))
        svg.shape(Shape.path(d), grip, sw=sw, hl_at=(0.55, 0.35), hl_size=(0.3, 0.25))
        svg.shape(Shape.rect(px + 2, py + sign * 7 - 7, 40, 14, 6), STEEL, sw=sw * 0.8, hl=False)
        svg.end()
    for sign in (1, -1):
        # jaw: a tapered steel wedge from the pivot to the nose
        svg.group('rotate(%s %s %s)' % (f(-sign * ang), f(px), f(py)))
        d = 'M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Z' % (
            f(px + 6), f(py + sign * 1), f(tx + 4), f(ty + sign * 1), f(tx - 4), f(ty + sign * 2),
            f(tx + 2), f(ty + sign * 9), f(px + 4), f(py + sign * 17))
        svg.shape(Shape.path(d), STEEL, sw=sw, hl_at=(0.4, 0.4), hl_size=(0.3, 0.3))
        for k in range(3):
            x = tx + 8 + k * nose * 0.16
            svg.line('M%s,%s L%s,%s' % (f(x), f(ty + sign * 1.5), f(x + 3), f(ty + sign * 5)),
                     DARK_STEEL, width=2)
        svg.end()
    svg.shape(Shape.ellipse(px, py, 11), DARK_STEEL, sw=sw, hl=False)
    svg.add(Shape.ellipse(px - 3, py - 3, 3.5).el(fill=STEEL))


def pliers_image(open_):
    return anchored_image(*PLIERS_CANVAS, lambda svg: pliers(svg, open_))


STRING = CREAM


def string_path(svg, d, width=5.0):
    svg.line(d, OUTLINE, width=width + 4)
    svg.line(d, STRING, width=width)
    svg.line(d, towards_outline(STRING, 0.25), width=width * 0.35, dash='4 5', opacity=0.7)


def thread_in_pliers():
    # local to (732, 562): held at the jaw tip (25, -10); the loose end at
    # (-10, 28) lies halfway between where the string flame stands at rest
    # (713, 525) and where it is carried (18 above the touch, which holds the
    # string's centre), so the flame sits on the end in both
    svg = Canvas(90, 100)
    svg.around()
    string_path(svg, 'M30,-10 C10,-12 -2,-4 -5,6 C-8,16 -8,22 -10,28')
    svg.add(Shape.ellipse(-10, 28, 4).el(fill=towards_outline(DARK_WOOD, 0.2), stroke=OUTLINE, stroke_width='2'))
    svg.end()
    return svg.text()


STRING_ON_FLOOR = -21.0  # local to (496, 339): the settled jar's floor, inside the glass


def thread_in_jar():
    # local to (496, 339): the burnt string lying on the jar floor
    svg = Canvas(100, 84)
    svg.around()
    svg.group('translate(0 %s)' % f(STRING_ON_FLOOR))
    string_path(svg, 'M-36,8 C-26,-4 -12,14 0,4 C10,-4 18,10 26,4', width=4.5)
    svg.add(Shape.ellipse(30, 3, 7, 5).el(fill='#3a2f35', stroke=OUTLINE, stroke_width='2'))
    svg.add(Shape.ellipse(32, 1, 2.5, 2).el(fill=FLAME_EDGE, opacity='0.9'))
    svg.end()
    svg.end()
    return svg.text()


def string_flame(k):
    # local to (713, 525): the flame stands on the string's loose end
    svg = Canvas(70, 120)
    svg.around()
    lean = (-0.12, 0.1, -0.02)[k]
    h = (52, 60, 46)[k]
    w = (26, 24, 28)[k]
    svg.flame(0, 2, w, h, lean=lean, sw=2.5)
    svg.end()
    return svg.text()


def lighter_flame(k):
    """The lighter's flame: the lighter is carried 20 right of and 20 below this
    sprite's centre and tilted, so its nozzle sits 34 above the centre."""
    svg = Canvas(80, 200)
    svg.around()
    lean = (0.08, -0.1, 0.02)[k]
    h = (56, 64, 50)[k]
    w = (24, 22, 26)[k]
    svg.flame(-6, -36, w, h, lean=lean, sw=2.5)
    svg.end()
    return svg.text()


def lighter(svg, sw=3.5):
    """A pocket lighter standing upright, its nozzle at (0, -60)."""
    body = Shape.rect(-26, -34, 52, 92, 12)
    svg.shape(body, DEEP_SKY, sw=sw, hl_at=(0.3, 0.25), hl_size=(0.25, 0.2))
    svg.shape(Shape.rect(-28, -52, 56, 22, 6), STEEL, sw=sw, hl=False)
    svg.shape(Shape.rect(-12, -64, 20, 14, 4), DARK_STEEL, sw=sw, hl=False)
    svg.shape(Shape.ellipse(16, -54, 8, 7), DARK_STEEL, sw=sw * 0.8, hl=False)
    svg.add(Shape.ellipse(-2, -63, 4, 2).el(fill=OUTLINE))


# ---------------------------------------------------------------- buttons

def btn_balloon():
    return balloon_on_stand(130, 176, -72, 52, 56, BALLOON, (-128, -3), scale=1.0)


def btn_jar():
    def draw(svg):
        svg.group('translate(0 %s) scale(0.62)' % f(-JAR_FLOOR * 0.62 - 4))
        jar(svg, sw=5.5, tint=SKY)  # bluer, so it shows on the pale plate
        svg.end()
    return on_stand(150, 209, draw, (-94, -4), scale=1.15)


def btn_lighter():
    def draw(svg):
        svg.group('translate(0 -58)')
        lighter(svg)
        svg.end()
    return on_stand(100, 206, draw, (-122, 0), scale=1.05)


def btn_thread():
    def draw(svg):
        # a loose coil of string lying on the stand
        string_path(svg, 'M-50,-6 C-40,-34 -4,-34 -8,-14 C-12,4 -44,0 -30,-22 C-18,-40 20,-34 16,-14 '
                         'C12,4 -18,-2 -4,-22 C8,-38 40,-30 46,-10', width=5)
        svg.add(Shape.ellipse(46, -10, 4).el(fill=STRING, stroke=OUTLINE, stroke_width='2'))
    return on_stand(150, 165, draw, (-40, -2), scale=1.25)


def images():
    out = {
        'playarea_jar.png': jar_image,
        'ballon-the-the-jaar-step-1.png': lambda: balloon_on_jar(1),
        'ballon-the-the-jaar-step-2.png': lambda: balloon_on_jar(2),
        'plucker-open.png': lambda: pliers_image(True),
        'plucker-close.png': lambda: pliers_image(False),
        'thread-in-plucker.png': thread_in_pliers,
        'thread-in-jaar.png': thread_in_jar,
        'panel_ballon.png': btn_balloon,
        'panel_jar.png': btn_jar,
        'panel_lighter.png': btn_lighter,
        'panel_thread.png': btn_thread,
    }
    for i in range(3):
        out['thread-flame-step-%d.png' % (i + 1)] = (lambda k=i: string_flame(k))
        out['thread_flame%d.png' % (i + 1)] = (lambda k=i: lighter_flame(k))
    return out
