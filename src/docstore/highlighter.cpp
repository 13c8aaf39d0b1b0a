// Term patterns and hit highlighting: a term is cut into literal chunks at its
// wildcards, and one forward scan over a run of page text marks every match,
// with a numbered anchor before each marked chunk. Matching is on the bytes
// of the text as CScanText gives them, without what the search does not see
// (line breaks, the tags of a numbered character, the notes between runs of
// main text): other tags are ordinary text and a "?" is one 3-byte character.
// A chunk that stands in several stretches of the page is marked in each, the
// first with its anchor. When punctuation is ignored, runs of it may stand
// between the characters of a chunk and around a "?", which then stands for
// one character of any length that is not punctuation.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/codeconverter.h"
#include "docstore/filelist.h"
#include "docstore/htmlentity.h"
#include "docstore/pagetemplate.h"
#include "base/punctuation.h"
#include "docstore/scantext.h"

namespace {

// The scanned text as a search that ignores punctuation reads it: runs of
// punctuation pass, but not across a note between two runs of main text, as
// the search keeps the runs apart there (characters side by side across a
// note still join).
class TextIgnoringPunctuation {
public:
    TextIgnoringPunctuation(std::string_view text, const std::vector<size_t>& noteBreaks) : m_text(text), m_noteBreaks(noteBreaks) {}

    std::string_view Text() const { return m_text; }

    // Past a run of at most punctuation::kMaxRun ignorable characters (an
    // entity counting as the one it stands for); at itself when a note stands
    // among them.
    size_t SkipPunctuation(size_t at) const {
        size_t end = at;
        for (unsigned run = 0; run < punctuation::kMaxRun && end < m_text.size(); ++run) {
            const std::string_view rest = m_text.substr(end);
            char32_t c = 0;
            size_t length = 0;
            if (const htmlentity::Entity* entity = htmlentity::EntityAt(rest)) {
                c = entity->value;
                length = entity->name.size();
            } else if (rest[0] != '&') {
                length = CCodeConverter::DecodeUtf8(m_text, end, c);
            }
            if (length == 0 || !punctuation::IsIgnorable(c)) break;
            end += length;
        }
        return end > at && NoteWithin(at, end) ? at : end;
    }

    // Whether a note stands anywhere from at to end, both ends included.
    bool NoteWithin(size_t at, size_t end) const {
        const auto next = std::lower_bound(m_noteBreaks.begin(), m_noteBreaks.end(), at);
        return next != m_noteBreaks.end() && *next <= end;
    }

private:
    std::string_view m_text;
    const std::vector<size_t>& m_noteBreaks;
};

// Where the characters of a chunk stand apart only by punctuation and white
// space, as a search that ignores punctuation finds them.
class ChunkIgnoringPunctuation {
public:
    explicit ChunkIgnoringPunctuation(std::string_view bytes) {
        for (size_t at = 0; at < bytes.size();) {
            char32_t c;
            const size_t length = std::max<size_t>(CCodeConverter::DecodeUtf8(bytes, at, c), 1);
            m_chars.push_back(bytes.substr(at, length));
            at += length;
        }
    }

    // The end of the chunk when it stands at text[at], or npos.
    size_t EndAt(const TextIgnoringPunctuation& source, size_t at) const {
        const std::string_view text = source.Text();
        for (size_t k = 0; k < m_chars.size(); ++k) {
            if (k > 0) at = source.SkipPunctuation(at);
            if (!text.substr(at).starts_with(m_chars[k])) return std::string_view::npos;
            at += m_chars[k].size();
        }
        return at;
    }

    std::string_view First() const { return m_chars.empty() ? std::string_view() : m_chars[0]; }

private:
    std::vector<std::string_view> m_chars;
};

// The first match of one chunk in a text at or after a start position, or the
// text's end when there is none: the chunk's bytes as they stand, or with
// punctuation between its characters when that is ignored. An answer still at
// or after a later start is the answer for that start too, so rising starts
// search each byte once.
class ChunkFinder {
public:
    ChunkFinder(const TextIgnoringPunctuation& text, std::string_view chunk, bool ignorePunctuation)
        : m_textIgnoringPunctuation(text), m_text(text.Text()), m_chunk(chunk), m_ignorePunctuation(ignorePunctuation),
          m_chunkIgnoringPunctuation(ignorePunctuation ? chunk : std::string_view()) {}

    size_t From(size_t start) {
        if (!m_searched || start < m_from || start > m_found) {
            Search(start);
            m_from = start;
            m_searched = true;
        }
        return m_found;
    }

    // Where the match From found ends.
    size_t End() const { return m_foundEnd; }

private:
    void Search(size_t start) {
        m_found = m_foundEnd = m_text.size();
        if (!m_ignorePunctuation) {
            const size_t found = m_text.find(m_chunk, start);
            if (found != std::string_view::npos) m_found = found, m_foundEnd = found + m_chunk.size();
            return;
        }
        const std::string_view first = m_chunkIgnoringPunctuation.First();
        if (first.empty()) return;
        for (size_t at = m_text.find(first, start); at != std::string_view::npos; at = m_text.find(first, at + 1)) {
            const size_t end = m_chunkIgnoringPunctuation.EndAt(m_textIgnoringPunctuation, at);
            if (end != std::string_view::npos) {
                m_found = at, m_foundEnd = end;
                return;
            }
        }
    }

    const TextIgnoringPunctuation& m_textIgnoringPunctuation;
    std::string_view m_text;
    std::string_view m_chunk;
    bool m_ignorePunctuation;
    ChunkIgnoringPunctuation m_chunkIgnoringPunctuation;
    bool m_searched = false;
    size_t m_from = 0;      // the start of the last search
    size_t m_found = 0;     // its answer
    size_t m_foundEnd = 0;  // where that match ends
};

// from + length, or end when that reaches or passes it.
size_t Advance(size_t from, size_t length, size_t end) { return length >= end - from ? end : from + length; }

using pagetemplate::AppendAnchor;
using pagetemplate::AppendContinuedMark;

// Cuts one "*"-separated piece at its "?" runs and appends its chunks.
void AppendPieceSegs(std::string_view piece, int firstKind, std::vector<Seg>& segs) {
    segs.push_back({firstKind, std::string(), 0});
    int count = 1;
    for (size_t p = 0; p < piece.size();) {
        size_t next = piece.find('?', p);
        if (next == std::string_view::npos) next = piece.size();
        if (next != p) {
            segs.back().bytes.assign(piece.substr(p, next - p));
            segs.back().gap = count;
            segs.push_back({Seg::kAfterQuestion, std::string(), 0});
            count = 1;
        } else {
            ++count;
        }
        p = next + 1;
    }
    // Either the empty chunk after the piece's last one, or the piece's own
    // when it held only "?": "?" at either end of a piece binds nothing.
    segs.pop_back();
}

// Where one chunk of a match stands in the scanned text: [begin, end).
struct Hit {
    size_t begin;
    size_t end;
};

// Match attempts of a term's chunks over one text. Each attempt starts where
// the one before stopped, and every attempt stops strictly further on.
class TermScanner {
public:
    TermScanner(const TextIgnoringPunctuation& text, const std::vector<Seg>& segs, bool ignorePunctuation)
        : m_textIgnoringPunctuation(text), m_text(text.Text()), m_segs(segs), m_end(m_text.size()),
          m_ignorePunctuation(ignorePunctuation), m_paragraph(text, pagetemplate::kParagraphBarrier, false),
          m_heading(text, pagetemplate::kHeadingBarrier, false) {
        m_chunks.reserve(segs.size());
        for (const Seg& seg : segs) m_chunks.emplace_back(text, seg.bytes, ignorePunctuation);
    }

    // Tries every chunk in order, each from where the one before left the
    // position; hits gets where each chunk that matched stands (all of them
    // for a match). Returns where the attempt stopped.
    size_t Attempt(size_t pos, std::vector<Hit>& hits) {
        hits.clear();
        for (size_t s = 0; s < m_segs.size(); ++s) {
            bool hit = false;
            switch (m_segs[s].kind) {
            case Seg::kFirst: pos = MatchFirst(s, pos, hit); break;
            case Seg::kAfterStar: pos = MatchAfterStar(s, pos, hit); break;
            default: pos = MatchAfterQuestion(s, pos, hit); break;
            }
            if (!hit) continue;
            const size_t end = m_chunks[s].End();
            hits.push_back({pos, end});
            pos = Advance(pos, end - pos, m_end);
        }
        return pos;
    }

private:
    // Each Match returns the new position: with hit set, where chunk s stands.
    size_t MatchFirst(size_t s, size_t pos, bool& hit) {
        pos = m_chunks[s].From(pos);
        hit = pos != m_end;
        return pos;
    }

    // Anywhere ahead, but a "*" stretch stops at a paragraph or heading and
    // the scan resumes after it.
    size_t MatchAfterStar(size_t s, size_t pos, bool& hit) {
        if (pos == m_end) return pos;
        const size_t start = pos;
        pos = m_chunks[s].From(start);
        const size_t paragraphAt = m_paragraph.From(start);
        if (paragraphAt < pos) return Advance(paragraphAt, pagetemplate::kParagraphBarrier.size(), m_end);
        const size_t headingAt = m_heading.From(start);
        if (headingAt < pos) return Advance(headingAt, pagetemplate::kHeadingBarrier.size(), m_end);
        hit = pos != m_end;
        return pos;
    }

    // Exactly gap characters ahead. When the chunk stands later, the position
    // stays and the next attempt starts from it.
    size_t MatchAfterQuestion(size_t s, size_t pos, bool& hit) {
        if (pos == m_end) return pos;
        const size_t start = m_ignorePunctuation ? PastWildcardsIgnoringPunctuation(pos, m_segs[s].gap) : PastWildcards(pos, m_segs[s].gap);
        if (start == std::string_view::npos) return pos;
        const size_t found = m_chunks[s].From(start);
        if (found == m_end) return m_end;
        hit = found == start;
        return hit ? start : pos;
    }

    // Where a chunk after gap 3-byte characters would stand; npos past the text.
    size_t PastWildcards(size_t pos, int gap) const {
        const size_t skip = pagetemplate::kQuestionMarkBytes * size_t(gap);
        return skip >= m_end - pos ? std::string_view::npos : pos + skip;
    }

    // Where a chunk after gap characters that are not punctuation, with runs
    // of punctuation before, between and after them, would stand; npos when
    // the text ends first, something else stands there (a tag, a longer run),
    // or a note stands among them.
    size_t PastWildcardsIgnoringPunctuation(size_t from, int gap) const {
        size_t pos = from;
        for (int k = 0; k < gap; ++k) {
            pos = m_textIgnoringPunctuation.SkipPunctuation(pos);
            if (pos >= m_end || m_text[pos] == '<' || htmlentity::EntityAt(m_text.substr(pos))) return std::string_view::npos;
            char32_t c;
            const size_t length = CCodeConverter::DecodeUtf8(m_text, pos, c);
            if (length == 0 || punctuation::IsIgnorable(c)) return std::string_view::npos;
            pos += length;
        }
        pos = m_textIgnoringPunctuation.SkipPunctuation(pos);
        if (pos >= m_end || m_textIgnoringPunctuation.NoteWithin(from, pos)) return std::string_view::npos;
        return pos;
    }

    const TextIgnoringPunctuation& m_textIgnoringPunctuation;
    std::string_view m_text;
    const std::vector<Seg>& m_segs;
    size_t m_end;
    bool m_ignorePunctuation;
    std::vector<ChunkFinder> m_chunks;  // one per Seg
    ChunkFinder m_paragraph;
    ChunkFinder m_heading;
};

// How a stretch of a match is marked.
enum class MarkStyle {
    kChunk,     // a chunk of the term: its anchor, then the mark
    kWildcard,  // what a "?" run stood for: the mark, its anchor inside
};

// A stretch of a match to mark, in the scanned text.
struct MarkSpan {
    size_t begin;
    size_t end;
    MarkStyle style;
};

// The marked runs: each run's text copied with the marks of the spans that
// stand in it. The spans come in text order.
class CRunWriter {
public:
    CRunWriter(const CScanText& scan, const std::vector<std::string_view>& runs, std::vector<std::string>& outs)
        : m_scan(scan), m_runs(runs), m_outs(outs), m_cursors(runs.size(), 0) {}

    void Mark(const MarkSpan& span, int& counter) {
        using namespace pagetemplate;
        std::vector<CScanText::Stretch> stretches = m_scan.StretchesOf(span.begin, span.end);
        if (stretches.empty()) stretches.push_back(m_scan.PlaceOf(span.begin));
        const int anchor = counter;
        for (size_t i = 0; i < stretches.size(); ++i) {
            const CScanText::Stretch& stretch = stretches[i];
            std::string& out = CopyTo(stretch.run, stretch.begin);
            if (i > 0) {
                AppendContinuedMark(out, anchor);
            } else if (span.style == MarkStyle::kChunk) {
                AppendAnchor(out, counter);
                out.append(kMarkOpenTag);
            } else {
                out.append(kMarkOpenTag);
                AppendAnchor(out, counter);
            }
            out.append(m_runs[stretch.run].substr(stretch.begin, stretch.end - stretch.begin)).append(kMarkCloseTag);
            m_cursors[stretch.run] = stretch.end;
        }
    }

    // Copies what is left of every run.
    void Finish() {
        for (size_t run = 0; run < m_runs.size(); ++run) CopyTo(run, m_runs[run].size());
    }

private:
    std::string& CopyTo(size_t run, size_t at) {
        std::string& out = m_outs[run];
        out.append(m_runs[run].substr(m_cursors[run], at - m_cursors[run]));
        m_cursors[run] = at;
        return out;
    }

    const CScanText& m_scan;
    const std::vector<std::string_view>& m_runs;
    std::vector<std::string>& m_outs;
    std::vector<size_t> m_cursors;  // per run: the first byte not yet written
};

// The spans one match marks: each chunk, and the characters a "?" run stood
// for; a "*" stretch stays unmarked.
void AppendMatchSpans(const std::vector<Seg>& segs, const std::vector<Hit>& hits, std::vector<MarkSpan>& spans) {
    for (size_t i = 0; i < hits.size(); ++i) {
        spans.push_back({hits[i].begin, hits[i].end, MarkStyle::kChunk});
        if (i + 1 < hits.size() && segs[i + 1].kind == Seg::kAfterQuestion)
            spans.push_back({hits[i].end, hits[i + 1].begin, MarkStyle::kWildcard});
    }
}

}  // namespace

std::vector<Seg> CFileList::ParseTerm(std::string_view term) {
    std::vector<Seg> segs;
    for (size_t start = 0; start <= term.size();) {
        size_t star = term.find('*', start);
        if (star == std::string_view::npos) star = term.size();
        if (star != start) {
            const int kind = start == 0 ? Seg::kFirst : Seg::kAfterStar;
            AppendPieceSegs(term.substr(start, star - start), kind, segs);
        }
        start = star + 1;
    }
    return segs;
}

void CFileList::HighlightItem(const FilterItem& item, std::string_view term, std::string& out, int& counter,
                              std::vector<MarkedMatch>* matches, bool ignorePunctuation) {
    std::vector<std::string> outs(1);
    HighlightRuns({item.text}, term, outs, counter, matches, ignorePunctuation);
    out.append(outs[0]);
}

void CFileList::HighlightRuns(const std::vector<std::string_view>& runs, std::string_view term,
                              std::vector<std::string>& outs, int& counter, std::vector<MarkedMatch>* matches,
                              bool ignorePunctuation) {
    outs.resize(runs.size());
    const std::vector<Seg> segs = ParseTerm(term);
    if (segs.empty()) {
        for (size_t run = 0; run < runs.size(); ++run) outs[run].append(runs[run]);
        return;
    }
    CScanText scan;
    for (size_t run = 0; run < runs.size(); ++run) scan.AppendRun(run, runs[run]);
    const TextIgnoringPunctuation text(scan.Text(), scan.NoteBreaks());
    const size_t size = scan.Text().size();

    // The matches first, as many as the page's bound on anchors lets in.
    int anchors = counter;
    const int anchorsPerMatch =
        int(segs.size() + size_t(std::count_if(segs.begin(), segs.end(), [](const Seg& s) { return s.kind == Seg::kAfterQuestion; })));
    std::vector<MarkSpan> spans;
    std::vector<size_t> matchStarts;  // the first span of each match
    TermScanner scanner(text, segs, ignorePunctuation);
    std::vector<Hit> hits;
    hits.reserve(segs.size());
    for (size_t cursor = 0; cursor < size && anchors < kMaxAnchors;) {
        const size_t stop = scanner.Attempt(cursor, hits);
        if (hits.size() == segs.size()) {
            matchStarts.push_back(spans.size());
            AppendMatchSpans(segs, hits, spans);
            anchors += anchorsPerMatch;
        }
        cursor = stop;
    }

    CRunWriter writer(scan, runs, outs);
    for (size_t m = 0; m < matchStarts.size(); ++m) {
        if (matches) matches->push_back({counter, 0});
        const size_t end = m + 1 < matchStarts.size() ? matchStarts[m + 1] : spans.size();
        for (size_t s = matchStarts[m]; s < end; ++s) writer.Mark(spans[s], counter);
        if (matches) matches->back().anchorCount = counter - matches->back().firstAnchor;
    }
    writer.Finish();
}
