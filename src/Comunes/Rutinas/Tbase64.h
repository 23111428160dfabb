// Base64 of the standard alphabet ("A"-"Z", "a"-"z", "0"-"9", "+", "/") with "=" padding and no
// line breaks. Decoding skips every character outside the alphabet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TBase64 {
public:
    std::string Encode(const std::string& text) const;
    std::string Decode(const std::string& text) const;

    std::vector<uint8_t> Encode(const uint8_t* buffer, int length) const;
    std::vector<uint8_t> Decode(const uint8_t* buffer, int length) const;

    // Four characters for the first `valid` (1 to 3) bytes of `in`, "=" in place of missing ones.
    void EncodeBlock(const uint8_t in[3], char out[4], int valid) const;
    // Three bytes from four 6-bit values.
    void DecodeBlock(const uint8_t in[4], uint8_t out[3]) const;

    // The encoded or decoded content of a whole file; throws EInOutError.
    std::vector<uint8_t> EncodeFile(const std::string& path) const;
    std::vector<uint8_t> DecodeFile(const std::string& path) const;
    // Writes the result to `outPath` (created or emptied); throws EInOutError.
    void EncodeFile(const std::string& inPath, const std::string& outPath) const;
    void DecodeFile(const std::string& inPath, const std::string& outPath) const;

private:
    template <class Out> void EncodeInto(const uint8_t* data, size_t length, Out& out) const;
    template <class Out> void DecodeInto(const uint8_t* data, size_t length, Out& out) const;
};
