#!/usr/bin/python3
"""The table of branch points against the library's comparisons.

Every comparison in the library's code (a relational or equality operator
written with a space on each side, outside comments, strings, preprocessor
lines and static_assert) must have its row in tests/model/branch_points.tsv,
keyed by the file and the comparison's text with its whitespace collapsed,
so that a moved line keeps its row; and every row must name a comparison
that is there, as often as the row says. The model comparison replays the
arguments around each row's points.

  branch_points.py ROOT            check (exit 1 with file:line for each fault)
  branch_points.py ROOT --list     every comparison found, file:line and text
  branch_points.py ROOT --stubs    rows to fill in for the comparisons without one
"""

import collections
import glob
import os
import re
import sys

TABLE = os.path.join("tests", "model", "branch_points.tsv")
SOURCES = ("include/kestrix/math/**/*.hpp", "libs/math/src/tr1/*.hpp", "libs/math/src/tr1/*.cpp")
OPERATOR = re.compile(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)")


def blank(text):
    return "".join(c if c == "\n" else " " for c in text)


def code_only(src):
    """The source with comments, string and character literals, preprocessor
    lines (with their continuations) and static_assert blanked out, every
    offset and line kept."""
    out, i, n = [], 0, len(src)
    while i < n:
        if src.startswith("//", i):
            j = src.find("\n", i)
            j = n if j < 0 else j
        elif src.startswith("/*", i):
            j = src.find("*/", i) + 2
        elif src[i] in "\"'":
            j = i + 1
            while src[j] != src[i]:
                j += 2 if src[j] == "\\" else 1
            j += 1
        else:
            out.append(src[i])
            i += 1
            continue
        out.append(blank(src[i:j]))
        i = j
    text = "".join(out)
    lines, continued = text.split("\n"), False
    for k, line in enumerate(lines):
        if continued or line.lstrip().startswith("#"):
            continued = line.rstrip().endswith("\\")
            lines[k] = " " * len(line)
    text = "\n".join(lines)
    for m in re.finditer(r"\bstatic_assert\s*\(", text):
        depth, j = 1, m.end()
        while depth:
            depth += {"(": 1, ")": -1}.get(text[j], 0)
            j += 1
        text = text[:m.start()] + blank(text[m.start():j]) + text[j:]
    return text


def operand_end(text, i, step):
    """The end of the operand next to the operator at i, going left (step -1)
    or right (+1): up to an unmatched bracket, a logical operator, a
    question mark or colon, an assignment, a statement or list boundary, or
    a return."""
    opening, closing = ("([", ")]") if step > 0 else (")]", "([")
    depth, j = 0, i
    while 0 <= j < len(text):
        c = text[j]
        if c in opening:
            depth += 1
        elif c in closing:
            if depth == 0:
                break
            depth -= 1
        elif depth == 0:
            pair = text[j - 1:j + 1] if step < 0 else text[j:j + 2]
            if c in ";{},?" or pair in ("&&", "||"):
                break
            if c == ":" and text[j - 1] != ":" and text[j + 1] != ":":
                break
            if c == "=" and text[j - 1] not in "<>=!" and text[j + 1] != "=":
                break
            if step < 0 and c == "!" and text[j + 1] != "=":
                break
            if step < 0 and re.match(r"\breturn\b", text[j - 5:j + 2]) and text[j - 6:j - 5].strip() == "":
                break
        j += step
    return j


def comparisons(root):
    """(file, line, text) of every comparison in the library's code."""
    found = []
    files = sorted({f for pattern in SOURCES for f in glob.glob(os.path.join(root, pattern), recursive=True)})
    for path in files:
        with open(path, encoding="utf-8") as f:
            text = code_only(f.read())
        rel = os.path.relpath(path, root)
        for m in OPERATOR.finditer(text):
            left = operand_end(text, m.start() - 1, -1) + 1
            right = operand_end(text, m.end(), 1)
            expr = " ".join(text[left:right].split())
            expr = re.sub(r"^(return|&&|\|\||&|\|)\s+", "", expr)
            found.append((rel, text.count("\n", 0, m.start()) + 1, expr))
    return found


Row = collections.namedtuple("Row", "line file comparison count functions points note")


def read_table(root):
    rows, faults = [], []
    path = os.path.join(root, TABLE)
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#") or line.startswith("file\t"):
                continue
            cols = line.split("\t")
            if len(cols) < 5 or not cols[2].isdigit():
                faults.append("%s:%d: expected file, comparison, count, functions, points[, note]" % (TABLE, n))
                continue
            cols += [""] * (6 - len(cols))
            row = Row(n, cols[0], cols[1], int(cols[2]), cols[3], cols[4], cols[5])
            if (row.functions == "-" or row.points == "-") and not row.note:
                faults.append("%s:%d: a row without functions or points says why in its note" % (TABLE, n))
            rows.append(row)
    return rows, faults


def check(root):
    found = comparisons(root)
    rows, faults = read_table(root)
    where = collections.defaultdict(list)
    for rel, line, expr in found:
        where[(rel, expr)].append(line)
    keyed = {}
    for row in rows:
        key = (row.file, row.comparison)
        if key in keyed:
            faults.append("%s:%d: the same comparison as line %d" % (TABLE, row.line, keyed[key].line))
            continue
        keyed[key] = row
        lines = where.get(key, [])
        if not lines:
            faults.append("%s:%d: %s has no comparison `%s`: mend or remove the row"
                          % (TABLE, row.line, row.file, row.comparison))
        elif len(lines) != row.count:
            faults.append("%s:%d: `%s` occurs %d times in %s (lines %s), the row covers %d: a comparison "
                          "added or removed; give it its points" % (TABLE, row.line, row.comparison, len(lines),
                                                                    row.file, ", ".join(map(str, lines)), row.count))
    for (rel, expr), lines in sorted(where.items()):
        if (rel, expr) not in keyed:
            for line in lines:
                faults.append("%s:%d: comparison `%s` has no row in %s: add one with the arguments where it "
                              "changes the path (branch_points.py --stubs prints it)" % (rel, line, expr, TABLE))
    return faults


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    root = argv[1]
    if "--list" in argv:
        for rel, line, expr in comparisons(root):
            print("%s:%d\t%s" % (rel, line, expr))
        return 0
    if "--stubs" in argv:
        rows, _ = read_table(root)
        keyed = {(r.file, r.comparison) for r in rows}
        counts = collections.Counter((rel, expr) for rel, _, expr in comparisons(root))
        for (rel, expr), n in counts.items():
            if (rel, expr) not in keyed:
                print("%s\t%s\t%d\tFUNCTIONS\tPOINTS\t" % (rel, expr, n))
        return 0
    faults = check(root)
    for f in faults:
        print(f)
    print("%d comparisons, %d faults" % (len(comparisons(root)), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
