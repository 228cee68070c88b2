"""The outcome of each check and the one table the run prints: check, result, what was seen."""

import collections
import traceback

PASS, FAIL, SKIP = "pass", "FAIL", "skip"

Outcome = collections.namedtuple("Outcome", "check result seen")


class Skipped(Exception):
    """A check this system or this build cannot make; the text says why."""


def _one_line(text, limit=200):
    words = " ".join(str(text).split())
    return words if len(words) <= limit else words[:limit - 1] + "…"


def run_check(name, check):
    """Runs check() and turns what it returns (the text of what was seen) or raises into an
    Outcome. A check never ends the run: whatever it raises is its failure."""
    try:
        return Outcome(name, PASS, _one_line(check() or ""))
    except Skipped as reason:
        return Outcome(name, SKIP, _one_line(reason))
    except AssertionError as failure:
        return Outcome(name, FAIL, _one_line(failure))
    except Exception as error:  # a broken driver or program is this check's failure
        where = traceback.extract_tb(error.__traceback__)[-1]
        return Outcome(name, FAIL, _one_line(f"{type(error).__name__}: {error} "
                                             f"(at {where.name}, line {where.lineno})"))


HEADINGS = Outcome("check", "result", "what was seen")


def text_table(outcomes):
    """The table for a terminal: columns padded to their widest cell."""
    rows = [HEADINGS, *outcomes]
    widths = [max(len(row[column]) for row in rows) for column in range(2)]
    lines = []
    for index, row in enumerate(rows):
        lines.append(f"{row.check:<{widths[0]}}  {row.result:<{widths[1]}}  {row.seen}".rstrip())
        if index == 0:
            lines.append(f"{'-' * widths[0]}  {'-' * widths[1]}  {'-' * len(HEADINGS.seen)}")
    return "\n".join(lines) + "\n"


def _cell(text):
    return text.replace("\\", "\\\\").replace("|", "\\|") or " "


def markdown_table(outcomes):
    """The same table in Markdown, for a CI job's summary page."""
    lines = ["| check | result | what was seen |", "|---|---|---|"]
    lines += [f"| {_cell(o.check)} | {_cell(o.result)} | {_cell(o.seen)} |" for o in outcomes]
    return "\n".join(lines) + "\n"


def exit_status(outcomes):
    """1 when a check failed (or none ran at all), else 0: a skip is not a failure."""
    if not outcomes or any(outcome.result == FAIL for outcome in outcomes):
        return 1
    return 0
