// Arbitrary localisation INI and dictionary files to the translation: the input holds the INI
// text, a zero byte and the dictionary text. Loading, translating, writing the dictionary back
// and loading it again may refuse nothing and touch no memory it does not own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Encoding.h"
#include "Fuzzsupport.h"
#include "Sysutils.h"
#include "Translate.h"

namespace {

const char* const kTexts[] = {"Aceptar", "Cancelar", "Importación", "", "Ñandú\tcon tabulador", "<N/A>"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        // The dictionary as the translation writes it after collecting texts.
        const std::string ini = "[Localization]\r\nDictionary=dict.txt\r\nTransFormProp1=Caption\r\n";
        WriteFileAtomic(TempPath("loc.ini"), ini);
        WriteFileAtomic(TempPath("dict.txt"), "Aceptar\tAccept\r\n");
        bTransActivated = true;
        InitTRANS(TempPath("loc.ini"));
        for (const char* text : kTexts)
            (void)Transport::Translate(text);
        EndTRANS();
        bTransActivated = false;
        return std::vector<std::string>{ini + std::string(1, '\0') + ReadTextFile(TempPath("dict.txt")),
                                        ini + std::string(1, '\0')};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    const std::string ini = input.substr(0, zero);
    const std::string dictionary = zero == std::string::npos ? std::string() : input.substr(zero + 1);
    const std::string loc = TempPath("loc.ini");
    WriteFileAtomic(loc, ini);
    // The dictionary named by the INI file is put where the translation looks for it, when it is
    // a plain name; any other name is left to the translation to refuse.
    WriteFileAtomic(TempPath("dict.txt"), dictionary);
    bTransActivated = true;
    try {
        InitTRANS(loc);
        for (const char* text : kTexts)
            (void)Transport::Translate(text);
        EndTRANS();
        ReLoadDictionary(loc);
        EndTRANS();
    } catch (const Exception&) {
        try {
            EndTRANS();
        } catch (const Exception&) {
        }
    }
    bTransActivated = false;
    return 0;
}
