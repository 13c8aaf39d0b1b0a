#!/usr/bin/env python3
"""The library benchmark (bench/run-library): source trees of libraries made
from the chinese-poetry source tree with hard links (no text is copied), and
the section "Library" of RESULTS.md from the run's reports.

  split SOURCE OUT [--collections 10]
      the poetry split into collections by its books: a book larger than one
      collection's share is cut into runs of its volumes, each run a book of the
      same name in its own collection; the books then go, largest first, to the
      collection holding the least text; every collection keeps the books'
      order of the source
  replicate SOURCE KANRIPO OUT [--collections 12] [--copies 3]
      a large library: each collection holds the poetry COPIES times and the
      Kanseki Repository texts of KANRIPO once, every book under a name of its
      own ("全宋詩（複本 07-2）")
  measure --bin B --work W --poetry SOURCE --kanripo REPOS --results R [--split-only | --billion-only]
      the whole run (bench/run --library): both libraries built, the query set
      searched, ripgrep beside the large one, the reader's start-up, the section
      written
  report --work W --results R
      writes the section "Library" of R from the reports in W
"""

import argparse
import datetime
import glob
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from engines import peak_rss_kb, quorel_sizes, reader_startup, rg_run, sh, sh_json  # noqa: E402
from report import percentile  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
VARIANTS = os.path.join(ROOT, "data", "yitizi.txt")

NUMBERED = re.compile(r"^(\d+)[-_. ]?(.*)$")


def entries(folder, files=False):
    """The numbered entries of a source folder, in the builder's order."""
    found = []
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if name.startswith(".") or (os.path.isfile(path) != files):
            continue
        if files and not name.endswith(".txt"):
            continue
        m = NUMBERED.match(name)
        if m:
            found.append((int(m.group(1)), name, path))
    return [(name, path) for _, name, path in sorted(found)]


def link_volumes(volumes, book_dir):
    os.makedirs(book_dir, exist_ok=True)
    for name, path in volumes:
        os.link(path, os.path.join(book_dir, name))


def write_header(folder, word, name):
    with open(os.path.join(folder, "collection.txt"), "w", encoding="utf-8") as f:
        f.write("%d\n%s\n" % (word, name))


def split(args):
    books = []  # (category name, book name, [volumes], bytes)
    for cat_name, cat_path in entries(args.source):
        for book_name, book_path in entries(cat_path):
            volumes = entries(book_path, files=True)
            books.append((cat_name, book_name, volumes, sum(os.path.getsize(p) for _, p in volumes)))
    total = sum(b[3] for b in books)
    share = total / args.collections
    items = []  # (order, category, book, volumes, bytes)
    for order, (cat, book, volumes, size) in enumerate(books):
        if size <= share * 1.2:
            items.append((order, cat, book, volumes, size))
            continue
        parts = max(2, round(size / share))
        target = size / parts
        run, run_bytes = [], 0
        for volume in volumes:
            run.append(volume)
            run_bytes += os.path.getsize(volume[1])
            if run_bytes >= target and len(items) < 10 ** 6:
                items.append((order, cat, book, run, run_bytes))
                run, run_bytes = [], 0
        if run:
            items.append((order, cat, book, run, run_bytes))
    bins = [[] for _ in range(args.collections)]
    sizes = [0] * args.collections
    for item in sorted(items, key=lambda i: -i[4]):
        k = sizes.index(min(sizes))
        bins[k].append(item)
        sizes[k] += item[4]
    layout = []
    for k, held in enumerate(sorted(bins, key=lambda b: min(i[0] for i in b))):
        folder = os.path.join(args.out, "%02d-part" % (k + 1))
        for order, cat, book, volumes, _ in sorted(held, key=lambda i: (i[0], i[3][0][0])):
            link_volumes(volumes, os.path.join(folder, cat, book))
        write_header(folder, k + 1, "chinese-poetry 2.0.1 第%d分冊" % (k + 1))
        layout.append({"collection": os.path.basename(folder), "bytes": sum(i[4] for i in held),
                       "books": ["%s (%d volumes)" % (NUMBERED.match(i[2]).group(2), len(i[3])) for i in held]})
    json.dump({"total_bytes": total, "collections": layout}, open(os.path.join(args.out, "..", "split.json"), "w"),
              ensure_ascii=False, indent=1)


def replicate(args):
    poetry = [(cat, entries(path)) for cat, path in entries(args.source)]
    kanripo = [(cat, entries(path)) for cat, path in entries(args.kanripo)]
    for k in range(1, args.collections + 1):
        folder = os.path.join(args.out, "%02d-copies" % k)
        for cat, books in poetry:
            for copy in range(1, args.copies + 1):
                for book, path in books:
                    m = NUMBERED.match(book)
                    name = "%d%03d-%s（複本 %02d-%d）" % (copy, int(m.group(1)), m.group(2), k, copy)
                    link_volumes(entries(path, files=True), os.path.join(folder, cat, name))
        for cat, books in kanripo:
            # The Kanseki Repository's categories carry the names of the poetry's first two.
            target = next((c for c, _ in poetry if NUMBERED.match(c).group(2) == NUMBERED.match(cat).group(2)), cat)
            for book, path in books:
                m = NUMBERED.match(book)
                name = "9%03d-%s（複本 %02d）" % (int(m.group(1)), m.group(2), k)
                link_volumes(entries(path, files=True), os.path.join(folder, target, name))
        write_header(folder, k, "漢籍・詩詞 複本 %02d" % k)
    records = sum(1 + len(books) * args.copies + sum(len(entries(p, files=True)) for _, p in books) * args.copies
                  for _, books in poetry)
    records += sum(len(books) + sum(len(entries(p, files=True)) for _, p in books) for _, books in kanripo)
    json.dump({"records_per_collection": records}, open(os.path.join(args.out, "..", "replicate.json"), "w"))


def load(work, name):
    path = os.path.join(work, name)
    return json.load(open(path)) if os.path.exists(path) else None


def fmt_us(us):
    if us is None:
        return "–"
    if us >= 1e6:
        return "%.2f s" % (us / 1e6)
    if us >= 1000:
        return "%.1f ms" % (us / 1000) if us < 1e5 else "%.0f ms" % (us / 1000)
    return "%.1f µs" % us if us < 100 else "%.0f µs" % us


def class_stats(report, queries):
    """Per class (and "all"): n, median, p90, p99 of the queries' median latencies."""
    by_id = {q["id"]: statistics.median(q["micros"]) for q in report["queries"]}
    classes = {}
    for q in queries:
        classes.setdefault(q["class"], []).append(by_id[q["id"]])
    classes["all"] = list(by_id.values())
    return {c: {"n": len(v), "median": statistics.median(v), "p90": percentile(v, 0.9), "p99": percentile(v, 0.99)}
            for c, v in classes.items()}


def classes_of(queries):
    return list(dict.fromkeys(q["class"] for q in queries)) + ["all"]


def whole_set(report):
    """The sum of the queries' median latencies: the time of the whole query set."""
    return sum(statistics.median(q["micros"]) for q in report["queries"])


def fmt_mb(n):
    return "%.1f GB" % (n / 1e9) if n >= 1e9 else "%.0f MB" % (n / 1e6)


def split_table(queries, one, split2, split1):
    s_one, s2, s1 = class_stats(one, queries), class_stats(split2, queries), class_stats(split1, queries)
    lines = ["| class | n | one collection: median | p99 | 10 collections, 2 threads: median | × | p99 | × "
             "| 10 collections, 1 thread: median | p99 | 1 thread / 2 threads |",
             "|---|---|---|---|---|---|---|---|---|---|---|"]
    within = True
    for c in classes_of(queries):
        a, b, d = s_one[c], s2[c], s1[c]
        rm, rp = b["median"] / a["median"], b["p99"] / a["p99"]
        within &= rm <= 1.5 and rp <= 1.5
        lines.append("| %s | %d | %s | %s | %s | %.2f× | %s | %.2f× | %s | %s | %.2f× |" % (
            c, a["n"], fmt_us(a["median"]), fmt_us(a["p99"]), fmt_us(b["median"]), rm, fmt_us(b["p99"]), rp,
            fmt_us(d["median"]), fmt_us(d["p99"]), d["median"] / b["median"]))
    speedup = whole_set(split1) / whole_set(split2)
    lines += ["", "Whole query set (sum of the queries' medians): one collection %s; 10 collections %s on 2 threads, "
              "%s on 1 thread (2 threads %.2f× faster)." % (fmt_us(whole_set(one)), fmt_us(whole_set(split2)),
                                                          fmt_us(whole_set(split1)), speedup)]
    return lines, within, speedup


def write_report(args):
    work = args.work
    queries = json.load(open(os.path.join(work, "queries.json"), encoding="utf-8"))["queries"]
    context = load(work, "context.json") or {}
    lines = ["## Library", ""]
    lines += ["Measured by `%s` on %s, %s cores, each run a process of its own (`quorel-bench-library`, "
              "bench/tools/libraryrunner.cpp) with 5 timed passes over the query set after a warm-up pass that "
              "opens every collection; wall-clock time under the shared lock, so nobody else built meanwhile. A "
              "query's figure is the median of its passes; a class's median, p90 and p99 are taken over its "
              "queries. The query set is that of the sections above (320 queries, seed 20240607), drawn from the "
              "whole package built as one collection." % (context.get("command", "bench/run --library"),
                                                         context.get("date", "?"), context.get("cores", "?")),
              "",
              "Two things are timed: the **search** as the reader window and `quorel-cli` run it "
              "(`CLibraryModel::Search`: each collection's index searched on the pool, its result entries built "
              "with category, book, volume and printed page, all merged in library order), and the **index "
              "search** alone (`--pages`: each collection's result lists on the same pool and their pages "
              "merged, no entries), which is what the other sections time and what ripgrep returns."]
    goals = []
    runs = {n: load(work, n + ".json") for n in ("run-one", "run-split-2", "run-split-1", "run-one-pages",
                                                  "run-split-2-pages", "run-split-1-pages", "run-billion",
                                                  "run-billion-pages", "run-billion-rg")}
    if runs["run-one"] and runs["run-split-2"] and runs["run-split-1"]:
        split_info = load(work, "split.json") or {"collections": []}
        sizes = ", ".join("%s %.1f MB" % (c["collection"], c["bytes"] / 1e6) for c in split_info["collections"])
        lines += ["", "### The package in 10 collections against one collection", "",
                  "The whole chinese-poetry package (87.6 MB of source text, 73,650 pages) built once as one collection "
                  "(`quorel-build --pair-index --variants data/yitizi.txt`) and once as a library of 10 collections "
                  "(`quorel-build --library --variants data/yitizi.txt`, with the pair indexes). The split "
                  "(`bench/library.py split`) keeps the books whole where they fit a tenth of the text; 全宋詩 "
                  "(54 MB) is cut into six runs of its volumes and 全唐詩 (13 MB) into two, each run a book of the "
                  "same name, so that no collection holds much more than a tenth: " + sizes + ". A library of the "
                  "books alone would leave one collection with 61 % of the text, and no pool could search it in "
                  "less time than that one collection takes."]
        agree = sum(1 for x, y in zip(runs["run-one"]["queries"], runs["run-split-2"]["queries"])
                    if x["pages"] == y["pages"] and x["hits"] == y["hits"])
        lines += ["", "**Search** (entries listed):", ""]
        table, within, speedup = split_table(queries, runs["run-one"], runs["run-split-2"], runs["run-split-1"])
        lines += table
        lines += ["%d of %d queries found the same number of pages and hits in the 10 collections as in one." %
                  (agree, len(queries))]
        goals.append(["10 collections, search: median and p99 of every class ≤ 1.5× one collection's",
                      "see the table", within])
        goals.append(["10 collections, search: 2 threads ≥ 1.6× faster than 1 (whole query set)", "%.2f×" % speedup,
                      speedup >= 1.6])
        if runs["run-one-pages"] and runs["run-split-2-pages"] and runs["run-split-1-pages"]:
            lines += ["", "**Index search** (pages only):", ""]
            table, within, speedup = split_table(queries, runs["run-one-pages"], runs["run-split-2-pages"],
                                                 runs["run-split-1-pages"])
            lines += table
            goals.append(["10 collections, index search: median and p99 of every class ≤ 1.5× one collection's",
                          "see the table", within])
            goals.append(["10 collections, index search: 2 threads ≥ 1.6× faster than 1 (whole query set)",
                          "%.2f×" % speedup, speedup >= 1.6])
        lines += context.get("split_notes", [])
    big, big_pages, rg = runs["run-billion"], runs["run-billion-pages"], runs["run-billion-rg"]
    facts = context.get("billion_facts")
    if big and big_pages and facts:
        build = context.get("billion_build", {})
        startup = context.get("billion_startup") or {}
        lines += ["", "### A library of a billion characters", "",
                  "%d collections (`bench/library.py replicate`), each holding the whole package three times and "
                  "the Kanseki Repository texts of `../shared/corpora/kanripo/repos` (周易, 孔子家語, 荀子 and 說苑 "
                  "in all their editions, 0.8 million characters) once, every book under a name of its own: %s "
                  "characters on %s pages, about %d table-of-contents records a collection. The source trees are "
                  "hard links to the package's files." % (
                      facts["collections"], "{:,}".format(facts["chars"]), "{:,}".format(facts["pages"]),
                      (load(work, "replicate.json") or {}).get("records_per_collection", 0)),
                  "",
                  "| | |", "|---|---|",
                  "| build (`quorel-build --library --variants data/yitizi.txt`, pair indexes, 2 threads) | %s wall, "
                  "peak resident memory %s |" % (
                      "%.0f s (%.1f min)" % (build.get("seconds", float("nan")), build.get("seconds", 0) / 60),
                      fmt_mb(build.get("maxrss_kb", 0) * 1024)),
                  "| size | store %s, three index pairs %s, pair indexes %s: %s in all (%.1f× the %s of page text) |" % (
                      fmt_mb(facts["store"]), fmt_mb(facts["indexes"]), fmt_mb(facts["pair_indexes"]),
                      fmt_mb(facts["store"] + facts["indexes"] + facts["pair_indexes"]),
                      (facts["store"] + facts["indexes"] + facts["pair_indexes"]) / facts["corpus_bytes"],
                      fmt_mb(facts["corpus_bytes"])),
                  "| reader start-up (`quorel --data LIBRARY --no-splash --exit-when-shown`, offscreen, window "
                  "painted) | %s (median of %s) |" % (fmt_us(startup.get("median_ms", float("nan")) * 1000),
                                                      startup.get("n", "?")),
                  "| peak resident memory of the search process | index search %s, search %s; of it at the end "
                  "mapped index files %s and %s, memory of the process's own %s and %s |" % (
                      fmt_mb(big_pages.get("process_maxrss_kb", 0) * 1024), fmt_mb(big.get("process_maxrss_kb", 0) * 1024),
                      fmt_mb(big_pages.get("memory_kb", {}).get("RssFile", 0) * 1024),
                      fmt_mb(big.get("memory_kb", {}).get("RssFile", 0) * 1024),
                      fmt_mb(big_pages.get("memory_kb", {}).get("RssAnon", 0) * 1024),
                      fmt_mb(big.get("memory_kb", {}).get("RssAnon", 0) * 1024)),
                  ""]
        s_big, s_pages = class_stats(big, queries), class_stats(big_pages, queries)
        s_rg = class_stats(rg, queries) if rg else None
        lines += ["| class | n | index search: median | p90 | p99 | search: median | p90 | p99 | ripgrep median | "
                  "ripgrep / index search |", "|---|---|---|---|---|---|---|---|---|---|"]
        for c in classes_of(queries):
            a, b = s_pages[c], s_big[c]
            r = s_rg[c] if s_rg else None
            lines.append("| %s | %d | %s | %s | %s | %s | %s | %s | %s | %s |" % (
                c, a["n"], fmt_us(a["median"]), fmt_us(a["p90"]), fmt_us(a["p99"]), fmt_us(b["median"]),
                fmt_us(b["p90"]), fmt_us(b["p99"]), fmt_us(r["median"]) if r else "–",
                "%.0f×" % (r["median"] / a["median"]) if r else "–"))
        if rg:
            agree = [q for q in queries if q["class"].startswith("phrase")]
            same = sum(1 for q in agree for x, y in [(next(o for o in big_pages["queries"] if o["id"] == q["id"]),
                                                       next(o for o in rg["queries"] if o["id"] == q["id"]))]
                       if x["pages"] == y["pages"])
            lines += ["", "ripgrep ran once per query over the page text of every collection exported into one "
                      "file (%s, a line per page, from the page cache), as `rg -F -c` or a pipe of them. For the "
                      "phrase classes, where both count the same lines, %d of %d queries found the same number of "
                      "pages." % (fmt_mb(facts["corpus_bytes"]), same, len(agree))]
        lines += context.get("billion_notes", [])
        a, b = s_pages["all"], s_big["all"]
        goals.append(["a billion characters, index search: median < 5 ms", fmt_us(a["median"]), a["median"] < 5000])
        goals.append(["a billion characters, index search: p99 < 100 ms", fmt_us(a["p99"]), a["p99"] < 100000])
        goals.append(["a billion characters, search: median < 5 ms", fmt_us(b["median"]), b["median"] < 5000])
        goals.append(["a billion characters, search: p99 < 100 ms", fmt_us(b["p99"]), b["p99"] < 100000])
        if s_rg:
            ratio = s_rg["all"]["median"] / a["median"]
            goals.append(["a billion characters: ≥ 100× ripgrep at the median (index search)", "%.0f×" % ratio,
                          ratio >= 100])
        if startup:
            goals.append(["a billion characters: reader window shown < 1 s", fmt_us(startup["median_ms"] * 1000),
                          startup["median_ms"] < 1000])
    if goals:
        lines += ["", "| goal | figure | met |", "|---|---|---|"]
        for goal, figure, met in goals:
            lines.append("| %s | %s | %s |" % (goal, figure, "yes" if met else "no"))
    section = "\n".join(lines).rstrip() + "\n"
    text = open(args.results, encoding="utf-8").read()
    start = text.find("\n## Library\n")
    if start >= 0:
        end = text.find("\n## ", start + 1)
        text = text[:start + 1] + section + (text[end:] if end >= 0 else "")
    else:
        anchor = text.find("\n## Goals\n")
        text = text[:anchor + 1] + section + "\n" + text[anchor + 1:] if anchor >= 0 else text + "\n" + section
    open(args.results, "w", encoding="utf-8").write(text)
    print("wrote the section Library of " + args.results)


def timed_peak(cmd):
    """Runs cmd; its wall seconds and peak resident memory (KiB)."""
    start = time.perf_counter()
    rss = peak_rss_kb(cmd)
    return {"seconds": time.perf_counter() - start, "maxrss_kb": rss}


def library_facts(library):
    """Collections, pages, text characters and file sizes of a built library."""
    names = [n for n in open(os.path.join(library, "library.txt"), encoding="utf-8").read().split("\n") if n]
    facts = {"collections": len(names), "store": 0, "indexes": 0, "pair_indexes": 0}
    for name in names:
        sizes = quorel_sizes(os.path.join(library, name))
        facts["store"] += sizes["store"]
        facts["indexes"] += sizes["all_indexes"]
        facts["pair_indexes"] += sizes["pair_indexes"]
    return facts, names


def export(bin_dir, library, names, corpus, scratch):
    """The page text of every collection, in library order, appended to one
    corpus file (a line per page); the pages and the characters of their text."""
    chars, pages = 0, 0
    part = os.path.join(scratch, "part.tsv")
    with open(corpus, "wb") as out:
        for name in names:
            info = sh_json([os.path.join(bin_dir, "quorel-bench-export"), os.path.join(library, name), part])
            pages += info["pages"]
            with open(part, "rb") as f:
                for line in f:
                    chars += len(line.split(b"\t", 1)[1].decode("utf-8")) - 1
                    out.write(line)
            os.remove(part)
    return pages, chars


def run(tool, data, queries, out, reps, options):
    """quorel-bench-library on data; its report with the process's peak memory."""
    rss = peak_rss_kb([tool("quorel-bench-library"), data, queries, out, "--reps", reps] + options)
    report = json.load(open(out))
    report["process_maxrss_kb"] = rss
    json.dump(report, open(out, "w"))


def measure(args):
    work, bin_dir = os.path.abspath(args.work), os.path.abspath(args.bin)
    os.makedirs(work, exist_ok=True)
    tool = lambda name: os.path.join(bin_dir, name)  # noqa: E731
    context = load(work, "context.json") or {}
    context["date"] = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    context["cores"] = os.cpu_count()
    one, split_source, split_lib = (os.path.join(work, n) for n in ("one", "split-source", "split"))
    queries = os.path.join(work, "queries.json")
    if not os.path.exists(os.path.join(one, "Index-idx.pair")):
        shutil.rmtree(one, ignore_errors=True)
        context["one_build"] = timed_peak([tool("quorel-build"), "--pair-index", "--variants", VARIANTS, args.poetry, one])
    if not os.path.exists(queries):
        sh([tool("quorel-bench-export"), one, os.path.join(work, "one-corpus.tsv"), os.path.join(work, "characters.json")])
        sh([sys.executable, os.path.join(HERE, "harness.py"), "queries", os.path.join(work, "characters.json"),
            os.path.join(work, "one-corpus.tsv"), queries, "--seed", str(args.seed)])
    if not args.billion_only:
        if not os.path.isdir(split_source):
            split(argparse.Namespace(source=args.poetry, out=split_source, collections=10))
        shutil.rmtree(split_lib, ignore_errors=True)
        context["split_build"] = timed_peak([tool("quorel-build"), "--library", "--variants", VARIANTS, split_source,
                                             split_lib])
        context["split_facts"], _ = library_facts(split_lib)
        for suffix, mode in (("", []), ("-pages", ["--pages"])):
            for name, data, threads in (("run-one", one, 1), ("run-split-2", split_lib, 2), ("run-split-1", split_lib, 1)):
                run(tool, data, queries, os.path.join(work, name + suffix + ".json"), args.reps,
                    ["--threads", threads] + mode)
        shutil.rmtree(split_lib, ignore_errors=True)  # 10 collections of indexes: rebuilt on the next run
    if not args.split_only:
        kanripo, source, library = (os.path.join(work, n) for n in ("kanripo-source", "billion-source", "billion"))
        if not os.path.isdir(kanripo):
            sh([tool("quorel-import"), "--kanripo", "--catalog", os.path.join(args.kanripo, "KR-Catalog")] +
               sorted(glob.glob(os.path.join(args.kanripo, "repos", "*.git"))) + [kanripo])
        if not os.path.isdir(source):
            replicate(argparse.Namespace(source=args.poetry, kanripo=kanripo, out=source,
                                         collections=args.collections, copies=args.copies))
        if not os.path.exists(os.path.join(library, "library.txt")) or args.rebuild:
            free = shutil.disk_usage(work).free
            print("the large library takes about %d GB; %d GB free" % (args.collections * args.copies * 0.9,
                                                                      free / 1e9), file=sys.stderr)
            shutil.rmtree(library, ignore_errors=True)
            context["billion_build"] = timed_peak([tool("quorel-build"), "--library", "--variants", VARIANTS, source,
                                                   library])
        facts, names = library_facts(library)
        corpus = os.path.join(work, "billion-corpus.tsv")
        facts["pages"], facts["chars"] = export(bin_dir, library, names, corpus, work)
        facts["corpus_bytes"] = os.path.getsize(corpus)
        context["billion_facts"] = facts
        for suffix, mode in (("-pages", ["--pages"]), ("", [])):
            run(tool, library, queries, os.path.join(work, "run-billion" + suffix + ".json"), args.reps, mode)
        context["billion_startup"] = reader_startup(bin_dir, library)
        context["billion_startup_cold"] = None
        if not args.no_rg:
            rg_run(corpus, queries, os.path.join(work, "run-billion-rg.json"), args.rg_reps, 0, False)
        os.remove(corpus)
    context["command"] = "bench/run --library" + (" --split-only" if args.split_only else "") + (
        " --billion-only" if args.billion_only else "")
    json.dump(context, open(os.path.join(work, "context.json"), "w"), ensure_ascii=False, indent=1)
    write_report(args)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    s = sub.add_parser("split")
    s.add_argument("source")
    s.add_argument("out")
    s.add_argument("--collections", type=int, default=10)
    r = sub.add_parser("replicate")
    r.add_argument("source")
    r.add_argument("kanripo")
    r.add_argument("out")
    r.add_argument("--collections", type=int, default=12)
    r.add_argument("--copies", type=int, default=3)
    m = sub.add_parser("measure")
    m.add_argument("--bin", required=True)
    m.add_argument("--work", required=True)
    m.add_argument("--poetry", required=True, help="the source tree of the whole package")
    m.add_argument("--kanripo", required=True, help="the Kanseki Repository corpus (KR-Catalog, repos/)")
    m.add_argument("--results", required=True)
    m.add_argument("--seed", type=int, default=20240607)
    m.add_argument("--reps", type=int, default=5)
    m.add_argument("--rg-reps", type=int, default=1)
    m.add_argument("--collections", type=int, default=12)
    m.add_argument("--copies", type=int, default=3)
    m.add_argument("--split-only", action="store_true")
    m.add_argument("--billion-only", action="store_true")
    m.add_argument("--no-rg", action="store_true")
    m.add_argument("--rebuild", action="store_true", help="build the large library again")
    w = sub.add_parser("report")
    w.add_argument("--work", required=True)
    w.add_argument("--results", required=True)
    args = parser.parse_args()
    {"split": split, "replicate": replicate, "measure": measure, "report": write_report}[args.command](args)


if __name__ == "__main__":
    main()
