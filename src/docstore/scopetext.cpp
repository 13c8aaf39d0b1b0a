#include "docstore/scopetext.h"

#include <algorithm>
#include <vector>

#include "docstore/filelist.h"
#include "docstore/scopewalk.h"

// Keeps each character at its position, kUnused where none stands.
struct CScopeText::Collector {
    CScopeText& text;

    void PadTo(uint64_t position) {
        if (position > text.m_chars.size()) text.m_chars.append(size_t(position - text.m_chars.size()), kUnused);
    }
    void ItemBegin(const FilterItem&, bool) {}
    void RunStart(uint64_t position) {
        PadTo(position);
        text.m_runStarts.push_back(text.m_chars.size());
    }
    void Tag(std::string_view) {}
    void Character(std::string_view, char32_t c, uint64_t position) {
        PadTo(position);
        text.m_chars.push_back(c);
    }
    void Skipped(std::string_view) {}
    void ItemEnd(const FilterItem&) {}
    void End(uint64_t position) { PadTo(position); }
};

CScopeText::CScopeText(std::string_view content, int parity, RenderScope scope) {
    const std::vector<HTMLNode> nodes = CFileList::SplitPage(content);
    const HTMLNode& cell = nodes[parity == 0 ? 1 : 2];
    m_chars.reserve(cell.text.size() / 2);  // mostly 3-byte characters, and tags
    Collector collector{*this};
    WalkScope(CFileList::FilterCell(cell), scope, collector);
}

std::optional<CScopeText> CScopeText::Read(const CFileList& store, int n, RenderScope scope) {
    std::string name, content;
    if (!store.GetRecordName(n, name) || !store.ReadPage(n, content)) return std::nullopt;
    return CScopeText(content, CFileList::PageParity(name), scope);
}

size_t CScopeText::RunOf(uint64_t position) const {
    const auto after = std::upper_bound(m_runStarts.begin(), m_runStarts.end(), position);
    return after == m_runStarts.begin() ? 0 : size_t(after - m_runStarts.begin() - 1);
}
