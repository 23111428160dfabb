// Running data through the gzip and Base64 filters, and the packing of texts (gzip, then Base64).
//
// The mode selects the filters by its two lowest bits:
//   0  the input unchanged
//   1  Base64 with a line break after every 72 characters (deflate) / Base64 decoding (inflate)
//   2  gzip at deflate level 6 (deflate) / gzip decompression (inflate)
//   3  gzip, then Base64 with line breaks / Base64 decoding, then gzip decompression
// Inflating data that is not a valid gzip stream (bad header, damaged data, a CRC-32 or length
// that does not match the trailer, a stream cut short, bytes after the last member) throws
// EZipError. A stream of several members (as `cat a.gz b.gz` makes) gives their texts in order.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "Sysutils.h"

class EZipError : public Exception {
public:
    using Exception::Exception;
};

class TInflaterDeflater {
public:
    // An input shorter than one byte writes nothing. The result is true; false only when the
    // filters cannot be built.
    static bool Deflate(const char* buffer, int length, std::ostream& out, int mode);
    static bool Deflate(const unsigned char* buffer, int length, std::ostream& out, int mode);
    static bool Deflate(std::istream& in, std::ostream& out, int mode); // the whole stream, from its start
    static bool Deflate(const std::string& text, std::ostream& out, int mode);

    static bool Inflate(const char* buffer, int length, std::ostream& out, int mode);
    static bool Inflate(const unsigned char* buffer, int length, std::ostream& out, int mode);
    static bool Inflate(std::istream& in, std::ostream& out, int mode);
    static bool Inflate(const std::string& text, std::ostream& out, int mode);
};

namespace RutinasText {

// gzip (level 6), then Base64 without line breaks; the empty text for an empty text.
std::string ZipAndCode64(const std::string& text);
// Base64 (skipping characters outside the alphabet), then gzip; the empty text for an empty
// text. Throws EZipError when the data is not a valid gzip stream.
std::string Decode64AndUnzip(const std::string& text);
// The same, unpacking at most `maxSize` bytes: beyond them it stops and throws EZipError.
std::string Decode64AndUnzip(const std::string& text, size_t maxSize);

} // namespace RutinasText
