// Small tables for the table engine's tests.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Memorytable.h"

// A table that lets tests set the state the settings file or the grid would set.
class TTablaPrueba : public TMemoryTable {
public:
    using TMemoryTable::m_FiltroActual;
    using TMemoryTable::m_Filas;
    using TMemoryTable::m_NumFilasVisibles;
};

// Columns (name, type) and rows of texts; an entry "~" leaves the cell null.
inline void LlenarTabla(TMemoryTable& t, std::initializer_list<std::pair<const char*, TEnumUserTypes>> columnas,
                        std::initializer_list<std::vector<std::string>> filas) {
    for (const auto& [nombre, tipo] : columnas) t.AddColumna(nombre, tipo);
    for (const auto& fila : filas) {
        const unsigned r = t.AddFila();
        for (unsigned c = 0; c < fila.size(); ++c)
            if (fila[c] != "~" && !t.SetDato(r, c, fila[c])) throw std::runtime_error("no se lee " + fila[c]);
    }
}

// The texts of one column in row-vector order (all rows, or the visible ones).
inline std::vector<std::string> Columna(const TMemoryTable& t, unsigned col, bool visibles = true) {
    std::vector<std::string> out;
    const unsigned n = visibles ? t.GetNumFilasVisibles() : t.GetNumFilas();
    for (unsigned r = 0; r < n; ++r) out.push_back(t.GetDato(r, col));
    return out;
}

using Textos = std::vector<std::string>;
