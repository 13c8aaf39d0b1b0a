/*
 * Packs the catalogue's classes, in the order given, into collections of at most maxRecords
 * table-of-contents records, where each category takes one record of its own on top of its texts'
 * records. Split walks the classes with at most one collection open. Open starts a collection and
 * Close gives it its folder and header and moves it to the output, so every collection leaves
 * through Close. A class that fits is appended whole; a larger one starts a new collection and is
 * cut between texts into numbered parts.
 */
#include "import/kanripolibraryplan.h"

#include <cstdio>
#include <optional>

#include "docstore/storeformat.h"

namespace kanripolibraryplan {

namespace {

// A collection being filled, with the part numbers of its cut classes.
struct OpenCollection {
    Collection collection;
    int firstPart = 0;  // the part of its first class, 0 when that class is whole
    int lastPart = 0;   // the same for its last class
};

// The header text cut to what a store's header holds, at a character's start.
std::string FitHeader(std::string text) {
    constexpr size_t kMaxBytes = storeformat::kHeaderTextBytes - 1;
    if (text.size() <= kMaxBytes) return text;
    // The cut stays one byte under storeformat::kHeaderTextBytes and steps back over UTF-8
    // continuation bytes (10xxxxxx), so a multibyte character is never split.
    size_t end = kMaxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

std::string PartLabel(const std::string& name, int part) {
    // Part 0 marks a whole class and leaves the name bare; part 2 of 儒家類 gives 儒家類（2）.
    return part == 0 ? name : name + "（" + std::to_string(part) + "）";
}

void Close(std::optional<OpenCollection>& open, std::vector<Collection>& collections) {
    if (!open) return;
    Collection& collection = open->collection;
    const Class& first = collection.categories.front();
    const Class& last = collection.categories.back();
    collection.folder = first.code;
    // Only parts after the first get a suffix, so parts 1 and 2 of KR3a go to folders KR3a and
    // KR3a-02.
    if (open->firstPart > 1) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%02d", open->firstPart);
        collection.folder += suffix;
    }
    collection.headerText = first.divisionName + " " + PartLabel(first.name, open->firstPart);
    // A collection of one category, such as any part of a cut class, shows only the first label.
    if (collection.categories.size() > 1) collection.headerText += "～" + PartLabel(last.name, open->lastPart);
    collection.headerText = FitHeader(std::move(collection.headerText));
    collections.push_back(std::move(collection));
    open.reset();
}

void Open(std::optional<OpenCollection>& open, const Class& cls, int part) {
    open.emplace();
    open->firstPart = part;
    open->lastPart = part;
    Class category = cls;
    category.texts.clear();
    open->collection.categories.push_back(std::move(category));
    // The category's own record; the caller adds the texts and their records.
    open->collection.records = 1;
}

}  // namespace

std::vector<Collection> Split(const std::vector<Class>& classes, size_t maxRecords, std::vector<std::string>& tooLarge) {
    std::vector<Collection> collections;
    std::optional<OpenCollection> open;
    for (const Class& cls : classes) {
        std::vector<Text> texts;
        size_t need = 1;
        for (const Text& text : cls.texts) {
            if (text.records == 0) continue;
            // A text must fit together with its category record, so with maxRecords 9999 a text of
            // 9999 records is left out.
            if (text.records + 1 > maxRecords) {
                tooLarge.push_back(text.id);
                continue;
            }
            texts.push_back(text);
            need += text.records;
        }
        if (texts.empty()) continue;
        // The first three characters of the code (KR3 of KR3a) name the division.
        const bool sameDivision = open && open->collection.categories.back().code.substr(0, 3) == cls.code.substr(0, 3);
        if (open && (!sameDivision || open->collection.records + need > maxRecords)) Close(open, collections);
        if (need <= maxRecords) {
            if (open) {
                Class category = cls;
                category.texts = std::move(texts);
                open->collection.categories.push_back(std::move(category));
                open->collection.records += need;
                // The class just appended is whole, so the last label takes no part number.
                open->lastPart = 0;
            } else {
                Open(open, cls, 0);
                open->collection.categories.back().texts = std::move(texts);
                // need already includes the category record that Open counted.
                open->collection.records = need;
            }
            continue;
        }
        // Too large for one collection: it starts a collection and is cut between texts.
        int part = 1;
        // Any open collection was closed above, because need exceeds maxRecords. With maxRecords
        // 100 and texts of 60 and 50 records, need is 111: part 1 holds 1 + 60 = 61 records, and
        // the 50 does not fit, so part 2 starts at 1 and ends at 51.
        Open(open, cls, part);
        for (Text& text : texts) {
            if (open->collection.records + text.records > maxRecords) {
                Close(open, collections);
                Open(open, cls, ++part);
            }
            open->collection.records += text.records;
            open->collection.categories.back().texts.push_back(std::move(text));
        }
    }
    // The last collection, whole or a part, is still open after the loop.
    Close(open, collections);
    return collections;
}

}  // namespace kanripolibraryplan
