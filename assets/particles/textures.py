"""Small particle textures, drawn with numpy and written as PNG with zlib.

All are white (the particle colours tint them) with the shape in the alpha channel, edges
anti-aliased by supersampling. Straight (not premultiplied) alpha.
"""
import struct
import zlib

import numpy as np

SS = 4  # supersampling factor


def _grid(w, h):
    ys, xs = np.mgrid[0:h * SS, 0:w * SS]
    x = (xs + 0.5) / SS - w / 2
    y = (ys + 0.5) / SS - h / 2
    return x, y


def _down(a, w, h):
    return a.reshape(h, SS, w, SS).mean(axis=(1, 3))


def _rgba(alpha, shade=None):
    h, w = alpha.shape
    out = np.zeros((h, w, 4))
    s = np.ones((h, w)) if shade is None else shade
    out[..., 0] = out[..., 1] = out[..., 2] = s
    out[..., 3] = alpha
    return np.clip(np.round(out * 255), 0, 255).astype(np.uint8)


def dot(size=32):
    """Soft round glow: opaque core fading to nothing at the rim."""
    x, y = _grid(size, size)
    r = np.sqrt(x * x + y * y) / (size / 2)
    a = np.clip(1 - r, 0, 1) ** 1.6
    return _rgba(_down(a, size, size))


def confetti(w=18, h=11):
    """A paper piece: rounded rectangle, a faint fold line across it."""
    x, y = _grid(w, h)
    rx, ry, rad = w / 2 - 1, h / 2 - 1, 2.5
    qx, qy = np.maximum(np.abs(x) - (rx - rad), 0), np.maximum(np.abs(y) - (ry - rad), 0)
    inside = (np.sqrt(qx * qx + qy * qy) <= rad).astype(float)
    shade = 1 - 0.12 * (np.abs(x + 0.3 * y) < 0.8)
    return _rgba(_down(inside, w, h), _down(shade, w, h))


def shred(w=16, h=14):
    """A torn scrap of rubber: an irregular blob with one jagged side."""
    x, y = _grid(w, h)
    ang = np.arctan2(y, x)
    edge = (min(w, h) / 2 - 1) * (0.8 + 0.14 * np.sin(3 * ang + 0.7) + 0.08 * np.sin(7 * ang))
    inside = (np.sqrt(x * x + y * y) <= edge).astype(float)
    shade = 0.85 + 0.15 * (y < 0)
    return _rgba(_down(inside, w, h), _down(shade, w, h))


def smoke(size=64):
    """A smoke puff: soft-edged round cloud, lumpy from a few fixed bumps."""
    x, y = _grid(size, size)
    r = np.sqrt(x * x + y * y) / (size / 2)
    a = np.clip(1 - r, 0, 1) ** 1.2
    rng = np.random.default_rng(7)
    lump = np.zeros_like(a)
    for _ in range(9):
        cx, cy = rng.uniform(-size / 4, size / 4, 2)
        rr = rng.uniform(size / 8, size / 4)
        lump += np.exp(-((x - cx) ** 2 + (y - cy) ** 2) / (2 * rr * rr))
    a = a * (0.55 + 0.45 * lump / lump.max())
    return _rgba(_down(a, size, size))


def bubble(size=48):
    """A soap bubble: thin bright rim, nearly clear middle, a highlight up left."""
    x, y = _grid(size, size)
    r = np.sqrt(x * x + y * y) / (size / 2 - 1)
    rim = np.clip(1 - np.abs(r - 0.92) / 0.1, 0, 1)
    body = 0.18 * (r < 0.92)
    hx, hy = x + size * 0.17, y + size * 0.17
    high = np.clip(1 - np.sqrt(hx * hx + hy * hy) / (size * 0.12), 0, 1) ** 0.7
    a = np.clip(np.maximum(rim * 0.95, body) + high * 0.9, 0, 1) * (r <= 1.02)
    return _rgba(_down(a, size, size))


def balloon(w=32, h=42):
    """A toy balloon: an egg-shaped body with a little knot below and a shine."""
    x, y = _grid(w, h)
    by = y + 3                                  # body centre a little above the middle
    k = 1 + 0.12 * (by / (h / 2))               # narrower towards the knot
    body = ((x * k / (w / 2 - 1)) ** 2 + (by / (h / 2 - 4)) ** 2) <= 1
    kx, ky = x, y - (h / 2 - 6)
    knot = (np.abs(kx) <= 2.5 - ky * 0.6) & (ky >= -1) & (ky <= 3)
    a = (body | knot).astype(float)
    sx, sy = x + w * 0.16, by + h * 0.18
    shade = 0.88 + 0.12 * np.clip(1 - np.sqrt(sx * sx + sy * sy) / (w * 0.22), 0, 1)
    return _rgba(_down(a, w, h), _down(shade, w, h))


TEXTURES = {"dot": dot, "confetti": confetti, "shred": shred, "smoke": smoke, "bubble": bubble,
            "balloon": balloon}


def png(rgba):
    h, w, _ = rgba.shape
    raw = b"".join(b"\x00" + rgba[row].tobytes() for row in range(h))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
