// CTitleVariants: which characters the variant table counts as one, so that a
// text's names written with a variant of its title (説苑 in a Readme, 說苑 in
// the files) are still taken for the title. Built once per import; read-only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <vector>

class CTitleVariants {
public:
    CTitleVariants() = default;
    explicit CTitleVariants(const std::vector<std::vector<uint32_t>>& groups);
    // Reads a variant table (data/yitizi.txt). Raises CImportError naming the
    // file (and line) when it cannot be read or is not one.
    static CTitleVariants Read(const std::filesystem::path& path);

    // Whether a and b are the same character or stand in one group (the first
    // group each is found in, as the search looks them up).
    bool Same(char32_t a, char32_t b) const;
    // The bytes of text that spell title character by character, variants
    // allowed; npos when text does not begin with it.
    size_t PrefixLength(std::string_view text, std::string_view title) const;

private:
    std::unordered_map<char32_t, size_t> m_groupOf;
};
