// Routines shared by the table engine: the busy cursor, the stable sort of rows by key columns
// and the key texts of rows.
//
// Nothing here keeps state between calls except the busy-cursor hook: every routine works on
// what its caller hands it.
#pragma once

#include <cstddef>
#include <string>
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
