// CGoTo: finds the page a typed reference names, for the reader's "移動"
// (Ctrl+G) and quorel-cli goto. It reads
//   a Kanseki Repository location       KR3a0001_SBCK_001-1a
//   a citation in either style           《孔子家語》（四部叢刊）卷一，葉1a
//                                        『孔子家語』（四部叢刊）巻一・一丁表
//   a leaf or printed page of the volume read     15a, 葉15a, 十五丁表, 3, 頁3, 3頁
//   book, volume and page typed loosely  孔子家語 卷一 1a, 論語 学而 2, 周易 乾
// Names compare with variant characters folded (説 and 說, 巻 and 卷 when the
// collection's variant table joins them), full-width letters and digits as
// ASCII, a title with or without its edition. What it cannot find it says,
// with the nearest candidates: other books, the book's volumes, or the
// volume's first and last page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "panel/model/pagelocator.h"

class CGoTo {
public:
    struct Candidate {
        std::u16string label;  // "孔子家語（四部叢刊） 卷一 1a"
        int page = -1;
    };
    struct Result {
        int page = -1;  // the page named; -1 when none
        std::vector<Candidate> candidates;
        std::string problem;  // why none, in Japanese (UTF-8); empty when found
    };

    static constexpr size_t kMaxCandidates = 8;

    // variantGroups (may be null) are the collection's variant table, by
    // which names compare; pages must outlive the object.
    CGoTo(CPageLocator& pages, const std::vector<std::vector<uint32_t>>* variantGroups);

    // The page text names; currentVolume is the record of the volume being
    // read (0: none), which a bare leaf or page number refers to.
    Result Find(std::u16string_view text, int currentVolume);

    // The label of a candidate page: book, volume and leaf or printed page.
    std::u16string PageLabel(int page);

private:
    struct Place {
        std::u16string leaf;  // "15a"; empty for a printed page
        int printedPage = 0;
    };

    Result FindLocation(std::u16string_view text);
    Result FindCitation(std::u16string_view text, int currentVolume);
    Result FindLoose(const std::vector<std::u16string>& tokens, int currentVolume);
    Result FindInVolume(int volume, const Place* place, std::u16string_view typed);
    Result FindVolume(int book, std::u16string_view volume, const Place* place, std::u16string_view typed);

    // The books or volumes (level 2 or 3; under parent when not 0) whose names
    // match name best: the whole name, the title without its edition, or one
    // holding the other. With an edition, only books of that edition.
    std::vector<int> Match(int level, int parent, std::u16string_view name, std::u16string_view edition = {}) const;
    std::vector<Candidate> NearBooks(std::u16string_view name);
    std::vector<Candidate> Volumes(int book, std::u16string_view name);
    std::vector<Candidate> Ends(int volume);
    Result NotFound(const char* what, std::u16string_view typed, std::vector<Candidate> candidates) const;
    Result Ambiguous(std::u16string_view typed, const std::vector<int>& records);
    int FirstPageOf(int record) const;

    std::u16string Fold(std::u16string_view text) const;
    static bool ParsePlace(std::u16string_view text, Place& place);

    CPageLocator& m_pages;
    std::unordered_map<uint32_t, uint32_t> m_fold;  // a variant's group representative
};
