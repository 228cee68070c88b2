"""The Windows CI workflow, read as the CI service reads it (YAML): it builds corvane.exe with the
project's own scripts for the stand-in's address, hands it to the Windows job under the name that
job downloads, and that job runs the acceptance run with its table in the job's summary."""

import os
import unittest

import yaml

WORKFLOW = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".github",
                        "workflows", "windows.yml")


def steps_using(job, action):
    return [step for step in job["steps"] if step.get("uses", "").startswith(action + "@")]


class WindowsWorkflowTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        with open(WORKFLOW, encoding="utf-8") as stream:
            cls.workflow = yaml.safe_load(stream)
        cls.jobs = cls.workflow["jobs"]

    def test_cross_build_on_linux_with_the_projects_scripts(self):
        build = self.jobs["build"]
        self.assertIn("ubuntu", build["runs-on"])
        script = "\n".join(step.get("run", "") for step in build["steps"])
        for part in ("scripts/install-deps.sh", "cmake --preset win64",
                     "-DCORVANE_HOSTED_APP_HOST=127.0.0.1:47443", "--target corvane"):
            self.assertIn(part, script)

    def test_the_windows_job_gets_the_program_that_was_built(self):
        upload = steps_using(self.jobs["build"], "actions/upload-artifact")[0]["with"]
        acceptance = self.jobs["acceptance"]
        self.assertEqual(acceptance["needs"], "build")
        self.assertTrue(acceptance["runs-on"].startswith("windows-"), acceptance["runs-on"])
        download = steps_using(acceptance, "actions/download-artifact")[0]["with"]
        self.assertEqual(download["name"], upload["name"])
        self.assertTrue(upload["path"].endswith("/corvane.exe"), upload["path"])
        run = next(step["run"] for step in acceptance["steps"] if "run_acceptance.py" in
                   step.get("run", ""))
        self.assertIn(f"--program {download['path']}/corvane.exe", run)
        self.assertIn("--summary $env:GITHUB_STEP_SUMMARY", run)
        self.assertIn("EDGEWEBDRIVER", run)


if __name__ == "__main__":
    unittest.main()
