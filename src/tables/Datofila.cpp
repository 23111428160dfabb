#include "Datofila.h"

#include "Memorytable.h"

TFila::TFila(const TColumnas& columnas) {
    m_Celdas.reserve(columnas.size());
    for (const TColumna* c : columnas) AddCelda(c);
}

TFila::TFila(const TFila& modelo) {
    m_Celdas.reserve(modelo.m_Celdas.size());
    for (const TCelda& c : modelo.m_Celdas) AddCelda(&c);
}

void TFila::AddCelda(const TColumna* columna) {
    m_Celdas.emplace_back(columna->GetTipo());
}

void TFila::AddCelda(const TCelda* modelo) {
    m_Celdas.emplace_back(modelo->GetTipo());
}
