// A small collection built by the collection builder for the reading aids'
// tests: a book without leaves, two editions of one text with leaves and
// their Kanseki locations, and a variant table joining 說/説/说 and 卷/巻.
//
//   page  entry                          printed  leaf  location
//   0-2   經部 > 論語 > 學而               1-3
//   3     經部 > 論語 > 為政               1
//   4     子部 > 說苑（四部叢刊） > 卷一    1        (text before the first leaf)
//   5-7                                  2-4      1a 1b 2a   KR3a0007_SBCK_001-…
//   8     子部 > 說苑（四部叢刊） > 卷二    1        1a    KR3a0007_SBCK_002-1a
//   9     子部 > 說苑（文淵閣） > 卷一      1        1a    KR3a0007_WYG_001-1a
//   10-11 子部 > 大學 > 大學               1-2
#pragma once

#include <filesystem>

#include "build/collectionbuilder.h"
#include "sourcefixture.h"

inline void BuildCitationCollection(const std::filesystem::path& folder) {
    WriteSourceFiles(folder / "source",
                     {
                         {"01-經部/01-論語/01-學而.txt", "子曰學而時習之\n\f\n有朋自遠方來\n\f\n人不知而不慍\n"},
                         {"01-經部/01-論語/02-為政.txt", "為政以德\n"},
                         {"02-子部/01-說苑（四部叢刊）/01-卷一.txt",
                          "說苑序\n---page--- 1a <KR3a0007_SBCK_001-1a>\n君道\n---page--- 1b <KR3a0007_SBCK_001-1b>\n"
                          "（注文）正文\n---page--- 2a <KR3a0007_SBCK_001-2a>\n丙\n"},
                         {"02-子部/01-說苑（四部叢刊）/02-卷二.txt", "---page--- 1a <KR3a0007_SBCK_002-1a>\n臣術\n"},
                         {"02-子部/02-說苑（文淵閣）/01-卷一.txt", "---page--- 1a <KR3a0007_WYG_001-1a>\n君道\n"},
                         {"02-子部/03-大學/01-大學.txt", "大學之道\n\f\n在明明德\n"},
                         {"yitizi.txt", "8AAA,8AAC,8BF4\n5377,5DFB\n"},
                     });
    BuildOptions options;
    options.source = folder / "source";
    options.output = folder / "out";
    options.threads = 1;
    CCollectionBuilder(options).Run();
}
