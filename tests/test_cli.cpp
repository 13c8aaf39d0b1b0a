// quorel-cli search --raw on a collection written by the writer: output lines,
// options, and exit statuses.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/codeconverter.h"
#include "panel/model/tablewriter.h"
#include "panel/model/tocmodel.h"
#include "cliprocess.h"
#include "fixture.h"

namespace {

// Each test gets its own temporary directory holding a four-page collection written in SetUp.
// Every command goes through RunCli, and the tests read the exit status, stdout and stderr it
// returns.
class CliSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCollectionWriter writer;
        // The first page carries a second text in slot 1 of its occurrences. Only the notes and
        // full scopes see it: --scope notes finds 天地 once on page 0, and --scope main finds no 注.
        WriterPage first = TextPage("a\\0001.htm", "天地天地山川");
        first.occurrences[1] = CCollectionWriter::Occurrences(u"注天地");
        writer.AddPage(first);
        writer.AddPage(TextPage("a\\0002.htm", "萬年山川"));
        writer.AddPage(TextPage("a\\0003.htm", "天地"));
        writer.AddPage(TextPage("b\\0005.htm", "山川天地"));
        // The two code points are 万 and 萬, so a search for 万年 reaches 萬年 on page 1. The
        // --no-variants case shows it does so only through this group.
        writer.SetVariantGroups({{0x4E07, 0x842C}});
        // 經部 > 論語 > 學而 (pages 0-1), 為政 (page 2); 集部 > 詩 > 風 (page 3, printed 5)
        writer.AddTocRecord({u"經部", 1, 1, 3, 1});
        writer.AddTocRecord({u"論語", 2, 1, 3, 1});
        // The fields are name, level, docID, docNo and curFileName. docID is the first page
        // counted from 1 and docNo the page count, so 學而 (1, 2) covers pages 0 and 1 and 為政 (3, 1)
        // covers page 2. curFileName is the printed number of the record's first page, so 風's only
        // page lists as 5 and 學而's second page as 2.
        writer.AddTocRecord({u"學而", 3, 1, 2, 1});
        writer.AddTocRecord({u"為政", 3, 3, 1, 3});
        writer.AddTocRecord({u"集部", 1, 4, 1, 5});
        writer.AddTocRecord({u"詩", 2, 4, 1, 5});
        writer.AddTocRecord({u"風", 3, 4, 1, 5});
        // Write produces the files the later tests delete or damage: vrn.dir, Index-idx.h and
        // Index-idx.m.
        writer.Write(dir.Path());
    }
    // Options come after "search --raw", with the query last; the cases print options.back() so a
    // failure names its query.
    CliResult Search(std::vector<std::string> options) {
        std::vector<std::string> args = {"--data", dir.Path().string(), "search", "--raw"};
        args.insert(args.end(), options.begin(), options.end());
        return RunCli(args);
    }
    CTempDir dir;
};

TEST_F(CliSearchTest, PrintsPagesAndHits) {
    struct Case {
        std::vector<std::string> options;
        std::string out;
    };
    // Raw lines are "page<TAB>hits", and an all-terms query sums its terms' hits: page 0 has 天地
    // twice and 山川 once, giving 3. With --any, the pages of the first term come first in its
    // order. Page 1, which has only 山川, follows them. The full-width space U+3000 separates terms
    // as the ASCII space does.
    const Case cases[] = {
        {{"天地"}, "0\t2\n2\t1\n3\t1\n"},
        {{"天地 山川"}, "0\t3\n3\t2\n"},
        {{"天地\u3000山川"}, "0\t3\n3\t2\n"},
        {{"--any", "天地 山川"}, "0\t3\n2\t1\n3\t2\n1\t1\n"},
        {{"--scope", "notes", "天地"}, "0\t1\n"},
        {{"--scope", "main", "注"}, ""},
        {{"--scope", "full", "万年"}, "1\t1\n"},
        {{"--no-variants", "万年"}, ""},
        {{"天a"}, ""},  // rejected: prints nothing, still a search that ran
        {{"鬼"}, ""},
    };
    // Every case exits 0, including those that print nothing.
    for (const Case& c : cases) {
        const CliResult r = Search(c.options);
        EXPECT_EQ(r.status, 0) << c.options.back();
        EXPECT_EQ(r.out, c.out) << c.options.back();
    }
}

// Without --raw the entries are listed as the search panel lists them.
TEST_F(CliSearchTest, ListsEntriesByTableOfContents) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The listing starts with a totals line, then gives category, book, volume, page in volume,
    // page and hits. --range takes a record number counted from 1 in table-of-contents order, so 2
    // is 論語 and 7 is 風; 99 matches no record and yields zero totals. "page R N" prints the Nth
    // page of record R, the first page when N is left out: "page 3 2" is page 1, 萬年山川.
    const Case cases[] = {
        {{"search", "天地"},
         "全部で 3 頁で、4 箇所でした。\n經部\t論語\t學而\t1\t0\t2\n經部\t論語\t為政\t3\t2\t1\n"
         "集部\t詩\t風\t5\t3\t1\n"},
        {{"search", "--range", "2", "--any", "山川"},
         "全部で 2 頁で、2 箇所でした。\n經部\t論語\t學而\t1\t0\t1\n經部\t論語\t學而\t2\t1\t1\n"},
        {{"search", "--range", "7", "天地"}, "全部で 1 頁で、1 箇所でした。\n集部\t詩\t風\t5\t3\t1\n"},
        {{"search", "--range", "99", "天地"}, "全部で 0 頁で、0 箇所でした。\n"},
        {{"search", "鬼"}, "全部で 0 頁で、0 箇所でした。\n"},
        {{"search", "--json", "--range", "7", "天地"},
         "{\"pages\":1,\"hits\":1,\"results\":[{\"category\":\"集部\",\"book\":\"詩\",\"volume\":\"風\","
         "\"pageInVolume\":5,\"page\":3,\"hits\":1}]}\n"},
        {{"toc"},
         "name=經部\tdocID=1\tdocNo=3\tcurFileName=1\n\tname=論語\tdocID=1\tdocNo=3\tcurFileName=1\n"
         "\t\tname=學而\tdocID=1\tdocNo=2\tcurFileName=1\n\t\tname=為政\tdocID=3\tdocNo=1\tcurFileName=3\n"
         "name=集部\tdocID=4\tdocNo=1\tcurFileName=5\n\tname=詩\tdocID=4\tdocNo=1\tcurFileName=5\n"
         "\t\tname=風\tdocID=4\tdocNo=1\tcurFileName=5\n"},
        {{"page", "3"}, TextPage("", "天地天地山川").html},
        {{"page", "3", "2"}, TextPage("", "萬年山川").html},
        {{"page", "7"}, TextPage("", "山川天地").html},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--data", dir.Path().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << c.args.back();
        EXPECT_EQ(r.out, c.out) << c.args.back();
    }
}

// Record 學而 has two pages, so a ninth page does not exist; record 8 does not exist, and 0 is no
// record. Each of these exits 1 with stdout empty and a message on stderr.
TEST_F(CliSearchTest, MissingPagesAndRecordsExitOne) {
    for (std::vector<std::string> args : {std::vector<std::string>{"page", "3", "9"}, {"page", "8"}, {"page", "0"}}) {
        args.insert(args.begin(), {"--data", dir.Path().string()});
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 1) << args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
    // Once vrn.dir is removed, toc exits 1 with its message. A search still exits 0 and reports
    // zero pages.
    std::filesystem::remove(dir.Path() / "vrn.dir");
    const CliResult toc = RunCli({"--data", dir.Path().string(), "toc"});
    EXPECT_EQ(toc.status, 1);
    EXPECT_EQ(toc.err, "you delete data file!\n");
    const CliResult search = RunCli({"--data", dir.Path().string(), "search", "天地"});
    EXPECT_EQ(search.status, 0);
    EXPECT_EQ(search.out, "全部で 0 頁で、0 箇所でした。\n");
}

// The default collection beside the executables: 學而 finds 論語's 学而篇 through
// the variant groups, and only with them.
TEST(CliDefaultCollection, FindsXueErInTheAnalects) {
    // --range 1 confines the search to the default collection's first record. Its text writes 学而,
    // which the traditional 學而 reaches only through the variant groups.
    const CliResult withVariants = RunCli({"--data", QUOREL_DEFAULT_COLLECTION, "search", "--range", "1", "學而"});
    ASSERT_EQ(withVariants.status, 0);
    EXPECT_NE(withVariants.out.find("經部\t論語\t学而篇\t1\t"), std::string::npos) << withVariants.out;
    const CliResult without = RunCli({"--data", QUOREL_DEFAULT_COLLECTION, "search", "--no-variants", "學而"});
    EXPECT_EQ(without.out.find("論語"), std::string::npos);
}

// Splits output into lines, then each line on tabs. The part after the last tab is always pushed,
// so a trailing tab yields an empty last field, and a line with no tab is one field; JSON lines
// are counted this way at 402. Carriage returns stay in the last field.
std::vector<std::vector<std::string>> TsvRows(const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

CliResult RunOnDefault(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data", QUOREL_DEFAULT_COLLECTION});
    return RunCli(args);
}

// The kwic lines of a search: one per hit marked, the columns and formats,
// and the orders.
TEST(CliKwic, LinesOfTheDefaultCollection) {
    // --context 4 caps the LEFT column at four UTF-16 units, which the loop below checks on every
    // row.
    const CliResult r = RunOnDefault({"kwic", "--context", "4", "學而"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = TsvRows(r.out);
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"CATEGORY", "BOOK", "VOLUME", "PAGEINVOLUME", "PAGE", "ANCHOR",
                                                 "LEFT", "MATCH", "RIGHT"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"經部", "論語", "学而篇", "1", "21", "0", "子曰：“", "学而",
                                                 "时习之，"}));
    for (size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 9u);
        EXPECT_LE(U16(rows[i][6]).size(), 4u);
    }
    // JSON output has no header line, so --limit 2 gives exactly two lines, each a parsable
    // object.
    const CliResult limited = RunOnDefault({"kwic", "--limit", "2", "--format", "json", "學而"});
    ASSERT_EQ(limited.status, 0);
    const auto jsonRows = TsvRows(limited.out);
    ASSERT_EQ(jsonRows.size(), 2u);
    const auto first = nlohmann::json::parse(limited.out.substr(0, limited.out.find('\n')));
    EXPECT_EQ(first["page"], 21);
    EXPECT_EQ(first["match"], "学而");
    // CSV lines, the header included, end in CRLF.
    const CliResult csv = RunOnDefault({"kwic", "--format", "csv", "--limit", "1", "學而"});
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n') + 1), "CATEGORY,BOOK,VOLUME,PAGEINVOLUME,PAGE,ANCHOR,LEFT,MATCH,RIGHT\r\n");
}

// The sorted run's rows are compared pairwise, with the header dropped, and its row count is
// checked against an unsorted run of the same query.
TEST(CliKwic, SortedByTheTextAfterOrBeforeTheMatch) {
    for (const char* order : {"left", "right"}) {
        const CliResult r = RunOnDefault({"kwic", "--sort", order, "子曰"});
        ASSERT_EQ(r.status, 0);
        auto rows = TsvRows(r.out);
        rows.erase(rows.begin());
        const CliResult unsorted = RunOnDefault({"kwic", "子曰"});
        // Sorting neither drops nor adds lines: the sorted rows plus the header removed above
        // match the unsorted row count.
        EXPECT_EQ(rows.size() + 1, TsvRows(unsorted.out).size());
        for (size_t i = 1; i < rows.size(); ++i) {
            if (std::string(order) == "right") {
                EXPECT_LE(rows[i - 1][8], rows[i][8]);  // UTF-8 bytes sort as code points do
            } else {
                // "left" orders by the text before the match read backwards from the match. Each
                // LEFT is converted to UTF-32 and compared reversed by character, since reversing
                // UTF-8 bytes would split characters.
                std::u32string a, b;
                size_t bad = 0;
                CCodeConverter::Utf8ToUtf32(rows[i - 1][6], a, bad);
                CCodeConverter::Utf8ToUtf32(rows[i][6], b, bad);
                EXPECT_FALSE(std::lexicographical_compare(b.rbegin(), b.rend(), a.rbegin(), a.rend()));
            }
        }
    }
}

// --ignore-punctuation finds a phrase copied without the edition's punctuation
// in search, kwic and render, and each command without it finds nothing.
TEST(CliIgnorePunctuation, FindsThePhraseInEveryCommand) {
    // The collection writes the phrase simplified and with a comma, as the MATCH column below
    // shows. A plain search finds nothing; --ignore-punctuation matches across the comma, and the
    // variant groups bridge the simplified forms.
    const char* phrase = "學而時習之不亦說乎";
    EXPECT_EQ(RunOnDefault({"search", phrase}).out, "全部で 0 頁で、0 箇所でした。\n");
    const CliResult search = RunOnDefault({"search", "--ignore-punctuation", phrase});
    ASSERT_EQ(search.status, 0) << search.err;
    EXPECT_EQ(search.out, "全部で 1 頁で、1 箇所でした。\n經部\t論語\t学而篇\t1\t21\t1\n");
    const CliResult kwic = RunOnDefault({"kwic", "--ignore-punctuation", "--context", "2", phrase});
    ASSERT_EQ(kwic.status, 0) << kwic.err;
    const auto rows = TsvRows(kwic.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][7], "学而时习之，不亦说乎");
    // render reports on stderr how many anchors it placed on page 21: none without the option, one
    // with it.
    EXPECT_EQ(RunOnDefault({"render", "21", phrase}).err, "anchors=0\n");
    EXPECT_EQ(RunOnDefault({"render", "--ignore-punctuation", "21", phrase}).err, "anchors=1\n");
}

// Pages and hits by book add up to the search's totals, book by book.
TEST(CliSearchByBook, TotalsEqualTheSearch) {
    // "君子 小人" is an all-terms query, so the check also covers queries of more than one term.
    for (const char* query : {"子曰", "之", "學而", "君子 小人"}) {
        const CliResult books = RunOnDefault({"search", "--by-book", query});
        const CliResult entries = RunOnDefault({"search", query});
        ASSERT_EQ(books.status, 0);
        const auto bookRows = TsvRows(books.out);
        const auto entryRows = TsvRows(entries.out);
        EXPECT_EQ(bookRows[0], entryRows[0]);  // the same totals line
        // Counts, per category/book key, the pages (one per entry row) and the hits (column 5) of
        // the plain listing. These are then set against the pages and hits columns, 2 and 3, of
        // each --by-book row.
        std::map<std::string, std::pair<long, long>> counted;
        for (size_t i = 1; i < entryRows.size(); ++i) {
            auto& c = counted[entryRows[i][0] + "/" + entryRows[i][1]];
            c.first += 1;
            c.second += std::stol(entryRows[i][5]);
        }
        // The number of book rows, minus the totals line, equals the number of distinct books
        // among the entries.
        ASSERT_EQ(bookRows.size() - 1, counted.size()) << query;
        for (size_t i = 1; i < bookRows.size(); ++i) {
            const auto& c = counted[bookRows[i][0] + "/" + bookRows[i][1]];
            EXPECT_EQ(std::to_string(c.first), bookRows[i][2]) << bookRows[i][1];
            EXPECT_EQ(std::to_string(c.second), bookRows[i][3]) << bookRows[i][1];
        }
    }
}

TEST(CliTableWriter, CsvQuotesByRfc4180) {
    const CTableWriter csv(CTableWriter::Format::kCsv);
    const CTableWriter tsv(CTableWriter::Format::kTsv);
    struct Case {
        std::vector<std::string> fields;
        const char* csv;
        const char* tsv;
    };
    // CSV quotes a field holding a comma, quote, line feed or carriage return and doubles its
    // quotes; a tab needs no quoting. TSV never quotes and turns tab, line feed and carriage
    // return into spaces.
    const Case cases[] = {
        {{"天地", "1"}, "天地,1\r\n", "天地\t1\n"},
        {{"a,b", "say \"x\"", ""}, "\"a,b\",\"say \"\"x\"\"\",\r\n", "a,b\tsay \"x\"\t\n"},
        {{"line\nbreak", "tab\there"}, "\"line\nbreak\",tab\there\r\n", "line break\ttab here\n"},
        {{"cr\r"}, "\"cr\r\"\r\n", "cr \n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csv.FormatRow(c.fields), c.csv);
        EXPECT_EQ(tsv.FormatRow(c.fields), c.tsv);
    }
    // An unknown format name gives an empty result rather than a format.
    EXPECT_FALSE(CTableWriter::FormatOf("xlsx"));
}

// A data directory that does not exist exits 1, with the Japanese message on stderr and nothing on
// stdout.
TEST_F(CliSearchTest, MissingDataExitsOne) {
    const CliResult r = RunCli({"--data", (dir.Path() / "none").string(), "search", "--raw", "天"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "データを開けませんでした。\n");
    EXPECT_EQ(r.out, "");
}

// A posting file cut short, or a list pointing past its end, is said on stderr
// and every search in that scope exits 1 with nothing on stdout, where it
// printed no hits; a page of it still renders, and another scope searches on.
TEST_F(CliSearchTest, DamagedIndexExitsOne) {
    // The intact postings are read once, so each pass can restore or cut them from the same bytes.
    const std::filesystem::path postings = dir.Path() / "Index-idx.m";
    const std::string intact = ReadFileBytes(postings);
    const std::string told = "索引ファイル（Index-idx.h、Index-idx.m）が壊れています。\n";
    const std::string data = dir.Path().string();
    // The truncated pass runs first. The header damage made in the second pass is never undone, so
    // reversing the order would let it leak into the truncation check.
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut short" : "a list past the end");
        WriteFileBytes(postings, cut ? intact.substr(0, intact.size() / 2) : intact);
        if (!cut) {
            std::string header = ReadFileBytes(dir.Path() / "Index-idx.h");
            // The header holds one 4-byte entry per character number, and the entry for 天 sits at
            // four times its number. Writing 0x70 to all four bytes gives 0x70707070 in either
            // byte order, far past the end of the restored postings.
            const size_t entry = 4 * size_t(CCodeConverter::ToCharNumber(U'天'));
            for (int i = 0; i < 4; ++i) header[entry + size_t(i)] = char(0x70);
            WriteFileBytes(dir.Path() / "Index-idx.h", header);
        }
        // Plain, raw and by-book searches and kwic all read these postings. Each must exit 1 with
        // only the damage message and an empty stdout.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"search", "天地"}, {"search", "--raw", "天地"}, {"search", "--by-book", "天地"},
              {"kwic", "天地"}}) {
            std::vector<std::string> args = {"--data", data};
            args.insert(args.end(), command.begin(), command.end());
            const CliResult r = RunCli(args);
            EXPECT_EQ(r.status, 1) << command[0];
            EXPECT_EQ(r.err, told) << command[0];
            EXPECT_EQ(r.out, "") << command[0];
        }
        // Rendering still works: page 0 prints with status 0, and stderr starts with the same
        // message.
        const CliResult rendered = RunCli({"--data", data, "render", "0", "天地"});
        EXPECT_EQ(rendered.status, 0);
        EXPECT_EQ(rendered.err.substr(0, told.size()), told);
        EXPECT_NE(rendered.out, "");
        // The main scope reads other index files, so it searches with no message.
        const CliResult main = RunCli({"--data", data, "search", "--scope", "main", "天地"});
        EXPECT_EQ(main.status, 0);
        EXPECT_EQ(main.err, "");
    }
}

TEST_F(CliSearchTest, UsageErrorsExitTwo) {
    // None of the cases carries --data; each must exit 2 with "usage:" on stderr. Conflicting
    // options count too: --raw with --range or --by-book, as does invalid UTF-8 (\xFF) as the
    // query.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"search"},
        {"frobnicate"},
        {"--data"},
        {"search", "--raw"},
        {"search", "--raw", "--scope", "side", "天"},
        {"search", "--raw", "--bogus", "天"},
        {"search", "--raw", "天", "地"},
        {"search", "--raw", "\xFF"},
        {"search", "--range", "x", "天"},
        {"search", "--raw", "--range", "1", "天"},
        {"search", "--raw", "--by-book", "天"},
        {"search", "--format", "xml", "天"},
        {"kwic"},
        {"kwic", "--context", "-1", "天"},
        {"kwic", "--context", "x", "天"},
        {"kwic", "--limit", "-5", "天"},
        {"kwic", "--sort", "middle", "天"},
        {"kwic", "--format", "xml", "天"},
        {"kwic", "天", "地"},
        {"toc", "extra"},
        {"page"},
        {"page", "1", "2", "3"},
        {"page", "one"},
    };
    for (const auto& args : cases) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}

}  // namespace

namespace {

// The passage keeps its full-width punctuation; the aligned texts compared below show it without.
const std::string kTianxia = "天下有道，則禮樂征伐自天子出；天下無道，則禮樂征伐自諸侯出。";

CliResult Parallels(std::vector<std::string> options) {
    std::vector<std::string> args = {"--data", QUOREL_DEFAULT_COLLECTION, "parallels"};
    args.insert(args.end(), options.begin(), options.end());
    return RunCli(args);
}

// Splits with getline, so a trailing separator adds no empty field while an inner empty field is
// kept: "a\n\nb\n" gives a, empty, b.
std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) out.push_back(field);
    return out;
}

// A final newline adds no line, so the size is the count of output lines.
std::vector<std::string> Lines(const std::string& text) { return Fields(text, '\n'); }

}  // namespace

// The three formats of a passage's parallels on the default collection: the
// columns of TSV and CSV, JSON lines with the search's keys, the differences
// marked in the aligned texts.
TEST(CliParallels, WritesEachFormat) {
    // The TSV header is followed by one row, as --limit 1 allows. In the texts, 【】 marks each
    // differing stretch in both passages, and DIFFERENCES pairs them as source≈parallel, separated
    // by spaces. The score of 52 falls to 28 without variants (below).
    const CliResult tsv = Parallels({"--limit", "1", kTianxia});
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    const std::vector<std::string> lines = Lines(tsv.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "SCORE\tCATEGORY\tBOOK\tVOLUME\tPAGEINVOLUME\tPAGE\tLEAVES\tPASSAGE\tPASSAGETEXT\tPARALLELTEXT\tDIFFERENCES");
    const std::vector<std::string> fields = Fields(lines[1], '\t');
    ASSERT_EQ(fields.size(), 11u);
    EXPECT_EQ(fields[0], "52");
    EXPECT_EQ(fields[2], "論語");
    EXPECT_EQ(fields[3], "季氏篇");
    EXPECT_EQ(fields[7], "1-26");
    EXPECT_EQ(fields[8], "天下有道【則禮樂】征伐自天子出天下【無】道【則禮樂】征伐自【諸】侯出");
    EXPECT_EQ(fields[9], "天下有道【则礼乐】征伐自天子出天下【无】道【则礼乐】征伐自【诸】侯出");
    EXPECT_EQ(fields[10], "則禮樂≈则礼乐 無≈无 則禮樂≈则礼乐 諸≈诸");

    // The same best row in CSV: page in volume 2, page 74, an empty LEAVES field, passage 1-26.
    const CliResult csv = Parallels({"--limit", "1", "--format", "csv", kTianxia});
    ASSERT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n")),
              "SCORE,CATEGORY,BOOK,VOLUME,PAGEINVOLUME,PAGE,LEAVES,PASSAGE,PASSAGETEXT,PARALLELTEXT,DIFFERENCES");
    EXPECT_NE(csv.out.find("\r\n52,經部,論語,季氏篇,2,74,,1-26,"), std::string::npos);

    const CliResult json = Parallels({"--format", "json", kTianxia});
    ASSERT_EQ(json.status, 0);
    const std::vector<std::string> objects = Lines(json.out);
    ASSERT_FALSE(objects.empty());
    // Starting at INT_MAX lets the first object pass, then each score must not exceed the one
    // before.
    int previous = INT_MAX;
    for (const std::string& line : objects) {
        const nlohmann::json object = nlohmann::json::parse(line);
        for (const char* key : {"category", "book", "volume", "pageInVolume", "page", "score", "lastPage"})
            EXPECT_TRUE(object.contains(key)) << key;
        EXPECT_LE(object["score"].get<int>(), previous);  // best first
        previous = object["score"].get<int>();
    }
    EXPECT_EQ(nlohmann::json::parse(objects[0])["differences"][1]["kind"], "variant");
}

// The options narrow what is found; bad arguments are usage errors, a missing record a failure.
TEST(CliParallels, OptionsAndErrors) {
    // 53 is one above the best score of 52, so nothing is left but the header.
    EXPECT_EQ(Lines(Parallels({"--min-score", "53", kTianxia}).out).size(), 1u);  // the header alone
    // Without variants the simplified text of 論語 differs in eight characters.
    const std::vector<std::string> plain = Lines(Parallels({"--no-variants", "--limit", "1", kTianxia}).out);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1].substr(0, plain[1].find('\t')), "28");
    EXPECT_EQ(Lines(Parallels({"--range", "269", kTianxia}).out).size(), 1u);  // not in 蒙學
    // 子部: 說苑 quotes the first half, in both its editions.
    const std::vector<std::string> shuoyuan = Lines(Parallels({"--range", "143", kTianxia}).out);
    ASSERT_EQ(shuoyuan.size(), 3u);
    for (size_t i = 1; i < 3; ++i) EXPECT_TRUE(shuoyuan[i].starts_with("26\t子部\t")) << shuoyuan[i];
    // Record 22 holds one parallel even when five are allowed.
    EXPECT_EQ(Lines(Parallels({"--range", "22", "--limit", "5", kTianxia}).out).size(), 2u);
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Argument problems exit 2, including a passage too short to search and a category given where
    // a book is needed. A record number not in the collection exits 1.
    const Case cases[] = {
        {{"天下有道"}, 2},                       // too short
        {{}, 2},                                 // nothing to search
        {{"--format", "xml", kTianxia}, 2},
        {{"--min-score", "0", kTianxia}, 2},
        {{"--book", "22", kTianxia}, 2},         // a book takes no passage
        {{"--book", "1"}, 2},                    // a category is no book
        {{"--book", "99999"}, 1},
        {{"--range", "99999", kTianxia}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Parallels(c.args).status, c.status) << ::testing::PrintToString(c.args);
}

// A volume against a book: the book's stretch comes first in each row.
TEST(CliParallels, BookAgainstARange) {
    const CliResult result = Parallels({"--book", "22", "--against", "6"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, lines[0].find("\tSCORE")), "SOURCEVOLUME\tSOURCEPAGEINVOLUME\tSOURCEPAGE\tSOURCELEAVES");
    // Every row's first field, the source volume, is 季氏篇, so each parallel found in record 6 pairs
    // with that volume of record 22.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, lines[i].find('\t')), "季氏篇");
}

namespace {

CliResult Collate(std::vector<std::string> options) {
    std::vector<std::string> args = {"--data", QUOREL_DEFAULT_COLLECTION, "collate"};
    args.insert(args.end(), options.begin(), options.end());
    return RunCli(args);
}

// The record of 說苑's volume (or, with an empty volume, the book) in the edition named.
std::string ShuoyuanRecord(const std::u16string& book, const std::u16string& volume) {
    // Scans records from 1 and returns the first match. A book is a level-2 node; a volume is a
    // level-3 node whose parent has the book's name. With no match it records a test failure and
    // returns "0", which collate rejects.
    CTocModel toc;
    EXPECT_TRUE(toc.LoadTableOfContents(QUOREL_DEFAULT_COLLECTION));
    for (int record = 1; record < toc.NodeCount(); ++record) {
        const ContentsNodeTag* node = toc.Node(record);
        const bool isBook = node->level == 2 && node->name == book;
        if (volume.empty() ? isBook : node->level == 3 && node->name == volume && node->parent->name == book)
            return std::to_string(record);
    }
    ADD_FAILURE() << "no record";
    return "0";
}

// Characters of a reading, a numbered character (&KR0099;) counting as one.
size_t CharCount(const std::string& utf8) {
    // Each &KR<digits>; is replaced by one placeholder before conversion, so "a&KR0099;b" counts
    // 3. Bad UTF-8 is not checked here.
    std::u32string chars;
    size_t bad = 0;
    CCodeConverter::Utf8ToUtf32(std::regex_replace(utf8, std::regex("&KR[0-9]+;"), "?"), chars, bad);
    return chars.size();
}

// Names are matched exactly against the table of contents; the two constants spell 説 and 說
// differently and must stay as written.
const std::u16string kSbck = u"説苑（四部叢刊）";
const std::u16string kWyg = u"說苑（四庫全書・文淵閣）";

}  // namespace

// 說苑 卷一 in its two editions in each format: the summary first (JSON with
// distance), the column names, one line per difference; the JSON lines'
// readings add up to the distance.
TEST(CliCollate, WritesEachFormat) {
    // The JSON summary line comes first, then one line per difference. The summary's per-class
    // counts therefore add up to the lines that follow.
    const std::string a = ShuoyuanRecord(kSbck, u"卷一"), b = ShuoyuanRecord(kWyg, u"卷一");
    const CliResult json = Collate({"--format", "json", a, b});
    ASSERT_EQ(json.status, 0) << json.err;
    const std::vector<std::string> objects = Lines(json.out);
    ASSERT_GT(objects.size(), 1u);
    const nlohmann::json summary = nlohmann::json::parse(objects[0]);
    EXPECT_EQ(summary["a"]["book"], "説苑（四部叢刊）");
    EXPECT_EQ(summary["b"]["volume"], "卷一");
    EXPECT_EQ(summary["pairs"], 1);
    const size_t distance = summary["distance"];
    size_t differences = 0, counted = 0;
    for (const auto& [name, count] : summary["differences"].items()) differences += count.get<size_t>();
    EXPECT_EQ(objects.size(), 1 + differences);
    std::map<std::string, size_t> classes;
    for (size_t k = 1; k < objects.size(); ++k) {
        const nlohmann::json line = nlohmann::json::parse(objects[k]);
        const std::string kind = line["class"];
        ++classes[kind];
        for (const char* side : {"a", "b"})
            for (const char* key : {"volume", "leaf", "pageInVolume", "page", "position"})
                EXPECT_TRUE(line[side].contains(key)) << side << key;
        const size_t lengthA = CharCount(line["readingA"]);
        const size_t lengthB = CharCount(line["readingB"]);
        if (kind == "addition") {
            EXPECT_EQ(lengthA, 0u);
        }
        if (kind == "omission") {
            EXPECT_EQ(lengthB, 0u);
        }
        // Variants add nothing to the distance; every other difference adds the longer of its two
        // readings. The first line's omission of 第 adds max(1, 0) = 1.
        if (kind != "variant") counted += std::max(lengthA, lengthB);
    }
    EXPECT_EQ(counted, distance);
    for (const auto& [name, count] : classes) EXPECT_EQ(summary["differences"][name], count) << name;
    EXPECT_EQ(nlohmann::json::parse(objects[1])["readingA"], "第");  // 説苑卷第一 against 説苑卷一

    // TSV has one more line than JSON: the column names after the summary.
    const CliResult tsv = Collate({a, b});
    ASSERT_EQ(tsv.status, 0);
    const std::vector<std::string> lines = Lines(tsv.out);
    ASSERT_EQ(lines.size(), objects.size() + 1);
    // The summary line is seven key=value fields: the characters on each side, the distance, and
    // the count of each class.
    EXPECT_EQ(lines[0], "charactersA=" + std::to_string(summary["charactersA"].get<size_t>()) + "\tcharactersB=" +
                            std::to_string(summary["charactersB"].get<size_t>()) + "\tdistance=" +
                            std::to_string(distance) + "\tvariant=" + std::to_string(classes["variant"]) +
                            "\tsubstitution=" + std::to_string(classes["substitution"]) + "\taddition=" +
                            std::to_string(classes["addition"]) + "\tomission=" + std::to_string(classes["omission"]));
    EXPECT_EQ(lines[1], "VOLUMEA\tLEAFA\tPAGEINVOLUMEA\tPAGEA\tVOLUMEB\tLEAFB\tPAGEINVOLUMEB\tPAGEB\tREADINGA\tREADINGB\t"
                        "CLASS\tCONTEXT");
    const std::vector<std::string> first = Fields(lines[2], '\t');
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first[0], "卷一");
    EXPECT_EQ(first[1], "1a");
    EXPECT_EQ(first[2], "1");
    EXPECT_EQ(first[8], "第");
    EXPECT_EQ(first[9], "");
    EXPECT_EQ(first[10], "omission");
    EXPECT_EQ(first[11], "説苑卷【第】一君道晉平");

    const CliResult csv = Collate({"--format", "csv", a, b});
    ASSERT_EQ(csv.status, 0);
    const size_t summaryEnd = csv.out.find("\r\n");
    // The CSV summary joins the same seven key=value fields with commas.
    EXPECT_EQ(csv.out.substr(0, summaryEnd), Fields(lines[0], '\t')[0] + "," + Fields(lines[0], '\t')[1] + "," +
                                                 Fields(lines[0], '\t')[2] + "," + Fields(lines[0], '\t')[3] + "," +
                                                 Fields(lines[0], '\t')[4] + "," + Fields(lines[0], '\t')[5] + "," +
                                                 Fields(lines[0], '\t')[6]);
    EXPECT_NE(csv.out.find("\r\nVOLUMEA,LEAFA,PAGEINVOLUMEA,PAGEA,VOLUMEB,"), std::string::npos);
    EXPECT_NE(csv.out.find("\r\n卷一,1a,1,"), std::string::npos);
}

// Variants off count 尔 against 爾 as a substitution; a volume with itself
// differs nowhere; two books pair their volumes.
TEST(CliCollate, OptionsAndBooks) {
    const std::string a = ShuoyuanRecord(kSbck, u"卷一"), b = ShuoyuanRecord(kWyg, u"卷一");
    const nlohmann::json on = nlohmann::json::parse(Lines(Collate({"--format", "json", a, b}).out)[0]);
    const nlohmann::json off = nlohmann::json::parse(Lines(Collate({"--format", "json", "--no-variants", a, b}).out)[0]);
    EXPECT_GT(on["differences"]["variant"].get<size_t>(), 0u);
    EXPECT_EQ(off["differences"]["variant"], 0);
    // With variants off, variant characters count as substitutions. The distance therefore grows
    // by exactly the characters the variants covered.
    EXPECT_EQ(off["distance"].get<size_t>(), on["distance"].get<size_t>() + on["characters"]["variant"].get<size_t>());
    EXPECT_EQ(off["variants"], false);
    // A volume against itself has no difference lines, only the summary and the column names.
    const CliResult same = Collate({a, a});
    ASSERT_EQ(same.status, 0);
    EXPECT_EQ(Lines(same.out).size(), 2u);  // the summary and the column names
    EXPECT_NE(same.out.find("distance=0\t"), std::string::npos);
    // Given two books, collate pairs their volumes one to one: 21 pairs, 卷首 and twenty juan. The
    // distance over all pairs exceeds that of 卷一 alone.
    const CliResult books = Collate({"--format", "json", ShuoyuanRecord(kSbck, u""), ShuoyuanRecord(kWyg, u"")});
    ASSERT_EQ(books.status, 0);
    const nlohmann::json whole = nlohmann::json::parse(Lines(books.out)[0]);
    EXPECT_EQ(whole["pairs"], 21);  // 卷首 and twenty juan in each
    EXPECT_GT(whole["distance"].get<size_t>(), on["distance"].get<size_t>());
    // The main text leaves nothing out here: 說苑 has no notes.
    const nlohmann::json main = nlohmann::json::parse(Lines(Collate({"--format", "json", "--scope", "main", a, b}).out)[0]);
    EXPECT_EQ(main["distance"], on["distance"]);
}

// Bad arguments are usage errors; a record that does not exist is a failure.
TEST(CliCollate, Errors) {
    const std::string volume = ShuoyuanRecord(kSbck, u"卷一"), book = ShuoyuanRecord(kWyg, u"");
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{volume}, 2},                                // one record
        {{volume, volume, volume}, 2},                // three
        {{"--scope", "all", volume, volume}, 2},
        {{"--format", "xml", volume, volume}, 2},
        {{"--context", "3", volume, volume}, 2},      // no such option
        {{"0", volume}, 2},
        {{"one", volume}, 2},
        {{"1", "1"}, 2},                              // categories
        {{volume, book}, 2},                          // a volume against a book
        {{"99999", volume}, 1},
    };
    for (const Case& c : cases) {
        const CliResult result = Collate(c.args);
        EXPECT_EQ(result.status, c.status) << ::testing::PrintToString(c.args);
        // Only usage errors must show "usage:"; a missing record just exits 1.
        if (c.status == 2) {
            EXPECT_NE(result.err.find("usage:"), std::string::npos);
        }
    }
}
