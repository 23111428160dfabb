// Arbitrary text to Base64 decoding and to the unpacking of packed texts. What decodes must
// encode to a text that decodes to the same bytes; unpacking may refuse the text with an
// Exception and nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Fuzzsupport.h"
#include "Tinflaterdeflater.h"
#include "Sysutils.h"
#include "Tbase64.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        const TBase64 b64;
        return std::vector<std::string>{b64.Encode("Ñandú"), b64.Encode(std::string("\0\1\2\3\xff", 5)),
                                        RutinasText::ZipAndCode64("<OBJECTPLANN ID=\"1\"/>\r\n"),
                                        RutinasText::ZipAndCode64(std::string(300, 'a'))};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TBase64 b64;
    const std::string bytes = b64.Decode(text);
    if (b64.Decode(b64.Encode(bytes)) != bytes) __builtin_trap();
    const auto raw = b64.Decode(data, static_cast<int>(size));
    if (std::string(raw.begin(), raw.end()) != bytes) __builtin_trap();
    try {
        const std::string unpacked = RutinasText::Decode64AndUnzip(text);
        if (RutinasText::Decode64AndUnzip(RutinasText::ZipAndCode64(unpacked)) != unpacked) __builtin_trap();
    } catch (const Exception&) {
    }
    return 0;
}
