// Arbitrary bytes into the table's text and XML readers; each table read is written back as
// XML, and what is written must read back to a table of the same columns and visible rows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Tablefiles.h"

using namespace TablaFicheros;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string texto(reinterpret_cast<const char*>(data) + 1, size - 1);
    TMemoryTable tabla;
    const bool leida = (data[0] & 1) ? CargarTextoXML(tabla, texto) : CargarTextoTXT(tabla, texto);
    if (!leida) {
        if ((data[0] & 1) && tabla.GetNumCols() + tabla.GetNumFilas() > 0) __builtin_trap();
        return 0;
    }
    if (tabla.GetNumFilasVisibles() > tabla.GetNumFilas()) __builtin_trap();
    // Control characters (and NUL) cannot stand in XML text: such names are not compared.
    bool nombresXml = true;
    for (unsigned c = 0; c < tabla.GetNumCols(); ++c)
        for (unsigned char ch : tabla.GetNombreCol(c)) nombresXml = nombresXml && ch >= 0x20;
    for (const TTipoXMLExport tipo : {txAtributos, txElementos}) {
        std::string xml;
        int avisos = 0;
        if (!GetAsXML(tabla, {}, tipo, xml, [&](int, int) { ++avisos; })) continue;
        if (avisos != int(tabla.GetNumFilasVisibles())) __builtin_trap();
        TMemoryTable otra;
        if (!CargarTextoXML(otra, xml)) __builtin_trap();
        if (!nombresXml) continue;
        if (otra.GetNumCols() != tabla.GetNumCols() || otra.GetNumFilas() != tabla.GetNumFilasVisibles())
            __builtin_trap();
        for (unsigned c = 0; c < tabla.GetNumCols(); ++c)
            if (otra.GetNombreCol(c) != tabla.GetNombreCol(c) || otra.GetTipo(c) != tabla.GetTipo(c)) __builtin_trap();
    }
    return 0;
}
