/*
 * Reads the margin cell of a page's HTML. Parse picks the cell opposite the text by parity.
 * FromCell splits that cell at "<br>" into volume name, printed page and leaf, turns each part
 * into plain UTF-16 text, and takes the leaf's location from a tag title. Of caches one margin per
 * page and reads the store only on a miss.
 */
#include "panel/model/pagemargin.h"

#include <vector>

#include "base/codeconverter.h"
#include "base/datafileerror.h"
#include "docstore/filelist.h"
#include "docstore/htmlentity.h"

namespace {

constexpr std::string_view kSeparator = "<br>";
constexpr std::string_view kTitleAttribute = "title=\"";

// The text of a margin part: tags dropped, entities read.
std::u16string PlainText(std::string_view part) {
    // Tags are skipped, and an unclosed '<' ends the text there. Entities are written out as
    // UTF-8, and the whole text is converted to UTF-16 at the end. Example: "<b>12</b>" becomes
    // "12".
    std::string text;
    for (size_t at = 0; at < part.size();) {
        if (part[at] == '<') {
            const size_t close = part.find('>', at);
            if (close == std::string_view::npos) break;
            at = close + 1;
        } else if (const htmlentity::Entity* entity = htmlentity::EntityAt(part.substr(at))) {
            CCodeConverter::AppendUtf8(entity->value, text);
            at += entity->name.size();
        } else {
            text += part[at++];
        }
    }
    std::u16string out;
    CCodeConverter::Utf8ToUtf16(text, out);
    return out;
}

// The title of the first tag of part that has one: the leaf's location.
std::string TitleOf(std::string_view part) {
    const size_t open = part.find('<');
    if (open == std::string_view::npos) return {};
    const size_t close = part.find('>', open);
    // Only the first tag of part is looked at; with no '>', it runs to the end of part. If that
    // tag has no title, or the title's closing quote is missing, the result is empty.
    const std::string_view tag = part.substr(open, close == std::string_view::npos ? close : close - open);
    const size_t title = tag.find(kTitleAttribute);
    if (title == std::string_view::npos) return {};
    const size_t start = title + kTitleAttribute.size();
    const size_t end = tag.find('"', start);
    return end == std::string_view::npos ? std::string() : std::string(tag.substr(start, end - start));
}

}  // namespace

PageMargin CPageMargins::Parse(std::string_view html, int textCell) {
    const std::vector<HTMLNode> nodes = CFileList::SplitPage(html);
    // nodes is indexed without a size check, so SplitPage must give at least three nodes. Text in
    // cell 0 puts the margin in node 2; otherwise it is in node 1.
    return FromCell(nodes[textCell == 0 ? 2 : 1].text);
}

PageMargin CPageMargins::FromCell(std::string_view cell) {
    std::vector<std::string_view> parts;
    // Splits at every "<br>" and keeps empty parts, so parts always holds at least one part.
    // Example: "Vol<br>12<br>1a" gives three parts. Parts after the third are ignored.
    for (size_t at = 0;;) {
        const size_t next = cell.find(kSeparator, at);
        parts.push_back(cell.substr(at, next == std::string_view::npos ? next : next - at));
        if (next == std::string_view::npos) break;
        at = next + kSeparator.size();
    }
    PageMargin margin;
    margin.volumeName = PlainText(parts[0]);
    if (parts.size() > 1) margin.printed = PlainText(parts[1]);
    if (parts.size() > 2) {
        margin.leaf = PlainText(parts[2]);
        margin.location = TitleOf(parts[2]);
    }
    return margin;
}

// A reference returned here stays valid only until a later call fills the cache to kMaxCached and
// clears it wholesale.
const PageMargin& CPageMargins::Of(int page) {
    const auto cached = m_cache.find(page);
    if (cached != m_cache.end()) return cached->second;
    if (m_cache.size() >= kMaxCached) m_cache.clear();
    PageMargin margin;
    std::string name, html;
    try {
        // A page that fails to read, or that raises CDataFileError, is cached as an empty margin
        // and is not read again.
        if (m_store.GetRecordName(page, name) && m_store.ReadPage(page, html))
            margin = Parse(html, CFileList::PageParity(name));
    } catch (const CDataFileError&) {  // an unreadable page has no margin to tell
    }
    return m_cache.emplace(page, std::move(margin)).first->second;
}
