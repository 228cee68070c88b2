"""Harness of the Windows tests: a throwaway Wine prefix, the stand-in runtime installed in it the
way the runtime's installer lays the real one out, the stand-in's journal, and a base test case
that runs corvane.exe under Wine on a private X display (tests/e2e/harness)."""
