"""Things every experiment image here shares: how a tool button sits on the
round display plate of a tool stand."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

from lib.draw import Svg, f  # noqa: E402

# The tool stands' round plates are centred at design y 169 (radius 68): a
# tool button's picture is centred on its plate whatever the button's rest
# position, and kept within BUTTON_MAX so it reads against the plate.
PLATE_Y = 169.0
BUTTON_MAX = 140.0


def on_stand(w, rest_y, draw, ext, center=PLATE_Y, scale=1.0, pad=6, min_h=84):
    """A tool button canvas centred on its rest position.

    draw(svg) paints the object in its own frame; ext = (top, bottom) is the
    object's vertical extent there (y down).  The object is scaled by scale
    and moved so its middle lands at design y center.  The canvas is made
    tall enough to hold it, and never under min_h: the button's image is
    also its touch area."""
    top, bottom = ext
    mid = (rest_y - center)                      # local y of the plate's centre
    half = scale * (bottom - top) / 2.0
    h = max(min_h, 2 * math.ceil(max(abs(mid - half), abs(mid + half)) + pad))
    svg = Svg(w, h)
    dy = mid - scale * (top + bottom) / 2.0
    svg.group('translate(0 %s) scale(%s)' % (f(dy), f(scale)))
    draw(svg)
    svg.end()
    return svg.text()
