// Routines shared by the table engine: the busy cursor, working memory, the stable sort and the
// stable partition of rows, the inline comparison of cells of one column, and the key texts of
// rows.
//
// Nothing here keeps state between calls except the busy-cursor hook: every routine works on
// what its caller hands it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Datofila.h"

// ---------------------------------------------------------------------------------------------
// Busy cursor

// Called with true when a long table operation starts and with false when it ends. The views
// set it to their toolkit's hourglass; tests and headless programs leave it empty.
using TBusyCursorHook = void (*)(bool busy);
void SetBusyCursorHook(TBusyCursorHook hook); // null empties it
TBusyCursorHook GetBusyCursorHook();

// Shows the busy cursor for its lifetime and restores the default one on every path out
// (exceptions included). Nested objects show it once, from the outermost.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

namespace RutinasTable {

// Working memory of one operation, uninitialised, for plain types. Large blocks are mapped with
// huge pages where the system allows, so that filling them does not fault once per 4 KB page.
// The memory of a TBloque: `mapeado` tells how it must be given back.
void* ReservarBloque(size_t bytes, bool& mapeado);
void LiberarBloque(void* datos, size_t bytes, bool mapeado);

template <class T> class TBloque {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit TBloque(size_t n)
        : m_Bytes(n * sizeof(T)), m_Datos(static_cast<T*>(ReservarBloque(m_Bytes, m_Mapeado))) {}
    ~TBloque() { LiberarBloque(m_Datos, m_Bytes, m_Mapeado); }
    TBloque(const TBloque&) = delete;
    TBloque& operator=(const TBloque&) = delete;
    T* get() const { return m_Datos; }
    T& operator[](size_t i) const { return m_Datos[i]; }

private:
    size_t m_Bytes;
    bool m_Mapeado = false;
    T* m_Datos;
};

// Walking a row vector whose rows lie anywhere in memory: asks for the cells in the given
// columns of the row a few steps ahead. Call it with each position before reading that row.
class TAnticipo {
public:
    TAnticipo(TFila* const* filas, size_t n, const std::vector<int>& columnas)
        : m_Filas(filas), m_N(n), m_Columnas(columnas) {}
    [[gnu::always_inline]] inline void operator()(size_t i) const {
        if (i + Distancia < m_N) TFila::Anticipar(m_Filas[i + Distancia], m_Columnas);
    }

private:
    static constexpr size_t Distancia = 16;
    TFila* const* m_Filas;
    size_t m_N;
    const std::vector<int>& m_Columnas;
};

// Moves the rows for which `pasa` holds to the front, in their order, and the others after them,
// in theirs; returns how many pass. `columnas` are the cells that `pasa` reads.
template <class Pasa>
size_t ParticionEstable(TFila** filas, size_t n, const std::vector<int>& columnas, const Pasa& pasa) {
    TBloque<TFila*> fallan(n);
    const TAnticipo anticipo(filas, n, columnas);
    size_t pasan = 0, nf = 0;
    for (size_t r = 0; r < n; ++r) {
        anticipo(r);
        TFila* fila = filas[r];
        if (pasa(*fila))
            filas[pasan++] = fila;
        else
            fallan[nf++] = fila;
    }
    std::copy(fallan.get(), fallan.get() + nf, filas + pasan);
    return pasan;
}

// TCelda's comparison (CompararValores) with the common cases inline, for the routines that
// compare many cells of one column: the kind is chosen once from the column's type, and every
// cell that is not of that kind goes to the general comparison.
enum class TComparador : uint8_t { General, Texto, Corto, Entero, Largo, Dia, Doble };

TComparador ComparadorDe(TEnumUserTypes tipo);

template <class T> inline TComparacion Orden3(T x, T y) {
    return x < y ? cMenor : (y < x ? cMayor : cIgual);
}

inline uint64_t BigEndian(const char* c) {
    uint64_t v;
    std::memcpy(&v, c, sizeof v);
    return __builtin_bswap64(v);
}

inline TComparacion Comparar(TComparador como, const TValorCelda& a, const TValorCelda& b) {
    if (a.Tag <= TCelda::TagNulo || b.Tag <= TCelda::TagNulo) return Orden3(a.Tag, b.Tag);
    if (a.Tipo != b.Tipo || ((a.Flags | b.Flags) & TValorCelda::FlagTotal)) return CompararValores(a, b);
    switch (como) {
    case TComparador::Texto:
        if (a.Flags & b.Flags & TValorCelda::FlagCorto) {
            // Both held in the cell, zero-padded: the 8 bytes decide, then the length.
            const TComparacion r = Orden3(BigEndian(a.c), BigEndian(b.c));
            return r != cIgual ? r : Orden3(a.Flags >> 4, b.Flags >> 4);
        }
        return CompararValores(a, b);
    case TComparador::Corto: return Orden3(a.s, b.s);
    case TComparador::Entero: return Orden3(a.i, b.i);
    case TComparador::Largo: return Orden3(a.l, b.l);
    case TComparador::Dia:
        if (a.d < b.d) return cMenor;
        if (b.d < a.d) return cMayor;
        return a.d == b.d ? cIgual : cNinguna;
    case TComparador::Doble:
    case TComparador::General: break;
    }
    return CompararValores(a, b);
}

// Stable sort of the rows [filas, filas + n) by the cells at the key positions, most
// significant first, with TCelda's comparisons: a row goes before another when at the first
// key that is less or greater its cell is less. Descending gives the ascending result reversed
// (rows with equal keys come out in the reverse of their order). The sort never reads outside
// the range, whatever the comparisons answer. Rows are moved as pointers; every key position
// must be valid for every row.
void OrdenarFilas(TFila** filas, size_t n, const std::vector<int>& claves, bool descendente);

// The texts AsString(10, 2) of a row's cells at the key positions (negative positions skipped).
std::vector<std::string> TextosClave(const TFila& fila, const std::vector<int>& claves);
// The same texts joined without a separator: the label of a row in keyed counts and lists.
std::string TextoClave(const TFila& fila, const std::vector<int>& claves);

} // namespace RutinasTable
