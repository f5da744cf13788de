"""The gallery's page as a browser shows it: made by the simulator
(TESSALINE_SIM) from the installed themes, a new theme folder and one
with an error, then opened from the disk in headless chromium."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SIM = os.environ.get("TESSALINE_SIM", "")
DEVICES = ["iphone", "iphone-480", "ipad", "ipad-landscape"]


def sim(*arguments):
    return subprocess.run([SIM, *arguments], capture_output=True, text=True, timeout=600)


class GalleryPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not SIM:
            raise RuntimeError("TESSALINE_SIM names no simulator")
        cls.folder = tempfile.TemporaryDirectory()
        root = pathlib.Path(cls.folder.name)
        cls.fresh = root / "Fresh Start"
        made = sim("theme-new", str(cls.fresh))
        assert made.returncode == 0, made.stderr
        # A family folder in the wrong case: the check's error stops every
        # render of it, which the page must say.
        cls.broken = root / "Broken"
        (cls.broken / "iphone").mkdir(parents=True)
        cls.installed = [line.strip() for line in sim("themes").stdout.split("\n") if line.strip()]
        cls.out = root / "gallery"
        made = sim("gallery", "--themes", *cls.installed, "--theme-dir", str(cls.fresh), "--theme-dir", str(cls.broken), "--out", str(cls.out))
        assert made.returncode == 0, made.stderr
        cls.progress = made.stderr
        cls.driver = browser.headless_chrome()
        cls.driver.get((cls.out / "index.html").as_uri())
        browser.save_screenshot(cls.driver, "gallery")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.folder.cleanup()

    def cells(self, theme):
        return {cell.get_attribute("data-device"): cell for cell in self.driver.find_elements("css selector", "td.cell")
                if cell.get_attribute("data-theme") == theme}

    def test_page_loads_with_its_title(self):
        self.assertEqual(self.driver.title, "Tessaline theme gallery")

    def test_every_picture_is_there_and_decodes(self):
        images = self.driver.find_elements("tag name", "img")
        # Three themes installed and the fresh one: three screens each on four
        # devices, the stock screen on each, and the artwork.
        failed = [element.text for element in self.driver.find_elements("css selector", ".failed")]
        self.assertGreaterEqual(len(images), (len(self.installed) + 1) * 4 * 3 + 4 + 1, failed)
        for image in images:
            source = image.get_attribute("src")
            self.assertTrue(source.startswith("file://"), source)
            self.assertGreater(self.driver.execute_script("return arguments[0].complete && arguments[0].naturalWidth", image), 0, source)

    def test_every_theme_has_a_cell_on_every_device(self):
        self.assertGreaterEqual(len(self.installed), 3, self.installed)
        for theme in self.installed + ["Fresh Start", "Broken"]:
            with self.subTest(theme=theme):
                self.assertEqual(sorted(self.cells(theme)), sorted(DEVICES))
        for device, cell in self.cells("Fresh Start").items():
            with self.subTest(device=device):
                self.assertEqual(len(cell.find_elements("tag name", "img")), 3)

    def test_a_failed_render_shows_its_reason_and_the_check_its_findings(self):
        for device, cell in self.cells("Broken").items():
            with self.subTest(device=device):
                self.assertEqual(cell.find_elements("tag name", "img"), [])
                self.assertIn("has errors", cell.text)
        findings = self.driver.find_element("xpath", "//th[starts-with(normalize-space(.), 'Broken')]").text
        self.assertIn("rename it \"iPhone\"", findings)

    def test_the_artwork_colours_show_as_swatches(self):
        swatches = [swatch.text for swatch in self.driver.find_elements("css selector", ".swatch")]
        self.assertEqual([text.split(" ")[0] for text in swatches], ["background", "primary", "secondary", "detail"])

    def test_progress_counts_the_runs_on_standard_error(self):
        self.assertRegex(self.progress, r"gallery: (\d+) of \1 done")


if __name__ == "__main__":
    unittest.main()
