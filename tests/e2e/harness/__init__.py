"""End-to-end test harness for the corvane program: a private X display, the engine's WebDriver
server, and base test cases that start and stop them around each test."""

from .case import DriverTestCase, ProgramTestCase, Settings, TestTimeout
from .processes import HarnessError
from .webdriver import Element, Session, WebDriverError

__all__ = ["DriverTestCase", "Element", "HarnessError", "ProgramTestCase", "Session",
           "Settings", "TestTimeout", "WebDriverError"]
