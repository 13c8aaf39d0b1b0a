// CJuanPairing: which volume of one edition answers which of another. The
// volumes of two books are paired by their juan (卷一 with 卷第一, 卷首 with
// 卷首, 〈乾〉第一 with 卷一), a volume whose name carries no juan by its whole
// name; where those keys repeat within a book, or no key meets its like, the
// volumes are paired in order. A volume without a partner is paired with none.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CJuanPairing {
public:
    struct VolumePair {
        int first = -1;   // index in the first book's volumes; -1: none
        int second = -1;  // index in the second book's
    };

    CJuanPairing() = delete;

    // The juan a volume's name gives: the number after 卷 (or 巻, 卷第) or
    // after 第, in Chinese numerals or digits; 0 for 卷首. None when the name
    // gives none.
    static std::optional<int> JuanOf(std::u16string_view name);
    // The pairs of two books' volumes, given by name in book order: in the
    // first book's order, a volume of the second alone before the first pair
    // that holds a later volume of the second.
    static std::vector<VolumePair> Match(const std::vector<std::u16string>& first,
                                         const std::vector<std::u16string>& second);
};
