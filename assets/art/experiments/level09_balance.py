"""Level 9, `phase9_ballacing_ballon`: its artwork.

Balancing balloons: the stand, the measuring scale hung from its hook by the
middle thread, the two threads at the scale's ends, the two balloons hanging
knot-up from them, the first balloon going flat in six steps, the scissors,
and the tool buttons.

Design layout: the stand's hook is at (525, 625); the scale spans x 248-798
at y 551-575; the end threads hang at x 266 and 762 down to the balloons'
knots at y 535, just where the scissors' blade tips reach.
"""

from draw import (Canvas, Shape, anchored_image, f, on_stand, towards_outline, OUTLINE, SKY,
                  YELLOW, CORAL, TANGERINE, PINK, CREAM, STEEL, DARK_STEEL)

BALLOON = CORAL
KNOT = (-2.0, -93.0)          # balloon knot, local to the balloon sprites at (274|764, 442)
FULL = (54.0, 62.0)
STEPS = [  # rx, ry, wrinkles, air puffs
    (54, 62, 0, 0),
    (47, 55, 0, 3),
    (39, 46, 1, 3),
    (31, 37, 2, 2),
    (23, 29, 3, 1),
    (14, 26, 4, 0),
]
BALLOON_CANVAS = (150, 240)
THREAD = OUTLINE


def hanging(svg, rx, ry, color=BALLOON, wrinkles=0, puffs=0, limp=False):
    """A balloon hanging knot-up from KNOT."""
    kx, ky = KNOT
    k = max(4.0, rx * 0.16)
    cy = ky + ry + k * 1.05
    if limp:
        # an empty skin: long, narrow, a little crumpled
        d = ('M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z'
             % (f(kx - 5), f(ky + 8),
                f(kx - 20), f(ky + 22), f(kx - 10), f(ky + 34), f(kx - 18), f(ky + 48),
                f(kx - 24), f(ky + 62), f(kx - 8), f(ky + 70), f(kx + 2), f(ky + 66),
                f(kx + 16), f(ky + 60), f(kx + 18), f(ky + 44), f(kx + 12), f(ky + 32),
                f(kx + 6), f(ky + 22), f(kx + 12), f(ky + 14), f(kx + 5), f(ky + 8)))
        svg.shape(Shape.path(d), BALLOON, sw=3, hl_at=(0.35, 0.3), hl_size=(0.2, 0.2))
        for i in range(wrinkles):
            y = ky + 20 + i * 11
            svg.line('M%s,%s q%s,%s %s,%s' % (f(kx - 9 + (i % 2) * 4), f(y), f(5), f(-4), f(11), f(0)),
                     towards_outline(BALLOON, 0.4), width=2)
        svg.shape(Shape.path('M%s,%s L%s,%s L%s,%s Z' % (f(kx - 6), f(ky + 10), f(kx + 6), f(ky + 10),
                                                   f(kx), f(ky - 1))), towards_outline(BALLOON, 0.12), sw=2.4, hl=False)
        return
    svg.balloon(kx, cy, rx, ry, color, angle=180)
    for i in range(wrinkles):
        # creases near the neck as the skin slackens
        y = ky + k * 1.05 + 8 + i * 7
        w = rx * (0.35 + 0.12 * i)
        svg.line('M%s,%s q%s,%s %s,%s' % (f(kx - w / 2), f(y), f(w / 2), f(5), f(w), f(0)),
                 towards_outline(color, 0.4), width=2.2)
    for i in range(puffs):
        # air rushing out of the cut by the neck
        x0 = kx + 10 + i * 3
        y0 = ky + 2 + i * 9
        svg.line('M%s,%s q%s,%s %s,%s' % (f(x0), f(y0), f(14), f(-6), f(30 + i * 4), f(-2)),
                 '#ffffff', width=5, opacity=0.95)
        svg.line('M%s,%s q%s,%s %s,%s' % (f(x0), f(y0), f(14), f(-6), f(30 + i * 4), f(-2)),
                 SKY, width=2.5, opacity=0.9)


def balloon_step(n):
    rx, ry, wr, pf = STEPS[n - 1]
    return anchored_image(*BALLOON_CANVAS,
                          lambda svg: hanging(svg, rx, ry, wrinkles=wr, puffs=pf, limp=(n == 6)))


# ------------------------------------------------------------------ stand
STAND_CANVAS = (200, 420)
HOOK = (-24.0, -154.0)        # local to the stand at (549, 448): design (525, 602)


def stand(svg, sw=4.0, rod=16.0, foot=24.0, hook=True):
    """A lab stand: a heavy foot, an upright rod, an arm with a hook."""
    hx, hy = HOOK
    top = hy - 19
    svg.shape(Shape.rect(-72, 164 - foot, 144, foot, 10), DARK_STEEL, sw=sw, hl_size=(0.3, 0.3))
    svg.shape(Shape.rect(-rod / 2, top + 4, rod, 164 - foot - top, rod / 2), STEEL, sw=sw,
              hl_at=(0.3, 0.2), hl_size=(0.3, 0.1))
    svg.shape(Shape.rect(-40, top, 52, 14, 6), STEEL, sw=sw, hl=False)
    svg.shape(Shape.rect(-13, top - 6, 26, 26, 6), TANGERINE, sw=sw, hl=False)
    svg.add(Shape.ellipse(0, top + 7, 4).el(fill=towards_outline(TANGERINE, 0.4)))
    if hook:
        d = 'M%s,%s L%s,%s Q%s,%s %s,%s Q%s,%s %s,%s' % (
            f(hx), f(top + 13), f(hx), f(hy - 2), f(hx), f(hy + 6), f(hx - 6), f(hy + 6),
            f(hx - 11), f(hy + 6), f(hx - 11), f(hy))
        svg.line(d, OUTLINE, width=sw + 4)
        svg.line(d, STEEL, width=3)


def stand_image():
    return anchored_image(*STAND_CANVAS, stand)


# ------------------------------------------------------------------ ruler
RULER_X0, RULER_X1 = -275.0, 275.0     # local to (523, 563)
RULER_H = 24.0


def ruler(svg, x0, x1, h, sw=3.5, ticks=True):
    svg.shape(Shape.rect(x0, -h / 2, x1 - x0, h, 5), YELLOW, sw=sw, hl_size=(0.3, 0.3))
    if ticks:
        n = int((x1 - x0 - 20) // 11)
        for i in range(n + 1):
            x = x0 + 10 + i * 11
            long_ = i % 5 == 0
            svg.line('M%s,%s L%s,%s' % (f(x), f(-h / 2 + 1), f(x), f(-h / 2 + (h * 0.45 if long_ else h * 0.25))),
                     towards_outline(YELLOW, 0.55), width=2 if long_ else 1.5)


def ruler_image():
    # Taller than the ruler: at half size this canvas is also the drop zone
    # of the scale step, and 60 design px of height is kind to a small finger.
    return anchored_image(RULER_X1 - RULER_X0 + 20, 120, lambda svg: ruler(svg, RULER_X0, RULER_X1, RULER_H))


def thread_loop(svg, x, top, bottom, tail=None):
    """String tied round the scale at x; tail is where its loose end hangs to."""
    for dx in (-4, 4):
        svg.line('M%s,%s L%s,%s' % (f(x + dx), f(top), f(x + dx * 0.8), f(bottom)), THREAD, width=3)
    svg.add(Shape.ellipse(x, top - 3, 5, 4).el(fill=CREAM, stroke=THREAD, stroke_width='2.5'))
    if tail:
        svg.line('M%s,%s Q%s,%s %s,%s' % (f(x), f(bottom), f(x + (tail[0] - x) * 0.3 + 3),
                                          f((bottom + tail[1]) / 2), f(tail[0]), f(tail[1])),
                 THREAD, width=3)


def end_thread(mirror):
    # local to (270|759, 576): the scale's edge is at -1..25, the knot below at 41
    svg = Canvas(50, 110)
    svg.around()
    x = 1.0 if mirror else -4.0
    thread_loop(svg, x, -3, 27, tail=(3 if mirror else 2, 41))
    svg.end()
    return svg.text()


def middle_thread():
    # local to (525, 589): from the hook (0, -13) down round the scale's middle (14..38)
    svg = Canvas(40, 90)
    svg.around()
    svg.line('M0,-14 L0,9', THREAD, width=3)
    thread_loop(svg, 0, 12, 40)
    svg.end()
    return svg.text()


# --------------------------------------------------------------- scissors
SCISSOR_CANVAS = (250, 150)


def scissors(svg, open_, sw=6.0):
    """Scissors pointing right, blade tips at (96, 0), pivot at the origin."""
    ang = 17.0 if open_ else 2.0
    for sign in (1, -1):
        svg.group('rotate(%s)' % f(sign * ang))
        d = 'M-8,%s L92,%s Q104,%s 96,%s L-8,%s Z' % (f(sign * 1), f(sign * 1), f(sign * 1), f(sign * 8),
                                                     f(sign * 22))
        svg.shape(Shape.path(d), STEEL, sw=sw, hl_at=(0.4, 0.4), hl_size=(0.3, 0.3))
        svg.end()
    for sign in (1, -1):
        svg.group('rotate(%s)' % f(-sign * ang * 0.7))
        svg.shape(Shape.path('M-2,%s L-50,%s L-52,%s L-4,%s Z' % (f(sign * 3), f(sign * 10), f(sign * 24),
                                                               f(sign * 14))), PINK, sw=sw, hl=False)
        svg.shape(Shape.ellipse(-78, sign * 26, 30, 20), PINK, sw=sw, hl_at=(0.3, 0.3))
        svg.shape(Shape.ellipse(-78, sign * 26, 17, 9), '#ffffff', sw=sw * 0.7, hl=False, shade=False)
        svg.end()
    svg.shape(Shape.ellipse(0, 0, 9), DARK_STEEL, sw=sw * 0.7, hl=False)
    svg.add(Shape.ellipse(-2, -2, 3).el(fill=STEEL))


def scissor_image(open_):
    svg = Canvas(*SCISSOR_CANVAS)
    svg.around()
    svg.group('translate(-8 0)')
    scissors(svg, open_)
    svg.end()
    svg.end()
    return svg.text()


# ---------------------------------------------------------------- buttons

def btn_stand():
    def draw(svg):
        # a stubbier stand than the one on the bench, so it reads at button size
        svg.shape(Shape.rect(-50, -22, 100, 22, 9), DARK_STEEL, sw=4, hl_size=(0.3, 0.3))
        svg.shape(Shape.rect(-8, -128, 16, 108, 8), STEEL, sw=4, hl_at=(0.3, 0.2), hl_size=(0.3, 0.1))
        svg.shape(Shape.rect(-36, -132, 44, 13, 6), STEEL, sw=4, hl=False)
        svg.shape(Shape.rect(-12, -138, 24, 24, 6), TANGERINE, sw=4, hl=False)
        svg.add(Shape.ellipse(0, -126, 4).el(fill=towards_outline(TANGERINE, 0.4)))
        d = 'M-28,-120 L-28,-106 Q-28,-99 -34,-99 Q-39,-99 -39,-105'
        svg.line(d, OUTLINE, width=8)
        svg.line(d, STEEL, width=3)
    return on_stand(130, 275, draw, (-140, 0), center=172, scale=1.0)


def btn_ruler():
    def draw(svg):
        svg.group('translate(0 -14) rotate(-8)')
        ruler(svg, -70, 70, 22, sw=3)
        svg.end()
    return on_stand(170, 173, draw, (-35, 7), scale=1.0)


def btn_balloon():
    """Lying tilted on the stand, knot to the lower left: carried turned by
    130 degrees it hangs knot-up like the balloons on the scale."""
    def draw(svg):
        svg.balloon(8, -60, FULL[0] * 0.95, FULL[1] * 0.95, BALLOON, angle=50)
    return on_stand(150, 184, draw, (-122, 2), scale=1.0)


def btn_scissor():
    def draw(svg):
        svg.group('translate(0 -40) rotate(-12) scale(0.6)')
        scissors(svg, True, sw=7)
        svg.end()
    return on_stand(170, 183, draw, (-75, -5), scale=1.0)


def images():
    out = {
        'playarea_stand.png': stand_image,
        'ruler-scale.png': ruler_image,
        'thread-left-side.png': lambda: end_thread(False),
        'threa-right-side.png': lambda: end_thread(True),
        'thread-midle-side.png': middle_thread,
        'playarea_ballon_right.png': lambda: balloon_step(1),
        'playarea_scissor-open.png': lambda: scissor_image(True),
        'playarea_scissor-close.png': lambda: scissor_image(False),
        'panel_stand.png': btn_stand,
        'panel_ruler_scale.png': btn_ruler,
        'ballancing_panel_ballon.png': btn_balloon,
        'panel_scissor.png': btn_scissor,
    }
    for n in range(1, 7):
        out['balloon-step-%d.png' % n] = (lambda n=n: balloon_step(n))
    return out
