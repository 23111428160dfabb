/*
 * Checks TBase64 on its own, the RutinasText packing that wraps a gzip stream in Base64, and
 * TInflaterDeflater, whose mode picks the filters to apply. The packing tests combine these
 * layers: TBase64 unwraps a packed text to reach the raw gzip bytes, which are then damaged,
 * joined or handed to the gzip tool, and it wraps such bytes again for unpacking. Generated data
 * comes from fixed seeds, so a failure repeats with the same bytes. Files live in temporary
 * folders, and the test that needs the external tool is skipped where it can't be run.
 */
#include "Encoding.h"
#include "Tbase64.h"
#include "Testsupport.h"
#include "Tinflaterdeflater.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace {

// The standard fixes the sequence of mt19937 for a given seed, so the same arguments give the same
// bytes. Each number is cut to its low eight bits.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

// A text that compresses like real data: words from a small vocabulary.
std::string RandomText(size_t n, unsigned seed) {
    static const char* words[] = {"plaza ", "empleado ", "calendario ", "año ",
                                  "Ñandú ", "turno\r\n", "12;34;",      "<x/>"};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n)
        s += words[rng() % 8];
    // The last word may run past n, so the text is cut to exactly n bytes, possibly in the middle
    // of a word.
    s.resize(n);
    return s;
}

// Binary mode keeps CR LF and other bytes untouched. A file that can't be opened reads as an empty
// string.
std::string ReadBinary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBinary(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
}

bool HaveGzip() {
    // The shell returns a non-zero status when it can't find the program, so zero means gzip ran.
    return std::system("gzip --version >/dev/null 2>&1") == 0;
}

} // namespace

TEST(Base64, EncodesAndDecodesTheStandardForm) {
    TBase64 b64;
    // The last row passes its length explicitly, because a string built from the bare literal
    // would stop at the zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},        {"A", "QQ=="},          {"AB", "QUI="},
        {"ABC", "QUJD"}, {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00", 3), "//4A"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(b64.Encode(plain), encoded) << plain;
        EXPECT_EQ(b64.Decode(encoded), plain) << encoded;
    }
    // No line breaks, however long the text.
    EXPECT_EQ(b64.Encode(std::string(300, 'x')).find_first_of("\r\n"), std::string::npos);
}

TEST(Base64, DecodingSkipsForeignCharactersAndShortGroups) {
    TBase64 b64;
    // Padding is skipped like any foreign character and doesn't end the data. In "QUI=QUJD" the
    // sextets run on as 16 20 8 16, giving 41 42 10, and then 20 9 3, giving 50 90. A lone "Q"
    // carries six bits, too few for a byte, and yields nothing.
    const std::pair<std::string, std::string> cases[] = {
        {"QU JD", "ABC"}, {"QUJD\r\n", "ABC"}, {"Q\nU\tJ*D", "ABC"}, {"QUI", "AB"},
        {"QQ", "A"},      {"Q", ""},           {"====", ""},         {"QUI=QUJD", "AB\x10\x50\x90"},
    };
    for (const auto& [encoded, plain] : cases)
        EXPECT_EQ(b64.Decode(encoded), plain) << encoded;
}

TEST(Base64, EveryByteSequenceRoundTrips) {
    TBase64 b64;
    for (size_t n = 0; n < 300; ++n) {
        std::string data = RandomBytes(n, static_cast<unsigned>(n));
        std::string e = b64.Encode(data);
        // Every started group of three bytes costs four characters: 4 bytes give (4 + 2) / 3 * 4 =
        // 8.
        ASSERT_EQ(e.size(), (n + 2) / 3 * 4);
        ASSERT_EQ(b64.Decode(e), data) << n;
    }
    // Buffer forms and blocks.
    const uint8_t bytes[] = {'A', 'B', 'C', 'D'};
    std::vector<uint8_t> enc = b64.Encode(bytes, 4);
    EXPECT_EQ(std::string(enc.begin(), enc.end()), "QUJDRA==");
    std::vector<uint8_t> dec = b64.Decode(enc.data(), static_cast<int>(enc.size()));
    EXPECT_EQ(std::string(dec.begin(), dec.end()), "ABCD");
    EXPECT_TRUE(b64.Encode(bytes, 0).empty());
    char block[4];
    // The count of 2 makes the block end in one padding sign. The four characters have no
    // terminator, so the string below is built with its length.
    b64.EncodeBlock(bytes, block, 2);
    EXPECT_EQ(std::string(block, 4), "QUI=");
    // DecodeBlock takes positions in the Base64 alphabet, not characters: 16, 20, 9 and 3 stand
    // for Q, U, J and D.
    const uint8_t sextets[4] = {16, 20, 9, 3};
    uint8_t out[3];
    b64.DecodeBlock(sextets, out);
    EXPECT_EQ(std::string(out, out + 3), "ABC");
}

TEST(Base64, FileForms) {
    TempDir dir;
    std::string data = RandomBytes(1000, 7);
    WriteBinary(dir.File("in.bin"), data);
    TBase64 b64;
    b64.EncodeFile(dir.File("in.bin"), dir.File("in.b64"));
    EXPECT_EQ(ReadBinary(dir.File("in.b64")), b64.Encode(data));
    b64.DecodeFile(dir.File("in.b64"), dir.File("out.bin"));
    EXPECT_EQ(ReadBinary(dir.File("out.bin")), data);
    std::vector<uint8_t> decoded = b64.DecodeFile(dir.File("in.b64"));
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), data);
    // A missing input and an output that can't be created raise the same exception type.
    EXPECT_THROW(b64.EncodeFile(dir.File("missing.bin")), EInOutError);
    EXPECT_THROW(b64.DecodeFile(dir.File("in.b64"), dir.File("no/such/dir/out")), EInOutError);
}

TEST(Packing, AnyTextRoundTrips) {
    EXPECT_EQ(RutinasText::ZipAndCode64(""), "");
    EXPECT_EQ(RutinasText::Decode64AndUnzip(""), "");
    for (size_t n : {size_t(1), size_t(2), size_t(3), size_t(100), size_t(65537), size_t(3) << 20}) {
        for (const std::string& text : {RandomText(n, 1), RandomBytes(n, 2)}) {
            std::string packed = RutinasText::ZipAndCode64(text);
            ASSERT_EQ(packed.find_first_of("\r\n"), std::string::npos);
            // Three bytes fill exactly four Base64 characters, so this prefix doesn't depend on
            // the bytes that follow.
            ASSERT_EQ(packed.rfind("H4sI", 0), 0u) << "a gzip stream starts 1F 8B 08";
            ASSERT_EQ(RutinasText::Decode64AndUnzip(packed), text) << n;
        }
    }
}

// The bounded unpacking stops a small text that would unpack to far more than allowed.
TEST(Packing, BoundedUnpackingStopsAtItsLimit) {
    const std::string big(8u << 20, 'a'); // packs to a few kilobytes
    const std::string packed = RutinasText::ZipAndCode64(big);
    ASSERT_LT(packed.size(), 64u << 10);
    EXPECT_EQ(RutinasText::Decode64AndUnzip(packed, big.size()), big);
    // The limit counts unpacked bytes: 1 MiB is refused for these 8 MiB, although the packed text
    // is far smaller than either.
    EXPECT_THROW(RutinasText::Decode64AndUnzip(packed, 1u << 20), EZipError);
    // At the limit exactly the text comes whole; a byte less is refused.
    const std::string twice = RutinasText::ZipAndCode64("abc");
    EXPECT_EQ(RutinasText::Decode64AndUnzip(twice, 3), "abc");
    EXPECT_THROW(RutinasText::Decode64AndUnzip(twice, 2), EZipError);
    EXPECT_THROW(RutinasText::Decode64AndUnzip("bm90IGd6aXA=", 100), EZipError);
    EXPECT_EQ(RutinasText::Decode64AndUnzip("", 0), "");
}

// What the gzip tool writes is read, and what we write the tool reads.
TEST(Packing, InterchangeableWithTheGzipTool) {
    if (!HaveGzip()) GTEST_SKIP() << "gzip is not installed";
    TempDir dir;
    std::string text = RandomText(200000, 3) + "fin";
    WriteBinary(dir.File("plano.txt"), text);
    const std::string commands[] = {
        "gzip -6 -c " + dir.File("plano.txt") + " > " + dir.File("a.gz"),   // header with the file name
        "gzip -9 -n < " + dir.File("plano.txt") + " > " + dir.File("a.gz"), // no name, no time
        "gzip -1 -c " + dir.File("plano.txt") + " > " + dir.File("a.gz"),
    };
    TBase64 b64;
    for (const std::string& command : commands) {
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // Each command overwrites a.gz, so its output is unpacked before the next one runs. The
        // file holds raw gzip bytes and needs the Base64 step first.
        EXPECT_EQ(RutinasText::Decode64AndUnzip(b64.Encode(ReadBinary(dir.File("a.gz")))), text) << command;
    }
    WriteBinary(dir.File("b.gz"), b64.Decode(RutinasText::ZipAndCode64(text)));
    ASSERT_EQ(std::system(("gzip -t " + dir.File("b.gz")).c_str()), 0);
    ASSERT_EQ(std::system(("gzip -dc " + dir.File("b.gz") + " > " + dir.File("b.txt")).c_str()), 0);
    EXPECT_EQ(ReadBinary(dir.File("b.txt")), text);
}

TEST(Packing, DamagedStreamsRaise) {
    TBase64 b64;
    std::string text = RandomText(5000, 4);
    std::string gz = b64.Decode(RutinasText::ZipAndCode64(text));
    // A gzip stream has at least a 10-byte header and an 8-byte trailer, so beyond 18 bytes there
    // is compressed data and every position used below is in range.
    ASSERT_GT(gz.size(), 18u);
    auto damaged = [&](size_t pos) {
        std::string d = gz;
        // XOR with a non-zero value is certain to change the byte, whatever it was.
        d[pos] = static_cast<char>(d[pos] ^ 0x55);
        return b64.Encode(d);
    };
    // The trailer holds the CRC-32 in its first four bytes and the length in its last four, so
    // size - 8 hits the former and size - 2 the latter. Cutting five bytes removes the length and
    // one byte of the CRC. Trailing zeros are refused just like other extra bytes.
    const std::pair<const char*, std::string> cases[] = {
        {"CRC-32 of the trailer", damaged(gz.size() - 8)},
        {"length of the trailer", damaged(gz.size() - 2)},
        {"magic number", damaged(0)},
        {"cut short", b64.Encode(gz.substr(0, gz.size() - 5))},
        {"only the header", b64.Encode(gz.substr(0, 10))},
        {"not gzip at all", b64.Encode("hola, esto no está comprimido")},
        {"bytes after the trailer", b64.Encode(gz + "XYZ")},
        {"zeros after the trailer", b64.Encode(gz + std::string(8, '\0'))},
    };
    for (const auto& [what, packed] : cases)
        EXPECT_THROW(RutinasText::Decode64AndUnzip(packed), EZipError) << what;
}

// A gzip file may hold several members one after another: all of them are unpacked.
TEST(Packing, SeveralMembersAreUnpackedInOrder) {
    TBase64 b64;
    const std::string first = RandomText(3000, 8), second = RandomBytes(70000, 9); // stored blocks too
    std::string gz =
        b64.Decode(RutinasText::ZipAndCode64(first)) + b64.Decode(RutinasText::ZipAndCode64(second));
    EXPECT_EQ(RutinasText::Decode64AndUnzip(b64.Encode(gz)), first + second);
    std::ostringstream out;
    // Mode 2 takes the raw gzip bytes, so the joined members go in without Base64.
    ASSERT_TRUE(TInflaterDeflater::Inflate(gz, out, 2));
    EXPECT_EQ(out.str(), first + second);
}

TEST(InflaterDeflater, ModesSelectTheFilters) {
    std::string data = RandomText(300, 5);
    std::ostringstream plain, b64, gz, both;
    // Mode 0 copies the data, 1 applies Base64, 2 gzip, and 3 gzip with Base64 around it.
    ASSERT_TRUE(TInflaterDeflater::Deflate(data, plain, 0));
    EXPECT_EQ(plain.str(), data);
    ASSERT_TRUE(TInflaterDeflater::Deflate(data, b64, 1));
    // The library's Base64 breaks lines after 72 characters.
    std::string first = b64.str().substr(0, b64.str().find('\n'));
    // The 300 bytes become 400 characters, enough for several lines. A size of 72 also shows that
    // no CR stands before the line feed; TBase64 decodes the text because it skips the breaks.
    EXPECT_EQ(first.size(), 72u);
    EXPECT_EQ(TBase64().Decode(b64.str()), data);
    ASSERT_TRUE(TInflaterDeflater::Deflate(data.data(), static_cast<int>(data.size()), gz, 2));
    ASSERT_TRUE(TInflaterDeflater::Deflate(reinterpret_cast<const unsigned char*>(data.data()),
                                           static_cast<int>(data.size()), both, 3));

    for (const auto& [packed, mode] :
         {std::pair{b64.str(), 1}, std::pair{gz.str(), 2}, std::pair{both.str(), 3}}) {
        std::ostringstream out;
        ASSERT_TRUE(TInflaterDeflater::Inflate(packed, out, mode));
        EXPECT_EQ(out.str(), data) << mode;
        // The stream forms read the whole input from its start.
        std::istringstream in(packed);
        in.seekg(0, std::ios::end);
        std::ostringstream fromStream;
        ASSERT_TRUE(TInflaterDeflater::Inflate(in, fromStream, mode));
        EXPECT_EQ(fromStream.str(), data) << mode;
    }
    // An empty input writes nothing, whatever the mode.
    std::ostringstream none;
    EXPECT_TRUE(TInflaterDeflater::Deflate("", none, 2));
    // A null pointer with a negative length counts as empty input and succeeds.
    EXPECT_TRUE(TInflaterDeflater::Inflate(static_cast<const char*>(nullptr), -4, none, 3));
    EXPECT_EQ(none.str(), "");
}
