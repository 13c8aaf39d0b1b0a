// Writes the seed corpus of every fuzz target into FOLDER/<target>/, each
// seed built from a collection written by the collection writer or from pages
// laid out by the collection builder; with TARGET, only that target's seeds:
//   fuzz_makeseeds tests/fuzz/corpus [TARGET]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>


#include "base/codeconverter.h"
#include "build/pagecomposer.h"
#include "collectioninput.h"
#include "docstore/filelist.h"
#include "docstore/tocformat.h"
#include "fuzzlayouts.h"
#include "handlist.h"
#include "pairfuzzcollection.h"
#include "panel/model/bookmarks.h"
#include "scratchfolder.h"
#include "unihan/unihantablewriter.h"
#include "writer/collectionwriter.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so the seeds carry the written bytes unchanged, including
// NULs and CR LF pairs.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each seed lands at root/target/name. Every seed function shares one writer, and a rerun replaces
// seeds of the same name because files are opened with truncation.
class CSeedWriter {
public:
    explicit CSeedWriter(fs::path root) : m_root(std::move(root)) {}
    // The target folder is created first because opening an ofstream does not create missing
    // directories.
    void Write(const std::string& target, const std::string& name, const std::string& bytes) const {
        fs::create_directories(m_root / target);
        std::ofstream(m_root / target / name, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
        // One line per seed, so a run shows which seeds were written and how large each is.
        std::printf("%s/%s: %zu bytes\n", target.c_str(), name.c_str(), bytes.size());
    }

private:
    fs::path m_root;
};

// A page whose full-text positions are the characters of text.
WriterPage TextPage(int number, std::u16string_view text) {
    WriterPage page;
    // Record names run a\1.htm, a\2.htm, and so on; only the occurrences are set, from the
    // characters of text.
    page.recordName = "a\\" + std::to_string(number) + ".htm";
    page.occurrences[0] = CCollectionWriter::Occurrences(text);
    return page;
}

// The fuzz_index input of a written collection: the entries of its searched
// characters, and only the blocks of their lists, renumbered in the order the
// lists reach them.
IndexFuzzInput IndexInputOf(const fs::path& folder) {
    // The header holds, per character number, the first block of its list at 4 * number and its
    // last page at kLastPageOffset + 4 * number. It also holds a chain table from kChainOffset to
    // its end giving each block's next block.
    const std::string header = ReadBytes(folder / "Index-idx.h");
    const std::string postings = ReadBytes(folder / "Index-idx.m");
    // Assumes the chain table fills the header up to its end, one 4-byte entry per block.
    const size_t chainCount = (header.size() - indexformat::kChainOffset) / 4;
    auto chainOf = [&](uint32_t block) { return littleendian::LoadUint32(header, indexformat::kChainOffset + 4 * size_t(block)); };

    std::vector<int32_t> numbers;
    for (char32_t c : IndexFuzzInput::kCharacters) numbers.push_back(CCodeConverter::ToCharNumber(c));
    // The last entry reads the list of the first variant group, after the characters, so entries
    // keep the index order of kCharacters followed by the group.
    numbers.push_back(indexformat::kFirstGroupNumber);

    IndexFuzzInput input;
    std::map<uint32_t, uint32_t> renumbered;
    std::vector<uint32_t> order;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const uint32_t first = littleendian::LoadUint32(header, 4 * size_t(numbers[i]));
        // A character without a list keeps its default entry.
        if (first == indexformat::kNoBlock) continue;
        // Stops at the chain's end (any number not below chainCount) or at a block already
        // renumbered, so a tail shared by two lists, or a loop, is copied once. Example: lists 5→2
        // and 7→2 give 5→0, 2→1, 7→2.
        for (uint32_t b = first; b < chainCount && !renumbered.count(b); b = chainOf(b)) {
            renumbered[b] = uint32_t(order.size());
            order.push_back(b);
        }
        input.entries[i] = {renumbered.at(first), littleendian::LoadUint32(header, indexformat::kLastPageOffset + 4 * size_t(numbers[i]))};
    }
    // Rebuilds the chain in the new numbers. With the example above it reads 1, kNoBlock, 1, and
    // the postings are the old blocks 5, 2 and 7 in that order.
    for (uint32_t old : order) {
        const auto next = renumbered.find(chainOf(old));
        // A next block that was never reached becomes the end of the list.
        littleendian::AppendUint32(next == renumbered.end() ? indexformat::kNoBlock : next->second, input.chain);
        input.postings += postings.substr(size_t(old) * indexformat::kBlockSize, indexformat::kBlockSize);
    }
    return input;
}

void IndexSeeds(const CSeedWriter& out) {
    struct Seed {
        const char* name;
        std::vector<std::u16string> texts;
        // Passed as scatterBlocks to the writer.
        bool scatter;
    };
    std::vector<Seed> seeds = {
        {"one-character", {u"", u"", u"天", u"鬼"}, false},
        {"phrases", {u"天地人", u"山川天地", u"天甲地", u"人乙乙天地", u"川天山地人", u"地天"}, false},
        {"chained", std::vector<std::u16string>(1100, u"天地"), true},
    };
    // Breaks the run of identical pages on the eighth page, so the chained lists do not hold 1100
    // equal entries.
    seeds[2].texts[7] = u"天地人山";
    for (const Seed& seed : seeds) {
        CScratchFolder folder;
        CCollectionWriter writer(WriterOptions{.headerWord = 0, .headerText = "", .nameWidth = 0, .scatterBlocks = seed.scatter});
        for (size_t p = 0; p < seed.texts.size(); ++p) writer.AddPage(TextPage(int(p) + 1, seed.texts[p]));
        writer.SetVariantGroups({{IndexFuzzInput::kGroupMembers[0], IndexFuzzInput::kGroupMembers[1]}});
        writer.Write(folder.Path());
        out.Write("fuzz_index", seed.name, IndexInputOf(folder.Path()).Encode());
    }
    // Positions that climb to the top of their 32-bit range, past what the
    // writer takes: 天's list, page 0 up there, page 1 at 0.
    std::vector<uint32_t> topPositions;
    // Steps of 4194303 reach 4194303 * 1024 = 4294966272, just under 2^32; 0xFFFFFFFF then takes
    // the very top.
    for (uint32_t k = 1; k <= 1024; ++k) topPositions.push_back(4194303 * k);
    topPositions.push_back(0xFFFFFFFF);
    IndexFuzzInput top;
    // First block 0 and last page 1, in the same layout IndexInputOf fills.
    top.entries[0] = {0, 1};
    top.postings = TwoPageList(topPositions, 0);
    // Links block 0 to 1, 1 to 2 and so on, with the last block ending the chain, so the list runs
    // straight through every block of the postings.
    for (uint32_t block = 1; block < top.postings.size() / indexformat::kBlockSize; ++block)
        littleendian::AppendUint32(block, top.chain);
    littleendian::AppendUint32(indexformat::kNoBlock, top.chain);
    out.Write("fuzz_index", "top-positions", top.Encode());
}

// Returns the table file first and the content file second, both as the writer wrote them.
StoreFuzzInput StoreInputOf(const std::vector<std::pair<std::string, std::string>>& pages, WriterOptions options) {
    CScratchFolder folder;
    CCollectionWriter writer(options);
    for (const auto& [name, html] : pages) writer.AddPage(WriterPage{name, html, {}});
    writer.Write(folder.Path());
    return {ReadBytes(folder.Path() / "Index-fl.h"), ReadBytes(folder.Path() / "Index-fl.cnt")};
}

void FileListSeeds(const CSeedWriter& out) {
    // The names cover a dotted folder, a minus sign, a leading space, digits past 32 bits and a
    // name without a folder; one page is empty.
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"a\\1.htm", "<p>one</p>"}, {"a\\2.htm", ""},         {"b\\1.htm", "\xE5\xA4\xA9 third"},
        {"cover.htm", "x"},         {"v.1\\7.htm", "seven"}, {"c\\-3.htm", "minus"},
        {"c\\ 12abc.htm", "twelve"}, {"c\\99999999999.htm", "long"},
    };
    out.Write("fuzz_filelist", "pages", StoreInputOf(pages, {.headerWord = 42, .headerText = "header"}).Encode());
    out.Write("fuzz_filelist", "wide-names", StoreInputOf({pages[0], pages[2]}, {.nameWidth = 260}).Encode());
    out.Write("fuzz_filelist", "no-pages", StoreInputOf({}, {}).Encode());
    StoreFuzzInput shortTable = StoreInputOf({pages[0]}, {});
    // Cuts the table to 10 bytes, so the reader meets a header that ends early.
    shortTable.table.resize(10);
    out.Write("fuzz_filelist", "short-table", shortTable.Encode());
}

std::string TocBytes(const std::vector<TocRecord>& entries) {
    CScratchFolder folder;
    CCollectionWriter writer;
    for (const TocRecord& e : entries) writer.AddTocRecord(e);
    writer.Write(folder.Path());
    return ReadBytes(folder.Path() / tocformat::kFileName);
}

void TocSeeds(const CSeedWriter& out) {
    out.Write("fuzz_toc", "outline", TocBytes({
        {u"經部", 1, 1, 6, 1}, {u"論語", 2, 1, 4, 1}, {u"學而", 3, 1, 2, 1}, {u"為政", 3, 3, 2, 1},
        {u"孟子", 2, 5, 2, 1}, {u"梁惠王", 3, 5, 2, 1}, {u"集部", 1, 7, 3, 1}, {u"詩", 2, 7, 3, 1},
        {u"風", 3, 7, 3, 5},
    }));
    std::vector<TocRecord> deep;
    // Twenty nested levels with 99-character names. The 100 bytes of 0x01 appended after them make
    // a trailing record that is only partly there.
    for (int level = 1; level <= 20; ++level) deep.push_back({std::u16string(99, u'深'), level, level, 3, 1});
    out.Write("fuzz_toc", "deep-and-partial", TocBytes(deep) + std::string(100, '\x01'));
    // Starts at level 3, then gives a negative start, maximum integers and a negative count.
    out.Write("fuzz_toc", "malformed", TocBytes({
        {u"卷", 3, 1, 2, 1}, {u"書", 2, -5, 7, 65535}, {u"類", 1, 0x7FFFFFFF, 0x7FFFFFFF, 0}, {u"卷", 3, 2, -1, 9},
    }));
}

void VariantSeeds(const CSeedWriter& out) {
    const VariantFuzzInput seeds[] = {
        {u"万 体", 0, "4E07,842C\n9AD4,4F53,8EC6\n"},
        {u"体萬", 0, "4E07,842C\r\n\r\n9AD4\r\n"},
        {u"\U00020000万", 0, ",,4e07,,0x842c,\n 20000,4E07, zz,123456789AB\n"},
        {std::u16string(40, u'万'), 0, "4E07,842C,842D,842E\n"},
        {std::u16string(1, u'万'), 0xFF, "4E07,842C\n"},
    };
    // Paired with seeds by position, so both arrays must grow together.
    const char* names[] = {"two-groups", "carriage-returns", "odd-tokens", "bounded", "long-query"};
    for (size_t i = 0; i < std::size(seeds); ++i) out.Write("fuzz_variants", names[i], seeds[i].Encode());
}

void QuerySeeds(const CSeedWriter& out) {
    // Among these are lone surrogates and a query of 310 characters. The last query is built with
    // an explicit length of 6 so its NUL stays inside the string.
    const QueryFuzzInput seeds[] = {
        {false, 0, u"天地 山川"},
        {true, 1, u"  万*地\u3000？人  "},
        {false, 2, u"天?地 **天**"},
        {false, 0, u"\U00020000天 \uFFFF \uE000あア"},
        {true, 0, u"\xD800天\xDC00 \xDBFF"},
        {false, 0, u"天a"},
        {false, 0, std::u16string(310, u'天')},
        {false, 1, std::u16string(u"天\0地 山", 6)},
    };
    for (size_t i = 0; i < std::size(seeds); ++i) out.Write("fuzz_query", "query-" + std::to_string(i), seeds[i].Encode());
}

void PhraseSeeds(const CSeedWriter& out) {
    // A fixed seed, so every run writes the same corpus.
    std::mt19937 random(11);
    for (int seed = 0; seed < 6; ++seed) {
        CollectionFuzzInput input;
        // Across seeds 0 to 5, blocks alternate scattered and packed, variants are used from seed
        // 3 on, and the group sets go 0, 1, 2, 3, 0, 1.
        input.scatterBlocks = seed % 2;
        input.useVariants = seed >= 3;
        input.groupSet = seed % 4;
        const size_t symbols = seed == 5 ? 2 : 4;  // a tiny alphabet makes long matches
        for (int w = 0; w < 3; ++w) {
            std::vector<uint8_t> word(1 + random() % 4);
            // Words are 1 to 4 symbols long, with about one symbol in six a wildcard. The other
            // symbols are taken below symbols.
            for (uint8_t& s : word) s = random() % 6 == 0 ? CollectionFuzzInput::kWildcard : uint8_t(random() % symbols);
            input.words.push_back(word);
        }
        const int pages = seed == 4 ? 300 : 20;
        for (int p = 0; p < pages; ++p) {
            std::vector<uint8_t> page(random() % 30);
            // The double modulus keeps page symbols below both the alphabet size and symbols + 4,
            // so pages may also hold up to four symbols no word names. Pages are 0 to 29 symbols
            // long.
            for (uint8_t& s : page) s = uint8_t(random() % CollectionFuzzInput::kAlphabet.size() % (symbols + 4));
            input.pages.push_back(page);
        }
        out.Write("fuzz_phrase_diff", "collection-" + std::to_string(seed), input.Encode());
    }
}


// A page as the collection builder lays it out: paragraphs of runs, "|"
// starting and ending an annotation, a leading "#" making a heading.
std::string BuiltPage(const std::vector<std::u32string>& lines, int printedPage) {
    std::vector<Paragraph> paragraphs;
    for (std::u32string_view line : lines) {
        Paragraph paragraph;
        // The heading marker is removed before the runs are cut, so it never reaches the text.
        paragraph.heading = line.starts_with(U'#');
        if (paragraph.heading) line.remove_prefix(1);
        bool annotation = false;
        // Every paragraph begins with a main-text run. A line starting with "|" therefore yields
        // an empty main run before its annotation.
        paragraph.runs.push_back({});
        for (char32_t c : line) {
            if (c != U'|') {
                paragraph.runs.back().text += c;
                continue;
            }
            // Each "|" flips the state and opens a new run. Example: "床前明月光|牀也|疑是地上霜" gives main
            // "床前明月光", annotation "牀也" and main "疑是地上霜".
            annotation = !annotation;
            paragraph.runs.push_back({annotation, {}});
        }
        paragraphs.push_back(paragraph);
    }
    const CPageComposer::PageInfo info{"唐詩", "卷一", 1, 1, printedPage, {}, {}};
    return CPageComposer::Compose(paragraphs, info).html;
}

// A page as the hit page template gives it back, term marked.
std::string RenderedPage(const std::string& stored, const std::string& term, int parity) {
    std::string out;
    int counter = 0;
    // Scope 0 with the counter at 0. The result becomes a stored page that already holds marks and
    // anchors.
    CFileList::ComposePage(stored, out, term, parity, 0, counter);
    return out;
}

RenderFuzzInput RenderSeed(int flags, std::vector<RenderFuzzInput::Term> terms, std::string page) {
    RenderFuzzInput input;
    // Bits 0 and 1 give the scope; 4, 8, 16 and 32 set the flags. Example: 2 | 4 gives scope 2 on
    // the odd page.
    input.scope = flags & 3;
    input.oddPage = flags & 4;
    input.useVariants = flags & 8;
    input.ideographicSpaces = flags & 16;
    input.highCounter = flags & 32;
    input.terms = std::move(terms);
    input.page = std::move(page);
    return input;
}

void RenderSeeds(const CSeedWriter& out) {
    // Printed pages 2 and 1 give one even and one odd page.
    const std::string even = BuiltPage({U"#靜夜思", U"床前明月光|牀也|疑是地上霜", U"舉頭望明月|一作山月|低頭思故鄉"}, 2);
    const std::string odd = BuiltPage({U"#春曉", U"春眠不覺曉|曉也|處處聞啼鳥", U"夜來風雨聲|聲也|花落知多少"}, 1);
    const std::string variants = BuiltPage({U"万年萬年|萬也|万", U"甲乙丙丁|丙也|山川"}, 4);
    // An edition's page: printed lines, a note between main-text characters, a numbered character.
    std::u32string editionLine = U"孔子初仕為中都宰|中都魯邑|制為養生送死\u2028之節人乃";
    editionLine += char32_t(kNumberedCharBase + 99);
    editionLine += U"然|任謂力作\u2028之事|男";
    const std::string edition = BuiltPage({editionLine}, 1);
    // Unclosed and nested tags, two lone 0xE5 bytes and a tag cut off at the end.
    std::string malformed = "<title>t<TD>a</TD><td>b</td><TD>" + std::string(2, '\xE5') + "<font size=-1 color=\"#993366\">";
    malformed += "注<font size=-1 color=\"#993366\">再</font></font><p><h4>&amp;<b";
    const struct {
        const char* name;
        RenderFuzzInput input;
    } seeds[] = {
        {"even-page", RenderSeed(0, {{"明月", 0}, {"月", 0}}, even)},
        {"odd-page-main-text", RenderSeed(1 | 4, {{"曉", 0}, {"聲", 0}}, odd)},
        {"odd-page-annotations", RenderSeed(2 | 4, {{"也", 0}, {"花落", 0}}, odd)},
        {"wildcards", RenderSeed(0, {{"床?明", 0}, {"明*霜", 0}, {"*月", 0}, {"??", 0}, {"疑？", 0}}, even)},
        {"variants", RenderSeed(8 | 16, {{"万", 0}, {"甲丙", 0}, {"山", 0}}, variants)},
        {"rendered-page", RenderSeed(0, {{"光", 0}, {"明", 0}}, RenderedPage(even, "明月", 0))},
        {"long-term", RenderSeed(0, {{"明?", 0xF8}, {"月*", 0xF6}}, even)},
        {"odd-terms", RenderSeed(16, {{"", 0}, {std::string("明\0月", 7), 0}, {"\xFF\xFE\x20", 0}, {" \xE3\x80\x80", 0}}, even)},
        {"malformed-page", RenderSeed(0, {{"注", 0}, {"p", 0}, {"a", 0}}, malformed)},
        {"high-counter", RenderSeed(32, {{"頭", 0}, {"思", 0}}, even + even)},
        {"ascii-terms", RenderSeed(3, {{"TD", 0}, {"<p>", 0}, {"a", 0}, {"e", 0}}, even)},
        {"edition-main-text", RenderSeed(1 | 4, {{"宰制為", 0}, {"死之", 0}, {"乃?然", 0}, {"乃〓", 0}}, edition)},
        {"edition-full-text", RenderSeed(4, {{"送死之節", 0}, {"作之", 0}, {"宰*為", 0}, {"人乃?", 0}}, edition)},
    };
    for (const auto& seed : seeds) out.Write("fuzz_render", seed.name, seed.input.Encode());
}

// The pair file of the collection fuzz_pairindex searches, as written.
void PairIndexSeeds(const CSeedWriter& out) {
    CScratchFolder folder;
    WritePairFuzzCollection(folder.Path());
    out.Write("fuzz_pairindex", "as-written", ReadBytes(folder.Path() / "Index-idx.pair"));
}

}  // namespace

// One seed per part of fuzz_readingaids (the first byte chooses it): a small
// character table, a margin with a location, typed references, a bookmark line.
void ReadingAidSeeds(const CSeedWriter& out) {
    // A small character table with a radical line and a few fields; its seed begins with byte 0,
    // which fuzz_readingaids maps to its table part.
    CUnihanTableWriter table;
    table.AddRadicalLine("149; 2F94; 8A00");
    for (const char* line : {"U+8AAA\tkMandarin\tshuō", "U+8AAA\tkJapaneseOn\tSETSU", "U+8AAA\tkRSUnicode\t149.7",
                             "U+8AAA\tkSimplifiedVariant\tU+8BF4", "U+4E00\tkDefinition\tone", "U+20000\tkTotalStrokes\t2"})
        table.AddLine(line);
    out.Write("fuzz_readingaids", "table", std::string(1, '\0') + table.Write());
    // Byte 1 selects the margin part.
    out.Write("fuzz_readingaids", "margin",
              "\x01<title>t</title><TD>卷一<br>2<br><span title=\"KR3a0007_SBCK_001-1a\">1a</span></TD><TD>x</TD>");
    const char16_t* typed[] = {u"KR3a0007_SBCK_001-1b", u"《说苑》（四部叢刊）卷一，葉2a", u"『說苑』（四部叢刊）巻二・一丁表",
                               u"論語 學而 2", u"1b"};
    for (size_t i = 0; i < std::size(typed); ++i) {
        // Byte 2 selects the go-to part. Each unit follows as its low byte and then its high byte,
        // the pairs that fuzz_readingaids joins back into UTF-16 units.
        std::string bytes(1, '\x02');
        // Stops at the terminating NUL, so the seed holds no trailing zero unit.
        for (const char16_t* unit = typed[i]; *unit; ++unit) {
            bytes.push_back(char(*unit & 0xFF));
            bytes.push_back(char(*unit >> 8));
        }
        out.Write("fuzz_readingaids", "goto-" + std::to_string(i), bytes);
    }
    // Byte 3 selects the bookmark part, followed by the encoded line that Decode reads.
    out.Write("fuzz_readingaids", "bookmark",
              "\x03" + CBookmarks::Encode({u"經部", u"說苑（四部叢刊）", u"卷一", 3, u"1b", u"a\tb", "2024-01-01 09:00"}));
}

int main(int argc, char** argv) {
    // The map also sets the order in which targets are written, sorted by name.
    const std::map<std::string, void (*)(const CSeedWriter&)> targets = {
        {"fuzz_index", IndexSeeds},       {"fuzz_filelist", FileListSeeds}, {"fuzz_toc", TocSeeds},
        {"fuzz_variants", VariantSeeds},  {"fuzz_query", QuerySeeds},       {"fuzz_phrase_diff", PhraseSeeds},
        {"fuzz_render", RenderSeeds},     {"fuzz_pairindex", PairIndexSeeds}, {"fuzz_readingaids", ReadingAidSeeds},
    };
    // Accepts a folder alone, or a folder with a known target name; anything else prints the usage
    // line and exits with 2.
    if (argc != 2 && !(argc == 3 && targets.count(argv[2]))) {
        std::fprintf(stderr, "usage: fuzz_makeseeds FOLDER [TARGET]\n");
        return 2;
    }
    const CSeedWriter out(argv[1]);
    for (const auto& [target, write] : targets)
        if (argc == 2 || target == argv[2]) write(out);
    return 0;
}
