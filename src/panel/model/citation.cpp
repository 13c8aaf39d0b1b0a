/*
 * Builds citations of a page or stretch of pages in the Chinese, Japanese or Kanseki Repository
 * style, and maps style names to and from styles. OfPages checks that the pages lie in one volume,
 * finds the book two levels up, reads each end's leaf, printed page and location, and hands them
 * to Format. Format splits an edition in fullwidth brackets off the book name. It then cites
 * leaves, printed pages or locations. The Japanese style turns leaves such as "15a" into 丁表/丁裏
 * forms through KanjiNumber.
 */
#include "panel/model/citation.h"

#include <algorithm>

#include "base/codeconverter.h"
#include "panel/model/pagelocator.h"

namespace {

constexpr char16_t kEditionOpen = u'（';
constexpr char16_t kEditionClose = u'）';
// Indexed by a digit from 0 to 9.
constexpr std::u16string_view kDigits = u"〇一二三四五六七八九";

std::u16string Decimal(int number) {
    std::u16string out;
    CCodeConverter::Utf8ToUtf16(std::to_string(number), out);
    return out;
}

// Each byte becomes one UTF-16 unit, which gives the right text only for ASCII.
std::u16string FromAscii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// The Japanese style writes 巻 for the volume word 卷.
std::u16string JapaneseVolume(std::u16string_view volume) {
    std::u16string out(volume);
    if (!out.empty() && out[0] == u'卷') out[0] = u'巻';
    return out;
}

// The part of a location before its leaf: "KR3a0001_SBCK_001" of "KR3a0001_SBCK_001-1a".
std::string_view LocationStem(std::string_view location) {
    const size_t dash = location.rfind('-');
    // Without a dash the stem is empty, which Format treats as no common stem.
    return dash == std::string_view::npos ? std::string_view() : location.substr(0, dash);
}

std::u16string ChinesePlace(const CCitation::End& first, const CCitation::End& last) {
    // Leaves are cited only when both ends have one: 1a and 2b give 葉1a-2b. Otherwise printed
    // pages 3 and 5 give 頁3-5.
    const bool leaves = !first.leaf.empty() && !last.leaf.empty();
    if (leaves) return u"葉" + first.leaf + (first.leaf == last.leaf ? u"" : u"-" + last.leaf);
    return u"頁" + Decimal(first.printedPage) +
           (first.printedPage == last.printedPage ? u"" : u"-" + Decimal(last.printedPage));
}

std::u16string JapaneseLeafOrAsIs(const std::u16string& leaf) {
    const auto japanese = CCitation::JapaneseLeaf(leaf);
    // A leaf JapaneseLeaf cannot read is cited unchanged.
    return japanese ? *japanese : leaf;
}

std::u16string JapanesePlace(const CCitation::End& first, const CCitation::End& last) {
    const bool leaves = !first.leaf.empty() && !last.leaf.empty();
    if (leaves) {
        const std::u16string from = JapaneseLeafOrAsIs(first.leaf);
        return first.leaf == last.leaf ? from : from + u"～" + JapaneseLeafOrAsIs(last.leaf);
    }
    // Printed pages 12 and 14 give 12～14頁.
    return Decimal(first.printedPage) +
           (first.printedPage == last.printedPage ? u"" : u"～" + Decimal(last.printedPage)) + u"頁";
}

}  // namespace

std::optional<CCitation::Style> CCitation::StyleOf(std::string_view name) {
    if (name == "zh") return Style::kChinese;
    if (name == "ja") return Style::kJapanese;
    if (name == "kanripo") return Style::kKanripo;
    return std::nullopt;
}

const char* CCitation::NameOf(Style style) {
    switch (style) {
    case Style::kChinese: return "zh";
    case Style::kJapanese: return "ja";
    case Style::kKanripo: return "kanripo";
    }
    // Reached only for a value outside the enumerators.
    return "zh";
}

CCitation::BookName CCitation::SplitBookName(std::u16string_view name) {
    BookName book{std::u16string(name), {}};
    // A name must end in the closing bracket, have an opening bracket after its first character,
    // and keep at least one character between them. "孔子家語（四部叢刊）" splits into 孔子家語 and 四部叢刊, while
    // "ab（）" stays whole.
    if (name.size() < 3 || name.back() != kEditionClose) return book;
    const size_t open = name.rfind(kEditionOpen);
    if (open == std::u16string_view::npos || open == 0 || open + 2 >= name.size()) return book;
    book.title = name.substr(0, open);
    book.edition = name.substr(open + 1, name.size() - open - 2);
    return book;
}

std::u16string CCitation::KanjiNumber(int number) {
    // Numbers outside 1 to 9999 are written in digits.
    if (number < 1 || number > 9999) return Decimal(number);
    std::u16string out;
    constexpr struct {
        int value;
        char16_t unit;
    } kUnits[] = {{1000, u'千'}, {100, u'百'}, {10, u'十'}};
    for (const auto& unit : kUnits) {
        const int digit = number / unit.value;
        number %= unit.value;
        if (digit == 0) continue;
        // A digit of 1 before 千, 百 or 十 is not written. For 105, the hundreds digit 1 gives 百, the
        // tens are skipped, and 5 adds 五, giving 百五.
        if (digit > 1) out += kDigits[size_t(digit)];
        out += unit.unit;
    }
    if (number > 0) out += kDigits[size_t(number)];
    return out;
}

std::optional<std::u16string> CCitation::JapaneseLeaf(std::u16string_view leaf) {
    // One to four digits plus a side letter.
    if (leaf.size() < 2 || leaf.size() > 5) return std::nullopt;
    const char16_t side = leaf.back();
    if (side != u'a' && side != u'b') return std::nullopt;
    int number = 0;
    for (const char16_t c : leaf.substr(0, leaf.size() - 1)) {
        if (c < u'0' || c > u'9') return std::nullopt;
        number = number * 10 + (c - u'0');
    }
    // Leaf 0 is rejected.
    if (number == 0) return std::nullopt;
    return KanjiNumber(number) + u"丁" + (side == u'a' ? u"表" : u"裏");
}

std::u16string CCitation::Format(Style style, std::u16string_view book, std::u16string_view volume, const End& first,
                                 const End& last) {
    // Without a first location, the code falls through to the Chinese form, since the style is not
    // Japanese.
    if (style == Style::kKanripo && !first.location.empty()) {
        if (last.location.empty() || last.location == first.location) return FromAscii(first.location);
        const std::string_view stem = LocationStem(first.location);
        // With a shared stem, only the second leaf is repeated: KR3a0001_SBCK_001-1a and
        // KR3a0001_SBCK_001-2b give "KR3a0001_SBCK_001-1a~2b".
        if (!stem.empty() && LocationStem(last.location) == stem)
            return FromAscii(first.location) + u"~" + FromAscii(std::string_view(last.location).substr(stem.size() + 1));
        return FromAscii(first.location) + u"~" + FromAscii(last.location);
    }
    const BookName name = SplitBookName(book);
    const bool japanese = style == Style::kJapanese;
    std::u16string out = (japanese ? u"『" : u"《") + name.title + (japanese ? u"』" : u"》");
    if (!name.edition.empty()) out += kEditionOpen + name.edition + kEditionClose;
    // The volume is dropped when it is empty or repeats the title or the whole book name.
    const bool namesVolume = !volume.empty() && volume != name.title && volume != book;
    if (japanese) {
        if (namesVolume) out += JapaneseVolume(volume) + u"・";
        return out + JapanesePlace(first, last);
    }
    if (namesVolume) out += volume;
    return out + u"，" + ChinesePlace(first, last);
}

std::optional<std::u16string> CCitation::OfPages(CPageLocator& pages, int firstPage, int lastPage, Style style,
                                                 std::string* problem) {
    const auto fail = [problem](const std::string& text) -> std::optional<std::u16string> {
        if (problem) *problem = text;
        return std::nullopt;
    };
    // The pages may be given in either order.
    if (firstPage > lastPage) std::swap(firstPage, lastPage);
    if (firstPage < 0 || lastPage >= pages.PageCount()) return fail("there is no page " + std::to_string(lastPage));
    const int volume = pages.VolumeOf(firstPage);
    // VolumeOf gives 0 when no volume holds the page.
    if (volume == 0) return fail("no volume holds page " + std::to_string(firstPage));
    if (pages.VolumeOf(lastPage) != volume)
        return fail("pages " + std::to_string(firstPage) + " and " + std::to_string(lastPage) + " lie in two volumes");
    const auto end = [&pages](int page) {
        const PageMargin& margin = pages.MarginOf(page);
        // A page without a printed number cites 0.
        return End{margin.leaf, pages.PrintedPageOf(page).value_or(0), margin.location};
    };
    const int book = pages.AncestorAt(volume, 2);
    // The book is the volume's ancestor at outline level 2. With none, the book name is empty.
    const std::u16string bookName = book ? pages.Toc().Record(book).name : std::u16string();
    return Format(style, bookName, pages.Toc().Record(volume).name, end(firstPage), end(lastPage));
}
