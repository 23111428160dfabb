// Arbitrary bytes into the settings INI reader, the environment file reader and the unpacking
// of packed texts. The first byte chooses the reader.
#include "Encoding.h"
#include "Fuzzsupport.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Inifile.h"
#include "Tinflaterdeflater.h"
#include "Xmldoc.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void FuzzIni(const std::string& data) {
    const std::string path = TempPath("fuzz.ini");
    WriteFileAtomic(path, data);
    TIniFile ini(path);
    for (const std::string& section : ini.ReadSections()) {
        for (const std::string& key : ini.ReadSection(section)) {
            std::string value = ini.ReadString(section, key, "");
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadFloat(section, key, 0.0);
            (void)value;
        }
        (void)ini.ReadSectionValues(section);
    }
    // A written key reads back after the file is read again.
    ini.WriteString("Fuzz", "Clave", "valor=1");
    ini.Reload();
    if (ini.ReadString("FUZZ", "clave", "") != "valor=1") __builtin_trap();
}

void FuzzEnviroment(const std::string& data) {
    const std::string path = TempPath("Enviroment.xml");
    WriteFileAtomic(path, data);
    TGlobalMgr& mgr = TGlobalMgr::Instance();
    mgr.SetFileEnv(path);
    const bool loaded = mgr.LoadEnviroment();
    (void)mgr.GetNodeEnv("DataBase");
    (void)mgr.GetValueEnv("General", "LOCALIZATION");
    if (!loaded) {
        // A file that does not read as XML is never touched.
        if (mgr.SetValueEnv("General", "X", "1")) __builtin_trap();
        std::string now;
        if (!TryReadTextFile(path, now)) __builtin_trap();
        return;
    }
    // Every root child as a node, and its children as keys.
    TXMLDocumentPtr doc = CreateXMLDocument();
    if (TryLoadXMLText(*doc, ReadTextFile(path))) {
        for (pugi::xml_node n : doc->document_element().children())
            for (pugi::xml_node k : n.children())
                (void)mgr.GetValueEnv(n.name(), k.name());
    }
    // Writes keep the file readable, and the value comes back from the file.
    if (!mgr.SetValueEnv("DataBase", "dbName", "a<b&c>\"d\" Ñ")) __builtin_trap();
    mgr.Restart();
    if (mgr.GetValueEnv("database", "DBNAME") != "a<b&c>\"d\" Ñ") __builtin_trap();
    try {
        mgr.SetNodeEnv("Nodo", data);
        mgr.Restart();
        if (!mgr.LoadEnviroment()) __builtin_trap();
    } catch (const EXMLDocError&) {
    }
    MessagesMgr->PopMessages();
}

void FuzzUnpack(const std::string& data) {
    try {
        (void)RutinasText::Decode64AndUnzip(data);
    } catch (const EZipError&) {
    }
    if (RutinasText::Decode64AndUnzip(RutinasText::ZipAndCode64(data)) != data) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        // A settings file as the INI class writes it, an environment file as the global manager
        // writes it, and a packed text.
        const std::string ini = TempPath("seed.ini");
        TIniFile(ini).WriteString("Conexion", "UserName", "pepe");
        TIniFile(ini).WriteInteger("General", "Conectar", 1);
        const std::string env = TempPath("seed.xml");
        TGlobalMgr& mgr = TGlobalMgr::Instance();
        mgr.SetFileEnv(env);
        mgr.SetValueEnv("DataBase", "dbName", "vardex.db");
        mgr.SetValueEnv("General", "LOCALIZATION", "1");
        mgr.SetFileEnv("Enviroment.xml");
        return std::vector<std::string>{Chosen(0, ReadTextFile(ini)), Chosen(1, ReadTextFile(env)),
                                        Chosen(2, RutinasText::ZipAndCode64("Ñandú\r\n<A/>"))};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 1) return 0;
    const std::string data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    switch (bytes[0] % 3) {
    case 0:
        FuzzIni(data);
        break;
    case 1:
        FuzzEnviroment(data);
        break;
    default:
        FuzzUnpack(data);
        break;
    }
    return 0;
}
