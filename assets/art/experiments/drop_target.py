"""The invisible drop target every experiment moves from step to step.

Its size is the drop tolerance: docs/hidden-size.md says why it is 80 x 80.
"""

import draw as D

SIZE = 80


def hidden():
    # nothing drawn: fully transparent
    return D.svg(SIZE, SIZE, "")


def images():
    return {"hidden.png": hidden}
