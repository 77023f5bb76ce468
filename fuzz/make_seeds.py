#!/usr/bin/env python3
"""Assembles the seed corpora of the fuzz targets from the game's own assets
and tests, into <out>/<target>/ (default build-fuzz/seeds), plus the few
inputs in fuzz/regressions/ that once found a fault. The seeds are rebuilt
from the repository each time."""
import hashlib
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
RES = ROOT / "assets" / "Resources"


def put(out, target, data):
    d = out / target
    d.mkdir(parents=True, exist_ok=True)
    (d / hashlib.sha1(data).hexdigest()[:16]).write_bytes(data)


def cpp_strings(path):
    """The string literals of a C++ source, escapes undone."""
    text = path.read_text(encoding="utf-8")
    for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', text):
        try:
            yield bytes(m.group(1), "utf-8").decode("unicode_escape")
        except UnicodeDecodeError:
            continue


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build-fuzz" / "seeds"

    # OBJ: every mesh of the game up to 32 KiB and the reader's test meshes.
    for f in sorted(list(RES.rglob("*.obj")) + list((ROOT / "tests" / "data").rglob("*.obj"))):
        if f.stat().st_size <= 32768:
            put(out, "obj", f.read_bytes())

    # Prefabs and data tables: a selector byte (see fuzz_prefab.cpp), then the file.
    kinds = {"STBulletData": 1, "STBulletPrefabsData": 2, "STBlockPrefabsData": 3, "STMapData": 4}
    for f in sorted(RES.rglob("*.prefab")):
        put(out, "prefab", b"\x00" + f.read_bytes())
    for f in sorted(RES.rglob("*.asset")):
        kind = kinds.get(f.stem.replace("STMapPrefabsData", "STMapData"))
        if kind is None:  # UI animation clips and controllers
            kind = 6 if '"layers"' in f.read_text() else 5
        put(out, "prefab", bytes([kind]) + f.read_bytes())

    # Save values: the game's stored shapes, as SaveValue writes them, per
    # selector of fuzz_save.cpp.
    values = {
        0: [{"CurrentCarIndex": 2, "CarType": 2, "ColorType": 1, "MapType": 3, "VoxelLevel": 5, "VoxelFill": True},
            {"CarType": "Policecar", "VoxelLevel": 9}],
        1: [[[0, 6], [3, 2]], [["Policecar", "OnlyOne"]]],
        2: [[[0, 1], [5, 4]]],
        3: [[0, 1, 4], ["Park"]],
        4: [[0, 7, 12]],
        5: ["English", "a\u00e9\\"],
        6: [True, False],
        7: [-2147483648, 2147483647, 3.0],
        8: [-9223372036854775808, 1e18],
        9: [0, 255, 256],
        10: [18446744073709551615],
        11: [[[1, 2], [3, 4]]],
        12: [0.5, 1e38, -3],
        13: [[0.1, 2.5e300]],
    }
    for sel, vs in values.items():
        for v in vs:
            put(out, "save", bytes([sel]) + json.dumps(v).encode())

    # Input scripts: the scripts in the tests and the README's examples.
    words = "down|move|up|tap|hold|drag|pinch|wheel|chord|click|quit"
    line = re.compile(r"^\s*[0-9.]+\s+(%s)\b" % words, re.M)
    for f in sorted((ROOT / "tests").rglob("*.cpp")) + [ROOT / "README.md"]:
        if f.suffix == ".md":
            texts = [m.group(1) for m in re.finditer(r"`([0-9.]+ [^`]+)`", f.read_text(encoding="utf-8"))]
        else:
            texts = list(cpp_strings(f))
        for t in texts:
            if line.search(t):
                put(out, "script", t.encode())
    for f in sorted((ROOT / "tests").rglob("*.script")):
        put(out, "script", f.read_bytes())

    # URIs and item paths from the loader's tests.
    for f in sorted((ROOT / "tests" / "framework" / "loader").rglob("*.cpp")):
        for t in cpp_strings(f):
            if "://" in t or t.startswith("/") or t.lower().startswith("jar:"):
                put(out, "uri", t.encode())

    # A query value longer than a recursive matcher can scan (it overflowed the stack).
    put(out, "uri", b"http://h/files/a.bin?v=3&x=" + b"a" * 60000 + b"&t=p")

    # Inputs that once found a fault (fuzz/regressions/<target>/), kept so
    # every run tries them again.
    for d in sorted((ROOT / "fuzz" / "regressions").iterdir()):
        for f in sorted(d.iterdir()):
            put(out, d.name, f.read_bytes())

    for d in sorted(out.iterdir()):
        print(f"{d.name}: {len(list(d.iterdir()))} seeds")


if __name__ == "__main__":
    main()
