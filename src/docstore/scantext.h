// CScanText: the text the highlighter scans for a term, made from one or more
// runs of a text cell (FilterItems), with what the search does not see left
// out: the line breaks the builder writes ("<br>"), the tags around a
// numbered character (its 〓 stays, one character), and, when several runs
// are read as one (the main text across the notes between its runs), the
// notes. It keeps where every byte came from, so that a match found in it is
// marked in the runs in stretches that stand together there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CScanText {
public:
    // Where one stretch of a match stands in the runs: bytes [begin, end) of run `run`.
    struct Stretch {
        size_t run = 0;
        size_t begin = 0;
        size_t end = 0;
    };

    // Appends run number `run` (the runs' numbers rise with each call). A run
    // after the first is parted from the one before by a note: see NoteBreaks.
    void AppendRun(size_t run, std::string_view text);

    // The bytes the scanner reads. Valid while this object lives unchanged.
    std::string_view Text() const { return m_text; }
    // The places in Text() where a note stood between two runs, ascending.
    const std::vector<size_t>& NoteBreaks() const { return m_noteBreaks; }

    // The stretches that bytes [begin, end) of Text() stand in, in order; one
    // stretch when nothing was left out between them. Empty for an empty span.
    std::vector<Stretch> StretchesOf(size_t begin, size_t end) const;
    // Where byte `at` of Text() stands (at == size: just after the last byte).
    Stretch PlaceOf(size_t at) const;

    // The length of the tag at the start of text that the scan leaves out
    // while it reads on: a line break, or the open tag of a numbered
    // character "<span title="KR0099">" followed by its 〓 and "</span>". 0 for any other.
    static size_t LineBreakAt(std::string_view text);
    static size_t NumberedCharOpenAt(std::string_view text);

private:
    void AppendStretch(size_t run, std::string_view text, size_t from, size_t to);

    // A stretch of m_text from m_text offset `at` on stands in run `run` from byte `raw` on.
    struct Piece {
        size_t at;
        size_t run;
        size_t raw;
    };

    std::string m_text;
    std::vector<Piece> m_pieces;
    std::vector<size_t> m_noteBreaks;
    bool m_started = false;
};
