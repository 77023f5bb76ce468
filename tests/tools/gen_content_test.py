"""The content generator's write and check modes on a small stand-in output:
they keep to the generator's own folders, notice every difference, and
compare pictures by their pixels."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)

import gen_content  # noqa: E402
from content import build, png  # noqa: E402

PIXELS = [[(255, 0, 0, 255), (0, 255, 0, 255)], [(0, 0, 255, 255), (9, 9, 9, 128)]]


class GeneratorModes(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.output = {"Voxel/Models/A.obj": b"o A\n", "Textures/Map/T.png": png.encode(PIXELS)}
        self._generate = build.generate
        build.generate = lambda: dict(self.output)

    def tearDown(self):
        build.generate = self._generate
        self.tmp.cleanup()

    def run_tool(self, *args):
        out = io.StringIO()
        argv = sys.argv
        sys.argv = ["gen_content.py", "--root", self.root] + list(args)
        try:
            with contextlib.redirect_stdout(out):
                rc = gen_content.main()
        finally:
            sys.argv = argv
        return rc, out.getvalue()

    def path(self, rel):
        return os.path.join(self.root, rel)

    def put(self, rel, data):
        os.makedirs(os.path.dirname(self.path(rel)), exist_ok=True)
        with open(self.path(rel), "wb") as f:
            f.write(data)

    def test_check_passes_after_writing_and_names_each_difference(self):
        self.assertEqual(self.run_tool()[0], 0)
        self.assertEqual(self.run_tool("--check")[0], 0)

        self.put("Voxel/Models/A.obj", b"o B\n")
        self.put("Voxel/Models/Old.obj", b"o Old\n")
        os.remove(self.path("Textures/Map/T.png"))
        rc, text = self.run_tool("--check")
        self.assertEqual(rc, 1)
        self.assertIn("differs or missing: Voxel/Models/A.obj", text)
        self.assertIn("differs or missing: Textures/Map/T.png", text)
        self.assertIn("not generated: Voxel/Models/Old.obj", text)

    def test_writing_removes_stale_generated_files_and_nothing_of_anybody_else(self):
        self.put("Voxel/Models/Old.obj", b"o Old\n")
        self.put("Prefabs/Model/Voxel/VoxelElement/Voxel.prefab", b"{}")
        self.put("Voxel/Materials/Centre.mat", b"{}")
        self.assertEqual(self.run_tool()[0], 0)
        self.assertFalse(os.path.exists(self.path("Voxel/Models/Old.obj")))
        self.assertTrue(os.path.exists(self.path("Prefabs/Model/Voxel/VoxelElement/Voxel.prefab")))
        self.assertTrue(os.path.exists(self.path("Voxel/Materials/Centre.mat")))
        self.assertEqual(self.run_tool("--check")[0], 0)

    def test_pictures_compare_by_pixels_not_by_packing(self):
        self.assertEqual(self.run_tool()[0], 0)
        repacked = png.encode(PIXELS, level=0)
        self.assertNotEqual(repacked, png.encode(PIXELS))
        self.put("Textures/Map/T.png", repacked)
        self.assertEqual(self.run_tool("--check")[0], 0)

        changed = [row[:] for row in PIXELS]
        changed[1][1] = (9, 9, 9, 255)
        self.put("Textures/Map/T.png", png.encode(changed))
        self.assertEqual(self.run_tool("--check")[0], 1)


class PngRoundTrip(unittest.TestCase):
    def test_decode_gives_back_the_encoded_pixels(self):
        w, h, rows = png.decode(png.encode(PIXELS))
        self.assertEqual((w, h), (2, 2))
        self.assertEqual(rows, PIXELS)

    def test_decode_refuses_what_is_not_a_png(self):
        with self.assertRaises(ValueError):
            png.decode(b"GIF89a....")


if __name__ == "__main__":
    unittest.main()
