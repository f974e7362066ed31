#!/usr/bin/env python3
"""Counts the cases of a test run and prints the closing line.

Reads ctest's JUnit files (one per ctest run) and the JSON reports the gtest binaries
wrote. A gtest entry counts its cases; any other entry (a script, a fuzz target) counts
as one case. An entry that failed without a failing case in its report (a crash, a leak
found at exit, a missing report) counts as one failure under its own name, so nothing that
failed can be read as passed. Skips are counted apart.

usage: summarise.py REPORT_DIR JUNIT_FILE... [--reports OTHER_DIR JUNIT_FILE...]
(--reports: the JUnit files after it name entries whose reports are in OTHER_DIR, as the
thread sanitizer build's, whose entries have the same names as the sanitizer build's.)
"""
import json
import os
import sys
import xml.etree.ElementTree as ET


def gtest_cases(path):
    """(passed, failed names, skipped) from one gtest JSON report, or None if unreadable."""
    try:
        with open(path, encoding="utf-8") as f:
            report = json.load(f)
    except (OSError, ValueError):
        return None
    passed, failed, skipped = 0, [], 0
    for suite in report.get("testsuites", []):
        for case in suite.get("testsuite", []):
            name = f"{suite.get('name')}.{case.get('name')}"
            if case.get("status") == "NOTRUN":
                continue
            if case.get("failures"):
                failed.append(name)
            elif case.get("result") == "SKIPPED":
                skipped += 1
            else:
                passed += 1
    return passed, failed, skipped


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    report_dir = sys.argv[1]
    passed, failed, skipped = 0, [], 0
    args = sys.argv[2:]
    while args:
        junit = args.pop(0)
        if junit == "--reports" and args:
            report_dir = args.pop(0)
            continue
        try:
            root = ET.parse(junit).getroot()
        except (OSError, ET.ParseError) as e:
            failed.append(f"{junit} (no ctest results: {e})")
            continue
        for case in root.iter("testcase"):
            name = case.get("name")
            status = case.get("status", "")
            entry_failed = case.find("failure") is not None or case.find("error") is not None or status == "fail"
            entry_skipped = case.find("skipped") is not None and not entry_failed
            report = os.path.join(report_dir, name + ".json")
            counts = gtest_cases(report) if os.path.exists(report) else None
            if counts is not None:
                p, f, s = counts
                passed += p
                skipped += s
                failed.extend(f)
                if entry_failed and not f:
                    failed.append(f"{name} (the process failed after its cases: see its output)")
            elif entry_skipped:
                skipped += 1
            elif entry_failed:
                failed.append(name)
            elif name.startswith("test_"):
                failed.append(f"{name} (wrote no report)")
            else:
                passed += 1
    for name in failed:
        print(f"FAILED: {name}")
    print(f"{passed} passed, {len(failed)} failed, {skipped} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
