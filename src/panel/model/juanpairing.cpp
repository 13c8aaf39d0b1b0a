#include "panel/model/juanpairing.h"

#include <map>
#include <string>

namespace {

constexpr std::u16string_view kDigits = u"〇一二三四五六七八九";

// The value of a Chinese or decimal numeral at the start of text; none when
// text does not start with one. 十, 百 and 千 multiply the digit before them
// (一百二十 is 120, 十一 is 11); digits in a row are read place by place (一〇 is 10).
std::optional<int> NumeralAt(std::u16string_view text) {
    int total = 0, digit = -1;
    size_t used = 0;
    for (const char16_t c : text) {
        int value = -1;
        if (c >= u'0' && c <= u'9') value = c - u'0';
        else if (c >= u'０' && c <= u'９') value = c - u'０';
        else if (c == u'零') value = 0;
        else if (kDigits.find(c) != std::u16string_view::npos) value = int(kDigits.find(c));
        if (value >= 0) {
            digit = digit < 0 ? value : digit * 10 + value;
            if (digit > 100000) return std::nullopt;
        } else if (c == u'十' || c == u'百' || c == u'千') {
            const int unit = c == u'十' ? 10 : c == u'百' ? 100 : 1000;
            total += (digit < 0 ? 1 : digit) * unit;
            digit = -1;
        } else {
            break;
        }
        ++used;
    }
    if (used == 0) return std::nullopt;
    return total + (digit < 0 ? 0 : digit);
}

// A volume's key: its juan, else its name.
std::u16string KeyOf(const std::u16string& name) {
    const std::optional<int> juan = CJuanPairing::JuanOf(name);
    if (!juan) return u"=" + name;
    std::u16string key = u"#";
    for (const char digit : std::to_string(*juan)) key.push_back(char16_t(digit));
    return key;
}

}  // namespace

std::optional<int> CJuanPairing::JuanOf(std::u16string_view name) {
    for (const char16_t mark : {u'卷', u'巻'}) {
        const size_t at = name.find(mark);
        if (at == std::u16string_view::npos) continue;
        std::u16string_view rest = name.substr(at + 1);
        if (rest.starts_with(u'首')) return 0;
        if (rest.starts_with(u'第')) rest.remove_prefix(1);
        if (const std::optional<int> juan = NumeralAt(rest)) return juan;
    }
    const size_t at = name.find(u'第');
    if (at != std::u16string_view::npos) return NumeralAt(name.substr(at + 1));
    return std::nullopt;
}

std::vector<CJuanPairing::VolumePair> CJuanPairing::Match(const std::vector<std::u16string>& first,
                                                         const std::vector<std::u16string>& second) {
    std::map<std::u16string, int> firstKeys, secondKeys;
    bool unique = true;
    for (size_t i = 0; i < first.size(); ++i) unique = firstKeys.try_emplace(KeyOf(first[i]), int(i)).second && unique;
    for (size_t i = 0; i < second.size(); ++i) unique = secondKeys.try_emplace(KeyOf(second[i]), int(i)).second && unique;
    bool meets = false;
    for (const auto& [key, index] : firstKeys) meets = meets || secondKeys.count(key) > 0;

    std::vector<int> partner(first.size(), -1);  // of each first volume
    if (unique && meets) {
        for (size_t i = 0; i < first.size(); ++i) {
            const auto found = secondKeys.find(KeyOf(first[i]));
            if (found != secondKeys.end()) partner[i] = found->second;
        }
    } else {
        for (size_t i = 0; i < first.size() && i < second.size(); ++i) partner[i] = int(i);
    }
    std::vector<bool> taken(second.size(), false);
    for (const int p : partner)
        if (p >= 0) taken[size_t(p)] = true;

    std::vector<VolumePair> pairs;
    // A second volume alone comes before the first pair holding a later second volume.
    size_t nextAlone = 0;
    const auto addAloneBefore = [&](size_t limit) {
        for (; nextAlone < limit && nextAlone < second.size(); ++nextAlone)
            if (!taken[nextAlone]) pairs.push_back({-1, int(nextAlone)});
    };
    for (size_t i = 0; i < first.size(); ++i) {
        if (partner[i] >= 0) addAloneBefore(size_t(partner[i]));
        pairs.push_back({int(i), partner[i]});
    }
    addAloneBefore(second.size());
    return pairs;
}
