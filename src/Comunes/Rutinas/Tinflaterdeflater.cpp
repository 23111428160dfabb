/*
 * Packs and unpacks data with Crypto++ filters, writing the result to a stream. The Deflate and
 * Inflate overloads reduce their input to a pointer and a length and pass it to Run, which picks
 * the filters from the mode. Gzip input goes through GunzipMembers, which unpacks one member after
 * another and feeds what follows each into the next round. The text functions at the end combine
 * gzip with TBase64, and the size-limited one calls GunzipMembers directly. Failures of the
 * filters leave as EZipError.
 */
#include "Tinflaterdeflater.h"

#include "Tbase64.h"

#include <cryptopp/base64.h>
#include <cryptopp/files.h>
#include <cryptopp/filters.h>
#include <cryptopp/gzip.h>

#include <istream>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>

namespace {

constexpr unsigned int kDeflateLevel = 6;
constexpr unsigned int kBase64LineLength = 72;

// Takes what Gunzip gives on: the text of the member goes to the stream. Gunzip signals the end
// of its member and then passes whatever follows it on unchanged; that rest is kept apart.
class TMemberSink : public CryptoPP::Bufferless<CryptoPP::Sink> {
public:
    // `left` counts down what the members may still give; beyond it the unpacking stops.
    TMemberSink(std::ostream& out, size_t& left) : m_Out(out), m_Left(left) {}
    size_t Put2(const CryptoPP::byte* data, size_t length, int messageEnd, bool) override {
        if (m_Ended) {
            m_Rest.append(reinterpret_cast<const char*>(data), length);
        } else {
            // Checked before writing, so the output never exceeds the limit, while reaching it
            // exactly is allowed. With 10 bytes left, a piece of 6 is written and leaves 4;
            // another piece of 6 then throws.
            if (length > m_Left) throw EZipError("Los datos descomprimidos superan el tamaño permitido");
            m_Left -= length;
            m_Out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
        }
        // Set after the data is handled, because the call that signals the end may also carry the
        // last bytes of the member.
        if (messageEnd) m_Ended = true;
        return 0;
    }
    std::string TakeRest() { return std::move(m_Rest); }

private:
    std::ostream& m_Out;
    // A reference to the caller's counter, so that the allowance is shared by all members instead
    // of starting afresh with each sink.
    size_t& m_Left;
    bool m_Ended = false;
    std::string m_Rest;
};

// A gzip file is a series of members: each one is unpacked in turn, and bytes after a member
// that do not start another valid member raise instead of reaching the output.
void GunzipMembers(const unsigned char* data, size_t length, std::ostream& out,
                   size_t limit = std::numeric_limits<size_t>::max()) {
    std::string rest;
    while (length > 0) {
        TMemberSink sink(out, limit);
        // Gunzip deletes the filter attached to it. The Redirector takes that role and merely
        // refers to `sink`, which lives on the stack and is still needed for TakeRest.
        CryptoPP::Gunzip gunzip(new CryptoPP::Redirector(sink));
        gunzip.Put(data, length);
        gunzip.MessageEnd();
        rest = sink.TakeRest(); // the previous rest, where `data` pointed, has been read whole
        data = reinterpret_cast<const unsigned char*>(rest.data());
        length = rest.size();
    }
}

// Each normal return gives true; failures leave as exceptions. Output is written as it is
// produced, so a throw can leave part of it in `out`: when a good member is followed by stray
// bytes, its text has already been written.
bool Run(const unsigned char* data, size_t length, std::ostream& out, int mode, bool deflate) {
    if (!data || length < 1) return true;
    // Higher bits of the mode are ignored: 6 acts as 2 and 7 as 3.
    const int bits = mode & 3;
    if (bits == 0) {
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
        return true;
    }
    try {
        if (!deflate && bits != 1) {
            if (bits == 2) {
                GunzipMembers(data, length, out);
            } else {
                std::string zipped;
                // With `true` the source pumps all its data inside the constructor, so `zipped` is
                // complete on the next line. The source owns the decoder and its sink, but not the
                // string.
                CryptoPP::StringSource(data, length, true,
                                       new CryptoPP::Base64Decoder(new CryptoPP::StringSink(zipped)));
                GunzipMembers(reinterpret_cast<const unsigned char*>(zipped.data()), zipped.size(), out);
            }
            return true;
        }
        // The last filter writes straight into the output stream.
        auto* sink = new CryptoPP::FileSink(out);
        // Each filter owns the one attached to it, so releasing the head of the chain releases the
        // rest; the output stream stays the caller's. Data enters at the head, hence for mode 3
        // Gzip is outermost and its output flows into the Base64 encoder.
        std::unique_ptr<CryptoPP::BufferedTransformation> chain;
        if (deflate) {
            if (bits == 1)
                chain = std::make_unique<CryptoPP::Base64Encoder>(sink, true, kBase64LineLength);
            else if (bits == 2)
                chain = std::make_unique<CryptoPP::Gzip>(sink, kDeflateLevel);
            else
                chain = std::make_unique<CryptoPP::Gzip>(
                    new CryptoPP::Base64Encoder(sink, true, kBase64LineLength), kDeflateLevel);
        } else {
            chain = std::make_unique<CryptoPP::Base64Decoder>(sink);
        }
        chain->Put(data, length);
        // The filters hold back data until the end is signalled; without this call the last block
        // would be missing from the output.
        chain->MessageEnd();
    } catch (const CryptoPP::Exception& e) {
        throw EZipError(std::string(deflate ? "No se pudieron comprimir los datos: "
                                            : "Los datos comprimidos no son válidos: ") +
                        e.what());
    }
    return true;
}

std::string ReadAll(std::istream& in) {
    // A stream already read to its end has its fail bit set, and seekg would do nothing until that
    // is cleared.
    in.clear();
    in.seekg(0, std::ios::beg);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const unsigned char* Bytes(const char* p) {
    return reinterpret_cast<const unsigned char*>(p);
}

size_t Length(int length) {
    // Negative lengths become 0, which Run treats as nothing to do; cast directly they would
    // become enormous sizes.
    return length > 0 ? static_cast<size_t>(length) : 0;
}

} // namespace

bool TInflaterDeflater::Deflate(const char* buffer, int length, std::ostream& out, int mode) {
    return Run(Bytes(buffer), Length(length), out, mode, true);
}

bool TInflaterDeflater::Deflate(const unsigned char* buffer, int length, std::ostream& out, int mode) {
    return Run(buffer, Length(length), out, mode, true);
}

bool TInflaterDeflater::Deflate(std::istream& in, std::ostream& out, int mode) {
    std::string data = ReadAll(in);
    return Run(Bytes(data.data()), data.size(), out, mode, true);
}

bool TInflaterDeflater::Deflate(const std::string& text, std::ostream& out, int mode) {
    return Run(Bytes(text.data()), text.size(), out, mode, true);
}

bool TInflaterDeflater::Inflate(const char* buffer, int length, std::ostream& out, int mode) {
    return Run(Bytes(buffer), Length(length), out, mode, false);
}

bool TInflaterDeflater::Inflate(const unsigned char* buffer, int length, std::ostream& out, int mode) {
    return Run(buffer, Length(length), out, mode, false);
}

bool TInflaterDeflater::Inflate(std::istream& in, std::ostream& out, int mode) {
    std::string data = ReadAll(in);
    return Run(Bytes(data.data()), data.size(), out, mode, false);
}

bool TInflaterDeflater::Inflate(const std::string& text, std::ostream& out, int mode) {
    return Run(Bytes(text.data()), text.size(), out, mode, false);
}

namespace RutinasText {

std::string ZipAndCode64(const std::string& text) {
    if (text.empty()) return {};
    std::ostringstream zipped;
    // Mode 2 rather than 3, because the Base64 filter of mode 3 breaks lines; TBase64 encodes
    // without breaks.
    TInflaterDeflater::Deflate(text, zipped, 2);
    return TBase64().Encode(zipped.str());
}

std::string Decode64AndUnzip(const std::string& text) {
    if (text.empty()) return {};
    std::ostringstream unzipped;
    TInflaterDeflater::Inflate(TBase64().Decode(text), unzipped, 2);
    return unzipped.str();
}

std::string Decode64AndUnzip(const std::string& text, size_t maxSize) {
    if (text.empty()) return {};
    const std::string zipped = TBase64().Decode(text);
    std::ostringstream unzipped;
    try {
        // This call bypasses Run, which has no size parameter, so the Crypto++ exceptions must be
        // translated here. The text collects in a local stream, so on a throw the caller gets no
        // partial result.
        GunzipMembers(reinterpret_cast<const unsigned char*>(zipped.data()), zipped.size(), unzipped, maxSize);
    } catch (const CryptoPP::Exception& e) {
        throw EZipError(std::string("Los datos comprimidos no son válidos: ") + e.what());
    }
    return unzipped.str();
}

} // namespace RutinasText
