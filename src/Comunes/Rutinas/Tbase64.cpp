/*
 * Converts bytes to Base64 text and back, for strings, memory buffers and whole files. The public
 * overloads adapt their input and pass it to EncodeInto or DecodeInto, templates over the output
 * container, so one loop serves both strings and byte vectors. Those loops cut the data into
 * groups and leave the bit work to EncodeBlock and DecodeBlock. File contents are held in memory
 * whole, and objects carry no state between calls.
 */
#include "Tbase64.h"

#include "Sysutils.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 6-bit value of each byte; -1 outside the alphabet.
struct TDecodeTable {
    int8_t value[256];
    TDecodeTable() {
        // Filling with 0xFF bytes makes every int8_t entry -1; the loop then overwrites the 64
        // valid ones.
        std::memset(value, -1, sizeof value);
        for (int i = 0; i < 64; ++i)
            value[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    }
};

const TDecodeTable& DecodeTable() {
    // Built on the first call; the language guarantees a single initialisation even when threads
    // race to it.
    static const TDecodeTable table;
    return table;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EInOutError("No se puede leer el fichero \"" + path + "\"");
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EInOutError("No se puede leer el fichero \"" + path + "\"");
    return data;
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw EInOutError("No se puede escribir el fichero \"" + path + "\"");
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Buffered data may fail to reach the file only at this point, so the flush must come before
    // the final check.
    out.flush();
    if (!out) throw EInOutError("No se puede escribir el fichero \"" + path + "\"");
}

} // namespace

// The bytes are packed from the top of a 24-bit number and cut into four 6-bit indices. For "Ma"
// (0x4D, 0x61) with `valid` 2 the number is 0x4D6100, the indices are 19, 22 and 4, and the result
// is "TWE=".
void TBase64::EncodeBlock(const uint8_t in[3], char out[4], int valid) const {
    uint32_t bits = uint32_t(in[0]) << 16;
    if (valid > 1) bits |= uint32_t(in[1]) << 8;
    if (valid > 2) bits |= uint32_t(in[2]);
    out[0] = kAlphabet[(bits >> 18) & 0x3F];
    out[1] = kAlphabet[(bits >> 12) & 0x3F];
    out[2] = valid > 1 ? kAlphabet[(bits >> 6) & 0x3F] : '=';
    out[3] = valid > 2 ? kAlphabet[bits & 0x3F] : '=';
}

void TBase64::DecodeBlock(const uint8_t in[4], uint8_t out[3]) const {
    uint32_t bits = (uint32_t(in[0] & 0x3F) << 18) | (uint32_t(in[1] & 0x3F) << 12) |
                    (uint32_t(in[2] & 0x3F) << 6) | uint32_t(in[3] & 0x3F);
    out[0] = static_cast<uint8_t>(bits >> 16);
    out[1] = static_cast<uint8_t>(bits >> 8);
    out[2] = static_cast<uint8_t>(bits);
}

template <class Out> void TBase64::EncodeInto(const uint8_t* data, size_t length, Out& out) const {
    // Each started group of three bytes takes four characters: 4 bytes reserve (4 + 2) / 3 * 4 =
    // 8.
    out.reserve((length + 2) / 3 * 4);
    char block[4];
    for (size_t i = 0; i < length; i += 3) {
        uint8_t group[3] = {data[i], 0, 0};
        int valid = 1;
        if (i + 1 < length) group[valid++] = data[i + 1];
        if (i + 2 < length) group[valid++] = data[i + 2];
        EncodeBlock(group, block, valid);
        out.insert(out.end(), block, block + 4);
    }
}

template <class Out> void TBase64::DecodeInto(const uint8_t* data, size_t length, Out& out) const {
    const TDecodeTable& table = DecodeTable();
    // The extra 2 covers an incomplete last group: 7 characters give at most 3 + 2 = 5 bytes.
    out.reserve(length / 4 * 3 + 2);
    uint8_t group[4];
    uint8_t bytes[3];
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        int8_t v = table.value[data[i]];
        // Padding "=" is skipped here like line breaks, so the end of the data is recognised by
        // the count of pending values, not by the padding.
        if (v < 0) continue;
        group[count++] = static_cast<uint8_t>(v);
        if (count == 4) {
            DecodeBlock(group, bytes);
            out.insert(out.end(), bytes, bytes + 3);
            count = 0;
        }
    }
    // A last group of two or three values gives one or two bytes; a single value gives none.
    if (count >= 2) {
        // Zeroes replace what the previous group left in the array. "TWE=" arrives with three
        // values, decodes to 0x4D, 0x61, 0x00, and the first count - 1 = 2 bytes are kept.
        for (int k = count; k < 4; ++k)
            group[k] = 0;
        DecodeBlock(group, bytes);
        out.insert(out.end(), bytes, bytes + (count - 1));
    }
}

std::string TBase64::Encode(const std::string& text) const {
    std::string out;
    EncodeInto(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out);
    return out;
}

std::string TBase64::Decode(const std::string& text) const {
    std::string out;
    DecodeInto(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out);
    return out;
}

std::vector<uint8_t> TBase64::Encode(const uint8_t* buffer, int length) const {
    std::vector<uint8_t> out;
    // The sign must be tested before the cast, which would turn a negative length into a huge
    // size. Null or empty input gives an empty vector.
    if (buffer && length > 0) EncodeInto(buffer, static_cast<size_t>(length), out);
    return out;
}

std::vector<uint8_t> TBase64::Decode(const uint8_t* buffer, int length) const {
    std::vector<uint8_t> out;
    if (buffer && length > 0) DecodeInto(buffer, static_cast<size_t>(length), out);
    return out;
}

std::vector<uint8_t> TBase64::EncodeFile(const std::string& path) const {
    std::vector<uint8_t> data = ReadWholeFile(path);
    std::vector<uint8_t> out;
    EncodeInto(data.data(), data.size(), out);
    return out;
}

std::vector<uint8_t> TBase64::DecodeFile(const std::string& path) const {
    std::vector<uint8_t> data = ReadWholeFile(path);
    std::vector<uint8_t> out;
    DecodeInto(data.data(), data.size(), out);
    return out;
}

void TBase64::EncodeFile(const std::string& inPath, const std::string& outPath) const {
    // The input is read and converted before WriteWholeFile truncates the output, so both paths
    // may name the same file and a failed read leaves the output untouched.
    WriteWholeFile(outPath, EncodeFile(inPath));
}

void TBase64::DecodeFile(const std::string& inPath, const std::string& outPath) const {
    WriteWholeFile(outPath, DecodeFile(inPath));
}
