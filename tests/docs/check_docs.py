"""Checks the user documentation as a reader meets it, in the source tree or
in an installed share/doc folder:
  - every line fits a terminal: at most 100 characters, table rows too;
  - every relative link and image resolves, to a file of the same tree and,
    with a #fragment, to a heading of that file (GitHub's anchors);
  - with --worst-cases, the README's table of worst known errors is the
    largest error of each function over its relative ranges in that file;
  - with --scripts, CONTRIBUTING.md's table of scripts has a row for every
    script of that folder;
  - with --ctest and --build, its table of test labels has a row for every
    label of that build's tests.

  check_docs.py [--wide FILE]... ROOT [FILE...]
      the files relative to ROOT (none: every *.md under it); a --wide FILE
      has its links checked but not its widths
  check_docs.py --worst-cases tests/accuracy/worst_cases.csv ROOT README.md
"""
import argparse
import csv
import os
import re
import subprocess
import sys
import unicodedata

WIDTH = 100
LINK = re.compile(r"!?\[(?:[^\]`]|`[^`]*`)*\]\(([^)\s]+)\)")
CODE_SPAN = re.compile(r"`[^`]*`")


def headings(path):
    """The anchors GitHub gives the headings of a Markdown file."""
    anchors, seen, fenced = set(), {}, False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                fenced = not fenced
            m = None if fenced else re.match(r"#{1,6} +(.*?) *#*$", line.rstrip("\n"))
            if not m:
                continue
            text = m.group(1).replace("`", "").lower()
            slug = "".join(c for c in text if c in " -_" or unicodedata.category(c)[0] in "LN")
            slug = slug.replace(" ", "-")
            n = seen.get(slug, 0)
            seen[slug] = n + 1
            anchors.add(slug if n == 0 else "%s-%d" % (slug, n))
    return anchors


def check_file(root, name, wide, problems):
    path = os.path.join(root, name)
    fenced = False
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        where = "%s:%d" % (name, number)
        if line.startswith("```"):
            fenced = not fenced
        if len(line) > WIDTH and not wide:
            problems.append("%s: %d characters, more than %d" % (where, len(line), WIDTH))
        if fenced:
            continue
        for target in LINK.findall(CODE_SPAN.sub("", line)):
            if re.match(r"[a-z]+:", target):
                continue  # a URL
            file_part, _, fragment = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            if not os.path.isfile(linked):
                problems.append("%s: the link %s names no file of %s" % (where, target, root))
            elif fragment and linked.endswith(".md") and fragment not in headings(linked):
                problems.append("%s: the link %s names no heading of %s" % (where, target, file_part or name))


def check_worst_cases(root, readme, table, problems):
    """The README's comparison: function, kestrix, glibc, repeated across a row."""
    worst = {}
    with open(table, newline="") as f:
        for row in csv.DictReader(f):
            if "absolute" in row["range"]:
                continue
            key = (row["function"], row["library"])
            worst[key] = max(worst.get(key, 0.0), float(row["ulp"]))
    shown = {}
    with open(os.path.join(root, readme), encoding="utf-8") as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if line.startswith("| function | kestrix |"):
                shown["header"] = True
            elif line.startswith("| ") and len(cells) % 3 == 0 and "header" in shown:
                for i in range(0, len(cells), 3):
                    if cells[i] and re.match(r"[0-9.]+$", cells[i + 1]):
                        shown[cells[i]] = (cells[i + 1], cells[i + 2])
            elif not line.startswith("|"):
                if "header" in shown and len(shown) > 1:
                    break
    shown.pop("header", None)
    special = sorted({f for f, _ in worst if worst[(f, "kestrix")] > 0 or worst[(f, "libm")] > 0})
    if sorted(shown) != special:
        problems.append("%s: the table of worst known errors names %s, not the functions with inexact "
                        "results in %s, %s" % (readme, sorted(shown), table, special))
    for function, (ours, glibc) in shown.items():
        wanted = ("%.2f" % worst.get((function, "kestrix"), -1), "%.2f" % worst.get((function, "libm"), -1))
        if (ours, glibc) != wanted:
            problems.append("%s: %s shows %s and %s, %s gives %s and %s" % (readme, function, ours, glibc,
                                                                              table, *wanted))


def check_scripts(root, folder, problems):
    with open(os.path.join(root, "CONTRIBUTING.md"), encoding="utf-8") as f:
        text = f.read()
    for script in sorted(os.listdir(folder)):
        if "\n| `scripts/%s" % script not in text:
            problems.append("CONTRIBUTING.md: the table of scripts has no row for scripts/%s" % script)


def check_labels(root, ctest, build, problems):
    run = subprocess.run([ctest, "--test-dir", build, "--print-labels"], capture_output=True, text=True)
    if run.returncode != 0 or "All Labels:" not in run.stdout:
        problems.append("ctest --print-labels in %s failed: %s" % (build, run.stdout + run.stderr))
        return
    labels = run.stdout.split("All Labels:", 1)[1].split()
    with open(os.path.join(root, "CONTRIBUTING.md"), encoding="utf-8") as f:
        text = f.read()
    for label in labels:
        if "\n| `%s` |" % label not in text:
            problems.append("CONTRIBUTING.md: the table of test labels has no row for %s" % label)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--worst-cases")
    parser.add_argument("--wide", action="append", default=[])
    parser.add_argument("--scripts")
    parser.add_argument("--ctest")
    parser.add_argument("--build")
    parser.add_argument("root")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    files = args.files or sorted(os.path.relpath(os.path.join(d, f), args.root)
                                 for d, _, names in os.walk(args.root) for f in names if f.endswith(".md"))
    if not files:
        sys.exit("no Markdown file under %s" % args.root)
    problems = []
    for name in files:
        check_file(args.root, name, name in args.wide, problems)
    if args.worst_cases:
        check_worst_cases(args.root, "README.md", args.worst_cases, problems)
    if args.scripts:
        check_scripts(args.root, args.scripts, problems)
    if args.ctest:
        check_labels(args.root, args.ctest, args.build, problems)
    for p in problems:
        print(p)
    print("%d files checked, %d problems" % (len(files), len(problems)))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
