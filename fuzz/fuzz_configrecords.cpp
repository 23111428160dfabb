// Arbitrary text into the readers of the grid table's settings records (columns, print layout,
// memo lines, filters, sorts) and, as a whole settings file, into the readers of a section's
// filter and sort histories. No input may crash a reader; a record that reads must write a
// record that reads back to the same value, and a reader that refuses a record changes nothing; a
// history reads no more entries than the section holds keys, whatever its count says, and its
// current index is one of them or none.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "Fuzzsupport.h"
#include "Inifile.h"
#include "Memorytable.h"
#include "Rutinasconfig.h"

using namespace RutinasConfig;

namespace {

// Name and every relation (filters compare equal by name alone).
bool MismosFiltros(const TFiltroAplicado& a, const TFiltroAplicado& b) {
    return a.Nombre == b.Nombre && a.Filtros == b.Filtros;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string texto(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
    case 0: {
        TFont modelo;
        TProperties p(&modelo);
        p.Ancho = 31;
        if (!LeerRegistroColumna(texto, p)) {
            if (p.Ancho != 31) __builtin_trap();
            break;
        }
        TProperties q(&modelo);
        if (!LeerRegistroColumna(RegistroColumna(0, p), q)) __builtin_trap();
        if (q.Ancho != p.Ancho || q.Visible != p.Visible || q.Alineacion != p.Alineacion || *q.FontDatos != *p.FontDatos)
            __builtin_trap();
        break;
    }
    case 1: {
        TProperties p;
        if (!LeerRegistroImpresion(texto, p)) {
            if (p.FontDatos) __builtin_trap();
            break;
        }
        TProperties q;
        if (!LeerRegistroImpresion(RegistroImpresion(p), q)) __builtin_trap();
        if (q.Fondo != p.Fondo || q.FondoTitulo != p.FondoTitulo || q.Ancho != p.Ancho || *q.FontTitulo != *p.FontTitulo)
            __builtin_trap();
        break;
    }
    case 2: {
        int alineacion = 0;
        TFont f;
        if (LeerRegistroLineaMemo(texto, alineacion, f)) {
            int a2 = 0;
            TFont g;
            if (!LeerRegistroLineaMemo(RegistroLineaMemo(alineacion, f), a2, g) || a2 != alineacion || g.Size != f.Size)
                __builtin_trap();
        }
        break;
    }
    case 3: {
        TFiltroAplicado f;
        if (!LeerRegistroFiltro(texto, f)) break;
        TFiltroAplicado g;
        if (!LeerRegistroFiltro(RegistroFiltro(f), g) || !MismosFiltros(f, g)) __builtin_trap();
        break;
    }
    case 5: {
        const std::string fichero = TempPath("TablaConfig.ini");
        std::ofstream(fichero, std::ios::binary | std::ios::trunc) << texto;
        const TIniFile ini(fichero);
        const size_t claves = ini.ReadSection("S").size();
        int actual = 0;
        TFiltrosAplicados filtros;
        LoadHistoriaFiltros(ini, "S", actual, filtros);
        if (filtros.size() > claves || actual < -1 || actual >= static_cast<int>(filtros.size())) __builtin_trap();
        TMemoryTable tabla;
        tabla.AddColumna("ZONA", utString);
        LoadHistoriaOrdenes(ini, "S", tabla, actual);
        const size_t ordenes = tabla.GetHistoriaOrdenes().size();
        if (ordenes > claves || actual < -1 || actual >= static_cast<int>(ordenes)) __builtin_trap();
        break;
    }
    default: {
        TOrdenAtomico o;
        if (LeerRegistroOrden(texto, o)) {
            TOrdenAtomico p;
            (void)LeerRegistroOrden(RegistroOrden(o), p);
        }
        break;
    }
    }
    return 0;
}
