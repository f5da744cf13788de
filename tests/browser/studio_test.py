"""The theme studio in a real browser: a metric's control moves the pictures
and the file, a change made behind the studio's back shows without a
reload, and a request without the token or from another host is refused."""

import json
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.parse
import urllib.request

import cv2
import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SimulatorServer, broken_images, headless_chrome, save_screenshot, simulator, wait_until  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

PICTURES = ["iphone-lockscreen", "iphone-480-lockscreen", "ipad-lockscreen",
            "iphone-music", "iphone-480-music", "ipad-music"]
PHONE_PICTURES = [name for name in PICTURES if name.startswith("iphone")]
PAD_PICTURES = [name for name in PICTURES if name.startswith("ipad")]


def demo_theme(name):
    return os.path.join(os.environ["TESSALINE_DEMO_THEMES"], name)


def request(url, data=None, headers=None):
    """The status and body of a request, refusals included."""
    try:
        with urllib.request.urlopen(urllib.request.Request(url, data=data, headers=headers or {}), timeout=30) as answer:
            return answer.status, answer.read()
    except urllib.error.HTTPError as refusal:
        return refusal.code, refusal.read()


class StudioTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tessaline-studio-test.")
        self.theme = os.path.join(self.folder, "My Theme")
        shutil.copytree(demo_theme("Tilt"), self.theme)
        # A key the studio does not edit, which every edit keeps.
        with open(self.metrics_file("iPhone"), "rb") as file:
            metrics = plistlib.load(file)
        metrics["AuthorNote"] = "kept"
        with open(self.metrics_file("iPhone"), "wb") as file:
            plistlib.dump(metrics, file)
        self.studio = SimulatorServer("studio", "--theme-dir", self.theme, "--port", "0")
        address = urllib.parse.urlsplit(self.studio.url)
        self.base = f"{address.scheme}://{address.netloc}"
        self.token = urllib.parse.parse_qs(address.query)["token"][0]
        self.driver = None

    def tearDown(self):
        if self.driver:
            self.driver.quit()
        self.assertEqual(self.studio.stop(), 0)
        shutil.rmtree(self.folder)

    def metrics_file(self, family):
        return os.path.join(self.theme, family, "Metrics.plist")

    def metrics(self, family):
        with open(self.metrics_file(family), "rb") as file:
            return plistlib.load(file)

    def open_page(self):
        self.driver = headless_chrome()
        self.driver.get(self.studio.url)
        wait_until(lambda: all(self.loaded_version(name) >= 1 for name in PICTURES), "the six pictures")

    def loaded_version(self, name):
        shown = self.driver.find_element(By.ID, "picture-" + name).get_attribute("data-loaded-version")
        return int(shown or 0)

    def picture(self, name):
        status, body = request(f"{self.base}/picture/{name}.png?token={self.token}")
        self.assertEqual(status, 200)
        return body

    def wait_for_new_pictures(self, names, before):
        wait_until(lambda: all(self.loaded_version(name) > before[name] for name in names), f"new pictures of {names}")

    def test_moving_a_metric_control_changes_the_pictures_and_the_file(self):
        self.open_page()
        wait_until(lambda: not broken_images(self.driver), "the theme's files and the pictures to show")
        save_screenshot(self.driver, "studio")
        before = {name: self.loaded_version(name) for name in PICTURES}
        pictures_before = {name: self.picture(name) for name in PICTURES}
        metrics_before = self.metrics("iPhone")
        slider = self.driver.find_element(By.ID, "metric-iPhone-ArtworkOriginX")
        self.assertEqual(float(slider.get_attribute("value")), metrics_before["ArtworkOriginX"])
        for _ in range(30):
            slider.send_keys(Keys.ARROW_RIGHT)

        moved = metrics_before["ArtworkOriginX"] + 30
        wait_until(lambda: self.metrics("iPhone")["ArtworkOriginX"] == moved, "the file to hold the moved metric")
        self.assertEqual(self.metrics("iPhone"), {**metrics_before, "ArtworkOriginX": moved})
        self.wait_for_new_pictures(PHONE_PICTURES, before)
        wait_until(lambda: all(self.picture(name) != pictures_before[name] for name in PHONE_PICTURES), "the phones' pictures to move")
        # The pad reads its own family's metrics: its pictures are not made again.
        self.assertEqual({name: self.loaded_version(name) for name in PAD_PICTURES}, {name: before[name] for name in PAD_PICTURES})
        findings = self.driver.find_element(By.ID, "findings").text
        self.assertIn("AuthorNote", findings)
        save_screenshot(self.driver, "studio-moved")

    def test_a_preference_changes_the_pictures_of_its_screen(self):
        self.open_page()
        lock_pictures = [name for name in PICTURES if name.endswith("lockscreen")]
        music_pictures = [name for name in PICTURES if name.endswith("music")]
        before = {name: self.loaded_version(name) for name in PICTURES}
        pictures_before = {name: self.picture(name) for name in PICTURES}
        self.driver.find_element(By.ID, "preference-ArtworkBG").click()
        self.wait_for_new_pictures(lock_pictures, before)
        wait_until(lambda: all(self.picture(name) != pictures_before[name] for name in lock_pictures), "the artwork backdrop on the lock screens")
        self.assertEqual({name: self.loaded_version(name) for name in music_pictures}, {name: before[name] for name in music_pictures})
        save_screenshot(self.driver, "studio-artwork-backdrop")

        # The two ways of colouring the lock screen from the artwork exclude each other.
        self.driver.find_element(By.ID, "preference-colourFromArtwork").click()
        backdrop = self.driver.find_element(By.ID, "preference-ArtworkBG")
        wait_until(lambda: not backdrop.is_selected(), "the artwork backdrop to be switched off")
        status, body = request(f"{self.base}/api/state?token={self.token}")
        self.assertEqual(json.loads(body)["preferences"], {"colourFromArtwork": "true"})

    def test_the_fit_guides_switch_on_over_every_picture(self):
        self.open_page()
        before = {name: self.loaded_version(name) for name in PICTURES}
        pictures_before = {name: self.picture(name) for name in PICTURES}
        self.driver.find_element(By.ID, "guides").click()
        self.wait_for_new_pictures(PICTURES, before)
        for name in PICTURES:
            with self.subTest(picture=name):
                self.assertNotEqual(self.picture(name), pictures_before[name])
        status, body = request(f"{self.base}/api/state?token={self.token}")
        self.assertTrue(json.loads(body)["guides"])
        save_screenshot(self.driver, "studio-guides")

    def test_the_artwork_comes_from_a_demo_track_or_from_a_file_of_ones_own(self):
        self.open_page()
        choice = Select(self.driver.find_element(By.ID, "artwork"))
        self.assertEqual(choice.first_selected_option.text, "Aurora.png")
        own = os.path.join(self.folder, "mine.png")
        green = numpy.zeros((300, 300, 3), numpy.uint8)
        green[:, :, 1] = 255
        cv2.imwrite(own, green)
        for name, choose in [("a demo track", lambda: choice.select_by_visible_text("Bloom.png")),
                             ("a file of one's own", lambda: self.driver.find_element(By.ID, "upload").send_keys(own))]:
            with self.subTest(name):
                before = {picture: self.loaded_version(picture) for picture in PICTURES}
                choose()
                self.wait_for_new_pictures(PICTURES, before)
        wait_until(lambda: choice.first_selected_option.text == "your own image", "the page to name the artwork")
        phone = cv2.imdecode(numpy.frombuffer(self.picture("iphone-lockscreen"), numpy.uint8), cv2.IMREAD_COLOR)
        self.assertGreater(numpy.count_nonzero(numpy.all(phone == [0, 255, 0], axis=2)), 10000)

    def test_a_file_changed_behind_its_back_shows_without_a_reload(self):
        self.open_page()
        before = {name: self.loaded_version(name) for name in PICTURES}
        pictures_before = {name: self.picture(name) for name in PICTURES}
        # As an image editor saves: a new file beside, renamed over the old.
        overlay = os.path.join(self.theme, "iPad", "Overlay.png")
        red = numpy.zeros((460, 460, 4), numpy.uint8)
        red[:, :, 2] = 255
        red[:, :, 3] = 255
        cv2.imwrite(overlay + ".new.png", red)
        os.replace(overlay + ".new.png", overlay)
        self.wait_for_new_pictures(PAD_PICTURES, before)
        wait_until(lambda: all(self.picture(name) != pictures_before[name] for name in PAD_PICTURES), "the pad's pictures to show the new overlay")
        ipad_lockscreen = cv2.imdecode(numpy.frombuffer(self.picture("ipad-lockscreen"), numpy.uint8), cv2.IMREAD_COLOR)
        self.assertGreater(numpy.count_nonzero(numpy.all(ipad_lockscreen == [0, 0, 255], axis=2)), 100000)

        metrics = self.metrics("iPhone")
        metrics["MusicOffset"] = 41
        with open(self.metrics_file("iPhone") + ".new", "wb") as file:
            plistlib.dump(metrics, file)
        os.replace(self.metrics_file("iPhone") + ".new", self.metrics_file("iPhone"))
        shown = self.driver.find_element(By.ID, "metric-iPhone-MusicOffset-number")
        wait_until(lambda: shown.get_attribute("value") == "41", "the page to show the new MusicOffset")
        save_screenshot(self.driver, "studio-changed-outside")

    def test_a_request_with_a_wrong_token_or_host_is_refused(self):
        port = urllib.parse.urlsplit(self.base).port
        wrong = "0" * len(self.token) if self.token != "0" * len(self.token) else "1" * len(self.token)
        cases = [
            ("the token", {}, f"/api/state?token={self.token}", 200),
            ("localhost", {"Host": f"localhost:{port}"}, f"/api/state?token={self.token}", 200),
            ("no token", {}, "/api/state", 403),
            ("a wrong token", {}, f"/api/state?token={wrong}", 403),
            ("the token cut short", {}, f"/api/state?token={self.token[:-1]}", 403),
            ("the page without it", {}, "/", 403),
            ("another host", {"Host": f"attacker.example:{port}"}, f"/api/state?token={self.token}", 403),
            ("another port", {"Host": f"127.0.0.1:{port + 1}"}, f"/api/state?token={self.token}", 403),
            ("a picture without it", {}, "/picture/iphone-music.png", 403),
            ("a path out of the theme", {}, f"/theme/iPhone/..%2F..%2F..%2Fetc%2Fpasswd?token={self.token}", 404),
            ("a theme file", {}, f"/theme/iPhone/Metrics.plist?token={self.token}", 200),
        ]
        for name, headers, path, expected in cases:
            with self.subTest(name):
                status, _ = request(self.base + path, headers=headers)
                self.assertEqual(status, expected)

        # Uploads that are not artwork are refused, and the studio goes on.
        def upload(body):
            return request(f"{self.base}/api/upload?token={self.token}", data=body, headers={"Content-Type": "application/octet-stream"})
        huge = cv2.imencode(".png", numpy.zeros((3100, 3100), numpy.uint8))[1].tobytes()
        for name, body, reason in [("text", b"not an image", b"not a PNG or JPEG"),
                                   ("beyond the artwork limit", huge, "above the 9437184 (3072 × 3072) allowed for artwork".encode())]:
            with self.subTest(name):
                status, answer = upload(body)
                self.assertEqual(status, 400)
                self.assertIn(reason, answer)
        self.assertEqual(upload(cv2.imencode(".jpg", numpy.zeros((64, 64, 3), numpy.uint8))[1].tobytes()), (200, b"ok\n"))
        self.assertEqual(request(f"{self.base}/api/state?token={self.token}")[0], 200)

        self.driver = headless_chrome()
        self.driver.get(self.base + "/?token=" + wrong)
        self.assertIn("refused", self.driver.find_element(By.TAG_NAME, "body").text)

    def test_an_edit_it_cannot_make_leaves_the_folder_as_it_was(self):
        unreadable = b"<plist><dict><key>ArtworkOriginX</key>"
        with open(self.metrics_file("iPad"), "wb") as file:
            file.write(unreadable)
        kept = self.metrics("iPhone")
        cases = [
            ("an unreadable file", {"family": "iPad", "key": "ArtworkOriginX", "value": "10"}, b"left as it is"),
            ("not a number", {"family": "iPhone", "key": "ArtworkOriginX", "value": "ten"}, b"not a number"),
            ("not a metric", {"family": "iPhone", "key": "AuthorNote", "value": "1"}, b"not a metric"),
            ("not a family", {"family": "../iPhone", "key": "ArtworkOriginX", "value": "1"}, b"no family"),
        ]
        for name, edit, reason in cases:
            with self.subTest(name):
                status, answer = request(f"{self.base}/api/metric?token={self.token}", data=urllib.parse.urlencode(edit).encode())
                self.assertEqual(status, 400)
                self.assertIn(reason, answer)
        with open(self.metrics_file("iPad"), "rb") as file:
            self.assertEqual(file.read(), unreadable)
        self.assertEqual(self.metrics("iPhone"), kept)

    def test_the_scale_given_before_the_verb_holds_for_every_device(self):
        small = SimulatorServer("--scale", "1", "studio", "--theme-dir", self.theme, "--port", "0")
        try:
            for url, scale in [(self.studio.url, 2), (small.url, 1)]:
                address = urllib.parse.urlsplit(url)
                token = urllib.parse.parse_qs(address.query)["token"][0]

                def widths():
                    answers = [request(f"http://{address.netloc}/picture/{name}.png?token={token}") for name in ("iphone-music", "ipad-music")]
                    return [cv2.imdecode(numpy.frombuffer(body, numpy.uint8), cv2.IMREAD_COLOR).shape[1] if status == 200 else None for status, body in answers]
                with self.subTest(scale=scale):
                    self.assertEqual(wait_until(lambda: None not in widths() and widths(), "the first pictures"), [320 * scale, 768 * scale])
        finally:
            self.assertEqual(small.stop(), 0)

    def test_a_second_studio_on_the_same_port_says_why_it_cannot_start(self):
        port = str(urllib.parse.urlsplit(self.base).port)
        second = subprocess.run([simulator(), "studio", "--theme-dir", self.theme, "--port", port], capture_output=True, text=True, timeout=120)
        self.assertEqual(second.returncode, 1)
        self.assertIn(f"cannot listen on 127.0.0.1:{port}: Address already in use", second.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
