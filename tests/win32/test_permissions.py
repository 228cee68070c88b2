"""Permissions a page asks for, under the Windows program: the stand-in raises PermissionRequested
as the engine does; the program takes a deferral, keeps the engine from storing the answer in its
profile, puts the shell's question to the user in a dialog over its window (its title says what
is asked, which is how these tests find it) and sets the state the answer says. Answers are kept
in the profile folder, so a later run sets them without a question."""

import os
import unittest

from harness import x11
from test_menus import MenuCase

REMOTE = "https://corvane.example/app/"
LOCAL = "https://corvane.localhost/"
NOTIFICATIONS, CAMERA, GEOLOCATION, MICROPHONE = 4, 2, 3, 1
MIDI_SYSTEM_EXCLUSIVE = 11
DEFAULT, ALLOW, DENY = 0, 1, 2


def permission(kind, uri=REMOTE):
    return {"permissionRequested": kind, "uri": uri}


class PermissionTest(MenuCase):

    def question(self, wish):
        title = rf"^corvane\.example wants to {wish} - Corvane$"
        return self.wait_until(lambda: x11.find_windows(self.display, title), timeout=40,
                               message=f"the question 'corvane.example wants to {wish}'")[0]

    def questions(self):
        return x11.find_windows(self.display, r" wants to .* - Corvane$")

    def decisions(self):
        return [(event["kind"], event["uri"], event["state"], event["savesInProfile"],
                 event["deferred"]) for event in self.journal.events("permissionDecided")]

    def test_the_users_answer_sets_the_state_and_is_kept(self):
        plan = {"steps": [
            permission(NOTIFICATIONS), self.cue("allowed"),
            # The same again: the kept answer, without a question.
            permission(NOTIFICATIONS),
            permission(CAMERA), self.cue("blocked"),
            # The shell's own page never asks; a kind the shell does not ask about stays the
            # engine's.
            permission(GEOLOCATION, LOCAL),
            permission(MIDI_SYSTEM_EXCLUSIVE),
            {"close": True}]}
        self.install_runtime()
        process = self.start_program(plan)
        self.wait_for_window(process=process)
        self.keys_to(self.question("show notifications"), "alt+a")
        self.wait_until(lambda: not self.questions(), timeout=20, message="the question to go")
        self.cue_given("allowed")
        self.keys_to(self.question("use your camera"), "alt+b")
        self.wait_until(lambda: not self.questions(), timeout=20, message="the question to go")
        self.cue_given("blocked")
        self.finish(process)

        self.assertEqual(self.decisions(), [
            (NOTIFICATIONS, REMOTE, ALLOW, False, True),
            (NOTIFICATIONS, REMOTE, ALLOW, False, True),
            (CAMERA, REMOTE, DENY, False, True),
            (GEOLOCATION, LOCAL, DENY, False, True),
            (MIDI_SYSTEM_EXCLUSIVE, REMOTE, DEFAULT, True, False),
        ])
        kept = os.path.join(self.prefix.unix_path(self.runtime.profile_folder()),
                            "site-permissions")
        with open(kept) as stream:
            self.assertEqual(stream.read(), "corvane site permissions 1\n"
                                            "https://corvane.example notifications allow\n"
                                            "https://corvane.example camera block\n")

        # The next run (the runtime and the profile stay): the kept answers, without a question;
        # what was never answered is asked.
        plan = {"steps": [permission(NOTIFICATIONS), permission(CAMERA),
                          permission(MICROPHONE), self.cue("forgotten"), {"close": True}]}
        process = self.start_program(plan, name="again")
        main = self.wait_for_window(process=process)
        self.keys_to(self.question("use your microphone"), "alt+a")
        self.wait_until(lambda: not self.questions(), timeout=20, message="the question to go")
        # Ctrl+Shift+P in the window lists the kept answers; Forget takes the chosen one (the
        # first, unless another is picked) back.
        left, top, width, height = self.geometry(main)
        self.xdotool("mousemove", left + width // 2, top + height // 2, "click", 1)
        self.keys("ctrl+shift+p")
        listing = self.wait_until(
            lambda: x11.find_windows(self.display, r"^Site permissions - Corvane$"), timeout=40,
            message="the list of kept answers")[0]
        self.keys_to(listing, "alt+f")
        self.wait_until(lambda: not x11.find_windows(self.display, "^Site permissions"),
                        timeout=20, message="the list to close")
        self.cue_given("forgotten")
        self.finish(process)
        self.assertEqual(self.decisions(), [
            (NOTIFICATIONS, REMOTE, ALLOW, False, True),
            (CAMERA, REMOTE, DENY, False, True),
            (MICROPHONE, REMOTE, ALLOW, False, True),
        ])
        with open(kept) as stream:
            self.assertEqual(stream.read(), "corvane site permissions 1\n"
                                            "https://corvane.example camera block\n"
                                            "https://corvane.example microphone allow\n")

    def test_a_question_whose_page_or_window_goes_decides_nothing(self):
        plan = {"steps": [permission(GEOLOCATION), self.cue("shown"),
                          # The page moves on: its question is withdrawn.
                          {"document": "https://corvane.example/elsewhere"},
                          self.cue("withdrawn"),
                          permission(CAMERA), self.cue("shown-again"), {"close": True}]}
        self.install_runtime()
        process = self.start_program(plan)
        self.wait_for_window(process=process)
        self.question("know your location")
        self.cue_given("shown")
        self.wait_until(lambda: not self.questions(), timeout=20,
                        message="the question to be withdrawn")
        self.cue_given("withdrawn")
        # The window closes under the next one.
        self.question("use your camera")
        self.cue_given("shown-again")
        self.finish(process)
        self.assertEqual(self.decisions(), [(GEOLOCATION, REMOTE, DENY, False, True),
                                            (CAMERA, REMOTE, DENY, False, True)])
        self.assertFalse(os.path.exists(os.path.join(
            self.prefix.unix_path(self.runtime.profile_folder()), "site-permissions")))

    def keys_to(self, window, *keys):
        self.xdotool("windowfocus", "--sync", window)
        self.keys(*keys)


if __name__ == "__main__":
    unittest.main()
