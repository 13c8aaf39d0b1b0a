// CCitation: the citation of a stretch of text in the collection: book,
// edition, volume and leaf (or printed page where a page shows no leaf), in
// the Chinese style 《説苑》（四部叢刊）卷一，葉1a, the Japanese style
// 『説苑』（四部叢刊）巻一・一丁表, or a Kanseki Repository location
// KR3a0001_SBCK_001-1a. The reader window copies it after a selection and
// quorel-cli cite prints it; CGoTo reads all three back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class CPageLocator;

class CCitation {
public:
    enum class Style { kChinese, kJapanese, kKanripo };

    // One end of the cited stretch: its page's leaf (may be empty), printed
    // page number and the leaf's location (may be empty).
    struct End {
        std::u16string leaf;
        int printedPage = 0;
        std::string location;
    };

    // A book's name as the outline shows it, "孔子家語（四部叢刊）": its title
    // and the edition in the closing brackets (none without them).
    struct BookName {
        std::u16string title;
        std::u16string edition;
    };

    CCitation() = delete;

    // "zh", "ja", "kanripo"; none for anything else.
    static std::optional<Style> StyleOf(std::string_view name);
    static const char* NameOf(Style style);

    // The citation of the stretch from first to last (the same end twice for
    // one page) of volume in book. Leaves are cited where both ends show one,
    // printed pages otherwise; the volume is left out when it repeats the
    // book's title. The Kanseki style falls back to the Chinese one for a page
    // without a location.
    static std::u16string Format(Style style, std::u16string_view book, std::u16string_view volume, const End& first,
                                 const End& last);
    // The citation of the store's pages firstPage to lastPage (in either
    // order), which one volume must hold; none, with problem set, otherwise.
    static std::optional<std::u16string> OfPages(CPageLocator& pages, int firstPage, int lastPage, Style style,
                                                 std::string* problem = nullptr);

    static BookName SplitBookName(std::u16string_view name);
    // "15a" -> 十五丁表, "2b" -> 二丁裏; none for a leaf of another form.
    static std::optional<std::u16string> JapaneseLeaf(std::u16string_view leaf);
    // 1 -> 一, 15 -> 十五, 20 -> 二十, 105 -> 百五, up to 9999; other numbers in digits.
    static std::u16string KanjiNumber(int number);
};
