#!/usr/bin/env python3
"""Writes the section "Collation" of bench/RESULTS.md from what
quorel-bench-collate measured (the JSON files in WORK), replacing the section
of an earlier run, and the collation's rows of the goals.

    bench/collationreport.py WORK RESULTS.md [COMMAND]
"""
import datetime
import json
import os
import sys


def ms(seconds):
    return "%.1f ms" % (seconds * 1000) if seconds < 10 else "%.1f s" % seconds


def section(data, pair_memory, book_memory, command):
    today = datetime.date.today().isoformat()
    longest = data["long"]
    out = ["## Collation (`CCollation`, `quorel-cli collate`)", ""]
    out.append("Measured by `%s` on %s (2 cores): %s against %s in the default collection, full text, "
               "variants on. Timed under the machine's build lock (nobody else built meanwhile), wall clock, "
               "the median of %d runs (the plain programme once)." % (command, today, data["first"], data["second"],
                                                                     data["reps"]))
    out.append("")
    out.append("The aligner is exact: Myers' bit-parallel columns (64 characters of the second text to a word) "
               "under Hirschberg's halving, so its differing characters are the edit distance itself, not an "
               "estimate. The plain programme fills every cell of the edit-distance table in two rows on the same "
               "normalised texts (keys: variant groups, numbered characters by number). Debian's edlib could not "
               "stand in for it: it takes at most 256 different symbols in the two texts together, and a juan holds "
               "well over a thousand different characters.")
    out.append("")
    out.append("| pair | characters (first / second) | distance | plain distance | aligner | plain programme | "
               "plain / aligner |")
    out.append("|---|---|---|---|---|---|---|")
    rows = [longest] + data["pairs"]
    for row in rows:
        ratio = row["plainSeconds"] / row["alignerSeconds"] if row["alignerSeconds"] > 0 else 0
        name = row["pair"] if row is not longest else "%s (one pair)" % row["pair"]
        out.append("| %s | %d / %d | %d | %d | %s | %s | %.0f× |" % (
            name, row["first"], row["second"], row["distance"], row["plainDistance"], ms(row["alignerSeconds"]),
            ms(row["plainSeconds"]), ratio))
    agree = all(r["distance"] == r["plainDistance"] for r in rows)
    out.append("")
    out.append("The distances %s." % ("agree on every pair" if agree else "DISAGREE on some pair"))
    out.append("")
    out.append("The whole text, %d pairs of volumes (%d and %d characters) collated from the store: %s "
               "(pages read and normalised, volumes paired, aligned, %d differences placed; distance %d)."
               % (data["bookPairs"], data["bookFirst"], data["bookSecond"], ms(data["bookSeconds"]),
                  data["bookDifferences"], data["bookDistance"]))
    out.append("")
    out.append("Peak memory over what opening the collection took (VmHWM, one process each): the largest pair of "
               "juan (%d characters) %d kB, the whole text (%d characters) %d kB: a book is collated a pair at a "
               "time, and only its differences are kept." % (
                   pair_memory["characters"], pair_memory["peakGrowthKb"], book_memory["characters"],
                   book_memory["peakGrowthKb"]))
    out.append("")
    return out


def goals(data, pair_memory, book_memory):
    longest = data["long"]
    return [
        "| one juan pair of about 10,000 characters collated < 200 ms | %s (%d / %d characters) | %s |" % (
            ms(longest["alignerSeconds"]), longest["first"], longest["second"],
            "yes" if longest["alignerSeconds"] < 0.2 else "no"),
        "| a whole text of 20 juan in two editions collated < 3 s | %s (%d pairs) | %s |" % (
            ms(data["bookSeconds"]), data["bookPairs"], "yes" if data["bookSeconds"] < 3 else "no"),
        "| collation memory bounded by the juan pair | pair %d kB, book %d kB | %s |" % (
            pair_memory["peakGrowthKb"], book_memory["peakGrowthKb"],
            "yes" if book_memory["peakGrowthKb"] <= 2 * max(pair_memory["peakGrowthKb"], 1024) else "no"),
    ]


def main():
    work, path = sys.argv[1], sys.argv[2]
    command = sys.argv[3] if len(sys.argv) > 3 else "bench/collate"
    load = lambda name: json.load(open(os.path.join(work, name), encoding="utf-8"))
    data, pair_memory, book_memory = load("collate.json"), load("memory-pair.json"), load("memory-book.json")
    lines = open(path, encoding="utf-8").read().split("\n")
    start = next((i for i, l in enumerate(lines) if l.startswith("## Collation")), None)
    if start is not None:
        end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("## ")), len(lines))
        del lines[start:end]
    else:
        start = next((i for i, l in enumerate(lines) if l.startswith("## Goals")), len(lines))
    lines[start:start] = section(data, pair_memory, book_memory, command)
    # The goals' rows of the collation, replaced.
    lines = [l for l in lines if "collated <" not in l and "collation memory" not in l]
    goals_at = next((i for i, l in enumerate(lines) if l.startswith("## Goals")), None)
    if goals_at is not None:
        end = next((i for i in range(goals_at + 4, len(lines)) if not lines[i].startswith("|")), len(lines))
        lines[end:end] = goals(data, pair_memory, book_memory)
    open(path, "w", encoding="utf-8").write("\n".join(lines))


if __name__ == "__main__":
    main()
