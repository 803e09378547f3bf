"""The committed bitmaps are exactly what tools/gen_images.py draws, and the 1x ones are
frozen: drawing the 2x artwork must never move a 1x pixel."""

import filecmp
import hashlib
import os
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IMAGES = os.path.join(ROOT, "resources", "images")
GENERATOR = os.path.join(ROOT, "tools", "gen_images.py")

# SHA-256 of each 1x file as the program has always shipped it.
FROZEN_1X = {
    "about_banner.png": "8dfe416d1be83024c1f1c5dadbae966b8c4352aa88b9d3186b1f52d88c8aa1de",
    "button_hover.png": "63eaa2cc991906faa1f85ef8091e1a96a4b013ec0d9e2d67c6cb93cfd1ffa9df",
    "button_normal.png": "68f2a0c38636731d330603ca344b964e99111120cc5c9610ec54d81c67449790",
    "button_pressed.png": "d82be2bf885ad04eaac5334f844258ea88f0d62f3353dfe19cdcb6c7ed0f0a70",
    "caption_alarmlist.png": "376f22cc063a5c42281dbf425e7b6019b98846dbe18449567bc500785231388f",
    "caption_main.png": "a2d84c05554e26b02457c01b23c615321224f8a29a960bec82270401916e016c",
    "caption_playlist.png": "f02a6534e044e071962da57016ab5adbc2fc05132d84f78e46c233ee14af3961",
    "icon.png": "e6ad92a724f01212a824d3d6f5d5101b1f5049d3c847a48ec1e1a73219f199fb",
    "icon_128.png": "5521a3bf4c5a30881112b2d8c59768e20b2003cc43ced75d11b751ed97fdd1ac",
    "icon_16.png": "60bbfdc14436f97caf94ce259fdffbe5f720386e6ff41b9789c14fe500861d2e",
    "icon_256.png": "255a622a2620a4b9e5a1bad34b36636aeeb3484a08e4f383cd133d1d72f1da1e",
    "icon_32.png": "a51f3ede6b8925bc2fa70274e287de1e27f32e575f24d2511afd33817591e9e7",
    "icon_48.png": "6c262107dc06cb734ed466c2dcecd9adb4de677bc189ac5dac9fb6504555f83b",
    "media_16.png": "f7a8231f410c14dc8037c26b5386ace17beb5d70300ab4f651aea7f3a482f59b",
    "sys_close.png": "8ef9d0f9a8aca24fff697ea5cad4c612bdf6e049375422f8df824d021d3e509b",
    "sys_close_hover.png": "785f9b4807af1b65690e5dc082da70c464737325d5bc399dcdd58445aa39769e",
    "sys_help.png": "5eb8bfa7e162245682b744e703a657e710beb1b021eddb50e66ace90f1f4b798",
    "sys_help_hover.png": "84a11a2e40385b9f3b5b0308d821d1e824b17cd0fa529bacff757231b506a24a",
    "sys_min.png": "9dca49ef931c102e8b1d0120a2f42286f6cb3dbbcaddb0ebc8df633e848fc987",
    "sys_min_hover.png": "c60dbd8309e65fc8f91a819564f494222c112f64f8bf7bc1fd854895fcc835b1",
}


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Images(unittest.TestCase):
    def test_1x_files_are_unchanged(self):
        shipped = sorted(n for n in os.listdir(IMAGES) if n.endswith(".png") and "@" not in n)
        self.assertEqual(shipped, sorted(FROZEN_1X))
        for name, digest in FROZEN_1X.items():
            with self.subTest(name=name):
                self.assertEqual(sha256(os.path.join(IMAGES, name)), digest)

    def test_every_skin_image_has_a_2x_partner(self):
        names = set(os.listdir(IMAGES))
        for name in FROZEN_1X:
            if name.startswith("icon_"):
                continue  # sizes for the desktop's icon theme, which picks among them
            with self.subTest(name=name):
                self.assertIn(name.replace(".png", "@2x.png"), names)

    def test_generator_draws_the_committed_files(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([GENERATOR, out], check=True, stdout=subprocess.DEVNULL)
            drawn = sorted(os.listdir(out))
            self.assertEqual(drawn, sorted(n for n in os.listdir(IMAGES) if n.endswith(".png")))
            match, mismatch, errors = filecmp.cmpfiles(IMAGES, out, drawn, shallow=False)
            self.assertEqual(mismatch + errors, [])


if __name__ == "__main__":
    unittest.main()
