// TFila: one row of a table, its kind and its cells (one per column, in column order).
#pragma once

#include "Datocelda.h"
#include "Tablestypes.h"

class TFila {
public:
    // Kind 0 and one null cell per column, of the column's type.
    explicit TFila(const TColumnas& columnas);
    // Kind 0 and one null cell per cell of the model, of the same type: values, tags and images
    // are not copied. Sum rows are made this way, shaped like a data row.
    explicit TFila(const TFila& modelo);
    TFila& operator=(const TFila&) = delete;
    ~TFila() = default;

    TTipoFila GetTipo() const { return m_Tipo; }
    void SetTipo(TTipoFila tipo) { m_Tipo = tipo; }
    bool EsSuma() const { return m_Tipo == tfSuma || m_Tipo == tfTotal; }

    // Append a null cell of the column's or the model cell's type.
    void AddCelda(const TColumna* columna);
    void AddCelda(const TCelda* modelo);

    unsigned GetNumCeldas() const { return static_cast<unsigned>(m_Celdas.size()); }
    // The cell at a valid position; the pointer is valid until the row's cells change.
    TCelda* GetCelda(unsigned i) { return &m_Celdas[i]; }
    const TCelda* GetCelda(unsigned i) const { return &m_Celdas[i]; }
    TCeldas& GetCeldas() { return m_Celdas; }
    const TCeldas& GetCeldas() const { return m_Celdas; }

private:
    TTipoFila m_Tipo = tfDatos;
    TCeldas m_Celdas;
};
