#!/usr/bin/python3
"""Tests of the sound, text and particle generators' building blocks.
   test_generators.py REPO"""
import importlib.machinery
import importlib.util
import math
import os
import sys
import tempfile
import unittest
import wave

import numpy as np

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "assets", "texts"))
sys.path.insert(0, os.path.join(ROOT, "assets", "audio"))
import stamps  # noqa: E402
import table  # noqa: E402
import tune  # noqa: E402


def load_script(path, name):
    loader = importlib.machinery.SourceFileLoader(name, path)
    spec = importlib.util.spec_from_loader(name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


audio_build = load_script(os.path.join(ROOT, "assets", "audio", "build"), "audio_build")
sys.path.insert(0, os.path.join(ROOT, "assets", "particles"))
particles_build = load_script(os.path.join(ROOT, "assets", "particles", "build"), "particles_build")

ALL = "\n".join(f"{c}: text {c}" for c in table.LANGUAGES)


def write(dir_, text):
    path = os.path.join(dir_, "t.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def read_wav(path):
    with wave.open(path, "rb") as w:
        return np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(np.round(samples).astype("<i2").tobytes())


class TextTable(unittest.TestCase):
    def test_rows_follow_the_language_index_order(self):
        with tempfile.TemporaryDirectory() as d:
            # languages written in another order in the file still come out by index
            shuffled = "\n".join(reversed(ALL.splitlines()))
            t = table.parse(write(d, f"[k]\n{shuffled}\n"))
        self.assertEqual(table.row(t, "k"), [f"text {c}" for c in table.LANGUAGES])
        self.assertEqual(table.LANGUAGES.index("zh"), 0)
        self.assertEqual(table.LANGUAGES.index("hi"), 9)
        self.assertEqual(table.LANGUAGES.index("en"), 10)

    def test_broken_tables_are_refused(self):
        cases = {
            "a language missing": "[k]\n" + "\n".join(ALL.splitlines()[:-1]),
            "an empty text": "[k]\n" + ALL.replace("text ru", ""),
            "a language twice": "[k]\n" + ALL + "\nen: again",
            "an id twice": f"[k]\n{ALL}\n[k]\n{ALL}",
            "an unknown code": "[k]\n" + ALL + "\nxx: what",
            "a line outside any id": "en: stray\n[k]\n" + ALL,
        }
        for what, text in cases.items():
            with self.subTest(what), tempfile.TemporaryDirectory() as d:
                with self.assertRaises(table.TableError):
                    table.parse(write(d, text))

    def test_french_punctuation_keeps_to_its_word(self):
        self.assertEqual(table.french_spacing("Secoue ! Lequel ? Ceci : cela"),
                         "Secoue\u00a0! Lequel\u00a0? Ceci\u00a0: cela")

    def test_the_game_table_parses_and_has_every_id(self):
        t = table.parse(os.path.join(ROOT, "assets", "texts", "MultiLanguage.txt"))
        wanted = [f"first{n}" for n in range(1, 11)] + [f"last{n}" for n in range(1, 11)]
        for key in wanted + ["Level Completed"]:
            self.assertIn(key, t)


class Stamps(unittest.TestCase):
    def test_an_output_is_current_only_with_its_own_key_and_while_it_exists(self):
        with tempfile.TemporaryDirectory() as out:
            s = stamps.Stamps(out, "area")
            self.assertFalse(s.current("a b.ogg", "k1"))
            with open(os.path.join(out, "a b.ogg"), "w") as f:
                f.write("x")
            self.assertFalse(s.current("a b.ogg", "k1"), "no stamp yet")
            s.write("a b.ogg", "k1")
            self.assertTrue(s.current("a b.ogg", "k1"))
            self.assertFalse(s.current("a b.ogg", "k2"), "changed inputs")
            os.unlink(os.path.join(out, "a b.ogg"))
            self.assertFalse(s.current("a b.ogg", "k1"), "output deleted")

    def test_digest_tells_apart_parts_that_concatenate_alike(self):
        self.assertNotEqual(stamps.digest("ab", "c"), stamps.digest("a", "bc"))


class LoopSeam(unittest.TestCase):
    def test_crossfaded_clip_repeats_without_a_jump(self):
        rate, f = 44100, 441.7          # a period that does not divide the clip
        n = int(0.5 * rate)
        x = 12000 * np.sin(2 * math.pi * f * np.arange(n) / rate)
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "loop.wav")
            write_wav(path, x)
            raw_jump = abs(x[0] - x[-1])
            audio_build.loop_crossfade(path, 0.05)
            y = read_wav(path)
        self.assertEqual(len(y), n - int(0.05 * rate))
        step = 12000 * 2 * math.pi * f / rate          # largest step of the sine itself
        self.assertGreater(raw_jump, 2 * step, "the test clip must start with a seam")
        self.assertLessEqual(abs(y[-1] - y[0]), step * 1.05)


class Tune(unittest.TestCase):
    def test_is_whole_bars_of_at_least_thirty_seconds(self):
        self.assertEqual(tune.LENGTH % tune.BAR, 0)
        self.assertEqual(tune.BAR, 16 * tune.STEP)
        self.assertGreaterEqual(tune.LENGTH / tune.RATE, 30.0)

    def test_every_note_starts_inside_the_loop(self):
        evs = tune.events()
        self.assertTrue(evs)
        for part, start, chains in evs:
            self.assertIn(part, tune.LEVEL)
            self.assertTrue(0 <= start < tune.LENGTH, (part, start))
            self.assertTrue(chains)

    def test_note_frequencies(self):
        for note, hz in (("A4", 440.0), ("C4", 261.626), ("E5", 659.255), ("G2", 97.999)):
            self.assertAlmostEqual(tune.freq(note), hz, places=2)


class Plan(unittest.TestCase):
    def test_every_capped_sound_has_exactly_one_recipe(self):
        jobs, _, problems = audio_build.plan()
        self.assertEqual(problems, [])
        names = [j.name for j in jobs]
        self.assertEqual(len(names), len(set(names)))
        caps = audio_build.read_tsv("limits.tsv", 4)
        english = [n for n in names if not n.startswith(audio_build.VOICE_DIR + "/")]
        self.assertEqual(set(english), set(caps))
        sentences = [j for j in jobs if j.name.startswith(("first sentence", "last sentence"))]
        self.assertEqual(len(sentences), 20)
        self.assertTrue(all(j.kind == "voice" for j in sentences))

    def test_every_spoken_line_is_made_in_every_language_with_its_voice_and_cap(self):
        jobs, captions, _ = audio_build.plan()
        by_name = {j.name: j for j in jobs}
        spoken = [j for j in jobs if j.kind == "voice" and "/" not in j.name]
        self.assertEqual(len(spoken), 98)
        for line in spoken:
            for code, voice in audio_build.VOICES.items():
                with self.subTest(line=line.name, code=code):
                    job = by_name.get(audio_build.translated(line.name, code))
                    self.assertIsNotNone(job)
                    self.assertEqual(job.voice, voice)
                    self.assertEqual((job.limit, job.basis), (line.limit, line.basis))
                    self.assertNotEqual(job.recipe, line.recipe, "a translation, not the English words")
        self.assertEqual(set(captions), {n for n in audio_build.read_tsv("voices.tsv", 2)})

    def test_the_instruction_voice_says_the_board_text_unless_a_reading_is_given(self):
        jobs, _, _ = audio_build.plan()
        t = table.parse(os.path.join(ROOT, "assets", "texts", "MultiLanguage.txt"))
        by_name = {j.name: j for j in jobs}
        self.assertEqual(by_name["first sentence8.ogg"].recipe, t["first8"]["en"])
        self.assertEqual(by_name["last sentence3.mp3"].recipe, t["last3"]["en"])
        self.assertEqual(by_name["voices/hi/first sentence8.ogg"].recipe, t["first8"]["hi"])
        self.assertEqual(by_name["voices/ar/last sentence3.mp3"].recipe, t["last3"]["ar"])
        # espeak-ng reads no kanji: the Japanese voice speaks a kana reading of the board.
        ja = by_name["voices/ja/first sentence8.ogg"].recipe
        self.assertNotEqual(ja, t["first8"]["ja"])
        self.assertFalse(any("\u4e00" <= ch <= "\u9fff" for ch in ja), ja)

    def test_japanese_lines_are_kana_only(self):
        jobs, _, _ = audio_build.plan()
        for job in jobs:
            if job.name.startswith("voices/ja/"):
                kanji = [ch for ch in job.recipe if "\u4e00" <= ch <= "\u9fff"]
                self.assertEqual(kanji, [], job.name)

    def test_a_missing_translation_falls_back_to_the_english_caption_and_length(self):
        text = audio_build.render_captions({"x.ogg": {"en": "Hello", "hi": "नमस्ते"}},
                                           {"x.ogg": 1.25, "voices/hi/x.ogg": 1.5})
        import plistlib
        entry = plistlib.loads(text.encode("utf-8"))["x.ogg"]
        self.assertEqual(len(entry["text"]), 11)
        self.assertEqual(entry["text"][9], "नमस्ते")
        self.assertEqual(entry["text"][8], "Hello")
        self.assertEqual(entry["seconds"][9], 1.5)
        self.assertEqual(entry["seconds"][10], 1.25)
        self.assertEqual(entry["seconds"][0], 1.25)

    def test_a_translation_of_no_spoken_line_is_refused(self):
        with tempfile.TemporaryDirectory() as work:
            bad = os.path.join(work, "translations.txt")
            with open(bad, "w", encoding="utf-8") as f:
                f.write("[drag.ogg]\nfr: Glisse !\n\n[no such line.ogg]\nde: Nichts.\n")
            _, _, problems = audio_build.plan(bad)
        self.assertTrue(any("[drag.ogg]" in p for p in problems), problems)
        self.assertTrue(any("[no such line.ogg]" in p for p in problems), problems)

    def test_a_line_too_long_for_its_action_is_made_to_fit(self):
        with tempfile.TemporaryDirectory() as work:
            wav = os.path.join(work, "out.wav")
            audio_build.speak("Take some pipes, and place them as an inclined plane.", wav, work,
                              target=1.2)
            self.assertLessEqual(audio_build.duration(wav), 1.2 + 0.01)
            audio_build.speak("Take a pulley.", wav, work, target=3.0)
            self.assertGreater(audio_build.duration(wav), 0.3, "short lines keep their pace")


class Particles(unittest.TestCase):
    def test_definitions_use_only_known_keys(self):
        for name, spec in particles_build.definitions.EFFECTS.items():
            with self.subTest(name):
                text = particles_build.render(name, spec, b"\x89PNG fake")
                self.assertIn("<key>textureImageData</key>", text)
        with self.assertRaises(ValueError):
            particles_build.render("x.plist", {"texture": "dot", "speeed": 1.0}, b"")


if __name__ == "__main__":
    unittest.main(verbosity=1)
