#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""pagetally-report's formats for CI systems, read as those systems read them.

--format sarif must validate against the SARIF 2.1.0 schema (the copy in schemas/, Draft 4)
and hold one result per finding at the right file and line; --format junit must parse with
a standard XML parser into one suite per page and one case per check; --format github must
give one well-formed workflow command per finding and append the Markdown report to the
file that GITHUB_STEP_SUMMARY names.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import jsonschema

from json_report_checks import write

CHECKS = ["--budget", "100", "--fail-on", "absent"]


def run(report, args, cwd, env=None):
    result = subprocess.run([report, "--lang", "English"] + args, cwd=cwd, capture_output=True,
                            check=False, env=env)
    assert result.returncode == 1, (args, result.returncode, result.stderr)
    return result.stdout


def check_sarif(report, site, validator):
    for args, absent in ((["index.html", "--audit"], 2), (["--site", "."], 3)):
        log = json.loads(run(report, args + ["--format", "sarif"] + CHECKS, site))
        validator.validate(log)
        results = log["runs"][0]["results"]
        rules = [r["id"] for r in log["runs"][0]["tool"]["driver"]["rules"]]
        assert all(rules[r["ruleIndex"]] == r["ruleId"] for r in results), results
        by_rule = {}
        for r in results:
            by_rule.setdefault(r["ruleId"], []).append(r)
        assert len(by_rule["absent"]) == absent, by_rule
        assert all(r["level"] == "error" for r in by_rule["absent"] + by_rule["budget"])
        # Each absent result points at the line of its referring file that names it.
        for r in by_rule["absent"]:
            place = r["locations"][0]["physicalLocation"]
            with open(os.path.join(site, place["artifactLocation"]["uri"]), "rb") as f:
                lines = re.split(rb"\r\n|\r|\n", f.read())
            name = r["message"]["text"].split("'")[1].rsplit("/", 1)[-1]
            assert name.encode() in lines[place["region"]["startLine"] - 1], (r, lines)
        if "--audit" in args:
            assert [r["level"] for r in by_rule["audit"]] == ["warning"], by_rule["audit"]
        base = log["runs"][0]["originalUriBaseIds"]["SITEROOT"]["uri"]
        assert base == "file://" + os.path.realpath(site) + "/", base


def check_junit(report, site):
    root = ElementTree.fromstring(run(report, ["--site", ".", "--format", "junit"] + CHECKS, site))
    assert root.tag == "testsuites", root.tag
    suites = {s.get("name"): s for s in root.findall("testsuite")}
    assert sorted(suites) == ["index.html", "pages/a.html", "pages/b.html"], sorted(suites)
    failed = {}
    for name, suite in suites.items():
        cases = suite.findall("testcase")
        assert [c.get("name") for c in cases] == ["budget", "absent"], name
        failed[name] = [c.get("name") for c in cases if c.find("failure") is not None]
        assert int(suite.get("failures")) == len(failed[name]), name
    assert failed == {"index.html": ["budget", "absent"], "pages/a.html": ["absent"],
                      "pages/b.html": []}, failed
    assert int(root.get("failures")) == 3 and int(root.get("tests")) == 6, root.attrib


def check_github(report, site, root):
    summary = os.path.join(root, "summary.md")
    write(summary, b"# Earlier step\n")
    env = dict(os.environ, GITHUB_STEP_SUMMARY=summary)
    out = run(report, ["--site", ".", "--format", "github"] + CHECKS, site, env).decode()
    command = re.compile(r"^::(error|warning) file=[^,:]+(,line=\d+(,col=\d+)?)?,title=\w+::.+$")
    commands = [line for line in out.splitlines() if line.startswith("::")]
    assert commands and all(command.match(line) for line in commands), commands
    assert len(commands) == 4, commands  # three absent entries, one page over the budget
    with open(summary, encoding="utf-8") as f:
        text = f.read()
    assert text.startswith("# Earlier step\n| Page |") and "**budget: failed**" in text, text


def main():
    schema_path = os.path.join(os.path.dirname(__file__), "schemas", "sarif-2.1.0-rtm.5.json")
    report = sys.argv[1]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft4Validator.check_schema(schema)
    validator = jsonschema.Draft4Validator(schema)
    # A log that lacks what SARIF requires must fail, or the check would prove nothing.
    assert not validator.is_valid({"version": "2.1.0", "runs": [{"tool": {"driver": {}}}]})

    with tempfile.TemporaryDirectory() as root:
        site = os.path.join(root, "site")
        write(os.path.join(site, "index.html"),
              b'<img src="img/logo.gif">\r\n<a src=pages/a.html>\r\n'
              b"src=missing.gif src=IMG/Logo.gif\r\n<a src=pages/b.html>")
        write(os.path.join(site, "img", "logo.gif"), b"G" * 300)
        write(os.path.join(site, "pages", "a.html"), b'\r\n<img src="../img/gone.gif">')
        write(os.path.join(site, "pages", "b.html"), b"small")
        check_sarif(report, site, validator)
        check_junit(report, site)
        check_github(report, site, root)
    print("CI formats: SARIF valid, JUnit parsed into its suites, workflow commands well formed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
