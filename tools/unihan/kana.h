// CKana: Unihan's romanised Japanese readings ("SETSU", "YOROKOBU") in kana,
// as a Japanese reader writes them: on readings in katakana, kun readings in
// hiragana. A word that is not romanised Japanese stays as it is.
#pragma once

#include <string>
#include <string_view>

class CKana {
public:
    CKana() = delete;

    // One word in hiragana (katakana when katakana is set), UTF-8; false, with
    // out untouched, when word is not a sequence of romanised syllables.
    static bool Convert(std::string_view word, bool katakana, std::string& out);
    // The words of a reading separated by spaces, each converted where it can be.
    static std::string Reading(std::string_view reading, bool katakana);
};
