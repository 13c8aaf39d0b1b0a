// WordPlan: one search word as the phrase search walks it: the posting-list
// walk of each indexed character with its offset in the word, the word's
// terms, and what the walk may find. Shared by the exact position matching and
// the matching that lets punctuation stand between a term's characters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "index/postinglist.h"

class CScopeText;

// Where a phrase stands: its page and the position of its first character.
struct PhrasePlace {
    uint32_t page;
    uint32_t position;
};

inline constexpr size_t kMaxChars = 300;
inline constexpr uint32_t kMaxTermDistance = 300;
// Most pair lists a word's walk takes in place of its characters' lists.
inline constexpr size_t kMaxPairWalks = 2;

// One indexed character of the word and its walk through its posting list.
struct CharWalk {
    CPostingList list;    // no skip table for a word of one character
    uint32_t aligned;     // occurrence position + (L - 1 - wordOffset)
    uint32_t wordOffset;  // characters and wildcards before it, "*" not counted
};

// The characters of one term that holds indexed characters: [begin, end).
struct CharTerm {
    size_t begin;
    size_t end;
};

// A link of a search that ignores punctuation: where two characters side by
// side in a term may stand with nothing but punctuation between them, as the
// pair indexes tell: the first character's places when the second follows at
// once (side), or a few positions on (apart). Either list may be missing (a
// list of no places). The walk reads a link's lists as one list of pages,
// unless the side list is not known: then the apart list only names the
// places apart, and rules out no page.
struct LinkWalk {
    CPostingList side, apart;
    bool hasSide = false, hasApart = false;  // the list is there and not yet read to its end
    bool sideKnown = true;                   // the pages of the two lists are all the pair's pages
    size_t second = 0;                       // the plan's character the link leads to
    std::vector<uint32_t> apartPlaces;       // the apart list's places on the page matched
};

struct WordPlan {
    std::array<CharWalk, kMaxChars> chars;
    size_t charCount = 0;
    std::array<CharTerm, kMaxChars> terms;
    size_t termCount = 0;
    uint32_t length = 0;     // L
    uint32_t pageCount = 0;  // pages of the store; a list that reaches past them is corrupt
    uint32_t firstPage = 0;  // no page before it is looked at
    // When set, every match of a word of one term is appended here as well.
    std::vector<PhrasePlace>* places = nullptr;
    // When set, only these pages (ascending) can be found: the pages the
    // earlier words of an all-words query left.
    const std::vector<uint32_t>* candidates = nullptr;
    // When set, runs of punctuation may stand between the characters of a
    // term, and this gives a page's text (null when it cannot be read) to
    // look at what stands between them.
    std::function<const CScopeText*(uint32_t page)> textIgnoringPunctuation;
    // With it: the links the pair indexes know, at most kMaxPairWalks.
    std::array<LinkWalk, kMaxPairWalks> links;
    size_t linkCount = 0;
};

// Counts the matches on page, all of whose lists stand on it, letting runs of
// punctuation stand between the characters of each term (plan.textIgnoringPunctuation set).
void MatchIgnoringPunctuation(WordPlan& plan, uint32_t page, std::vector<uint32_t>& pages, std::vector<uint32_t>& counts);
