/*
 * Finds other editions of a book by comparing titles with the bracketed edition name stripped and
 * each character keyed through the text normaliser. Pairs a volume with its counterpart in another
 * book by running the juan pairing over both books' volume names. The outline walk for books stops
 * at book level, and the walk for volumes descends until it reaches volume level.
 */
#include "panel/model/editions.h"

#include "align/textnormaliser.h"
#include "panel/model/contentsnodetag.h"
#include "panel/model/juanpairing.h"
#include "panel/model/tocmodel.h"

namespace {

constexpr int kBookLevel = 2;

// The title's characters keyed as the alignment keys them.
std::vector<uint32_t> TitleKeys(std::u16string_view name, const CTextNormaliser& normaliser) {
    const std::u16string title = CEditions::TitleOf(name);
    std::vector<uint32_t> keys;
    for (size_t i = 0; i < title.size(); ++i) {
        char32_t c = title[i];
        // A UTF-16 surrogate pair is combined into one code point before keying, so a character
        // outside the basic plane keys as a single character; a lone surrogate is keyed as it
        // stands.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < title.size() && title[i + 1] >= 0xDC00 && title[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (title[i + 1] - 0xDC00);
            ++i;
        }
        keys.push_back(normaliser.KeyOf(c));
    }
    return keys;
}

void CollectBooks(const ContentsNodeTag* node, std::vector<const ContentsNodeTag*>& books) {
    if (!node) return;
    if (node->level == kBookLevel) {
        books.push_back(node);
        return;
    }
    // Nodes below book level cannot hold books, so their subtrees are not walked.
    if (node->level > kBookLevel) return;
    for (const auto& child : node->children) CollectBooks(child.get(), books);
}

void CollectVolumes(const ContentsNodeTag* node, std::vector<const ContentsNodeTag*>& volumes) {
    // A volume's children are not searched, and a subtree with no volume in it adds nothing.
    if (node->level == CTocModel::kVolumeLevel) {
        volumes.push_back(node);
        return;
    }
    for (const auto& child : node->children) CollectVolumes(child.get(), volumes);
}

}  // namespace

std::u16string CEditions::TitleOf(std::u16string_view bookName) {
    for (const auto& [open, close] : {std::pair{u'（', u'）'}, std::pair{u'(', u')'}}) {
        if (!bookName.ends_with(close)) continue;
        const size_t at = bookName.rfind(open);
        // The check at > 0 keeps a name that is nothing but a bracketed part whole, instead of
        // returning an empty title; the other bracket style is then tried.
        if (at != std::u16string_view::npos && at > 0) return std::u16string(bookName.substr(0, at));
    }
    return std::u16string(bookName);
}

std::vector<const ContentsNodeTag*> CEditions::OtherEditions(const ContentsNodeTag* root, const ContentsNodeTag* book,
                                                            const CVariantClasses* variants) {
    std::vector<const ContentsNodeTag*> books, editions;
    if (!book) return editions;
    CollectBooks(root, books);
    const CTextNormaliser normaliser(variants);
    const std::vector<uint32_t> title = TitleKeys(book->name, normaliser);
    for (const ContentsNodeTag* other : books)
        if (other != book && TitleKeys(other->name, normaliser) == title) editions.push_back(other);
    return editions;
}

const ContentsNodeTag* CEditions::BookOf(const ContentsNodeTag* node) {
    while (node && node->level > kBookLevel) node = node->parent;
    return node && node->level == kBookLevel ? node : nullptr;
}

std::vector<const ContentsNodeTag*> CEditions::VolumesOf(const ContentsNodeTag* node) {
    std::vector<const ContentsNodeTag*> volumes;
    if (node) CollectVolumes(node, volumes);
    return volumes;
}

const ContentsNodeTag* CEditions::Counterpart(const ContentsNodeTag* volume, const ContentsNodeTag* book) {
    const ContentsNodeTag* ownBook = BookOf(volume);
    if (!volume || !ownBook || !book) return nullptr;
    const std::vector<const ContentsNodeTag*> mine = VolumesOf(ownBook), theirs = VolumesOf(book);
    std::vector<std::u16string> mineNames, theirNames;
    for (const ContentsNodeTag* v : mine) mineNames.push_back(v->name);
    for (const ContentsNodeTag* v : theirs) theirNames.push_back(v->name);
    // The pair whose first side is this volume's index in its own book decides the answer; a
    // negative second side means the juan has no partner in the other book, giving null.
    for (const CJuanPairing::VolumePair& pair : CJuanPairing::Match(mineNames, theirNames))
        if (pair.first >= 0 && mine[size_t(pair.first)] == volume)
            return pair.second >= 0 ? theirs[size_t(pair.second)] : nullptr;
    return nullptr;
}
