"""Reader of the text table (MultiLanguage.txt): ids in file order, each with eleven languages."""
import re

# Language index order of the game's text arrays.
LANGUAGES = ["zh", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi", "en"]

_ID = re.compile(r"^\[(.+)\]$")
_LINE = re.compile(r"^([a-z]{2}):[ \t]?(.*)$")


class TableError(ValueError):
    pass


def parse(path, complete=True):
    """complete: every block must have all eleven languages (the text table); otherwise a block
    may leave languages out (the voices' translation table, where English is the fallback)."""
    table = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n").rstrip("\r")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            m = _ID.match(line.strip())
            if m:
                current = m.group(1)
                if current in table:
                    raise TableError(f"{path}:{number}: id [{current}] appears twice")
                table[current] = {}
                continue
            m = _LINE.match(line)
            if not m or current is None:
                raise TableError(f"{path}:{number}: expected '[id]' or 'code: text', got {line!r}")
            code, text = m.group(1), m.group(2).strip()
            if code not in LANGUAGES:
                raise TableError(f"{path}:{number}: unknown language code {code!r}")
            if code in table[current]:
                raise TableError(f"{path}:{number}: [{current}] has {code} twice")
            if not text:
                raise TableError(f"{path}:{number}: [{current}] {code} is empty")
            table[current][code] = text
    for key, texts in table.items() if complete else ():
        missing = [c for c in LANGUAGES if c not in texts]
        if missing:
            raise TableError(f"{path}: [{key}] lacks {', '.join(missing)}")
    return table


def french_spacing(text):
    # French puts a space before ! ? : ; which must not break onto a line of its own.
    return re.sub(r" ([!?:;»])", "\u00a0\\1", re.sub(r"« ", "«\u00a0", text))


def row(table, key):
    """The strings of one id in language-index order, as the game stores them."""
    texts = table[key]
    return [french_spacing(texts[c]) if c == "fr" else texts[c] for c in LANGUAGES]
