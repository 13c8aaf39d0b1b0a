// A small library for the library tests: three collection sources, each with
// collection.txt, built with the library builder. Records and pages:
//   01-jia  "甲集" (header word 11)
//     1 經部  2 論語  3 學而 (pages 0-1)  4 為政 (page 2)
//   02-yi   "乙集" (header word 12)
//     1 集部  2 詩    3 風 (page 0)     4 雅 (pages 1-2)
//   03-bing "丙集" (header word 13)
//     1 子部  2 家語  3 卷一 (page 0)
// 學而 stands on every volume but 為政, 雅's second page and 卷一.
#pragma once

#include <filesystem>
#include <string>

#include "build/librarybuilder.h"
#include "fixture.h"
#include "sourcefixture.h"

namespace libraryfixture {

inline constexpr const char* kFolders[] = {"01-jia", "02-yi", "03-bing"};
inline constexpr const char* kNames[] = {"甲集", "乙集", "丙集"};

inline void WriteSources(const std::filesystem::path& root) {
    WriteSourceFiles(root, {{"01-jia/collection.txt", "11\n甲集\n"},
                            {"01-jia/01-經部/01-論語/01-學而.txt", "學而時習之\n---page---\n有朋自遠方來學而\n"},
                            {"01-jia/01-經部/01-論語/02-為政.txt", "為政以德\n"},
                            {"02-yi/collection.txt", "12\n乙集\n"},
                            {"02-yi/01-集部/01-詩/01-風.txt", "關關雎鳩學而\n"},
                            {"02-yi/01-集部/01-詩/02-雅.txt", "鹿鳴學而\n---page---\n呦呦鹿鳴\n"},
                            {"03-bing/collection.txt", "13\n丙集\n"},
                            {"03-bing/01-子部/01-家語/01-卷一.txt", "孔子初仕\n"}});
}

// Builds the library of root's sources into library, on one thread.
inline void Build(const std::filesystem::path& root, const std::filesystem::path& library, bool pairIndex = true) {
    BuildOptions options;
    options.source = root;
    options.output = library;
    options.threads = 1;
    options.pairIndex = pairIndex;
    CLibraryBuilder(options).Run();
}

}  // namespace libraryfixture
