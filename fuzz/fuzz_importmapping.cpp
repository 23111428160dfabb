// Arbitrary bytes as an import file and arbitrary text as the class's mapping section, through
// loading, the column map, the rendering and the import into a database of its own. The first
// byte chooses the file's kind (even: ".txt", odd: ".xml"); the rest is the section's text, a NUL,
// then the file's bytes. Files may be refused, maps may be empty, records may be refused: nothing
// may escape, leak or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Fuzzimportworld.h"
#include "Fuzzsupport.h"
#include "Globalmgr.h"
#include "Importmapping.h"
#include "Messagesmgr.h"
#include "Tablefiles.h"

namespace {

fuzzsupport::TImportWorld& World() {
    static fuzzsupport::TImportWorld world;
    return world;
}

std::string Input(int kind, const std::string& section, const std::string& file) {
    return std::string(1, static_cast<char>(kind)) + section + std::string(1, '\0') + file;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        const std::string section = "impCODEX=Cod\nimpDESCRIPTION=Nombre\nimpCALENDAR=Cal\nimpHOURS=Horas\nWASCONFIGURED=1\n";
        const std::string text = "Cod\tNombre\tCal\tHoras\tFecha alta\nE1\tUno\tC-1\t7.5\t01/02/2020\nE2\tDos\tC-9\t8\t\n";
        const std::string xml = "<DATAPACKET><ROWDATA><RECORD COLNAME0=\"Cod\" COLTYPE0=\"14\" COLNAME1=\"Horas\" "
                                "COLTYPE1=\"5\" COLNAME2=\"Alta\" COLTYPE2=\"8\"/><RECORD Cod=\"E1\" Horas=\"7,5\" "
                                "Alta=\"15/03/1960\"/></ROWDATA></DATAPACKET>";
        return std::vector<std::string>{Input(0, section, text), Input(1, section, xml), Input(0, "", text)};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzzsupport::TImportWorld& world = World();
    const std::vector<std::string> pieces = fuzzsupport::SplitAtNul(data + 1, size - 1);
    const std::string section = pieces[0];
    std::string file;
    for (size_t i = 1; i < pieces.size(); ++i) file += (i > 1 ? std::string(1, '\0') : std::string()) + pieces[i];

    const std::string path = world.dir.path + ((data[0] & 1) ? "datos.xml" : "datos.txt");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
    const std::string iniPath = world.dir.path + "CfgImport.ini";
    std::ofstream(iniPath, std::ios::binary | std::ios::trunc) << "[" + ImportMapping::Section(bcEmpleado) + "]\n" + section;

    TMemoryTable table;
    const bool loaded = (data[0] & 1) ? TablaFicheros::CargarXML(table, path, nullptr, true)
                                      : TablaFicheros::CargarTXT(table, path, true);
    if (loaded) {
        TIniFile ini(iniPath);
        ini.Reload();
        ImportMapping::RunImport(ini, bcEmpleado, bsGenerico, table);
    }
    MessagesMgr->PopMessages();
    fuzzsupport::EmptyWorkersNowAndThen(world);
    return 0;
}
