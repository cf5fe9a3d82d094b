#pragma once
// The fixed numbers of the static-Huffman methods -lh4- to -lh7-, which the
// decoder reads and the encoder writes by.

namespace lha::lzh {

inline constexpr unsigned kMinMatch = 3;
inline constexpr unsigned kMaxMatch = 256;
inline constexpr unsigned kLiteralSymbols = 510;  // 256 bytes and match lengths 3..256
inline constexpr unsigned kLengthSymbols = 19;    // three zero-run forms and code lengths 1..16
inline constexpr unsigned kMaxPositionSymbols = 17;

// Each block starts with its number of codes in this many bits.
inline constexpr unsigned kBlockCountBits = 16;
// Widths of the count fields of the code-length code and the literal code.
inline constexpr unsigned kLengthCountBits = 5;
inline constexpr unsigned kLiteralCountBits = 9;
// In the code-length code, after the third length a 2-bit count of zero lengths follows.
inline constexpr unsigned kLengthZeroRunAfter = 3;

// The literal code's lengths hold runs of zero lengths in three forms:
// symbol 0 one zero; symbol 1 kShortZeroRun and more, counted in
// kShortZeroRunBits bits; symbol 2 kLongZeroRun and more, counted in
// kLiteralCountBits bits.
inline constexpr unsigned kShortZeroRun = 3;
inline constexpr unsigned kShortZeroRunBits = 4;
inline constexpr unsigned kLongZeroRun = 20;

}  // namespace lha::lzh
