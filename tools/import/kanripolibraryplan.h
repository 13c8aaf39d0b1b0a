// The split of Kanseki Repository texts into the collections of a library:
// texts grouped by the catalogue's classes, classes packed in catalogue order
// into collections of at most a given number of table-of-contents records
// (a category per class, a book per edition, a volume per juan), never two
// divisions in one collection, and a class too large for one collection cut
// between texts. A change in one class moves no other division's texts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kanripolibraryplan {

// A text with the edition branches to import and the records they take.
struct Text {
    std::string id;
    std::string title;
    std::vector<std::string> branches;
    std::vector<std::string> commits;  // each branch's commit, for telling what changed
    size_t records = 0;                // one per book (branch) and per juan file
};

struct Class {
    std::string code;          // "KR3a"
    std::string name;          // "儒家類"
    std::string divisionName;  // "子部"
    std::vector<Text> texts;
};

// A collection: its folder's name in the library, its header text (the name
// the reader shows) and its categories, one per class or part of a class.
struct Collection {
    std::string folder;      // "KR3a", or "KR3a-02" for the second part of a cut class
    std::string headerText;  // "子部 儒家類～法家類", "子部 儒家類（2）"
    std::vector<Class> categories;
    size_t records = 0;
};

// Splits classes (in code order) into collections of at most maxRecords
// records. tooLarge gets the IDs of texts that do not fit in one collection
// even alone; they are left out.
std::vector<Collection> Split(const std::vector<Class>& classes, size_t maxRecords, std::vector<std::string>& tooLarge);

}  // namespace kanripolibraryplan
