// Build step of Dunmere: packs the database's creation scripts (gzip and Base64) into a source
// file, so the wizard carries them.   packscripts SCRIPTS OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Tinflaterdeflater.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: packscripts SCRIPTS SALIDA\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "No se puede leer %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string packed = RutinasText::ZipAndCode64(text.str());
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Made by packscripts from the database's creation scripts: do not edit.\n"
        << "const char* DunmereScripts() {\n    return\n";
    for (size_t i = 0; i < packed.size(); i += 100) out << "        \"" << packed.substr(i, 100) << "\"\n";
    out << "        \"\";\n}\n";
    return out ? 0 : 1;
}
