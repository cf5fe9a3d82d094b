/*
 * Sends a member's data to the decoder that its method's kind selects, passing each one the shared
 * output window. The adaptive-Huffman and PMarc decoders are made on first use and kept for later
 * members. Stored members are copied without decoding.
 */
#include "lha/Decoder.h"

#include "lha/Error.h"
#include "lha/Methods.h"

#include <algorithm>

namespace lha {

namespace {

// Each half of the stored buffer holds 128 KiB.
constexpr size_t kStoredPart = size_t{1} << 17;

}  // namespace

void Decoder::CopyStored(ByteReader& data, uint64_t dataSize, uint64_t originalSize, ByteWriter& out) {
    // A stored member's packed size must equal its original size; a mismatch is refused before any
    // byte is written.
    if (dataSize != originalSize)
        throw Error(ErrorKind::BadData, "stored member of " + std::to_string(originalSize) + " bytes takes " +
                                            std::to_string(dataSize) + " bytes in the archive");
    if (!stored_) stored_.reset(new uint8_t[2 * kStoredPart]);
    uint8_t* part = stored_.get();
    uint64_t left = originalSize;
    while (left > 0) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(left, kStoredPart));
        // A read may return fewer bytes than asked; zero means the archive ended before the member
        // did.
        size_t got = ReadFully(data, part, want);
        if (got == 0) throw Error(ErrorKind::BadData, "stored data ends early");
        out.Write(part, got);
        left -= got;
        // The halves take turns, so the next read never overwrites the bytes `out` was just given:
        // Decode promises they stay unchanged until the next Write returns.
        part = part == stored_.get() ? part + kStoredPart : stored_.get();
    }
}

void Decoder::Decode(const std::string& method, ByteReader& data, uint64_t dataSize, uint64_t originalSize,
                     ByteWriter& out) {
    const Method* entry = FindMethod(method);
    // Unknown names and kinds the codec lists but cannot decode fail here, before any decoder is
    // made or any data read.
    if (!entry || entry->kind == MethodKind::Undecoded)
        throw Error(ErrorKind::UnsupportedMethod, "unsupported method " + method);
    switch (entry->kind) {
    case MethodKind::Undecoded:
        break;
    case MethodKind::Stored:
        CopyStored(data, dataSize, originalSize, out);
        break;
    case MethodKind::StaticHuffman:
        lzh_.Decode(entry->lzh, data, dataSize, originalSize, window_, out);
        break;
    case MethodKind::AdaptiveHuffman:
        if (!lh1_) lh1_ = std::make_unique<Lh1Decoder>();
        lh1_->Decode(data, dataSize, originalSize, window_, out);
        break;
    case MethodKind::LarcBits:
        larc_.DecodeLzs(data, dataSize, originalSize, window_, out);
        break;
    case MethodKind::LarcBytes:
        larc_.DecodeLz5(data, dataSize, originalSize, window_, out);
        break;
    case MethodKind::PmarcFixed:
        if (!pmarc_) pmarc_ = std::make_unique<PmarcDecoder>();
        pmarc_->DecodePm1(data, dataSize, originalSize, window_, out);
        break;
    case MethodKind::PmarcTables:
        if (!pmarc_) pmarc_ = std::make_unique<PmarcDecoder>();
        pmarc_->DecodePm2(data, dataSize, originalSize, window_, out);
        break;
    }
}

}  // namespace lha
