// CKanripoCatalog: the Kanseki Repository's catalogue (the KR-Catalog
// repository's files KR/KR1.txt … KR/KR6.txt, one per division listing its
// classes, and KR/KR3a.txt … one per class listing its texts), read through
// a function that gives a file's bytes, and the selections a user makes in
// it: a division (KR1), a class (KR3a) or a text (KR3a0007). Files are read
// when a selection first needs them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CKanripoCatalog {
public:
    // Gives the bytes of a catalogue file by its path ("KR/KR3a.txt");
    // raises CImportError when it cannot.
    using FileReader = std::function<std::string(const std::string& path)>;

    struct Text {
        std::string id;     // "KR3a0007"
        std::string title;  // "説苑", from the catalogue's line; empty for a text it does not list
    };
    // A class with the texts selected in it, in ID order.
    struct SelectedClass {
        std::string code;          // "KR3a"
        std::string name;          // "儒家類"
        std::string divisionName;  // "子部"
        std::vector<Text> texts;
    };

    // The repository's patterns: a division "KR1" … "KR6", a class "KR3a"
    // (one lowercase letter more), a text "KR3a0007" (four digits more).
    static bool IsDivisionCode(std::string_view code);
    static bool IsClassCode(std::string_view code);
    static bool IsTextId(std::string_view code);
    static bool IsCode(std::string_view code) { return IsDivisionCode(code) || IsClassCode(code) || IsTextId(code); }

    // The codes a command line's SELECTION arguments name: each a code, or a
    // file of codes (one a line; blank lines and lines starting with "#"
    // skipped). Raises CImportError naming the argument, or the file and
    // line, that is neither; nothing is read from the catalogue.
    static std::vector<std::string> ParseSelection(const std::vector<std::string>& arguments);

    explicit CKanripoCatalog(FileReader read);

    // The classes the codes select, in code order, each with its texts
    // selected, in ID order, every text once. A text the catalogue does not
    // list is taken in the class of its ID. Raises CImportError for a
    // division or class the catalogue does not have.
    std::vector<SelectedClass> Select(const std::vector<std::string>& codes);

    // Parsers of the two kinds of file; where names the file in errors.
    struct Division {
        std::string name;  // "子部", from the heading "* KR3 子部"
        std::vector<std::pair<std::string, std::string>> classes;  // code, name: "** [[file:KR3a.txt][KR3a 儒家類]]"
    };
    static Division ParseDivision(const std::string& code, const std::string& bytes, const std::string& where);
    // The texts of a class file's "*** KR3a0007 説苑-漢-劉向" lines, in file order.
    static std::vector<Text> ParseClass(const std::string& code, const std::string& bytes);

private:
    const Division& DivisionOf(const std::string& code);
    const std::vector<Text>& TextsOf(const std::string& classCode);

    FileReader m_read;
    std::map<std::string, Division> m_divisions;            // by code, as read
    std::map<std::string, std::vector<Text>> m_classTexts;  // by class code, as read
};
