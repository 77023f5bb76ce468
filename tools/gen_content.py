#!/usr/bin/env python3
"""Generates the game's own content (vehicles, paints, maps) into assets/Resources.

  tools/gen_content.py                 write the content, removing stale generated files
  tools/gen_content.py --check         exit 1 if the committed content differs from the generator's
  tools/gen_content.py --preview DIR   also write preview sheets (vehicles as voxels, maps) to DIR

Python 3 standard library only. The output is deterministic: the same
generator always writes the same files.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from content import build, png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets", "Resources")


def owned_files(root):
    found = set()
    for entry in build.OWNED:
        path = os.path.join(root, entry)
        if os.path.isfile(path):
            found.add(entry)
        for folder, _, files in os.walk(path):
            for f in files:
                found.add(os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/"))
    return found


def same(path, data):
    try:
        with open(path, "rb") as f:
            old = f.read()
    except OSError:
        return False
    if old == data:
        return True
    if path.endswith(".png"):  # a different zlib may pack the same pixels differently
        try:
            return png.decode(old) == png.decode(data)
        except ValueError:
            return False
    return False


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare instead of writing")
    ap.add_argument("--root", default=ROOT, help="the Resources folder (default: the repository's)")
    ap.add_argument("--preview", metavar="DIR", help="write preview sheets to DIR")
    args = ap.parse_args()

    out = build.generate()
    stale = sorted(owned_files(args.root) - set(out))
    if args.check:
        bad = [p for p in sorted(out) if not same(os.path.join(args.root, p), out[p])]
        for p in bad:
            print("differs or missing: " + p)
        for p in stale:
            print("not generated: " + p)
        if bad or stale:
            print("content is out of date: run tools/gen_content.py")
            return 1
        print("content up to date: %d files" % len(out))
    else:
        for p, data in sorted(out.items()):
            full = os.path.join(args.root, p)
            if same(full, data):
                continue
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(data)
        for p in stale:
            os.remove(os.path.join(args.root, p))
        print("wrote %d files, removed %d" % (len(out), len(stale)))
    if args.preview:
        from content import previews
        previews.write_all(args.preview)
    return 0


if __name__ == "__main__":
    sys.exit(main())
