#include "lha/Methods.h"

namespace lha {

namespace {

constexpr Method kMethods[] = {
    {"-lh0-", MethodKind::Stored, {}, false},
    {"-lhd-", MethodKind::Stored, {}, false},  // a folder: no data
    {"-lz4-", MethodKind::Stored, {}, false},
    {"-pm0-", MethodKind::Stored, {}, false},
    {"-lh1-", MethodKind::AdaptiveHuffman, {}, false},
    {"-lh2-", MethodKind::Undecoded, {}, false},
    {"-lh3-", MethodKind::Undecoded, {}, false},
    {"-lzs-", MethodKind::LarcBits, {}, false},
    {"-lz5-", MethodKind::LarcBytes, {}, false},
    {"-pm1-", MethodKind::PmarcFixed, {}, false},
    {"-pm2-", MethodKind::PmarcTables, {}, false},
    {"-lh4-", MethodKind::StaticHuffman, {12, 4}, false},
    {"-lh5-", MethodKind::StaticHuffman, {13, 4}, true},
    {"-lh6-", MethodKind::StaticHuffman, {15, 5}, true},
    {"-lh7-", MethodKind::StaticHuffman, {16, 5}, true},
};

}  // namespace

const Method* FindMethod(const std::string& id) {
    for (const Method& method : kMethods)
        if (id == method.id) return &method;
    return nullptr;
}

std::span<const Method> AllMethods() { return kMethods; }

}  // namespace lha
