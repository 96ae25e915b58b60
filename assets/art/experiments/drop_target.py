"""The invisible drop target every experiment moves from step to step.

Its size is the drop tolerance: docs/hidden-size.md says why it is 80 x 80.
"""

from common import S

SIZE = 80


def hidden():
    # nothing drawn: fully transparent
    return S.svg(SIZE, SIZE, "")


def images():
    return {"hidden.png": hidden}
