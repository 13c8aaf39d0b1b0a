// The character table the programs carry (unihanformat.h), compiled from
// Debian's unicode-data at build time by quorel-unihan; a program that asks
// for it links the generated library quorel_unihan_table.
#pragma once

#include <string_view>

// The table's bytes, for CCharacterTable.
std::string_view UnihanTable();
// The Unicode version of the Unihan it was compiled from ("15.0.0").
const char* UnihanVersion();
