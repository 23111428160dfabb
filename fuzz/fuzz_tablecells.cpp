// Arbitrary text into a table cell of each type. A text that reads must write a text that reads
// back to the same text (files and filters rely on it), and comparing, matching and copying the
// cells must hold together.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Datocelda.h"
#include "Sysutils.h"

namespace {

// TFecha values from 30/12/1899 to the year 9999: the text of earlier or later values is not
// read back by the time model.
// A time on 30/12/1899 itself shows that day (at 00:00 to the minute), which reads as the empty
// date 0.
bool EnCalendario(const TCelda& c) {
    if (c.GetTipo() == utFecha || c.GetTipo() == utFechaHora) return c.AsDouble() >= 1.0 || c.AsDouble() <= 0.0;
    // The smart text of a duration goes through hours in a double: exact up to ~30,000 years.
    if (c.GetTipo() == utDuracion) return std::fabs(c.AsDouble()) < 1e12;
    if (c.GetTipo() != utTFecha) return true;
    const double v = c.AsDouble();
    return v >= 0 && v < 2958465.0 * 86400;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto tipo = static_cast<TEnumUserTypes>(data[0] % 26);
    const std::string texto(reinterpret_cast<const char*>(data) + 1, size - 1);

    TCelda celda(tipo);
    if (!celda.Set(texto)) {
        if (celda.TieneValor() || !celda.AsString().empty()) __builtin_trap();
        return 0;
    }
    const std::string escrito = celda.AsString(10, 2);
    if (EnCalendario(celda)) {
        TCelda leida(tipo);
        if (!leida.Set(escrito)) __builtin_trap();
        if (leida.AsString(10, 2) != escrito) __builtin_trap();
        if (!(leida && celda) && !escrito.empty() && tipo != utDouble && tipo != utMoneda) __builtin_trap();
    }

    // Comparisons are one of less, equal, greater or none, the same both ways round.
    TCelda otra(tipo);
    otra.Set(std::string(texto.rbegin(), texto.rend()));
    const TComparacion ab = TCelda::Comparar(celda, otra), ba = TCelda::Comparar(otra, celda);
    if ((ab == cMenor) != (ba == cMayor) || (ab == cIgual) != (ba == cIgual)) __builtin_trap();
    if ((celda == otra) + (celda < otra) + (celda > otra) > 1) __builtin_trap();

    TCelda copia(celda);
    if (copia.AsString(10, 2) != escrito || copia.GetTag() != celda.GetTag()) __builtin_trap();
    try {
        TCelda modelo(celda, escrito);
        (void)modelo.AsDouble();
    } catch (const EConvertError&) {
    }
    return 0;
}
