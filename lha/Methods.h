#pragma once
// The compression methods the codec knows, by the five-character id that a
// member's header gives: how each is decoded, and which ones ArchiveWriter
// packs with.

#include <span>
#include <string>

namespace lha {

// Shape of the static-Huffman methods -lh4- to -lh7-.
struct LzhParameters {
    unsigned dictionaryBits;  // 12 to 16: the window, and so the largest distance
    unsigned positionBits;    // width of the position table's count field
};

enum class MethodKind {
    Undecoded,        // -lh2-, -lh3-: known in headers, written by no released archiver
    Stored,           // the data as is
    StaticHuffman,    // -lh4- to -lh7-
    AdaptiveHuffman,  // -lh1-: LHarc 1.x
    LarcBits,         // -lzs-: early LArc, 2 KiB window
    LarcBytes,        // -lz5-: LArc, 4 KiB window
    PmarcFixed,       // -pm1-: PMarc's fixed codes
    PmarcTables,      // -pm2-: PMarc's codes sent in the data
};

struct Method {
    const char* id;
    MethodKind kind;
    LzhParameters lzh;  // StaticHuffman only
    bool packs;         // ArchiveWriter packs with it
};

// The method of this id, or nothing for one that is no LHA-family method.
const Method* FindMethod(const std::string& id);

// Every method the codec knows.
std::span<const Method> AllMethods();

}  // namespace lha
