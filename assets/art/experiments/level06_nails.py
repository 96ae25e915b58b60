"""Level 6, `Phase6_Baloon_onNailBed`: its artwork.

Balloon on a bed of nails: the bed, the single nail, the balloon and their
tool buttons.

The bed is placed at (348, 409) and the balloon laid on it at (448, 559), so
the nail tips sit just under the balloon; the single nail at (748, 389) takes
the balloon at (741, 525).  The balloon is nearly round and centred in a
square canvas so that it turns about its middle while it rolls.
"""

from draw import (Shape, anchored_image, balloon_on_stand, f, lighter, on_stand, towards_outline,
                  OUTLINE, PINK, WOOD, DARK_WOOD, STEEL)

BALLOON = PINK
BALLOON_RX, BALLOON_RY = 70.0, 76.0


def nail(svg, x, base, tip, w=7.0, sw=2.5):
    """An upright nail, point up; base is where it leaves the wood."""
    hw = w / 2
    d = 'M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z' % (
        f(x - hw), f(base), f(x - hw), f(tip + w * 1.6), f(x), f(tip), f(x + hw), f(tip + w * 1.6),
        f(x + hw), f(base))
    g = Shape.path(d)
    svg.add(g.el(fill=STEEL))
    svg.add('<path d="M%s,%s L%s,%s" stroke="#ffffff" stroke-width="%s" stroke-linecap="round" opacity="0.7"/>'
            % (f(x - hw * 0.3), f(base - 2), f(x - hw * 0.3), f(tip + w * 1.8), f(max(1.2, w * 0.25))))
    svg.add(g.el(fill='none', stroke=OUTLINE, stroke_width=f(sw), stroke_linejoin='round'))


def bed(svg, x0, x1, top, depth, front_h, nail_h, rows=3, spacing=22.0, sw=3.5):
    """A wooden board seen a little from above, its top face bristling with nails.
    top is the y of the back edge of the top face."""
    skew = depth * 0.45
    face = Shape.path('M%s,%s L%s,%s L%s,%s L%s,%s Z' % (
        f(x0 + skew), f(top), f(x1), f(top), f(x1 - skew), f(top + depth), f(x0), f(top + depth)))
    side = Shape.path('M%s,%s L%s,%s L%s,%s L%s,%s Z' % (
        f(x0), f(top + depth), f(x1 - skew), f(top + depth), f(x1 - skew), f(top + depth + front_h),
        f(x0), f(top + depth + front_h)))
    end = Shape.path('M%s,%s L%s,%s L%s,%s L%s,%s Z' % (
        f(x1 - skew), f(top + depth), f(x1), f(top), f(x1), f(top + front_h),
        f(x1 - skew), f(top + depth + front_h)))
    svg.shape(end, towards_outline(WOOD, 0.3), sw=sw, hl=False, shade=False)
    svg.shape(side, WOOD, sw=sw, hl_at=(0.3, 0.35), hl_size=(0.3, 0.3))
    svg.line('M%s,%s L%s,%s' % (f(x0 + 14), f(top + depth + front_h * 0.45), f(x0 + (x1 - x0) * 0.45),
                                f(top + depth + front_h * 0.45)), DARK_WOOD, width=2.5, opacity=0.55)
    svg.line('M%s,%s L%s,%s' % (f(x0 + (x1 - x0) * 0.55), f(top + depth + front_h * 0.7),
                                f(x1 - skew - 20), f(top + depth + front_h * 0.7)),
             DARK_WOOD, width=2.5, opacity=0.55)
    svg.shape(face, lighter(WOOD, 0.25), sw=sw, shade=False, hl=False)
    # rows of nails, back to front; back rows a little shorter (further away)
    for r in range(rows):
        t = (r + 0.5) / rows
        y = top + depth * t
        xa = x0 + skew * (1 - t) + 12
        xb = x1 - skew * t - 12
        n = int((xb - xa) // spacing) + 1
        off = (spacing / 2) if r % 2 else 0
        h = nail_h * (0.9 + 0.1 * t)
        k = 0
        while True:
            x = xa + off + k * spacing
            if x > xb:
                break
            svg.add(Shape.ellipse(x, y, 4.5, 2).el(fill=towards_outline(WOOD, 0.35)))
            nail(svg, x, y, y - h, w=6.5 if rows > 2 else 8, sw=2.2)
            k += 1


def bed_image():
    # local to (348, 409): nail tips reach up to about 480, the foot rests at 347
    return anchored_image(380, 190, lambda svg: bed(svg, -172, 172, -24, 30, 56, 62))


def single_nail(svg, base_y, tip_y, sw=3.5, block_w=86):
    """One long nail standing in a small wooden block; base_y is the block's bottom."""
    bh = 34
    top = base_y - bh
    svg.shape(Shape.rect(-block_w / 2, top, block_w, bh, 8), WOOD, sw=sw)
    svg.add(Shape.ellipse(0, top + 1, 6, 2.5).el(fill=towards_outline(WOOD, 0.4)))
    nail(svg, 0, top + 2, tip_y, w=11, sw=3)


def single_nail_image():
    # local to (748, 389); the tip stands just under a balloon resting at (741, 525)
    return anchored_image(110, 150, lambda svg: single_nail(svg, 66, -60))


# The balloon's box is what the finger must touch to roll, lift, carry and press it. While it is
# carried to the single nail it sits 100 units right of the finger, so the box reaches further
# than that from the middle (120): the finger stays on it and it keeps following.
BALLOON_BOX = 240


def balloon_image():
    s = BALLOON_BOX
    return anchored_image(s, s, lambda svg: svg.balloon(0, 0, BALLOON_RX, BALLOON_RY, BALLOON))


def btn_bed():
    def draw(svg):
        svg.group('translate(0 -4)')
        bed(svg, -72, 72, -70, 22, 28, 24, rows=2, spacing=18, sw=3)
        svg.end()
    return on_stand(170, 184, draw, (-93, -24), scale=1.0)


def btn_single():
    def draw(svg):
        single_nail(svg, 4, -86, sw=3, block_w=70)
    return on_stand(110, 182, draw, (-86, 4), scale=1.2)


def btn_balloon():
    return balloon_on_stand(130, 184, -66, 48, 52, BALLOON, (-118, -2), scale=1.1, knot_dy=2)


def images():
    out = {
        'P3_Nail_For_Group.png': bed_image,
        'P3_Nail_For_Single.png': single_nail_image,
        'P3_Balloons.png': balloon_image,
        'P3_DeskNail_Group.png': btn_bed,
        'P3_DeskNail_For_Single.png': btn_single,
        'P3_DeskBalloons.png': btn_balloon,
    }
    return out
