"""Per-output stamps so an area rebuilds only what changed.

A stamp file holds the hash of everything an output was made from (its recipe, the generator's
own source, tool versions). An output is current when it exists and its stamp holds the same hash.
"""
import hashlib
import os
import subprocess


def digest(*parts):
    h = hashlib.sha256()
    for p in parts:
        if isinstance(p, str):
            p = p.encode("utf-8")
        h.update(len(p).to_bytes(8, "little"))
        h.update(p)
    return h.hexdigest()


def file_bytes(*paths):
    out = b""
    for p in paths:
        with open(p, "rb") as f:
            out += f.read()
    return out


def tool_version(cmd):
    try:
        r = subprocess.run(cmd, capture_output=True, text=True, check=False)
        return (r.stdout + r.stderr).strip().splitlines()[0] if (r.stdout + r.stderr).strip() else ""
    except OSError:
        return ""


class Stamps:
    def __init__(self, out_dir, area):
        self.dir = os.path.join(out_dir, ".stamps", area)
        os.makedirs(self.dir, exist_ok=True)
        self.out_dir = out_dir

    def path(self, name):
        return os.path.join(self.dir, name.replace("/", "__") + ".stamp")

    def current(self, name, key):
        target = os.path.join(self.out_dir, name)
        if not os.path.exists(target):
            return False
        try:
            with open(self.path(name), encoding="utf-8") as f:
                return f.read().strip() == key
        except OSError:
            return False

    def write(self, name, key):
        tmp = self.path(name) + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(key + "\n")
        os.replace(tmp, self.path(name))


def replace_into(src, out_dir, name):
    """Move a finished file into place atomically, so readers never see half a file."""
    dst = os.path.join(out_dir, name)
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    os.replace(src, dst)
