// The hit page as its rules read, written plainly: the cutters byte by byte,
// the term's chunks from its wildcard runs, the text as the scan reads it (a
// byte at a time, line breaks and a numbered character's tags left out, the
// main text's runs one after another), and a fresh search for every chunk
// of every match attempt. The reference the renderer's cutters, highlighter
// and composer are checked against; its literals come from the tests' own
// spelling (pagetags.h), so that a wrong constant in the renderer shows. Quadratic where the renderer is not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "docstore/filelist.h"
#include "pagetags.h"

namespace expectedpage {

using pagetags::kHead;
using pagetags::kFirstCell;
using pagetags::kSecondCell;
using pagetags::kTail;
using pagetags::kNote;
using pagetags::kNoteEnd;
using pagetags::kMarkOpen;
using pagetags::kMarkClose;
using pagetags::kAnchorStart;
using pagetags::kMarkContinuedStart;
using pagetags::Anchor;
using pagetags::AnchorDigits;

struct Page {
    std::string title, first, second;
};

// Section states: 0 before the title, 1 in it, 2 after it, 3 in the first
// cell, 4 after it, 5 in the second cell, 6 after it.
inline Page Split(std::string_view bytes) {
    Page page;
    int section = 0;
    bool inTag = false;
    std::string tag;
    auto sink = [&]() -> std::string* {
        return section == 1 ? &page.title : section == 3 ? &page.first : section == 5 ? &page.second : nullptr;
    };
    for (const char b : bytes) {
        if (!inTag) {
            if (b == '<') {
                tag = "<";
                inTag = true;
            } else if (std::string* text = sink()) {
                text->push_back(b);
            }
            continue;
        }
        tag.push_back(b);
        if (b != '>') continue;
        inTag = false;
        auto begins = [&](std::string_view literal) { return tag.find(literal) == 0; };
        if (begins("<title") && section == 0) section = 1;
        else if (begins("<TD")) section = section == 2 ? 3 : section == 4 ? 5 : section;
        else if (begins("</title>")) section = 2;
        else if (begins("</TD>")) section = section == 3 ? 4 : section == 5 ? 6 : section;
        else if (std::string* text = sink()) *text += tag;
    }
    return page;
}

struct Item {
    int kind;  // 0 main text, 1 annotation
    std::string text;
    bool operator==(const Item&) const = default;
};

inline std::vector<Item> Filter(std::string_view cell) {
    std::vector<Item> items{{0, ""}};
    bool inTag = false;
    std::string tag;
    for (const char b : cell) {
        if (!inTag) {
            if (b == '<') {
                tag = "<";
                inTag = true;
            } else {
                items.back().text.push_back(b);
            }
            continue;
        }
        tag.push_back(b);
        if (b != '>') continue;
        inTag = false;
        if (tag == kNote) items.push_back({1, ""});
        else if (items.back().kind == 1 && tag == kNoteEnd) items.push_back({0, ""});
        else items.back().text += tag;
    }
    return items;
}

struct Chunk {
    int kind;  // 2 begins the term, 0 after a "*", 1 after gap "?"
    std::string bytes;
    int gap;
    bool operator==(const Chunk&) const = default;
};

// The runs of bytes other than "*" and "?"; a run after a "*" is kind 0, the
// first run otherwise kind 2, a later run after "?"s only kind 1.
inline std::vector<Chunk> Chunks(std::string_view term) {
    std::vector<Chunk> chunks;
    bool star = false;
    int questions = 0;
    for (size_t i = 0; i < term.size();) {
        if (term[i] == '*' || term[i] == '?') {
            star = star || term[i] == '*';
            questions += term[i] == '?';
            ++i;
            continue;
        }
        const size_t end = term.find_first_of("*?", i);
        const size_t stop = end == std::string_view::npos ? term.size() : end;
        const int kind = star ? 0 : chunks.empty() ? 2 : 1;
        chunks.push_back({kind, std::string(term.substr(i, stop - i)), kind == 1 ? questions : 0});
        star = false;
        questions = 0;
        i = stop;
    }
    return chunks;
}

// One byte of the text the scan reads, and where it stands: the run and the
// byte in it.
struct ScanByte {
    char byte;
    size_t run;
    size_t at;
};

// A numbered character's open tag, its 〓 and close tag at text[i]: the
// length of the open tag, 0 when something else stands there.
inline size_t NumberedCharOpen(std::string_view text, size_t i) {
    const std::string_view open = "<span title=\"KR";
    if (text.substr(i, open.size()) != open) return 0;
    size_t digits = 0;
    while (i + open.size() + digits < text.size() && digits < 5 && text[i + open.size() + digits] >= '0' &&
           text[i + open.size() + digits] <= '9')
        ++digits;
    const size_t length = open.size() + digits + 2;
    if (digits == 0 || text.substr(i + open.size() + digits, 2) != "\">") return 0;
    return text.substr(i + length, 3 + 7) == "\xE3\x80\x93</span>" ? length : 0;
}

// The runs read one after another, without line breaks and the tags around
// numbered characters.
inline std::vector<ScanByte> ScanBytes(const std::vector<std::string_view>& runs) {
    std::vector<ScanByte> bytes;
    for (size_t run = 0; run < runs.size(); ++run) {
        const std::string_view text = runs[run];
        for (size_t i = 0; i < text.size();) {
            if (text.substr(i, 4) == "<br>") {
                i += 4;
            } else if (const size_t open = NumberedCharOpen(text, i)) {
                for (size_t k = 0; k < 3; ++k) bytes.push_back({text[i + open + k], run, i + open + k});
                i += open + 3 + 7;
            } else {
                bytes.push_back({text[i], run, i});
                ++i;
            }
        }
    }
    return bytes;
}

// A stretch to mark, in the scanned text: kind 0 a chunk (anchor, then the
// mark), 1 what "?"s stood for (the mark, its anchor inside).
struct Span {
    size_t begin, end;
    int kind;
};

// The spans of every match of the chunks in text, as long as the anchors
// from counter on stay under the page's bound.
inline std::vector<Span> MatchSpans(std::string_view text, const std::vector<Chunk>& chunks, int counter) {
    std::vector<Span> spans;
    const size_t end = text.size();
    auto first = [&](std::string_view s, size_t start) {
        const size_t found = text.find(s, start);
        return found == std::string_view::npos ? end : found;
    };
    auto advanced = [end](size_t from, size_t length) { return from + length >= end ? end : from + length; };
    int perMatch = 0;
    for (const Chunk& chunk : chunks) perMatch += chunk.kind == 1 ? 2 : 1;
    size_t cursor = 0, pos = 0;
    while (cursor < end && counter < CFileList::kMaxAnchors) {
        std::vector<size_t> hits;
        for (const Chunk& chunk : chunks) {
            const size_t length = chunk.bytes.size();
            if (chunk.kind == 2) {
                pos = first(chunk.bytes, pos);
                if (pos != end) {
                    hits.push_back(pos);
                    pos = advanced(pos, length);
                }
            } else if (chunk.kind == 0 && pos != end) {
                const size_t start = pos;
                pos = first(chunk.bytes, start);
                const size_t paragraph = first("<p>", start);
                const size_t heading = first("<h4>", start);
                if (paragraph < pos) {
                    pos = advanced(paragraph, 3);
                } else if (heading < pos) {
                    pos = advanced(heading, 4);
                } else if (pos != end) {
                    hits.push_back(pos);
                    pos = advanced(pos, length);
                }
            } else if (chunk.kind == 1 && pos != end && pos + 3 * size_t(chunk.gap) < end) {
                const size_t start = pos + 3 * size_t(chunk.gap);
                const size_t found = first(chunk.bytes, start);
                if (found == start) {
                    pos = start;
                    hits.push_back(pos);
                    pos = advanced(pos, length);
                } else if (found == end) {
                    pos = end;
                }
            }
        }
        cursor = pos;
        if (hits.size() != chunks.size()) continue;
        counter += perMatch;
        for (size_t i = 0; i < hits.size(); ++i) {
            const size_t chunkEnd = hits[i] + chunks[i].bytes.size();
            spans.push_back({hits[i], chunkEnd, 0});
            if (i + 1 < hits.size() && chunks[i + 1].kind == 1) spans.push_back({chunkEnd, hits[i + 1], 1});
        }
    }
    return spans;
}

// Marks term in runs read as one text: outs[k] gets runs[k] with the marks of
// the matches that stand in it. A mark stops where the scan left something
// out and goes on after it with a mark naming its anchor.
inline void MarkRuns(const std::vector<std::string_view>& runs, std::string_view term, std::vector<std::string>& outs,
                     int& counter) {
    outs.assign(runs.size(), std::string());
    const std::vector<ScanByte> bytes = ScanBytes(runs);
    std::string text;
    for (const ScanByte& b : bytes) text.push_back(b.byte);
    const std::vector<Chunk> chunks = Chunks(term);
    const std::vector<Span> spans = chunks.empty() ? std::vector<Span>() : MatchSpans(text, chunks, counter);
    // What goes before byte at of each run: the closes, then the opens.
    std::vector<std::vector<std::string>> opens(runs.size()), closes(runs.size());
    for (size_t run = 0; run < runs.size(); ++run) {
        opens[run].assign(runs[run].size() + 1, "");
        closes[run].assign(runs[run].size() + 1, "");
    }
    for (const Span& span : spans) {
        const int anchor = counter++;
        for (size_t k = span.begin; k < span.end; ++k) {
            const bool starts = k == span.begin || bytes[k - 1].run != bytes[k].run || bytes[k - 1].at + 1 != bytes[k].at;
            const bool ends = k + 1 == span.end || bytes[k + 1].run != bytes[k].run || bytes[k + 1].at != bytes[k].at + 1;
            if (starts) {
                std::string& open = opens[bytes[k].run][bytes[k].at];
                if (k != span.begin) open += kMarkContinuedStart + AnchorDigits(anchor) + "\">";
                else if (span.kind == 0) open += Anchor(anchor) + kMarkOpen;
                else open += kMarkOpen + Anchor(anchor);
            }
            if (ends) closes[bytes[k].run][bytes[k].at + 1] += kMarkClose;
        }
    }
    for (size_t run = 0; run < runs.size(); ++run) {
        for (size_t i = 0; i <= runs[run].size(); ++i) {
            outs[run] += closes[run][i] + opens[run][i];
            if (i < runs[run].size()) outs[run].push_back(runs[run][i]);
        }
    }
}

// Appends text with every match of term marked; the anchors take counter on,
// and once it reaches the page's bound the rest stays unmarked.
inline void Highlight(std::string_view text, std::string_view term, std::string& out, int& counter) {
    std::vector<std::string> outs;
    MarkRuns({text}, term, outs, counter);
    out += outs[0];
}

// A text cell written back from its items: annotations in their tag again,
// the items scope marks highlighted, the main text read on across its notes.
// A scope other than 0, 1 and 2 writes nothing.
inline std::string Cell(std::string_view cell, std::string_view term, int scope, int& counter) {
    std::string text;
    if (scope < 0 || scope > 2) return text;
    const std::vector<Item> items = Filter(cell);
    std::vector<std::string_view> mainRuns;
    for (const Item& item : items)
        if (item.kind == 0) mainRuns.push_back(item.text);
    std::vector<std::string> mainMarked;
    if (scope == 1) MarkRuns(mainRuns, term, mainMarked, counter);
    size_t mainRun = 0;
    for (const Item& item : items) {
        std::string part;
        if (scope == 1 && item.kind == 0) part = mainMarked[mainRun++];
        else if (scope == 0 || (scope == 2 && item.kind == 1)) Highlight(item.text, term, part, counter);
        else part = item.text;
        text += item.kind == 1 ? kNote + part + kNoteEnd : part;
    }
    return text;
}

// One term pass over a page: title and cells in the template, the text cell
// (the first for parity 0, the second for 1) marked.
inline std::string Compose(std::string_view content, std::string_view term, int parity, int scope, int& counter) {
    Page page = Split(content);
    std::string& textCell = parity == 0 ? page.first : page.second;
    textCell = Cell(textCell, term, scope, counter);
    return kHead + page.title + kFirstCell + page.first + kSecondCell + page.second + kTail;
}

}  // namespace expectedpage
