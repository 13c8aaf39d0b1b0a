// The hit page of a search result, with the query's variant spellings marked
// as well when the variant option is on, and punctuation passed over inside
// its words when that option is; and the pages on which it can mark anything.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "base/codeconverter.h"
#include "index/index.h"

int CIndex::GetPageHtml(int page, std::string& html, std::u16string_view query, int renderScope,
                        bool useVariants, PageMarks* marks) const {
    query = query.substr(0, query.find(u'\0'));  // the query ends at a NUL
    // The renderer drops the punctuation of every spelling when it is ignored.
    // An empty query has nothing to expand.
    if (!useVariants || query.empty())
        return m_FileList.RenderHitPage(page, html, query, renderScope, marks, m_bIgnorePunctuation);
    // Every spelling becomes terms of one list; the renderer passes over each
    // distinct term once, in the order the spellings come.
    const std::vector<std::u16string> spellings = ExpandVariants(query);
    std::u16string terms;
    terms.reserve(spellings.size() * (query.size() + 1));
    for (size_t i = 0; i < spellings.size(); ++i) {
        if (i > 0) terms.push_back(u' ');
        terms.append(spellings[i]);
    }
    return m_FileList.RenderHitPage(page, html, terms, renderScope, marks, m_bIgnorePunctuation);
}

bool CIndex::FindMarkablePages(std::u16string_view query, bool useVariants, std::vector<uint32_t>& pages) const {
    if (!m_bOpen || m_bDamaged || m_bIgnorePunctuation) return false;
    query = query.substr(0, query.find(u'\0'));
    std::vector<uint32_t> markable, found, counts, narrowed;
    bool anyWord = false;
    for (size_t start = 0; start < query.size();) {
        size_t end = query.find_first_of(u" \u3000", start);
        if (end == std::u16string_view::npos) end = query.size();
        const std::u16string_view word = query.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        if (word.find(u'\uFF1F') == std::u16string_view::npos) return false;
        anyWord = true;
        // Its characters, the rarest first, each looked for only among the
        // pages that hold the ones before.
        std::vector<std::pair<uint32_t, std::u16string>> characters;  // (cost, the character)
        for (size_t k = 0; k < word.size(); ++k) {
            const size_t at = k;
            const int32_t number = CharNumberAt(word, k, useVariants);
            if (word[at] == u'?' || word[at] == u'*' || number < 0) continue;
            characters.push_back({EstimateListCost(number), std::u16string(word.substr(at, k + 1 - at))});
        }
        std::stable_sort(characters.begin(), characters.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t c = 0; c < characters.size(); ++c) {
            found.clear();
            counts.clear();
            FindPhrase(characters[c].second, useVariants, c == 0 ? nullptr : &narrowed, found, counts, true);
            narrowed.swap(found);
            if (narrowed.empty()) break;
        }
        found.clear();
        std::set_union(markable.begin(), markable.end(), narrowed.begin(), narrowed.end(), std::back_inserter(found));
        markable.swap(found);
        narrowed.clear();
    }
    if (!anyWord) return false;
    pages = std::move(markable);
    return true;
}
