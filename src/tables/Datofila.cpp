#include "Datofila.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "Memorytable.h"

namespace {

void* Memoria(size_t bytes) {
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

TFila::TFila(uint32_t capacidad) : m_Capacidad(capacidad), m_Celdas(Propias()) {}

TFila* TFila::Reservar(uint32_t capacidad) {
    return new (Memoria(sizeof(TFila) + capacidad * sizeof(TCelda))) TFila(capacidad);
}

void TFila::operator delete(void* p) {
    std::free(p);
}

TFila* TFila::Crear(const TColumnas& columnas) {
    TFila* fila = Reservar(static_cast<uint32_t>(columnas.size()));
    for (const TColumna* c : columnas) fila->AddCelda(c);
    return fila;
}

TFila* TFila::CrearComo(const TFila& modelo) {
    TFila* fila = Reservar(modelo.m_Num);
    for (unsigned i = 0; i < modelo.m_Num; ++i) fila->AddCelda(modelo.GetCelda(i));
    return fila;
}

TFila::~TFila() {
    std::destroy_n(m_Celdas, m_Num);
    if (m_Celdas != Propias()) std::free(m_Celdas);
}

// Room for one more cell: a full row moves its cells to a block of twice the room.
void TFila::iHueco() {
    if (m_Num < m_Capacidad) return;
    const uint32_t capacidad = std::max<uint32_t>(4, m_Capacidad * 2);
    auto* nuevas = static_cast<TCelda*>(Memoria(capacidad * sizeof(TCelda)));
    std::uninitialized_move_n(m_Celdas, m_Num, nuevas);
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
    std::move(m_Celdas + last + 1, m_Celdas + m_Num, m_Celdas + first);
    std::destroy_n(m_Celdas + m_Num - n, n);
    m_Num -= n;
}

void TFila::MoverCelda(unsigned from, unsigned to) {
    if (from < to)
        std::rotate(m_Celdas + from, m_Celdas + from + 1, m_Celdas + to + 1);
    else if (to < from)
        std::rotate(m_Celdas + to, m_Celdas + from, m_Celdas + from + 1);
}
