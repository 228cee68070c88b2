"""The stand-in runtime's journal: one JSON object per line, with "seq" and "event"."""

import json
import os

# How the program hands a shell event to the page: a script that starts so.
DELIVER = "window.__CORVANE_INTERNALS__&&window.__CORVANE_INTERNALS__.deliverEvent("


class Journal:
    def __init__(self, path):
        self.path = path

    def events(self, name=None):
        """The events so far, optionally only those named `name`. A line still being written
        when the program was stopped is left out."""
        if not os.path.exists(self.path):
            return []
        found = []
        with open(self.path, encoding="utf-8") as stream:
            for line in stream:
                try:
                    event = json.loads(line)
                except ValueError:
                    continue
                if name is None or event.get("event") == name:
                    found.append(event)
        return found

    def answers(self, frame=None):
        """Request number -> answer object, from the program's posted `<token>.<n> <answer>`
        strings: to the top document, or with `frame` to that child frame."""
        found = {}
        posts = (self.events("postString") if frame is None else
                 [event for event in self.events("framePostString") if event["frame"] == frame])
        for event in posts:
            request_id, separator, answer = event["text"].partition(" ")
            token, dot, number = request_id.partition(".")
            if not separator or not dot or len(token) != 32 or not number.isdigit():
                raise AssertionError(f"not an answer in the bridge's form: {event['text']!r}")
            found[int(number)] = json.loads(answer)
        return found

    def delivered(self, names):
        """(name, payload) of each shell event of these names delivered to the page, in order,
        from the scripts the program ran to deliver them."""
        found = []
        for event in self.events("executeScript"):
            script = event["script"]
            if script.startswith(DELIVER) and script.endswith(");"):
                name, payload = json.loads("[" + script[len(DELIVER):-2] + "]")
                if name in names:
                    found.append((name, payload))
        return found

    def engine_keys(self, virtual_key, **fields):
        """The presses of this key that reached the stand-in's engine window and match `fields`
        ("byProgram": typed by the program, "handled": kept by it from the page...)."""
        return [event for event in self.events("engineKey")
                if event["virtualKey"] == virtual_key and event["down"]
                and all(event[name] == value for name, value in fields.items())]

    def text(self, line_limit=600):
        """The journal for a human: long lines (response bodies, scripts) cut short."""
        if not os.path.exists(self.path):
            return "(no journal: the stand-in runtime was never loaded)"
        with open(self.path, encoding="utf-8", errors="replace") as stream:
            return "".join(line if len(line) <= line_limit else line[:line_limit] + " ...\n"
                           for line in stream)
