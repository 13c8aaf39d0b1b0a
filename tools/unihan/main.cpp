// quorel-unihan: compiles the character table the programs carry from
// Debian's unicode-data at build time.
//
//   quorel-unihan UNICODE_DIR OUTPUT.cpp [OUTPUT.bin]
//
// UNICODE_DIR holds Unihan_*.txt (or .txt.bz2) and CJKRadicals.txt
// (/usr/share/unicode). OUTPUT.cpp defines UnihanTable() (panel/model/unihantable.h)
// over the table's bytes; OUTPUT.bin, when named, gets the bytes alone.
// Exit status 0 when written, 1 when a file is missing or unreadable, 2 on a usage error.
#include <bzlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "unihan/unihantablewriter.h"

namespace fs = std::filesystem;

namespace {

// The Unihan files that hold the fields the table keeps.
constexpr const char* kUnihanFiles[] = {"Unihan_Readings", "Unihan_Variants", "Unihan_IRGSources",
                                        "Unihan_RadicalStrokeCounts", "Unihan_DictionaryLikeData"};

bool ReadBzip2(const fs::path& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    int error = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&error, file, 0, 0, nullptr, 0);
    char buffer[1 << 16];
    while (error == BZ_OK) {
        const int got = BZ2_bzRead(&error, bz, buffer, sizeof buffer);
        if (error == BZ_OK || error == BZ_STREAM_END) text.append(buffer, size_t(got));
    }
    BZ2_bzReadClose(nullptr, bz);
    std::fclose(file);
    return error == BZ_STREAM_END;
}

bool ReadPlain(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

// The file's text, from name.txt or name.txt.bz2; false when neither can be read.
bool ReadUnicodeFile(const fs::path& folder, const std::string& name, std::string& text) {
    const fs::path plain = folder / (name + ".txt");
    if (fs::exists(plain)) return ReadPlain(plain, text);
    return ReadBzip2(folder / (name + ".txt.bz2"), text);
}

std::string Version(const std::string& text) {
    const std::string_view key = "# Unicode version: ";
    const size_t at = text.find(key);
    if (at == std::string::npos) return "unknown";
    return text.substr(at + key.size(), text.find('\n', at) - at - key.size());
}

// The bytes as a C++ string literal, every byte escaped, 32 bytes a line.
std::string Literal(const std::string& bytes) {
    std::string out;
    char escaped[8];
    for (size_t at = 0; at < bytes.size(); ++at) {
        if (at % 32 == 0) out += at == 0 ? "    \"" : "\"\n    \"";
        std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(static_cast<unsigned char>(bytes[at])));
        out += escaped;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: quorel-unihan UNICODE_DIR OUTPUT.cpp [OUTPUT.bin]\n";
        return 2;
    }
    const fs::path folder = argv[1];
    CUnihanTableWriter writer;
    std::string radicals;
    if (!ReadPlain(folder / "CJKRadicals.txt", radicals)) {
        std::cerr << "quorel-unihan: cannot read " << (folder / "CJKRadicals.txt").string()
                  << " (Debian's unicode-data)\n";
        return 1;
    }
    std::istringstream radicalLines(radicals);
    for (std::string line; std::getline(radicalLines, line);) writer.AddRadicalLine(line);
    std::string version;
    size_t filesRead = 0;
    for (const char* name : kUnihanFiles) {
        std::string text;
        if (!ReadUnicodeFile(folder, name, text)) continue;
        if (version.empty()) version = Version(text);
        std::istringstream lines(text);
        if (const size_t bad = writer.AddLines(lines)) std::cerr << "quorel-unihan: " << name << ": " << bad << " lines not read\n";
        ++filesRead;
    }
    if (filesRead == 0) {
        std::cerr << "quorel-unihan: no Unihan files in " << folder.string() << " (Debian's unicode-data)\n";
        return 1;
    }
    const std::string table = writer.Write();
    std::ofstream source(argv[2], std::ios::binary | std::ios::trunc);
    source << "// The character table compiled by quorel-unihan from Unihan (Unicode " << version
           << "); generated, not to be edited.\n"
              "#include \"panel/model/unihantable.h\"\n\n"
              "namespace {\n\nconstexpr char kTable[] =\n"
           << Literal(table) << ";\n\n}  // namespace\n\n"
              "std::string_view UnihanTable() { return std::string_view(kTable, sizeof kTable - 1); }\n"
              "const char* UnihanVersion() { return \""
           << version << "\"; }\n";
    if (!source.flush()) {
        std::cerr << "quorel-unihan: cannot write " << argv[2] << '\n';
        return 1;
    }
    if (argc == 4) {
        std::ofstream binary(argv[3], std::ios::binary | std::ios::trunc);
        if (!binary.write(table.data(), std::streamsize(table.size()))) {
            std::cerr << "quorel-unihan: cannot write " << argv[3] << '\n';
            return 1;
        }
    }
    std::cout << "quorel-unihan: " << writer.Size() << " characters, " << table.size() << " bytes (Unicode "
              << version << ")\n";
    return 0;
}
