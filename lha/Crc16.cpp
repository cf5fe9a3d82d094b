/*
 * Computes the 16-bit CRC that LHA headers carry for member data, and prints a value as four hex
 * digits. Eight lookup tables are built once before other static objects. Update folds eight bytes
 * per step through the eight tables, then takes any remaining bytes one at a time through the
 * first table. ComputeCrc16 runs one Update on a fresh Crc16.
 */
#include "lha/Crc16.h"

#include <array>
#include <cstring>

namespace lha {

namespace {

using Tables = std::array<std::array<uint16_t, 256>, 8>;

// t[0][i] is byte i pushed through eight right shifts with 0xA001 taken in when a one bit falls
// out; t[k][i] is byte i followed by k zero bytes.
Tables MakeTables() {
    Tables t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
        t[0][i] = static_cast<uint16_t>(c);
    }
    for (unsigned i = 0; i < 256; ++i)
        for (int k = 1; k < 8; ++k)
            t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
    return t;
}

// Made when the program starts, before the other objects of static storage
// (init_priority), rather than stored in it: 4 KB less in UNLHA32.DLL.
[[gnu::init_priority(101)]] const Tables kTables = MakeTables();

}  // namespace

void Crc16::Update(const uint8_t* data, size_t size) noexcept {
    unsigned crc = value_;
    // The CRC's two bytes fold into the first two data bytes, and each byte is looked up in the
    // table for how many bytes follow it in the group.
    while (size >= 8) {
        unsigned b0 = data[0] ^ (crc & 0xFF), b1 = data[1] ^ (crc >> 8);
        crc = kTables[7][b0] ^ kTables[6][b1] ^ kTables[5][data[2]] ^ kTables[4][data[3]] ^
              kTables[3][data[4]] ^ kTables[2][data[5]] ^ kTables[1][data[6]] ^ kTables[0][data[7]];
        data += 8;
        size -= 8;
    }
    while (size--) crc = (crc >> 8) ^ kTables[0][(crc ^ *data++) & 0xFF];
    value_ = static_cast<uint16_t>(crc);
}

uint16_t ComputeCrc16(const uint8_t* data, size_t size) noexcept {
    Crc16 crc;
    crc.Update(data, size);
    return crc.Value();
}

// Only the low 16 bits are printed, as lowercase digits with leading zeros: 0x1A2 gives "01a2".
std::string Hex16(unsigned value) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
    return text;
}

}  // namespace lha
