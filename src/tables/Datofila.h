// TFila: one row of a table, its kind and its cells (one per column, in column order).
//
// A row and its cells are one block of memory, so that walking the rows of a large table reads
// one place per row. Rows are made with Crear or CrearComo and freed with delete. A row that
// gains more cells than it was made for moves its cells to a block of their own; pointers to
// cells stay valid only until the row's cells change (a cell added, moved or removed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "Datocelda.h"
#include "Tablestypes.h"

// Memory for the rows of a large table: rows are laid one after another in blocks of 2 MB, with
// no bookkeeping of their own, so that a table fills faster and its rows lie together. A block is
// given back when its last row is freed and the store has moved on to another block; the room of
// a freed row is not reused before that. Rows may outlive their store.
//
// The blocks are left on ordinary pages: huge pages made walking the rows faster, but filling
// them much slower where fresh memory is costly to fault in (virtual machines).
class TAlmacenFilas {
public:
    TAlmacenFilas() = default;
    ~TAlmacenFilas();
    TAlmacenFilas(const TAlmacenFilas&) = delete;
    TAlmacenFilas& operator=(const TAlmacenFilas&) = delete;

    // Room for a row of the given size, or null when it does not fit in a block or no block
    // can be had.
    void* Reservar(size_t bytes);
    // Gives back the room of a row that Reservar handed out for the given size.
    static void Liberar(void* p, size_t bytes);

private:
    void iSoltarBloque();

    struct TBloqueFilas* m_Bloque = nullptr;   // the block being filled
    size_t m_Libre = 0;                         // offset of its first free byte
};

class TFila {
public:
    // Kind 0 and one null cell per column, of the column's type; from the store when one is
    // given and it has room, else from the heap.
    static TFila* Crear(const TColumnas& columnas, TAlmacenFilas* almacen = nullptr);
    // Kind 0 and one null cell per cell of the model, of the same type: values, tags and images
    // are not copied. Sum rows are made this way, shaped like a data row.
    static TFila* CrearComo(const TFila& modelo);
    ~TFila();
    static void operator delete(TFila* p, std::destroying_delete_t);
    TFila(const TFila&) = delete;
    TFila& operator=(const TFila&) = delete;

    TTipoFila GetTipo() const { return m_Tipo; }
    void SetTipo(TTipoFila tipo) { m_Tipo = tipo; }
    bool EsSuma() const { return m_Tipo == tfSuma || m_Tipo == tfTotal; }

    // Append a null cell of the column's or the model cell's type.
    void AddCelda(const TColumna* columna);
    void AddCelda(const TCelda* modelo);
    // Remove the cells first .. last (inclusive, valid positions).
    void BorrarCeldas(unsigned first, unsigned last);
    // Move the cell `from` to position `to`; the cells between shift toward `from`.
    void MoverCelda(unsigned from, unsigned to);

    unsigned GetNumCeldas() const { return m_Num; }
    // The cell at a valid position.
    TCelda* GetCelda(unsigned i) { return m_Celdas + i; }
    const TCelda* GetCelda(unsigned i) const { return m_Celdas + i; }

    // Asks the memory for the row's cells in the given columns before they are read.
    [[gnu::always_inline]] static inline void Anticipar(const TFila* fila, const std::vector<int>& columnas) {
        const char* base = reinterpret_cast<const char*>(fila + 1);
        __builtin_prefetch(fila);
        for (int c : columnas)
            if (c >= 0) __builtin_prefetch(base + size_t(c) * sizeof(TCelda));
    }

private:
    TFila(uint32_t capacidad, bool enAlmacen);
    static TFila* Reservar(uint32_t capacidad, TAlmacenFilas* almacen);
    TCelda* Propias() { return reinterpret_cast<TCelda*>(this + 1); }
    void iHueco();

    TTipoFila m_Tipo = tfDatos;
    bool m_EnAlmacen;   // the row lies in a TAlmacenFilas block
    uint32_t m_Num = 0;
    uint32_t m_Capacidad;
    uint32_t m_Propias;  // the cells the row's own block holds
    TCelda* m_Celdas;   // the cells after the row, or a block of their own once they outgrew them
};

static_assert(sizeof(TFila) % alignof(TCelda) == 0, "the cells follow the row");
static_assert(sizeof(TFila) == 24, "a row's header stays small");
