/*
 * Gives the benchmark the page text and index positions that the collection builder uses.
 * TextCellOf picks a page's text cell by the parity of its record name, and StripTags removes the
 * tags from that cell. ScopeOccurrences walks the cell's filtered items and numbers every
 * character in three scopes: the full text (0), the annotations (1) and the main text (2).
 */
#include "common/pagetext.h"

#include "base/codeconverter.h"
#include "docstore/filelist.h"
#include "docstore/pagetemplate.h"

namespace pagetext {

namespace {

// The builder's unused positions between two annotations, and around each
// annotation in the full text: more than a phrase's reach.
constexpr uint32_t kAnnotationGap = pagetemplate::kAnnotationGap;

std::u16string Utf16Of(std::string_view utf8) {
    std::u16string units;
    CCodeConverter::Utf8ToUtf16(utf8, units);
    return units;
}

void Append(std::vector<CharOccurrence>& to, const std::vector<CharOccurrence>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

std::string TextCellOf(std::string_view html, std::string_view recordName) {
    std::vector<HTMLNode> nodes = CFileList::SplitPage(html);
    // Takes index 1 plus the parity, so parity 0 takes nodes[1] and parity 1 takes nodes[2]; the
    // text is moved out because nodes is discarded.
    return std::move(nodes[1 + size_t(CFileList::PageParity(recordName))].text);
}

std::string StripTags(std::string_view cell) {
    std::string text;
    text.reserve(cell.size());
    size_t i = 0;
    while (i < cell.size()) {
        const size_t open = cell.find('<', i);
        const std::string_view run = cell.substr(i, open == std::string_view::npos ? open : open - i);
        // The byte is compared as unsigned, so UTF-8 bytes of 0x80 and up pass unchanged; each
        // byte below 0x20 becomes one space, so "天\n地" gives "天 地".
        for (char byte : run) text.push_back(static_cast<unsigned char>(byte) < 0x20 ? ' ' : byte);
        if (open == std::string_view::npos) break;
        const size_t close = cell.find('>', open + 1);
        if (close == std::string_view::npos) break;  // a tag left open at the end is dropped
        i = close + 1;
    }
    return text;
}

std::array<std::vector<CharOccurrence>, 3> ScopeOccurrences(std::string_view cell) {
    std::array<std::vector<CharOccurrence>, 3> scopes;
    HTMLNode node;
    node.text = std::string(cell);
    // One running position per scope; full and notes skip kAnnotationGap around annotations, main
    // never does.
    uint32_t full = 0, main = 0, notes = 0;
    bool noteSeen = false;
    for (const FilterItem& item : CFileList::FilterCell(node)) {
        const std::u16string text = Utf16Of(StripTags(item.text));
        const bool annotation = item.kind == FilterItem::kAnnotation;
        // With 天地 before annotation 注一, 注 sits at 2 + gap, and the gap added after it puts the
        // next main character at 4 + 2 × gap.
        if (annotation) full += kAnnotationGap;
        const auto inFull = CCollectionWriter::Occurrences(text, full);
        // Advancing by the count returned keeps the positions within one item consecutive.
        full += uint32_t(inFull.size());
        Append(scopes[0], inFull);
        if (annotation) {
            full += kAnnotationGap;
            // The first annotation gets no gap, so the annotation scope starts at 0; a later one
            // starts a gap past the previous one's end, for example 二 of a second 注二 at 3 + gap.
            if (noteSeen) notes += kAnnotationGap;
            noteSeen = true;
            const auto inNotes = CCollectionWriter::Occurrences(text, notes);
            notes += uint32_t(inNotes.size());
            Append(scopes[1], inNotes);
        } else {
            const auto inMain = CCollectionWriter::Occurrences(text, main);
            main += uint32_t(inMain.size());
            Append(scopes[2], inMain);
        }
    }
    return scopes;
}

}  // namespace pagetext
