"""What the browser tests share: a real headless Chromium driven through
Selenium (Debian's chromium, chromium-driver and python3-selenium, which
scripts/setup installs), the simulator under test, and waits on what a page
shows."""

import os
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# Long enough for a loaded machine (the whole test suite at once); a wait
# ends as soon as what it waits for is there.
PATIENCE_SECONDS = 60


def simulator():
    """The tessaline-sim under test, as ctest names it."""
    path = os.environ.get("TESSALINE_SIM")
    if not path:
        raise RuntimeError("TESSALINE_SIM names no tessaline-sim: run the browser tests through ctest")
    return path


def headless_chrome(width=1700, height=1100):
    """A headless Chromium with a profile of its own, removed when it quits.
    As root (CI's containers) it runs without its sandbox, which needs a
    user namespace those do not give."""
    profile = tempfile.mkdtemp(prefix="tessaline-chromium.")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                     "--hide-scrollbars", "--force-device-scale-factor=1",
                     f"--window-size={width},{height}", f"--user-data-dir={profile}"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    quit_driver = driver.quit

    def quit_and_clean():
        try:
            quit_driver()
        finally:
            shutil.rmtree(profile, ignore_errors=True)
    driver.quit = quit_and_clean
    return driver


def wait_until(condition, what, seconds=PATIENCE_SECONDS):
    """Calls `condition` until it answers something true, and answers that;
    fails with `what` once the patience is spent."""
    deadline = time.monotonic() + seconds
    while True:
        answer = condition()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise AssertionError(f"still waiting, after {seconds} s, for {what}")
        time.sleep(0.05)


def broken_images(driver):
    """The sources of the page's images that did not load (or are loading
    still): none once every picture is there."""
    return driver.execute_script(
        "return [...document.images].filter(i => !i.complete || i.naturalWidth === 0).map(i => i.src);")


def save_screenshot(driver, name):
    """The page as the browser shows it, into the build's folder of browser
    screenshots (TESSALINE_SCREENSHOTS), for people to look at."""
    folder = os.environ.get("TESSALINE_SCREENSHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        driver.save_screenshot(os.path.join(folder, name + ".png"))


class SimulatorServer:
    """A verb of the simulator that serves until stopped (studio), started
    with these arguments; `url` is the first http address it prints."""

    def __init__(self, *arguments):
        self.process = subprocess.Popen([simulator(), *arguments], stdout=subprocess.PIPE, text=True)
        self.lines = []
        self.url = None
        deadline = time.monotonic() + PATIENCE_SECONDS
        while self.url is None:
            line = self.process.stdout.readline()
            if not line or time.monotonic() > deadline:
                self.stop()
                raise AssertionError(f"{' '.join(arguments)} printed no address: {self.lines}")
            self.lines.append(line.rstrip("\n"))
            for word in line.split():
                if word.startswith("http://"):
                    self.url = word

    def stop(self):
        """Ends it as Ctrl-C would, and answers its exit code."""
        if self.process.poll() is None:
            self.process.send_signal(2)
            try:
                self.process.wait(PATIENCE_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        return self.process.returncode
