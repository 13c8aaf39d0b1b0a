/*
 * Copies runs of a text cell into one scan buffer, leaving out line-break tags and the tags around
 * a numbered character's mark. It records a Piece for each kept stretch, giving the buffer offset
 * where the stretch starts, its run and its byte in that run. AppendRun splits each run at such
 * tags and AppendStretch adds the pieces. Because pieces are only appended, their offsets rise,
 * and the first one starts at 0. PlaceOf and StretchesOf rely on this to map buffer offsets back
 * to runs by binary search.
 */
#include "docstore/scantext.h"

#include <algorithm>

#include "docstore/pagetemplate.h"

size_t CScanText::LineBreakAt(std::string_view text) {
    return text.starts_with(pagetemplate::kLineBreakTag) ? pagetemplate::kLineBreakTag.size() : 0;
}

size_t CScanText::NumberedCharOpenAt(std::string_view text) {
    using namespace pagetemplate;
    // The match needs the open prefix, 1 to kMaxNumberedCharDigits digits, the open end, the mark
    // and the close. The result covers only the open tag, so the caller finds the mark right after
    // it. A longer digit string fails at the open-end check.
    if (!text.starts_with(kNumberedCharOpen)) return 0;
    size_t at = kNumberedCharOpen.size();
    const size_t digitsStart = at;
    while (at < text.size() && at - digitsStart < kMaxNumberedCharDigits && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == digitsStart || !text.substr(at).starts_with(kNumberedCharOpenEnd)) return 0;
    at += kNumberedCharOpenEnd.size();
    const std::string_view rest = text.substr(at);
    if (!rest.starts_with(kNumberedCharMark) || !rest.substr(kNumberedCharMark.size()).starts_with(kNumberedCharClose))
        return 0;
    return at;
}

void CScanText::AppendRun(size_t run, std::string_view text) {
    using namespace pagetemplate;
    // The first call only sets m_started. Each later run records its break at the buffer offset
    // where that run's bytes will start.
    if (m_started) m_noteBreaks.push_back(m_text.size());
    m_started = true;
    size_t from = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
        const std::string_view rest = text.substr(at);
        if (const size_t length = LineBreakAt(rest)) {
            AppendStretch(run, text, from, at);
            from = at += length;
        } else if (const size_t open = NumberedCharOpenAt(rest)) {
            // The 〓 alone is read, one character between the two tags.
            AppendStretch(run, text, from, at);
            const size_t mark = at + open;
            AppendStretch(run, text, mark, mark + kNumberedCharMark.size());
            // Moving `from` past the close tag leaves the close tag out of the buffer.
            from = at = mark + kNumberedCharMark.size() + kNumberedCharClose.size();
        } else {
            // A '<' that starts neither tag is kept in the text, because `from` does not move past
            // it.
            ++at;
        }
    }
    AppendStretch(run, text, from, text.size());
}

void CScanText::AppendStretch(size_t run, std::string_view text, size_t from, size_t to) {
    if (to <= from) return;
    // The piece is pushed before the append, so `at` is the offset of its first byte. Empty
    // stretches add no piece.
    m_pieces.push_back({m_text.size(), run, from});
    m_text.append(text.substr(from, to - from));
}

CScanText::Stretch CScanText::PlaceOf(size_t at) const {
    if (m_pieces.empty()) return {};
    // The last piece starting at or before `at`; a place at a piece's end is given in that piece.
    auto after = std::upper_bound(m_pieces.begin(), m_pieces.end(), at, [](size_t value, const Piece& p) { return value < p.at; });
    const Piece& piece = *(after == m_pieces.begin() ? after : after - 1);
    const size_t raw = piece.raw + (at - piece.at);
    return {piece.run, raw, raw};
}

std::vector<CScanText::Stretch> CScanText::StretchesOf(size_t begin, size_t end) const {
    std::vector<Stretch> stretches;
    end = std::min(end, m_text.size());
    if (begin >= end) return stretches;
    auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), begin, [](size_t value, const Piece& p) { return value < p.at; });
    // Stepping back from upper_bound gives the piece holding `begin`. Using the example pieces
    // above with a buffer of size 8, the span [3,7) gives {raw 3,5} and {raw 9,11}.
    for (--it; it != m_pieces.end() && it->at < end; ++it) {
        const size_t pieceEnd = it + 1 == m_pieces.end() ? m_text.size() : (it + 1)->at;
        const size_t from = std::max(begin, it->at);
        const size_t to = std::min(end, pieceEnd);
        stretches.push_back({it->run, it->raw + (from - it->at), it->raw + (to - it->at)});
    }
    return stretches;
}
