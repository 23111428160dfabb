// Arbitrary text to the reader of the operation progress text. A text that reads must write back
// to a text that reads the same; a number field that is no number throws EConvertError and
// nothing else may escape.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Fuzzsupport.h"
#include "Operationprogress.h"
#include "Sysutils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        TOperationProgress p;
        std::vector<std::string> seeds{p.WriteToStr()};
        p.SetActualPhase("Ejecutando importación de Empleados");
        p.SetTotalCount(10000);
        p.SetActualCount(321);
        p.SetProgress(27);
        p.SetFinalType(2);
        p.SetXMLResult("<DATAPACKET><ROWDATA/></DATAPACKET>");
        seeds.push_back(p.WriteToStr());
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TOperationProgress p;
    try {
        p.ReadFromStr(text);
    } catch (const EConvertError&) {
        return 0;
    }
    const std::string written = p.WriteToStr();
    TOperationProgress again;
    again.ReadFromStr(written);
    if (again.WriteToStr() != written) __builtin_trap();
    return 0;
}
