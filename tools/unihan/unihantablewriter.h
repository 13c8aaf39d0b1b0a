// CUnihanTableWriter: gathers the fields the program shows from Unihan's
// text files ("U+8AAA<TAB>kMandarin<TAB>shuō") and the radicals of
// CJKRadicals.txt, and writes the compact table of unihanformat.h.
// quorel-unihan runs it at build time; the tests build small tables with it.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <string_view>

#include "panel/model/unihanformat.h"

class CUnihanTableWriter {
public:
    // Takes one line of a Unihan file; lines of other fields, comments and
    // lines that are not of the form are passed over. False for a field the
    // table keeps whose value cannot be read (the line is then passed over).
    bool AddLine(std::string_view line);
    // Every line of in; returns how many could not be read.
    size_t AddLines(std::istream& in);
    // One line of CJKRadicals.txt ("149; 2EC8; 8BA0", "149'; 2EC8; 8BA0").
    void AddRadicalLine(std::string_view line);

    size_t Size() const { return m_records.size(); }
    const std::map<uint32_t, unihanformat::Record>& Records() const { return m_records; }

    // The whole table: header and deflated payload.
    std::string Write() const;
    // The payload alone, before it is deflated.
    std::string Payload() const;

private:
    std::map<uint32_t, unihanformat::Record> m_records;
    uint32_t m_radicals[unihanformat::kRadicals] = {};
    uint32_t m_simplifiedRadicals[unihanformat::kRadicals] = {};
};
