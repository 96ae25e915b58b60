"""Level 1, `phase8_balloon_blaster`: its artwork.

Balloon blaster: the pipe run, the balls, the pulley glass, the see-saw with
its screw and the hanging balloon, and the seven tool buttons.

The run is laid out in design coordinates along the ball's path: the second
ball drops into the top hole of the first pipe, rolls out of its low end into
the hole of the second, then the third, falls into the pulley glass; the glass
sinks, the rope pulls up the big pipe's left end, the resting ball rolls out
into the see-saw's cup and the screw on the far end rises into the balloon.
"""

import math

from draw import (Canvas, Shape, anchored_image, f, lighter, on_stand, outline_width_fine,
                  towards_outline, OUTLINE, SKY, YELLOW, CORAL, TANGERINE, MINT, GRAPE, CREAM,
                  WOOD, DARK_WOOD, STEEL, DARK_STEEL, GLASS)

BALL_R = 15            # rolling ball radius (design px)
TUBE_R = 23            # small pipe, outer radius
BIG_R = 28             # big pipe, outer radius
WALL = 5

# Small pipe, local to its sprite (y down): closed upper end A, open lower end
# B, the hole in the top wall HOLE_U along the tube from A.
PIPE_A = (-50.0, -4.7)
PIPE_B = (90.0, 45.7)
HOLE_U = 33.0
PIPE_CANVAS = (240, 160)

# Big pipe, local to its sprite: horizontal, closed left end, open right end,
# hole above the resting ball, eye bolt for the pulley rope.
BIG_L, BIG_RX, BIG_Y = -100.0, 95.0, 8.0
BIG_HOLE_X = -40.0
BIG_EYE_X = -86.0
BIG_CANVAS = (290, 130)

COL_RIGHT = MINT
COL_LEFT = YELLOW
COL_BIG = GRAPE
BALL = TANGERINE
BALLOON = CORAL
TUBE_TINT = SKY


def _tube_frame(a, b):
    (ax, ay), (bx, by) = a, b
    ang = math.degrees(math.atan2(by - ay, bx - ax))
    length = math.hypot(bx - ax, by - ay)
    return 'translate(%s %s) rotate(%s)' % (f(ax), f(ay), f(ang)), length


def tube(svg, layer, a, b, r, hole_u, collar, sw, eye_u=None):
    """A clear plastic pipe from the closed end a to the open end b.

    layer 'hole' is what lies behind the ball: the back wall seen through the
    tube and the two dark openings.  layer 'pipe' is the front: clear wall,
    outline, streaks, coloured end cap, collar and hole rim.  The ball rolls
    between the two, so it stays in view inside the tube."""
    tr, L = _tube_frame(a, b)
    svg.group(tr)
    body = Shape.path('M0,%s L%s,%s L%s,%s L0,%s A%s,%s 0 0 1 0,%s Z' % (
        f(-r), f(L), f(-r), f(L), f(r), f(r), f(r), f(r), f(-r)))
    hole = Shape.ellipse(hole_u, -r + 1.5, r * 0.72, r * 0.3)
    mouth = Shape.ellipse(L, 0, r * 0.3, r - WALL * 0.5)
    if layer == 'hole':
        svg.add(body.el(fill=towards_outline(TUBE_TINT, 0.3), opacity='0.14'))
        svg.add(Shape.path('M%s,%s L%s,%s' % (f(-r * 0.3), f(r - WALL - 2), f(L), f(r - WALL - 2))).el(
            fill='none', stroke=towards_outline(TUBE_TINT, 0.5), stroke_width=f(3), opacity='0.4'))
        svg.add(hole.el(fill=towards_outline(OUTLINE, 0.2), opacity='0.85'))
        svg.add(mouth.el(fill=towards_outline(OUTLINE, 0.2), opacity='0.7'))
    else:
        svg.shape(body, TUBE_TINT, sw=sw, opacity=0.3, hl_at=(0.3, 0.3), hl_size=(0.3, 0.22),
                  shade_strength=0.3)
        # streaks along the top of the clear wall
        svg.line('M%s,%s L%s,%s' % (f(r * 0.2), f(-r * 0.58), f(L - r * 1.2), f(-r * 0.58)),
                 '#ffffff', width=max(3, r * 0.16), opacity=0.85)
        svg.line('M%s,%s L%s,%s' % (f(L * 0.55), f(r * 0.45), f(L - r * 1.4), f(r * 0.45)),
                 '#ffffff', width=max(2, r * 0.09), opacity=0.6)
        # closed end cap
        cap = Shape.path('M%s,%s L%s,%s L%s,%s L%s,%s A%s,%s 0 0 1 %s,%s Z' % (
            f(r * 0.35), f(-r - 2), f(r * 0.35), f(r + 2), f(0), f(r + 2), f(0), f(r + 2),
            f(r + 2), f(r + 2), f(0), f(-r - 2)))
        svg.shape(cap, collar, sw=sw)
        # collar round the open end
        svg.shape(Shape.rect(L - r * 0.55, -r - 3, r * 0.55, 2 * r + 6, 3), collar, sw=sw)
        svg.add(mouth.el(fill='none', stroke=towards_outline(collar, 0.25), stroke_width=f(sw * 1.6)))
        svg.add(mouth.el(fill='none', stroke=OUTLINE, stroke_width=f(sw * 0.6)))
        # rim round the top hole
        rim = Shape.ellipse(hole_u, -r + 1.5, r * 0.72 + 3, r * 0.3 + 3)
        svg.add(rim.el(fill='none', stroke=OUTLINE, stroke_width=f(sw * 2.2 + 4)))
        svg.add(rim.el(fill='none', stroke=collar, stroke_width=f(4)))
        if eye_u is not None:
            svg.add(Shape.ellipse(eye_u, -r - 6, 5, 5).el(fill='none', stroke=OUTLINE,
                                                    stroke_width=f(sw * 2 + 3)))
            svg.add(Shape.ellipse(eye_u, -r - 6, 5, 5).el(fill='none', stroke=STEEL,
                                                    stroke_width=f(3)))
    svg.end()


def small_pipe(svg, layer, collar, mirror=False, sw=3.0):
    """The left pipe is the right pipe seen in a mirror."""
    if mirror:
        svg.group('scale(-1 1)')
    tube(svg, layer, PIPE_A, PIPE_B, TUBE_R, HOLE_U, collar, sw)
    if mirror:
        svg.end()


def small_pipe_clamp(svg, mirror=False, sw=3.0):
    """A steel clip that holds the pipe on the board, with its screw."""
    if mirror:
        svg.group('scale(-1 1)')
    tr, L = _tube_frame(PIPE_A, PIPE_B)
    svg.group(tr)
    u = L * 0.68
    svg.shape(Shape.rect(u - 5, -TUBE_R - 4, 10, 2 * TUBE_R + 8, 4), STEEL, sw=sw, hl=False)
    svg.shape(Shape.ellipse(u, TUBE_R + 6, 4.5), DARK_STEEL, sw=sw * 0.7, hl=False)
    svg.end()
    if mirror:
        svg.end()


def pipe_image(layer, mirror):
    w, h = PIPE_CANVAS
    svg = Canvas(w, h)
    svg.around()
    collar = COL_LEFT if mirror else COL_RIGHT
    small_pipe(svg, layer, collar, mirror)
    if layer == 'pipe':
        small_pipe_clamp(svg, mirror)
    svg.end()
    return svg.text()


def big_pipe(svg, layer, sw=3.5):
    tube(svg, layer, (BIG_L, BIG_Y), (BIG_RX, BIG_Y), BIG_R, BIG_HOLE_X - BIG_L, COL_BIG, sw,
         eye_u=BIG_EYE_X - BIG_L)
    if layer == 'pipe':
        # pivot bracket under the middle
        svg.shape(Shape.rect(5, BIG_Y + BIG_R - 2, 16, 14, 4), STEEL, sw=sw * 0.8, hl=False)
        svg.shape(Shape.ellipse(13, BIG_Y + BIG_R + 8, 4.5), DARK_STEEL, sw=sw * 0.6, hl=False)


def big_pipe_image(layer):
    return anchored_image(*BIG_CANVAS, lambda svg: big_pipe(svg, layer))


def ball(svg, cx, cy, r, sw=None):
    sw = outline_width_fine(2 * r) * 1.3 if sw is None else sw
    svg.shape(Shape.ellipse(cx, cy, r), BALL, sw=sw, hl_at=(0.35, 0.32), hl_size=(0.3, 0.26))
    svg.line('M%s,%s Q%s,%s %s,%s' % (f(cx - r * 0.62), f(cy - r * 0.05), f(cx - r * 0.6),
                                      f(cy - r * 0.6), f(cx - r * 0.08), f(cy - r * 0.68)),
             '#ffffff', width=max(2, r * 0.2), opacity=0.9)
    # a stripe so the ball reads as a toy ball, not a dot
    svg.line('M%s,%s Q%s,%s %s,%s' % (f(cx - r * 0.95), f(cy + r * 0.15), f(cx), f(cy + r * 0.7),
                                      f(cx + r * 0.95), f(cy + r * 0.15)),
             lighter(BALL, 0.55), width=max(2, r * 0.22), opacity=0.9)


def ball_in_use():
    return anchored_image(2 * BALL_R + 8, 2 * BALL_R + 8, lambda svg: ball(svg, 0, 0, BALL_R))


# ------------------------------------------------------------- pulley glass
# Local to the glass roller sprite at (396, 352).
WHEEL = (10.0, -110.0)
WHEEL_R = 26.0
GLASS_X, GLASS_RIM = -18.0, 0.0
GLASS_TOP_W, GLASS_BOT_W, GLASS_H = 68.0, 54.0, 62.0
EYE = (36.0, -62.0)          # the big pipe's eye bolt, seen from this sprite
ROLLER_CANVAS = (170, 340)


def glass_cup(svg, x, rim, top_w, bot_w, h, sw, contents=None):
    """A clear tumbler hanging from a bail; contents(svg) paints what is inside."""
    tw, bw = top_w / 2, bot_w / 2
    body = Shape.path('M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z' % (
        f(x - tw), f(rim), f(x - bw), f(rim + h - 6), f(x - bw), f(rim + h), f(x - bw + 6), f(rim + h),
        f(x + bw - 6), f(rim + h), f(x + bw), f(rim + h), f(x + bw), f(rim + h - 6)))
    body.attrs['d'] = body.attrs['d'].replace(' Z', ' L%s,%s Z' % (f(x + tw), f(rim)))
    svg.add(Shape.ellipse(x, rim, tw, 6).el(fill=towards_outline(GLASS, 0.2), opacity='0.6'))
    svg.shape(body, GLASS, sw=sw, opacity=0.45, shade_strength=0.4)
    if contents:  # drawn over the clear wall so what is inside stays bright
        contents(svg)
    svg.glass_streaks(x - tw + 9, rim + 8, h - 18, w=4)
    svg.add(Shape.ellipse(x, rim, tw, 6).el(fill='none', stroke=OUTLINE, stroke_width=f(sw)))
    # bail
    svg.line('M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s' % (
        f(x - tw + 2), f(rim + 2), f(x - tw + 4), f(rim - 30), f(x), f(rim - 32),
        f(x + tw - 4), f(rim - 30), f(x + tw - 2), f(rim + 2)), OUTLINE, width=sw + 3)
    svg.line('M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s' % (
        f(x - tw + 2), f(rim + 2), f(x - tw + 4), f(rim - 30), f(x), f(rim - 32),
        f(x + tw - 4), f(rim - 30), f(x + tw - 2), f(rim + 2)), STEEL, width=2.5)
    return x, rim - 32


def wheel(svg, cx, cy, r, turn, sw):
    svg.shape(Shape.ellipse(cx, cy, r), TANGERINE, sw=sw)
    svg.add(Shape.ellipse(cx, cy, r * 0.72).el(fill='none', stroke=towards_outline(TANGERINE, 0.35), stroke_width='3'))
    svg.group('translate(%s %s) rotate(%s)' % (f(cx), f(cy), f(turn)))
    for k in range(3):
        svg.add('<rect x="-3" y="%s" width="6" height="%s" rx="3" fill="%s" transform="rotate(%d)"/>'
                % (f(-r * 0.68), f(r * 0.68), towards_outline(TANGERINE, 0.35), k * 120))
    # a bright mark on the rim, so the turning shows
    svg.add(Shape.ellipse(0, -r * 0.84, 4.5, 4.5).el(fill=YELLOW, stroke=OUTLINE, stroke_width='2'))
    svg.end()
    svg.shape(Shape.ellipse(cx, cy, r * 0.22), STEEL, sw=sw * 0.7, hl=False)


def pulley(svg, frame, wheel_xy=WHEEL, wr=WHEEL_R, glass_xy=(GLASS_X, GLASS_RIM), eye=EYE,
           sink=0.0, with_ball=False, slack=1.0, turn=0.0, sw=3.0, mount=True, ball_r=BALL_R):
    wx, wy = wheel_xy
    gx, grim = glass_xy[0], glass_xy[1] + sink
    # bracket from the board down to the axle
    if mount:
        svg.shape(Shape.path('M%s,%s L%s,%s L%s,%s L%s,%s Z' % (
            f(wx - 7), f(wy), f(wx - 5), f(wy - wr - 22), f(wx + 5), f(wy - wr - 22), f(wx + 7), f(wy))),
            STEEL, sw=sw, hl=False)
        svg.shape(Shape.rect(wx - 16, wy - wr - 32, 32, 12, 5), DARK_STEEL, sw=sw, hl=False)
        svg.add(Shape.ellipse(wx, wy - wr - 26, 3).el(fill=STEEL))
    # rope: down the left to the glass, over the wheel, down the right to the pipe
    left_x = wx - wr
    right_x = wx + wr
    bail_top = grim - 32
    svg.line('M%s,%s L%s,%s' % (f(left_x), f(wy), f(gx), f(bail_top)), OUTLINE, width=sw + 3.5)
    svg.line('M%s,%s L%s,%s' % (f(left_x), f(wy), f(gx), f(bail_top)), CREAM, width=3)
    ex, ey = eye
    bow = 22.0 * slack
    my = (wy + ey) / 2
    svg.line('M%s,%s Q%s,%s %s,%s' % (f(right_x), f(wy), f(right_x + bow), f(my), f(ex), f(ey - 5)),
             OUTLINE, width=sw + 3.5)
    svg.line('M%s,%s Q%s,%s %s,%s' % (f(right_x), f(wy), f(right_x + bow), f(my), f(ex), f(ey - 5)),
             CREAM, width=3)
    svg.line('M%s,%s A%s,%s 0 0 1 %s,%s' % (f(left_x), f(wy), f(wr), f(wr), f(right_x), f(wy)),
             OUTLINE, width=sw + 3.5)
    wheel(svg, wx, wy, wr, turn, sw)
    svg.line('M%s,%s A%s,%s 0 0 1 %s,%s' % (f(left_x), f(wy), f(wr), f(wr), f(right_x), f(wy)),
             CREAM, width=3)

    def inside(s):
        if with_ball:
            ball(s, gx + 6, grim + GLASS_H - ball_r - 3, ball_r)
    glass_cup(svg, gx, grim, GLASS_TOP_W, GLASS_BOT_W, GLASS_H, sw, inside)


ROLLER_FRAMES = [  # sink, ball inside, rope slack, wheel turn
    (0, False, 1.0, 0),
    (7, True, 0.75, -25),
    (15, True, 0.5, -50),
    (23, True, 0.25, -75),
    (30, True, 0.0, -100),
]


def glass_roller(k):
    sink, with_ball, slack, turn = ROLLER_FRAMES[k]
    return anchored_image(*ROLLER_CANVAS, lambda svg: pulley(svg, k, sink=sink, with_ball=with_ball,
                                                             slack=slack, turn=turn))


# ---------------------------------------------------------------- see-saw
# Local to the plank sprite at (707, 293); the screw sprite sits at (710, 294)
# on a canvas of the same size, so its drawing is shifted by that difference.
SEESAW_CANVAS = (280, 200)
PLANK_X0, PLANK_X1, PLANK_Y0, PLANK_Y1 = -122.0, 128.0, 8.0, 27.0
LOG = (9.8, 44.8, 17.8)      # its lowest point is the see-saw group's pivot
CUP_X = -94.0
SCREW_X, SCREW_TIP, SCREW_HEAD = 91.0, -50.0, 31.0   # in plank coordinates


def plank(svg, sw=3.0, cup=True, log=True):
    lx, ly, lr = LOG
    if log:
        svg.shape(Shape.ellipse(lx, ly, lr), WOOD, sw=sw)
        svg.add(Shape.ellipse(lx, ly, lr * 0.6).el(fill='none', stroke=DARK_WOOD, stroke_width='2.5'))
        svg.add(Shape.ellipse(lx, ly, lr * 0.25).el(fill=DARK_WOOD))
    svg.shape(Shape.rect(PLANK_X0, PLANK_Y0, PLANK_X1 - PLANK_X0, PLANK_Y1 - PLANK_Y0, 7), WOOD,
              sw=sw, hl_size=(0.3, 0.3))
    svg.line('M%s,%s L%s,%s' % (f(PLANK_X0 + 20), f(PLANK_Y0 + 9), f(PLANK_X0 + 90), f(PLANK_Y0 + 9)),
             DARK_WOOD, width=2, opacity=0.6)
    svg.line('M%s,%s L%s,%s' % (f(PLANK_X1 - 110), f(PLANK_Y0 + 6), f(PLANK_X1 - 40), f(PLANK_Y0 + 6)),
             DARK_WOOD, width=2, opacity=0.6)
    if cup:
        # the cup on the left end: its front is drawn over the ball that lands in it
        cx = CUP_X
        d = 'M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z' % (
            f(cx - 27), f(-5), f(cx - 22), f(PLANK_Y0 - 2), f(cx - 22), f(PLANK_Y0 + 1), f(cx - 18),
            f(PLANK_Y0 + 1), f(cx + 18), f(PLANK_Y0 + 1), f(cx + 22), f(PLANK_Y0 + 1), f(cx + 22),
            f(PLANK_Y0 - 2))
        d = d.replace(' Z', ' L%s,%s Z' % (f(cx + 27), f(-5)))
        svg.shape(Shape.path(d), MINT, sw=sw)
        svg.add(Shape.ellipse(cx, -5, 27, 4.5).el(fill='none', stroke=OUTLINE, stroke_width=f(sw)))


def screw(svg, x, tip, head, sw=3.0, w=13.0):
    """An upright screw, point up at tip, head at head (y down)."""
    hw = w / 2
    shaft = Shape.path('M%s,%s L%s,%s L%s,%s L%s,%s Z' % (
        f(x - hw), f(head), f(x - hw), f(tip + 14), f(x), f(tip), f(x + hw), f(tip + 14)))
    shaft.attrs['d'] = shaft.attrs['d'].replace(' Z', ' L%s,%s Z' % (f(x + hw), f(head)))
    svg.shape(shaft, STEEL, sw=sw, hl_size=(0.3, 0.25))
    y = tip + 16
    while y < head - 4:
        svg.line('M%s,%s L%s,%s' % (f(x - hw), f(y + 3), f(x + hw), f(y - 2)), DARK_STEEL, width=2.2)
        y += 7
    svg.shape(Shape.rect(x - hw - 5, head - 1, w + 10, 7, 3), DARK_STEEL, sw=sw, hl=False)


def seesaw_image():
    return anchored_image(*SEESAW_CANVAS, plank)


def screw_image():
    svg = Canvas(*SEESAW_CANVAS)
    svg.around()
    # screw sprite sits 3 right and 1 up of the plank sprite
    svg.group('translate(-3 1)')
    screw(svg, SCREW_X, SCREW_TIP, SCREW_HEAD)
    svg.end()
    svg.end()
    return svg.text()


# -------------------------------------------------------- hanging balloon
# Local to the balloon-on-thread sprite at (787, 572), shown 1.05 x taller.
HANG_CANVAS = (150, 440)
HANG_BALLOON = (-10.0, 155.0, 52.0, 58.0)


def hanging_balloon():
    svg = Canvas(*HANG_CANVAS)
    svg.around()
    cx, cy, rx, ry = HANG_BALLOON
    knot_y = cy - ry - 9
    svg.line('M%s,%s C%s,%s %s,%s %s,%s' % (f(cx), f(knot_y), f(cx + 10), f(knot_y - 80),
                                            f(cx - 8), f(knot_y - 180), f(cx), f(-220)),
             OUTLINE, width=3)
    svg.balloon(cx, cy, rx, ry, BALLOON, angle=180)
    svg.end()
    return svg.text()


def carried_balloon():
    """The balloon tool while carried: upright, a short string below."""
    svg = Canvas(120, 180)
    svg.around()
    kx, ky = svg.balloon(0, -22, 46, 54, BALLOON)
    svg.line('M%s,%s C%s,%s %s,%s %s,%s' % (f(kx), f(ky), f(kx + 12), f(ky + 20), f(kx - 10),
                                            f(ky + 40), f(kx + 2), f(ky + 50)), OUTLINE, width=3)
    # the balloon is drawn once more over its string's start
    svg.end()
    return svg.text()


# ---------------------------------------------------------------- buttons

def btn_pipe(mirror):
    def draw(svg):
        s = 0.7
        # stand the pipe on its low end: its lowest outline point rests on the stand
        low = (PIPE_B[1] + TUBE_R + 3) * s
        svg.group('translate(0 %s) scale(%s)' % (f(-low), f(s)))
        collar = COL_LEFT if mirror else COL_RIGHT
        small_pipe(svg, 'hole', collar, mirror, sw=4)
        small_pipe(svg, 'pipe', collar, mirror, sw=4)
        small_pipe_clamp(svg, mirror, sw=4)
        svg.end()
    return on_stand(176, 184, draw, (-72, 0), scale=1.12)


def btn_big_pipe():
    def draw(svg):
        s = 0.55
        low = (BIG_Y + BIG_R + 16) * s
        svg.group('translate(-2 %s) scale(%s)' % (f(-low), f(s)))
        big_pipe(svg, 'hole', sw=5)
        big_pipe(svg, 'pipe', sw=5)
        svg.end()
    return on_stand(184, 182, draw, (-46, 0), scale=1.1)


def btn_ball():
    def draw(svg):
        ball(svg, 0, -20, 20)
    return on_stand(84, 175, draw, (-40, 0))


def btn_pulley():
    def draw(svg):
        # the pulley as it hangs on the board: bracket, wheel, glass, loose rope end
        pulley(svg, 0, wheel_xy=(14, -150), glass_xy=(-12, -70), eye=(52, -92), sw=4.5)
    return on_stand(130, 170, draw, (-208, -6), scale=0.7)


def btn_seesaw():
    def draw(svg):
        s = 0.56
        lx, ly, lr = LOG
        svg.group('translate(%s %s) scale(%s)' % (f(-lx * s), f(-(ly + lr) * s), f(s)))
        screw(svg, SCREW_X, SCREW_TIP, SCREW_HEAD, sw=5)
        ball(svg, CUP_X, -3, BALL_R, sw=5)
        plank(svg, sw=5)
        svg.end()
    return on_stand(170, 179, draw, (-63, 0), scale=1.0)


def btn_balloon():
    def draw(svg):
        kx, ky = svg.balloon(0, -100, 40, 47, BALLOON)
        svg.line('M%s,%s C%s,%s %s,%s %s,%s' % (f(kx), f(ky), f(kx + 12), f(ky + 14), f(kx - 12),
                                                f(ky + 26), f(kx), f(-2)), OUTLINE, width=3)
        svg.shape(Shape.ellipse(0, -3, 9, 4), DARK_STEEL, sw=2.5, hl=False)
    return on_stand(120, 177, draw, (-147, 1), scale=0.92)


def images():
    out = {
        'phase8_right pipe hole.png': lambda: pipe_image('hole', False),
        'phase8_right pipe.png': lambda: pipe_image('pipe', False),
        'phase8_left pipie hole.png': lambda: pipe_image('hole', True),
        'phase8_left pipe.png': lambda: pipe_image('pipe', True),
        'phase8_big-pipe-hole.png': lambda: big_pipe_image('hole'),
        'phase8_big pipie.png': lambda: big_pipe_image('pipe'),
        'phase8_ball_inUse.png': ball_in_use,
        'balancing-wood.png': seesaw_image,
        'scruew-back.png': screw_image,
        'ballon-with-thread.png': hanging_balloon,
        'balloon.png': carried_balloon,
        'phase8_button1.png': lambda: btn_pipe(False),
        'phase8_button2.png': lambda: btn_pipe(True),
        'phase8_button3.png': btn_big_pipe,
        'phase8_button4.png': btn_ball,
        'phase8_button5.png': btn_pulley,
        'phase8_button6.png': btn_seesaw,
        'phase8_button7.png': btn_balloon,
    }
    for i in range(5):
        out['glass_roller%d.png' % (i + 1)] = (lambda k=i: glass_roller(k))
    return out
