/*
 * Lists a page's text-cell characters by their positions in one search scope. The constructor
 * splits the stored page and walks the chosen cell with WalkScope, using a Collector visitor. The
 * Collector writes each counted character at its position, fills skipped positions with kUnused,
 * and records where runs begin and which characters carry a numbered tag. All three vectors grow
 * in position order, so the lookups use binary search.
 */
#include "docstore/scopetext.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "docstore/filelist.h"
#include "docstore/scopewalk.h"

namespace {

// The number a numbered character's opening tag gives ("<span title="KR0099">": 99); none for another tag.
std::optional<uint32_t> NumberOfTag(std::string_view tag) {
    if (!tag.starts_with(pagetemplate::kNumberedCharOpen) || !tag.ends_with(pagetemplate::kNumberedCharOpenEnd))
        return std::nullopt;
    const std::string_view digits = tag.substr(pagetemplate::kNumberedCharOpen.size(),
                                               tag.size() - pagetemplate::kNumberedCharOpen.size() -
                                                   pagetemplate::kNumberedCharOpenEnd.size());
    // The digit count is capped by kMaxNumberedCharDigits. An empty number or one with a non-digit
    // gives no value.
    if (digits.empty() || digits.size() > pagetemplate::kMaxNumberedCharDigits) return std::nullopt;
    uint32_t number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + uint32_t(digit - '0');
    }
    return number;
}

}  // namespace

// Keeps each character at its position, kUnused where none stands, and the
// number of each numbered character.
struct CScopeText::Collector {
    CScopeText& text;
    std::optional<uint32_t> number;  // of the numbered character whose tag was read last

    void PadTo(uint64_t position) {
        // Example: with 3 characters stored, position 6 appends kUnused at 3, 4 and 5. A position
        // that is not past the end adds nothing.
        if (position > text.m_chars.size()) text.m_chars.append(size_t(position - text.m_chars.size()), kUnused);
    }
    void ItemBegin(const FilterItem&, bool) {}
    void RunStart(uint64_t position) {
        PadTo(position);
        // After padding, the size equals `position`. A barrier that comes before any character can
        // push the same start twice, and RunOf then picks the later of the equal entries.
        text.m_runStarts.push_back(text.m_chars.size());
    }
    // Each tag replaces the number, so only the tag read last before a character counts.
    void Tag(std::string_view tag) { number = NumberOfTag(tag); }
    void Character(std::string_view, char32_t c, uint64_t position) {
        PadTo(position);
        // Only a 〓 right after its tag gets the number. Any character clears it.
        if (number && c == U'\u3013') text.m_numbers.push_back({text.m_chars.size(), *number});  // 〓
        number.reset();
        text.m_chars.push_back(c);
    }
    void Skipped(std::string_view) {}
    void ItemEnd(const FilterItem&) {}
    // Padding to the end position turns a trailing annotation gap into kUnused entries.
    void End(uint64_t position) { PadTo(position); }
};

CScopeText::CScopeText(std::string_view content, int parity, RenderScope scope) {
    const std::vector<HTMLNode> nodes = CFileList::SplitPage(content);
    // Node 1 or node 2 is indexed, so the split page needs at least three nodes.
    const HTMLNode& cell = nodes[parity == 0 ? 1 : 2];
    m_chars.reserve(cell.text.size() / 2);  // mostly 3-byte characters, and tags
    Collector collector{*this};
    WalkScope(CFileList::FilterCell(cell), scope, collector);
}

std::optional<CScopeText> CScopeText::Read(const CFileList& store, int n, RenderScope scope) {
    std::string name, content;
    // A page that cannot be read gives no value.
    if (!store.ReadPage(n, content, &name)) return std::nullopt;
    return CScopeText(content, CFileList::PageParity(name), scope);
}

size_t CScopeText::RunOf(uint64_t position) const {
    const auto after = std::upper_bound(m_runStarts.begin(), m_runStarts.end(), position);
    // Example: with run starts {0, 10, 25}, position 12 finds 25 at index 2 and returns run 1. A
    // position before the first start gives run 0.
    return after == m_runStarts.begin() ? 0 : size_t(after - m_runStarts.begin() - 1);
}

std::optional<uint32_t> CScopeText::NumberAt(uint64_t position) const {
    const auto found = std::lower_bound(m_numbers.begin(), m_numbers.end(), position,
                                        [](const std::pair<size_t, uint32_t>& number, uint64_t p) { return number.first < p; });
    // lower_bound lands on the first entry not before `position`; only an exact hit carries a
    // number.
    if (found == m_numbers.end() || found->first != position) return std::nullopt;
    return found->second;
}

