#!/usr/bin/python3
"""Checks a built asset tree against the asset manifest.
   check_assets.py GROUP --tree OUT --root REPO

Groups: generator (assets/generate succeeded), files (every manifest entry and font is there), images (every PNG decodes), sounds (every
sound decodes, has the format its name says, is not silent and fits its cap), plists (every plist
parses; particle definitions are complete and carry a texture), texts (every text id has eleven
non-empty strings in the right scripts), fonts (the font files are fonts and have licences),
tune (the menu tune is long enough and loops without a jump).
Prints one line per failed check and a closing "N passed, N failed" line; exits 1 on any failure.
"""
import argparse
import base64
import gzip
import math
import os
import plistlib
import re
import struct
import subprocess
import sys
import unicodedata
import zlib


class Report:
    def __init__(self, group):
        self.group, self.passed, self.failed = group, 0, []

    def check(self, ok, what):
        if ok:
            self.passed += 1
        else:
            self.failed.append(what)
        return ok

    def finish(self):
        for f in self.failed:
            print(f"FAIL {self.group}: {f}")
        print(f"{self.group}: {self.passed} passed, {len(self.failed)} failed")
        return 1 if self.failed else 0


def manifest(root, kind=None):
    rows = []
    with open(os.path.join(root, "assets", "manifest.tsv"), encoding="utf-8") as f:
        next(f)
        for line in f:
            if line.strip():
                name, k, _parts = line.rstrip("\n").split("\t")
                if kind is None or k == kind:
                    rows.append(name)
    return rows


def limits(root):
    out = {}
    with open(os.path.join(root, "assets", "audio", "limits.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                name, limit, basis, _where = line.rstrip("\n").split("\t")
                out[name] = (float(limit), basis)
    return out


FONTS = ["Cars.ttf", "ArialRoundedMTBold.ttf", "fallback-cjk.ttc", "fallback-arabic.ttf",
         "fallback-devanagari.ttf", "fallback-general.ttf"]


# --- files ---------------------------------------------------------------------------------------
def check_files(tree, root, r):
    names = manifest(root)
    missing = [n for n in names if not os.path.isfile(os.path.join(tree, n))]
    r.check(not missing, f"{len(missing)} of {len(names)} manifest files missing: "
            + ", ".join(sorted(missing)[:40]) + (" ..." if len(missing) > 40 else ""))
    empty = [n for n in names if os.path.isfile(os.path.join(tree, n))
             and os.path.getsize(os.path.join(tree, n)) == 0]
    r.check(not empty, f"empty files: {', '.join(empty)}")
    for font in FONTS:
        r.check(os.path.isfile(os.path.join(tree, "fonts", font)), f"fonts/{font} missing")


# --- images --------------------------------------------------------------------------------------
def png_problem(path):
    """None when the file is a complete PNG whose image data inflates to the size its header
    promises; otherwise what is wrong."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "no PNG signature"
    pos, idat, header, ended = 8, b"", None, False
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc) != 4:
            return f"chunk {kind!r} cut short"
        if zlib.crc32(kind + body) & 0xFFFFFFFF != struct.unpack(">I", crc)[0]:
            return f"chunk {kind!r} has a bad CRC"
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
            break
        pos += 12 + length
    if header is None or not ended:
        return "no IHDR or no IEND"
    w, h, depth, colour, _c, _f, interlace = header
    if w == 0 or h == 0:
        return "zero size"
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if channels is None:
        return f"unknown colour type {colour}"
    try:
        raw = zlib.decompress(idat)
    except zlib.error as e:
        return f"image data does not inflate: {e}"
    if interlace == 0:
        expected = h * (1 + (w * channels * depth + 7) // 8)
        if len(raw) != expected:
            return f"image data is {len(raw)} bytes, {w}x{h} needs {expected}"
    return None


def check_images(tree, root, r):
    for name in manifest(root, "image"):
        path = os.path.join(tree, name)
        if not r.check(os.path.isfile(path), f"{name}: missing"):
            continue
        problem = png_problem(path)
        r.check(problem is None, f"{name}: {problem}")


# --- sounds --------------------------------------------------------------------------------------
def sox_stat(path):
    p = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True)
    if p.returncode != 0:
        return None
    stats = {}
    for line in p.stderr.splitlines():
        m = re.match(r"^(.+?):\s+(-?[0-9.eE+-]+)$", line.strip())
        if m:
            stats[m.group(1).strip()] = float(m.group(2))
    return stats


def sound_type(path):
    p = subprocess.run(["soxi", "-t", path], capture_output=True, text=True)
    return p.stdout.strip() if p.returncode == 0 else None


VOICE_CODES = ["zh", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi"]


def spoken_lines(root):
    """The sounds that are spoken lines: voices.tsv's and the instruction/conclusion voices."""
    names = []
    with open(os.path.join(root, "assets", "audio", "voices.tsv"), encoding="utf-8") as f:
        names = [line.split("\t")[0] for line in f if line.strip() and not line.startswith("#")]
    return names + [n for n, (_cap, basis) in limits(root).items() if basis == "popup"]


def sound_problems(path, name, cap, basis):
    """What is wrong with one built sound (empty: nothing)."""
    if not os.path.isfile(path):
        return [f"{name}: missing"]
    problems = []
    expected_type = {".ogg": "vorbis", ".mp3": "mp3"}
    ext = os.path.splitext(name)[1]
    kind = sound_type(path)
    if kind != expected_type.get(ext):
        problems.append(f"{name}: decodes as {kind!r}, its name says {expected_type.get(ext)!r}")
    stats = sox_stat(path)
    if stats is None or stats.get("Samples read", 0) <= 0:
        return problems + [f"{name}: does not decode"]
    length = stats["Length (seconds)"]
    rms = stats["RMS     amplitude"]
    if rms <= 10 ** (-45 / 20):
        problems.append(f"{name}: silent (RMS {20 * math.log10(max(rms, 1e-9)):.1f} dBFS)")
    if cap is None:
        return problems
    if basis == "music":
        if length < 30.0:
            problems.append(f"{name}: {length:.2f} s, the tune must last at least 30 s")
    elif length > cap:
        problems.append(f"{name}: {length:.3f} s is longer than its {cap:.2f} s cap")
    if basis == "loop":
        # Played over and over: the step from the last sample back to the first must look
        # like any other step (a missing cross-fade makes it as large as the signal itself).
        x = decode(path)
        join, typical = seam(x)
        if join > 2 * typical:
            problems.append(f"{name}: loops with a jump of {join} from its end to its start; "
                            f"99% of its steps are at most {typical}")
    return problems


def check_sounds(tree, root, r):
    import concurrent.futures
    caps = limits(root)
    sounds = manifest(root, "sound")
    r.check(set(caps) == set(sounds), "limits.tsv and the manifest list different sounds: "
            f"only in limits {sorted(set(caps) - set(sounds))}, "
            f"only in manifest {sorted(set(sounds) - set(caps))}")
    # Every spoken line in every language, under the English line's cap.
    todo = [(name, name) for name in sounds]
    todo += [(f"voices/{code}/{name}", name) for name in spoken_lines(root) for code in VOICE_CODES]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        results = pool.map(lambda t: (t[0], sound_problems(os.path.join(tree, t[0]), t[0],
                                                           *caps.get(t[1], (None, None)))), todo)
        for name, problems in results:
            r.check(not problems, "; ".join(problems))


# --- plists --------------------------------------------------------------------------------------
PARTICLE_KEYS = [
    "maxParticles", "duration", "emitterType", "angle", "angleVariance", "speed", "speedVariance",
    "gravityx", "gravityy", "radialAcceleration", "radialAccelVariance", "tangentialAcceleration",
    "tangentialAccelVariance", "particleLifespan", "particleLifespanVariance", "startParticleSize",
    "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
    "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance",
    "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
    "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
    "startColorVarianceAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue",
    "finishColorAlpha", "finishColorVarianceRed", "finishColorVarianceGreen",
    "finishColorVarianceBlue", "finishColorVarianceAlpha", "blendFuncSource",
    "blendFuncDestination", "sourcePositionx", "sourcePositiony", "sourcePositionVariancex",
    "sourcePositionVariancey", "maxRadius", "maxRadiusVariance", "minRadius", "minRadiusVariance",
    "rotatePerSecond", "rotatePerSecondVariance", "textureFileName", "textureImageData",
]
GL_BLEND = {0, 1, 0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307, 0x308}


def check_particle(name, d, r, tmp_dir):
    missing = [k for k in PARTICLE_KEYS if k not in d]
    r.check(not missing, f"{name}: missing keys {missing}")
    numeric = [k for k in PARTICLE_KEYS if k in d and not k.startswith("texture")
               and not isinstance(d[k], (int, float))]
    r.check(not numeric, f"{name}: keys that are not numbers: {numeric}")
    if missing or numeric:
        return
    r.check(d["maxParticles"] >= 1, f"{name}: maxParticles {d['maxParticles']}")
    r.check(d["particleLifespan"] > 0, f"{name}: particleLifespan {d['particleLifespan']}")
    r.check(d["emitterType"] in (0, 1), f"{name}: emitterType {d['emitterType']}")
    r.check(d["duration"] == -1 or d["duration"] > 0, f"{name}: duration {d['duration']}")
    r.check(d["blendFuncSource"] in GL_BLEND and d["blendFuncDestination"] in GL_BLEND,
            f"{name}: blend factors {d['blendFuncSource']}, {d['blendFuncDestination']}")
    colours = [k for k in PARTICLE_KEYS if "Color" in k]
    bad = [k for k in colours if not 0 <= d[k] <= 1]
    r.check(not bad, f"{name}: colour values outside 0..1: {bad}")
    # A burst emits maxParticles / particleLifespan a second for its duration; a continuous
    # system keeps up to maxParticles alive. Either way a few must show.
    rate = d["maxParticles"] / d["particleLifespan"]
    shown = min(d["maxParticles"], rate * d["duration"]) if d["duration"] > 0 else d["maxParticles"]
    r.check(shown >= 5, f"{name}: shows only {shown:.1f} particles")
    try:
        png = gzip.decompress(base64.b64decode(d["textureImageData"]))
    except (ValueError, OSError) as e:
        r.check(False, f"{name}: textureImageData is not base64 of gzip data ({e})")
        return
    path = os.path.join(tmp_dir, "texture.png")
    with open(path, "wb") as f:
        f.write(png)
    problem = png_problem(path)
    r.check(problem is None, f"{name}: embedded texture: {problem}")


def check_plists(tree, root, r):
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        for name in manifest(root, "plist"):
            path = os.path.join(tree, name)
            if not r.check(os.path.isfile(path), f"{name}: missing"):
                continue
            try:
                with open(path, "rb") as f:
                    d = plistlib.load(f)
            except Exception as e:  # any parse error is the finding
                r.check(False, f"{name}: does not parse: {e}")
                continue
            if not r.check(isinstance(d, dict), f"{name}: top level is not a dictionary"):
                continue
            if name == "Captions.plist":
                check_captions(d, root, r)
            elif name != "MultiLanguage.plist":
                check_particle(name, d, r, tmp)


# --- texts ---------------------------------------------------------------------------------------
TEXT_IDS = [f"first{n}" for n in range(1, 11)] + [f"last{n}" for n in range(1, 11)] + ["Level Completed"]
# The script each language index is written in, by a Unicode name prefix its letters carry.
SCRIPTS = ["CJK", "LATIN", "LATIN", "LATIN", "CYRILLIC", "HANGUL", ("HIRAGANA", "KATAKANA", "CJK"),
           "LATIN", "ARABIC", "DEVANAGARI", "LATIN"]


def main_script(text, wanted):
    """Share of the letters in text that belong to one of the wanted scripts."""
    wanted = (wanted,) if isinstance(wanted, str) else wanted
    letters = [c for c in text if c.isalpha()]
    if not letters:
        return 0.0
    hits = sum(1 for c in letters if unicodedata.name(c, "").startswith(wanted))
    return hits / len(letters)


def check_texts(tree, root, r):
    path = os.path.join(tree, "MultiLanguage.plist")
    if not r.check(os.path.isfile(path), "MultiLanguage.plist missing"):
        return
    with open(path, "rb") as f:
        table = plistlib.load(f)
    for key in TEXT_IDS:
        values = table.get(key)
        if not r.check(isinstance(values, list), f"[{key}] is missing or not an array"):
            continue
        r.check(len(values) >= 11, f"[{key}] has {len(values)} strings, needs 11")
        for i, text in enumerate(values[:11]):
            if not r.check(isinstance(text, str) and text.strip(), f"[{key}][{i}] is empty"):
                continue
            share = main_script(text, SCRIPTS[i])
            r.check(share >= 0.6, f"[{key}][{i}] is not written in the script of language {i}: "
                    f"{text[:40]!r}")
        if len(values) >= 11:
            latin = [values[i] for i in (1, 2, 3, 7, 10)]
            r.check(len(set(latin)) == len(latin), f"[{key}] repeats a text across languages")


def check_captions(table, root, r):
    """Every line of voices.tsv: its words in each language's script and its length, 11 of each."""
    for name in spoken_lines(root):
        if "sentence" in name:
            continue  # the boards show those texts
        entry = table.get(name)
        if not r.check(isinstance(entry, dict), f"Captions.plist: no entry for {name}"):
            continue
        texts, seconds = entry.get("text", []), entry.get("seconds", [])
        if not r.check(len(texts) == 11 and len(seconds) == 11,
                       f"Captions.plist: {name} has {len(texts)} texts and {len(seconds)} lengths, needs 11"):
            continue
        for i, text in enumerate(texts):
            r.check(main_script(text, SCRIPTS[i]) >= 0.6,
                    f"Captions.plist: {name} [{i}] is not written in the script of language {i}: {text[:40]!r}")
            r.check(0 < seconds[i] <= limits(root)[name][0], f"Captions.plist: {name} [{i}] lasts {seconds[i]}")


# --- fonts ---------------------------------------------------------------------------------------
def check_fonts(tree, root, r):
    magic = {b"\x00\x01\x00\x00", b"OTTO", b"true", b"ttcf"}
    for font in FONTS:
        path = os.path.join(tree, "fonts", font)
        if not r.check(os.path.isfile(path), f"fonts/{font} missing"):
            continue
        with open(path, "rb") as f:
            head = f.read(4)
        r.check(head in magic, f"fonts/{font} is not a TrueType/OpenType font (starts {head!r})")
        r.check(not os.path.islink(path), f"fonts/{font} is a symbolic link, not a copy")
    lic = os.path.join(tree, "fonts", "LICENSES")
    r.check(os.path.isdir(lic) and len(os.listdir(lic)) >= 1, "fonts/LICENSES has no licence")


# --- tune ----------------------------------------------------------------------------------------
def decode(path):
    """The samples of a sound as 16-bit mono integers, or None."""
    p = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-"],
                       capture_output=True)
    if p.returncode != 0:
        return None
    return struct.unpack(f"<{len(p.stdout) // 2}h", p.stdout)


def seam(x):
    """(step from the last sample to the first, 99th percentile of the steps inside)."""
    deltas = sorted(abs(x[i + 1] - x[i]) for i in range(0, len(x) - 1, 7))
    return abs(x[0] - x[-1]), deltas[int(len(deltas) * 0.99)]


def check_tune(tree, root, r):
    path = os.path.join(tree, "MAIN SCREEN.ogg")
    if not r.check(os.path.isfile(path), "MAIN SCREEN.ogg missing"):
        return
    x = decode(path)
    if not r.check(x is not None, "MAIN SCREEN.ogg does not decode"):
        return
    r.check(len(x) >= 30 * 44100, f"the tune is {len(x) / 44100:.2f} s, needs 30 s")
    join, typical = seam(x)
    r.check(join <= typical, f"the loop jumps by {join} from its last sample to its first; "
            f"99% of steps inside the tune are at most {typical}")
    head = x[:441]
    r.check(max(abs(v) for v in head) > 300, "the tune starts with silence, so the loop has a gap")
    r.check(max(abs(v) for v in x[-441:]) > 300, "the tune ends with silence, so the loop has a gap")


def check_generator(tree, root, r):
    status_file = os.path.join(tree, ".generate.status")
    if not r.check(os.path.isfile(status_file), "assets/generate has not run into this tree"):
        return
    with open(status_file) as f:
        status = f.read().strip()
    log = ""
    if os.path.isfile(os.path.join(tree, ".generate.log")):
        with open(os.path.join(tree, ".generate.log"), errors="replace") as f:
            log = "".join(f.readlines()[-15:])
    r.check(status == "0", f"assets/generate exited with {status}; its last lines:\n{log}")


GROUPS = {"generator": check_generator, "files": check_files, "images": check_images, "sounds": check_sounds,
          "plists": check_plists, "texts": check_texts, "fonts": check_fonts, "tune": check_tune}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("group", choices=sorted(GROUPS))
    ap.add_argument("--tree", required=True)
    ap.add_argument("--root", required=True)
    a = ap.parse_args()
    r = Report(a.group)
    if not os.path.isdir(a.tree):
        r.check(False, f"no asset tree at {a.tree}")
    else:
        GROUPS[a.group](a.tree, a.root, r)
    sys.exit(r.finish())


if __name__ == "__main__":
    main()
