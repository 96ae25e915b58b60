"""The monkey runner's closing back keys against the case that once failed a run for nothing: a
level chosen eight seconds before the monkey ends, so its instruction (which ignores the back
key) is still up when the keys come and leaves for the experiment soon after. The runner's
epilogue must still end on the level selection or the main menu."""
import argparse
import os
import subprocess
import sys
import tempfile

import monkey

# Launch, play, the centred card (level 1), and eight seconds of its instruction.
LEVEL_CHOSEN_LATE = "wait 3.5\ntap 645 280\nwait 2.5\ntap 506 458\nwait 8\n"


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--driver", required=True)
    args = p.parse_args()
    with tempfile.TemporaryDirectory(prefix="bl-epilogue-") as tmp:
        with open(os.path.join(tmp, "s.txt"), "w") as f:
            f.write(LEVEL_CHOSEN_LATE + monkey.EPILOGUE)
        subprocess.run([args.driver, "--headless", "--window", "128x96", "--script", "s.txt", "--trace", "t.jsonl"],
                       cwd=tmp, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(tmp, "t.jsonl"), encoding="utf-8") as f:
            scenes = [l.split('"name":"')[1].split('"')[0] for l in f if '"ev":"scene"' in l]
        at_end = monkey.layer_of(os.path.join(tmp, "three-backs.json"))
    print("scenes: %s; after the three back keys: %s" % (" ".join(scenes), at_end))
    if "ConclusionPopup" not in scenes:
        sys.exit("FAIL: the instruction never came up, so this checks nothing")
    if at_end not in monkey.HOME_SCENES:
        sys.exit("FAIL: the back keys end at %s" % at_end)


if __name__ == "__main__":
    main()
