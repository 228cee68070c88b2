"""pywebview with its GTK backend showing the launcher from the address given: what a user of
that toolkit writes to get the same window."""

import sys

import webview

webview.create_window("Corvane", sys.argv[1], width=1280, height=800)
webview.start(gui="gtk")
