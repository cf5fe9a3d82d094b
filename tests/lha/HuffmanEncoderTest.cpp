// Code lengths of the encoder's Huffman codes: complete, within the limit,
// and never longer for a more frequent symbol, whatever the frequencies.

#include "lha/HuffmanEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Kraft sum of a set of lengths, in units of 2^-16.
uint64_t Kraft(const std::vector<uint8_t>& lengths) {
    uint64_t sum = 0;
    for (uint8_t length : lengths)
        if (length) sum += uint64_t{1} << (16 - length);
    return sum;
}

TEST(HuffmanEncoder, LengthsAreCompleteAndWithinTheLimit) {
    std::vector<std::vector<uint32_t>> cases;
    std::vector<uint32_t> fibonacci = {1, 1};
    while (fibonacci.size() < 40) fibonacci.push_back(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
    cases.push_back(fibonacci);
    cases.push_back(std::vector<uint32_t>(510, 3));
    cases.push_back({5, 0, 0, 9});
    std::vector<uint32_t> powers;
    for (int i = 0; i < 30; ++i) powers.push_back(1u << i);
    powers.resize(510, 0);
    powers[509] = 1;
    cases.push_back(powers);
    // Frequencies of every magnitude in no order, many of them equal.
    std::mt19937 random(17);
    std::vector<uint32_t> mixed(510);
    for (auto& frequency : mixed) frequency = static_cast<uint32_t>(random() % (1u << (random() % 19)));
    cases.push_back(mixed);
    for (size_t c = 0; c < cases.size(); ++c) {
        const auto& frequencies = cases[c];
        std::vector<uint8_t> lengths(frequencies.size());
        lha::BuildCodeLengths(frequencies.data(), frequencies.size(), 16, lengths.data());
        EXPECT_EQ(Kraft(lengths), uint64_t{1} << 16) << c;
        for (size_t i = 0; i < lengths.size(); ++i) {
            EXPECT_LE(lengths[i], 16) << c;
            EXPECT_EQ(lengths[i] == 0, frequencies[i] == 0) << c << " symbol " << i;
        }
        // A more frequent symbol never gets a longer code.
        for (size_t i = 0; i < lengths.size(); ++i)
            for (size_t j = 0; j < lengths.size(); ++j)
                if (frequencies[i] > frequencies[j] && frequencies[j] > 0) {
                    EXPECT_LE(lengths[i], lengths[j]) << c;
                }
    }
}

}  // namespace
