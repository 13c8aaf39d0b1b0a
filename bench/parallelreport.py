#!/usr/bin/env python3
"""Writes the section "Parallel passages" of bench/RESULTS.md from what
quorel-bench-parallels measured (its JSON), replacing the section of an
earlier run and leaving the rest of the file as it is.

    bench/parallelreport.py PARALLELS.json PARALLELS-PAIRS.json RESULTS.md [COMMAND]

The first run is on the collection without pair indexes, the second on the
same collection built with them.
"""
import datetime
import json
import statistics
import sys


def ms(seconds):
    return "%.1f ms" % (seconds * 1e3) if seconds < 10 else "%.1f s" % seconds


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(p * (len(values) - 1) + 0.5))]


def section(data, paired, command):
    rows = data["passages"]
    options = data["options"]
    coll = data["collection"]
    out = ["## Parallel passages (`CParallelSearch`, `quorel-cli parallels`)", ""]
    out.append("Measured by `%s` on %s (%s, %d volumes, %d pages, %d characters without punctuation): "
               "the whole chinese-poetry package and the Kanseki Repository texts in one collection, "
               "full-text scope, variants on, threshold %d. Timed under the machine's build lock "
               "(nobody else built meanwhile), wall clock; each passage's search the median of %d runs."
               % (command, datetime.date.today().isoformat(), "2 cores", coll["volumes"], coll["pages"],
                  coll["characters"], options["minScore"], options["reps"]))
    out.append("")
    out.append("Passages: `changed` are stretches of 50 to 200 characters drawn from the collection (seed %d) "
               "with 10%% of their characters replaced by characters drawn from the collection and 5%% dropped; "
               "`real` are unchanged stretches of 孔子家語, whose parallels in 說苑, 荀子 and the rest are "
               "real ones. The brute force aligns the passage with every volume with the same scoring: "
               "parasail's prefix-scan Smith-Waterman (`parasail_sw_scan_profile_16`: 16-bit SIMD lanes, one profile per passage; its time "
               "counts the alignments only, not turning the texts into its bytes), checked against the "
               "plain scalar alignment (`CLocalAligner::BestScore`) on the first passages, which agreed "
               "on every volume (parasail's striped kernels, usually its fastest, score a gap of two or more "
               "characters lower than this scoring when opening a gap costs what extending it costs, as here: "
               "`ABCDEFGH` against `ABCFGH` 6 instead of 8, so they are not used). A volume counts as found when the search reports a parallel in it with "
               "the brute force's best score (seeds of %d characters, pages read where they cover %d)."
               % (options["seed"], options["seedLength"], options["minCoverage"]))
    out.append("")
    out.append("| passages | n | volumes reaching the threshold | found with the same best score | "
               "found lower | missed | recall |")
    out.append("|---|---|---|---|---|---|---|")
    for kind in ("changed", "real", None):
        sel = [r for r in rows if kind is None or r["kind"] == kind]
        if not sel:
            continue
        relevant = sum(r["relevant"] for r in sel)
        same = sum(r["same"] for r in sel)
        out.append("| %s | %d | %d | %d | %d | %d | %.2f%% |" % (
            kind or "all", len(sel), relevant, same, sum(r["lower"] for r in sel),
            sum(r["missed"] for r in sel), 100.0 * same / relevant if relevant else 100.0))
    out.append("")
    out.append("Speed, on the collection as `quorel-build` writes it by default and on the same collection "
               "with its pair indexes (`--pair-index`), which the phrase lookups of the seeds use:")
    out.append("")
    out.append("| collection | passages | search median | p90 | p99 | max | parasail median | scalar median | "
               "median of parasail / search |")
    out.append("|---|---|---|---|---|---|---|---|---|")
    for label, run in (("without pair indexes", data), ("with pair indexes", paired)):
        for kind in ("changed", "real", None):
            sel = [r for r in run["passages"] if kind is None or r["kind"] == kind]
            if not sel:
                continue
            t = [r["seconds"] for r in sel]
            b = [r["bruteSeconds"] for r in sel]
            s = [r["scalarSeconds"] for r in sel if r["scalarSeconds"] >= 0]
            ratio = statistics.median(bb / tt for bb, tt in zip(b, t))
            out.append("| %s | %s | %s | %s | %s | %s | %s | %s | %.0f× |" % (
                label, kind or "all", ms(statistics.median(t)), ms(percentile(t, 0.9)), ms(percentile(t, 0.99)),
                ms(max(t)), ms(statistics.median(b)), ms(statistics.median(s)) if s else "–", ratio))
    out.append("")
    same = sum(r["same"] for r in paired["passages"])
    relevant = sum(r["relevant"] for r in paired["passages"])
    out.append("With pair indexes the seeds are the same, and so are the parallels: recall %d of %d."
               % (same, relevant))
    out.append("")
    for label, run in (("without pair indexes", data), ("with pair indexes", paired)):
        book = run.get("book") or {}
        if not book:
            continue
        top = sorted(book["byBook"].items(), key=lambda kv: -kv[1])[:8]
        out.append("Book against the collection (%s): %s (%d characters) against everything, %d threads: %s, "
                   "%d parallels (most in %s); progress was told %d times."
                   % (label, book["book"], book["characters"], book["threads"], ms(book["seconds"]),
                      book["parallels"], ", ".join("%s %d" % kv for kv in top), book["progressReports"]))
        out.append("")
    out.append("Goals (a passage of 50 to 200 characters: median under 50 ms, p99 under 500 ms, at least 50× "
               "faster than the brute force; recall at least 98%; the book under 60 s):")
    out.append("")
    out.append("| collection | median | p99 | parasail / search | recall | book |")
    out.append("|---|---|---|---|---|---|")
    for label, run in (("without pair indexes", data), ("with pair indexes", paired)):
        t = [r["seconds"] for r in run["passages"]]
        b = [r["bruteSeconds"] for r in run["passages"]]
        ratio = statistics.median(bb / tt for bb, tt in zip(b, t))
        relevant = sum(r["relevant"] for r in run["passages"])
        recall = 100.0 * sum(r["same"] for r in run["passages"]) / relevant if relevant else 100.0
        book = run.get("book") or {}
        mark = lambda ok: "met" if ok else "**not met**"
        out.append("| %s | %s (%s) | %s (%s) | %.0f× (%s) | %.2f%% (%s) | %s |" % (
            label, ms(statistics.median(t)), mark(statistics.median(t) < 0.05), ms(percentile(t, 0.99)),
            mark(percentile(t, 0.99) < 0.5), ratio, mark(ratio >= 50), recall, mark(recall >= 98),
            "%s (%s)" % (ms(book["seconds"]), mark(book["seconds"] < 60)) if book else "–"))
    out.append("")
    return out


def main():
    data = json.load(open(sys.argv[1], encoding="utf-8"))
    paired = json.load(open(sys.argv[2], encoding="utf-8"))
    path = sys.argv[3]
    command = sys.argv[4] if len(sys.argv) > 4 else "bench/parallels"
    lines = open(path, encoding="utf-8").read().split("\n")
    start = next((i for i, l in enumerate(lines) if l.startswith("## Parallel passages")), None)
    if start is not None:
        end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("## ")), len(lines))
        del lines[start:end]
    else:
        start = next((i for i, l in enumerate(lines) if l.startswith("## Goals")), len(lines))
    lines[start:start] = section(data, paired, command)
    open(path, "w", encoding="utf-8").write("\n".join(lines))


if __name__ == "__main__":
    main()
