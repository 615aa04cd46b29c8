#!/usr/bin/python3
"""Mutation check of the test suite.

Each mutant is one small fault planted in the library's source: a search
text, unique in its file, and its replacement (tools/mutate/mutants.tsv).
For each, a private copy of the source tree is patched, rebuilt
incrementally, and the behaviour and accuracy tests (labels unit and mpfr)
are run; a mutant they miss is then run against the step-by-step model
comparison (label model). A fault of kind `initializer` (a load-time
initializer not forced) shows only in a static program, so for those the
static-library test (install_static_library, which links one static program
per entry point and checks that every table is built before main) runs
with the unit and mpfr tests. Outcomes:

  killed        a unit or mpfr test failed (or timed out)
  model         only the model comparison failed
  equivalent    every test passed, the model comparison included, and the
                list gives the reason no result can change
  survived      every test passed and the list gives no such reason: a hole
                in the suite, or a reason still to be written down
  stale         the search text is not in the file, or not once: the list
                needs mending after an edit of the code
  build-error   the mutant does not compile (a mistake in the list)

The copies live in build-mutate/ of the tree (or --workdir); each has its
own build folder, configured and built once, so a mutant costs the
recompilation of what includes the patched file and the test run.
"""

import argparse
import collections
import os
import queue
import re
import shutil
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIST = os.path.join(ROOT, "tools", "mutate", "mutants.tsv")

FIELDS = ("id", "family", "kind", "file", "search", "replace", "equivalent")

# The kinds whose faults only a static program shows, and the test that links one.
STATIC_KINDS = ("initializer",)
STATIC_TEST = "^install_static_library$"


def unescape(text):
    # \n and \t in the list stand for a newline and a tab; \\ for a backslash.
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text) and text[i + 1] in "nt\\":
            out.append({"n": "\n", "t": "\t", "\\": "\\"}[text[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


class Mutant:
    def __init__(self, line_no, cols):
        cols = cols + [""] * (len(FIELDS) - len(cols))
        for name, value in zip(FIELDS, cols):
            setattr(self, name, value)
        self.line_no = line_no
        self.search_text = unescape(self.search)
        self.replace_text = unescape(self.replace)
        self.status = None
        self.detail = ""
        self.seconds = 0.0

    def patched(self, source):
        """The file's text with the fault planted, or None with self.status set.

        The search text must occur exactly once; written ANCHOR@@TEXT it is
        the first TEXT after the one occurrence of ANCHOR (for a line that
        recurs in several routines)."""
        anchor, _, text = self.search_text.rpartition("@@")
        start = 0
        if anchor:
            count = source.count(anchor)
            if count != 1:
                self.status = "stale"
                self.detail = "anchor not found" if count == 0 else "anchor found %d times" % count
                return None
            start = source.index(anchor) + len(anchor)
            at = source.find(text, start)
            if at < 0:
                self.status, self.detail = "stale", "search text not found after the anchor"
                return None
        else:
            count = source.count(text)
            if count != 1:
                self.status = "stale"
                self.detail = "search text not found" if count == 0 else "search text found %d times" % count
                return None
            at = source.index(text)
        return source[:at] + self.replace_text + source[at + len(text):]


def read_list(path):
    mutants, ids = [], set()
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if cols[0] == "id":
                continue  # the header
            if len(cols) < 6:
                sys.exit("%s:%d: expected at least 6 tab-separated fields, got %d" % (path, n, len(cols)))
            m = Mutant(n, cols)
            if m.id in ids:
                sys.exit("%s:%d: duplicate id %s" % (path, n, m.id))
            ids.add(m.id)
            mutants.append(m)
    return mutants


def tracked_files(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True, capture_output=True).stdout
    return [p for p in out.decode().split("\0") if p]


def sync_copy(root, dest, files):
    """Makes dest hold the tracked files of root as they are on disk. Only
    files whose bytes differ are written (so they get a new time and are
    rebuilt); files no longer tracked are removed."""
    wanted = set(files)
    for rel in files:
        src, dst = os.path.join(root, rel), os.path.join(dest, rel)
        if not os.path.isfile(src):
            continue
        with open(src, "rb") as f:
            data = f.read()
        try:
            with open(dst, "rb") as f:
                same = f.read() == data
        except FileNotFoundError:
            same = False
        if not same:
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            with open(dst, "wb") as f:
                f.write(data)
            shutil.copymode(src, dst)
    for dirpath, dirnames, filenames in os.walk(dest):
        for name in filenames:
            rel = os.path.relpath(os.path.join(dirpath, name), dest)
            if rel not in wanted:
                os.remove(os.path.join(dirpath, name))


def run(cmd, log, timeout=None):
    with open(log, "a") as f:
        f.write("$ %s\n" % " ".join(cmd))
        f.flush()
        try:
            return subprocess.run(cmd, stdout=f, stderr=subprocess.STDOUT, timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            f.write("(timed out after %s s)\n" % timeout)
            return 124


FAILED_LINE = re.compile(r"^\s*\d+ - (.+) \(([^()]*)\)\s*$")


def failed_tests(log, start):
    """The names ctest listed as failed in the part of log from offset start."""
    with open(log, encoding="utf-8", errors="replace") as f:
        f.seek(start)
        text = f.read()
    names, listing = [], False
    for line in text.splitlines():
        if line.startswith("The following tests FAILED"):
            listing = True
            continue
        if listing:
            m = FAILED_LINE.match(line)
            if m:
                name = m.group(1).split("  # ")[0].strip()  # a parameterised test's name without its GetParam()
                names.append(name if m.group(2) == "Failed" else "%s (%s)" % (name, m.group(2)))
            elif line.strip():
                listing = False
    return names


class Slot:
    def __init__(self, args, index):
        self.args = args
        self.dir = os.path.join(args.workdir, "slot-%d" % index)
        self.src = os.path.join(self.dir, "src")
        self.build = os.path.join(self.dir, "build")
        self.log = os.path.join(self.dir, "log.txt")

    def prepare(self, files):
        os.makedirs(self.src, exist_ok=True)
        sync_copy(ROOT, self.src, files)
        open(self.log, "w").close()
        if not os.path.isfile(os.path.join(self.build, "CMakeCache.txt")):
            if run(["cmake", "-S", self.src, "-B", self.build, "-DCMAKE_BUILD_TYPE=Release"], self.log) != 0:
                sys.exit("configuring %s failed; see %s" % (self.build, self.log))
        return self.compile() == 0

    def compile(self):
        return run(["cmake", "--build", self.build, "-j%d" % self.args.build_jobs], self.log)

    def ctest(self, labels, exclude=None):
        cmd = ["ctest", "--test-dir", self.build, "-L", labels, "-j%d" % self.args.build_jobs,
               "--timeout", str(self.args.test_timeout), "--stop-on-failure"]
        if exclude:
            cmd += ["-E", exclude]
        start = os.path.getsize(self.log)
        rc = run(cmd, self.log)
        return rc, failed_tests(self.log, start)

    def ctest_named(self, regex):
        cmd = ["ctest", "--test-dir", self.build, "-R", regex, "-j%d" % self.args.build_jobs,
               "--timeout", str(self.args.test_timeout), "--stop-on-failure"]
        start = os.path.getsize(self.log)
        rc = run(cmd, self.log)
        return rc, failed_tests(self.log, start)

    def has_tests(self, labels):
        out = subprocess.run(["ctest", "--test-dir", self.build, "-N", "-L", labels],
                             capture_output=True, text=True).stdout
        m = re.search(r"Total Tests:\s*(\d+)", out)
        return bool(m and int(m.group(1)) > 0)

    def suite(self, use_model, static=False):
        """(stage, failed test names) of the first stage that fails, or (None, [])."""
        rc, failed = self.ctest("^(unit|mpfr)$", self.args.exclude)
        if rc != 0:
            return "killed", failed or ["ctest exit %d" % rc]
        if static:
            rc, failed = self.ctest_named(STATIC_TEST)
            if rc != 0:
                return "killed", failed or ["ctest exit %d" % rc]
        if use_model:
            rc, failed = self.ctest("^model$")
            if rc != 0:
                return "model", failed or ["ctest exit %d" % rc]
        return None, []

    def try_mutant(self, m, use_model):
        path = os.path.join(self.src, m.file)
        with open(path, encoding="utf-8") as f:  # the copy as synced at the start of the run
            original = f.read()
        text = m.patched(original)
        if text is None:
            return
        start = time.time()
        with open(self.log, "a") as f:
            f.write("\n==== %s (%s:%d) ====\n" % (m.id, os.path.basename(LIST), m.line_no))
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            if self.compile() != 0:
                m.status, m.detail = "build-error", "see " + self.log
            else:
                stage, failed = self.suite(use_model, m.kind in STATIC_KINDS)
                if stage:
                    m.status, m.detail = stage, ", ".join(failed[:3]) + (" ..." if len(failed) > 3 else "")
                elif m.equivalent and use_model:
                    m.status, m.detail = "equivalent", m.equivalent
                else:
                    m.status = "survived"
                    m.detail = "no test failed" + ("" if use_model else "; no model comparison in this tree")
                    if m.equivalent:
                        m.detail += "; listed as equivalent: " + m.equivalent
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
            m.seconds = time.time() - start


STATUSES = ("killed", "model", "equivalent", "survived", "stale", "build-error")


def summary(mutants, by="family"):
    lines = ["| %s | mutants | killed (unit, mpfr) | killed (model) | equivalent | survived | stale, build error |" % by,
             "|---|---:|---:|---:|---:|---:|---:|"]
    groups = collections.OrderedDict()
    for m in mutants:
        groups.setdefault(getattr(m, by), collections.Counter())[m.status] += 1
    total = collections.Counter()
    for name, c in groups.items():
        total.update(c)
        lines.append("| %s | %d | %d | %d | %d | %d | %d |" % (
            name, sum(c.values()), c["killed"], c["model"], c["equivalent"], c["survived"],
            c["stale"] + c["build-error"]))
    lines.append("| all | %d | %d | %d | %d | %d | %d |" % (
        sum(total.values()), total["killed"], total["model"], total["equivalent"], total["survived"],
        total["stale"] + total["build-error"]))
    return "\n".join(lines)


def details(mutants):
    lines = ["| id | family | kind | outcome | tests that failed, or the reason |", "|---|---|---|---|---|"]
    for m in mutants:
        lines.append("| %s | %s | %s | %s | %s |" % (m.id, m.family, m.kind, m.status, m.detail.replace("|", "\\|")))
    return "\n".join(lines)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--jobs", type=int, default=4, help="mutants at a time, one source copy each (default 4)")
    p.add_argument("--build-jobs", type=int, default=3, help="make and ctest jobs per copy (default 3)")
    p.add_argument("--only", default="", help="comma-separated mutant ids or families")
    p.add_argument("--check", action="store_true", help="only check that every search text is found once")
    p.add_argument("--no-model", action="store_true", help="skip the model comparison for survivors")
    p.add_argument("--exclude", default="^(accuracy_hunt_short|branch_points_table|mutation_list_applies)$",
                   help="ctest -E regex of tests not run (default: the clock-bound hunt, which fails on no result, "
                        "and the checks of the code's text by the branch-point table, which any changed comparison "
                        "fails, and by this list, which every mutant fails)")
    p.add_argument("--test-timeout", type=int, default=120, help="seconds per test before it counts as failed")
    p.add_argument("--workdir", default=os.path.join(ROOT, "build-mutate"))
    p.add_argument("--markdown", help="write the summary and the table of mutants to this file")
    args = p.parse_args()

    mutants = read_list(LIST)
    if args.only:
        wanted = set(args.only.split(","))
        unknown = wanted - {m.id for m in mutants} - {m.family for m in mutants}
        if unknown:
            sys.exit("no mutant or family named " + ", ".join(sorted(unknown)))
        mutants = [m for m in mutants if m.id in wanted or m.family in wanted]
    for m in mutants:
        try:
            with open(os.path.join(ROOT, m.file), encoding="utf-8") as f:
                source = f.read()
        except FileNotFoundError:
            m.status, m.detail = "stale", "no file " + m.file
            continue
        m.patched(source)
    stale = [m for m in mutants if m.status == "stale"]
    for m in stale:
        print("stale: %s (%s:%d) %s: %s" % (m.id, os.path.relpath(LIST, ROOT), m.line_no, m.file, m.detail))
    if args.check:
        kinds = collections.Counter(m.kind for m in mutants)
        print("%d mutants, %d stale; kinds: %s" % (len(mutants), len(stale),
                                                   ", ".join("%s %d" % kv for kv in sorted(kinds.items()))))
        return 1 if stale else 0

    os.makedirs(args.workdir, exist_ok=True)
    files = tracked_files(ROOT)
    slots = [Slot(args, i + 1) for i in range(max(1, args.jobs))]
    began = time.time()
    print("preparing %d copies in %s" % (len(slots), args.workdir), flush=True)
    ready = [None] * len(slots)
    threads = [threading.Thread(target=lambda i=i: ready.__setitem__(i, slots[i].prepare(files))) for i in range(len(slots))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if not all(ready):
        sys.exit("the unmodified tree does not build; see the logs in " + args.workdir)
    use_model = not args.no_model and slots[0].has_tests("^model$")
    stage, failed = slots[0].suite(use_model, any(m.kind in STATIC_KINDS for m in mutants))
    if stage:
        sys.exit("the unmodified tree fails %s; no mutant can be judged" % ", ".join(failed))
    print("baseline passes (%s); %.0f s to prepare" % ("unit, mpfr, model" if use_model else "unit, mpfr; no model tests",
                                                      time.time() - began), flush=True)

    todo = queue.Queue()
    for m in mutants:
        if m.status is None:
            todo.put(m)
    lock = threading.Lock()
    done = [0]
    pending = todo.qsize()

    def worker(slot):
        while True:
            try:
                m = todo.get_nowait()
            except queue.Empty:
                return
            slot.try_mutant(m, use_model)
            with lock:
                done[0] += 1
                print("[%d/%d] %-24s %-11s %4.0f s  %s" % (done[0], pending, m.id, m.status, m.seconds, m.detail),
                      flush=True)

    threads = [threading.Thread(target=worker, args=(s,)) for s in slots]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    elapsed = time.time() - began

    report = "%s\n\n%s\n\n%d mutants in %.1f min (%d copies, -j%d each, %s), %s\n" % (
        summary(mutants), summary(sorted(mutants, key=lambda m: m.kind), "kind"), len(mutants), elapsed / 60,
        len(slots), args.build_jobs,
        "model comparison run on survivors" if use_model else "no model comparison",
        time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()))
    print("\n" + report)
    with open(os.path.join(args.workdir, "results.md"), "w") as f:
        f.write(report + "\n" + details(mutants) + "\n")
    with open(os.path.join(args.workdir, "results.tsv"), "w") as f:
        f.write("id\tfamily\tkind\toutcome\tseconds\tdetail\n")
        for m in mutants:
            f.write("%s\t%s\t%s\t%s\t%.0f\t%s\n" % (m.id, m.family, m.kind, m.status, m.seconds, m.detail))
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(report + "\n" + details(mutants) + "\n")
    print("table of every mutant: %s (and results.tsv)" % os.path.join(args.workdir, "results.md"))
    return 1 if any(m.status in ("survived", "stale", "build-error") for m in mutants) else 0


if __name__ == "__main__":
    sys.exit(main())
