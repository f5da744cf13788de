"""The headless browser the page tests drive: Debian's chromium through
chromium-driver, with selenium (all three installed by scripts/setup)."""

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def headless_chrome():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--window-size=1600,1200"):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
