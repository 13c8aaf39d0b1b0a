// Layout of a library: a folder whose subfolders are collections, each a
// complete collection folder. "library.txt" at its top lists them in order,
// one folder name a line (UTF-8; blank lines and a byte-order mark are
// skipped, a CR before the line end is dropped):
//   01-poetry
//   02-kanripo-KR1
// Without it the collections are the subfolders holding a collection, in
// name order. A line names a folder inside the library only: a path
// separator, "." or ".." refuse it. quorel-build --library writes the list
// and the library model reads it, both through these functions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace libraryformat {

inline constexpr const char* kListFileName = "library.txt";
// The list file is read whole; a longer one is refused.
inline constexpr size_t kMaxListBytes = 1 << 20;

// The folder names of a list in order, and what was refused, one message a line.
struct Listing {
    std::vector<std::string> names;
    std::vector<std::string> problems;
};

// Why name cannot name a collection folder of the library; none when it can.
std::optional<std::string> CheckFolderName(std::string_view name);

// The names of a list file's text; a refused line and a name given twice are
// told in problems (with the line number) and left out.
Listing DecodeList(std::string_view text);
// The text of a list of names, one a line.
std::string EncodeList(const std::vector<std::string>& names);

// Name order: runs of digits compare by value ("9-a" before "10-a"), the rest
// byte by byte; names equal so far by value compare byte by byte.
bool NameBefore(std::string_view a, std::string_view b);

}  // namespace libraryformat
