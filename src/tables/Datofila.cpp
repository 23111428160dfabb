/*
 * Allocates table rows and manages the cells inside them. A row and its first cells share one
 * piece of memory, taken from a store's large block when possible and from the heap otherwise; the
 * row remembers which, so that delete can return it correctly. A block counts its living rows and
 * is unmapped when the last holder lets go. Cells added beyond the original room move to a
 * separate heap array, while the row itself keeps its address.
 */
#include "Datofila.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Under AddressSanitizer a freed row's room is marked unreadable, as the heap's would be.
#define VARDEX_MARCAR_LIBRE(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VARDEX_MARCAR_USADA(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VARDEX_MARCAR_LIBRE(p, n) ((void)(p), (void)(n))
#define VARDEX_MARCAR_USADA(p, n) ((void)(p), (void)(n))
#endif

#include "Memorytable.h"

namespace {

void* Memoria(size_t bytes) {
    // Uses malloc because rows and cell arrays are released with std::free; failure becomes
    // bad_alloc, so callers need no null test.
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

constexpr size_t TamBloque = size_t(2) << 20;   // blocks are aligned to their size

} // namespace

// ---------------------------------------------------------------------------------------------
// TAlmacenFilas

// The head of a block: how many rows live in it, plus one while the store fills it.
struct alignas(64) TBloqueFilas {
    // The alignment makes this head 64 bytes long, so the first row of a block starts at offset
    // 64.
    size_t Vivas;
};

namespace {

TBloqueFilas* NuevoBloque() {
    // Twice the size, then the ends trimmed, so that the block starts on its own size.
    void* p = mmap(nullptr, 2 * TamBloque, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const uintptr_t inicio = reinterpret_cast<uintptr_t>(p);
    // Rounds up to the next multiple of 2 MiB. A mapping from 3 to 7 MiB gives a block from 4 to
    // 6, and the two ends are unmapped.
    const uintptr_t alineado = (inicio + TamBloque - 1) & ~(uintptr_t(TamBloque) - 1);
    if (alineado > inicio) munmap(p, alineado - inicio);
    if (const uintptr_t fin = inicio + 2 * TamBloque, usado = alineado + TamBloque; fin > usado)
        munmap(reinterpret_cast<void*>(usado), fin - usado);
    // The count starts at 1 for the store itself, so the block survives while it is being filled
    // even if all its rows are deleted.
    return new (reinterpret_cast<void*>(alineado)) TBloqueFilas{1};
}

void SoltarBloque(TBloqueFilas* bloque) {
    if (--bloque->Vivas == 0) {
        // Removes the marks left by freed rows before the addresses go back to the system, since a
        // later mapping may receive them again.
        VARDEX_MARCAR_USADA(bloque, TamBloque);
        munmap(bloque, TamBloque);
    }
}

} // namespace

TAlmacenFilas::~TAlmacenFilas() {
    // Gives up only the store's own hold; rows still alive keep their block mapped and may outlive
    // the store.
    iSoltarBloque();
}

void TAlmacenFilas::iSoltarBloque() {
    if (m_Bloque) SoltarBloque(m_Bloque);
    m_Bloque = nullptr;
}

void* TAlmacenFilas::Reservar(size_t bytes) {
    bytes = (bytes + alignof(TFila) - 1) & ~(alignof(TFila) - 1);
    // Too big for even an empty block: the null result sends TFila::Reservar to the heap.
    if (bytes > TamBloque - sizeof(TBloqueFilas)) return nullptr;
    if (!m_Bloque || TamBloque - m_Libre < bytes) {
        // The unused end of the old block is abandoned; room is handed out only forwards and is
        // not reused after a row is freed.
        iSoltarBloque();
        m_Bloque = NuevoBloque();
        if (!m_Bloque) return nullptr;
        m_Libre = sizeof(TBloqueFilas);
    }
    void* p = reinterpret_cast<char*>(m_Bloque) + m_Libre;
    m_Libre += bytes;
    ++m_Bloque->Vivas;
    return p;
}

void TAlmacenFilas::Liberar(void* p, size_t bytes) {
    // Marking must come first, because the next call may unmap the block. That call finds the head
    // by clearing the low bits of the row's address, which works because blocks are aligned to
    // their size.
    VARDEX_MARCAR_LIBRE(p, bytes);
    SoltarBloque(reinterpret_cast<TBloqueFilas*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t(TamBloque) - 1)));
}

// ---------------------------------------------------------------------------------------------
// TFila

TFila::TFila(uint32_t capacidad, bool enAlmacen)
    : m_EnAlmacen(enAlmacen), m_Capacidad(capacidad), m_Propias(capacidad), m_Celdas(Propias()) {}

TFila* TFila::Reservar(uint32_t capacidad, TAlmacenFilas* almacen) {
    // The cells follow the row's header in the same piece of memory.
    const size_t bytes = sizeof(TFila) + capacidad * sizeof(TCelda);
    if (almacen)
        if (void* p = almacen->Reservar(bytes)) return new (p) TFila(capacidad, true);
    return new (Memoria(bytes)) TFila(capacidad, false);
}

void TFila::operator delete(TFila* p, std::destroying_delete_t) {
    // A destroying delete runs before the destructor, so the origin and size are read while the
    // row still exists. The size comes from m_Propias, since m_Capacidad changes when the cells
    // move out.
    const bool enAlmacen = p->m_EnAlmacen;
    const size_t bytes = sizeof(TFila) + p->m_Propias * sizeof(TCelda);
    p->~TFila();
    if (enAlmacen)
        TAlmacenFilas::Liberar(p, bytes);
    else
        std::free(p);
}

TFila* TFila::Crear(const TColumnas& columnas, TAlmacenFilas* almacen) {
    // Room for exactly one cell per column, so the loop never has to move cells.
    TFila* fila = Reservar(static_cast<uint32_t>(columnas.size()), almacen);
    for (const TColumna* c : columnas) fila->AddCelda(c);
    return fila;
}

TFila* TFila::CrearComo(const TFila& modelo) {
    TFila* fila = Reservar(modelo.m_Num, nullptr);
    // Takes over only the types of the model's cells; the new ones are null.
    for (unsigned i = 0; i < modelo.m_Num; ++i) fila->AddCelda(modelo.GetCelda(i));
    return fila;
}

TFila::~TFila() {
    std::destroy_n(m_Celdas, m_Num);
    // Only an array that moved out is freed here; the row's own room goes with the row.
    if (m_Celdas != Propias()) std::free(m_Celdas);
}

// Room for one more cell: a full row moves its cells to a block of twice the room.
void TFila::iHueco() {
    if (m_Num < m_Capacidad) return;
    // A row created without cells starts at 4, and later growth doubles: 4, 8, 16. If the
    // allocation fails, the row is still unchanged.
    const uint32_t capacidad = std::max<uint32_t>(4, m_Capacidad * 2);
    auto* nuevas = static_cast<TCelda*>(Memoria(capacidad * sizeof(TCelda)));
    std::uninitialized_move_n(m_Celdas, m_Num, nuevas);
    // Moved-from cells are still objects and need their destructors, though their texts now belong
    // to the new array.
    std::destroy_n(m_Celdas, m_Num);
    if (m_Celdas != Propias()) std::free(m_Celdas);
    m_Celdas = nuevas;
    m_Capacidad = capacidad;
}

void TFila::AddCelda(const TColumna* columna) {
    iHueco();
    new (m_Celdas + m_Num) TCelda(columna->GetTipo());
    ++m_Num;
}

void TFila::AddCelda(const TCelda* modelo) {
    iHueco();
    new (m_Celdas + m_Num) TCelda(modelo->GetTipo());
    ++m_Num;
}

void TFila::BorrarCeldas(unsigned first, unsigned last) {
    const unsigned n = last - first + 1;
    // Both bounds are inclusive and must lie within the row. Deleting 1 to 2 of five cells moves
    // cells 3 and 4 down to 1 and 2, then destroys the two left over at the end.
    std::move(m_Celdas + last + 1, m_Celdas + m_Num, m_Celdas + first);
    std::destroy_n(m_Celdas + m_Num - n, n);
    m_Num -= n;
}

void TFila::MoverCelda(unsigned from, unsigned to) {
    // The cells in between shift by one place and keep their order: in A B C D, moving 0 to 2
    // gives B C A D, and moving 3 to 1 gives A D B C.
    if (from < to)
        std::rotate(m_Celdas + from, m_Celdas + from + 1, m_Celdas + to + 1);
    else if (to < from)
        std::rotate(m_Celdas + to, m_Celdas + from, m_Celdas + from + 1);
}
