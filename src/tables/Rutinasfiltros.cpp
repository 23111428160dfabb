/*
 * Turns table columns and filters into plain lists and rows that windows can show, and turns the
 * edited rows back into a filter or a column layout. No state is kept between calls: a filter
 * becomes rows in FilasDeFiltro, ValidarFilasCondicion checks them, and FiltroDeFilas builds the
 * new filter from them. The check must come before the build, since the build reports nothing and
 * reads an unknown text as choice 0. Rows carry the column's table index beside its label, because
 * reference columns are left out and a row's position can then differ from that index.
 */
#include "Rutinasfiltros.h"

#include <algorithm>

#include "Datocelda.h"
#include "Memorytable.h"
#include "Sysutils.h"
#include "Translate.h"

using Transport::Translate;

// ---------------------------------------------------------------------------------------------
// Value check list

int TGeometriaListaValores::AltoMostrado() const {
    const int alto = Lista.Bottom - Lista.Top;
    if (!Integral) return alto;
    // With 16 pixels a row, 85 becomes 85 - 5 = 80; a height under one row, even a negative one,
    // comes out as 16.
    return std::max(kAltoFilaLista, alto - alto % kAltoFilaLista);
}

TGeometriaListaValores GeometriaListaValores(const TRect& celda, int origenX, int origenY, int items, int altoGrid,
                                             int anchoTextos, int anchoMaximo) {
    TGeometriaListaValores g;
    const int anchoCelda = celda.Right - celda.Left;
    const int altoCelda = celda.Bottom - celda.Top;
    g.Integral = items >= 3;
    int alto = items * kAltoFilaLista;
    // A list that would not fit gives up height: 20 entries need 320, but a grid of 200 with a
    // cell of 20 leaves 200 - 20 - 12 = 168, which AltoMostrado turns into 160.
    if (alto + altoCelda > altoGrid) alto = altoGrid - altoCelda - 12;
    const int left = origenX + celda.Left;
    const int top = origenY + celda.Bottom;
    int anchoLista = std::max(anchoCelda + 4, anchoTextos);
    // The cap trims only the room for long texts; a cell wider than the cap keeps its own width
    // plus 4.
    if (anchoMaximo > 0 && anchoLista > anchoMaximo) anchoLista = std::max(anchoCelda + 4, anchoMaximo);
    g.Lista = TRect{left, top, left + anchoLista, top + alto};

    // The buttons touch and share one width: a cell of 100 gives 104 / 3 - 1 = 33, so they start
    // 1, 34 and 67 pixels from its left edge.
    const int ancho = (anchoCelda + 4) / 3 - 1;
    const int arriba = origenY + celda.Top + 1;
    const int altoBoton = altoCelda - 1;
    int x = origenX + celda.Left + 1;
    for (TRect* b : {&g.Aceptar, &g.Invertir, &g.Cancelar}) {
        *b = TRect{x, arriba, x + ancho, arriba + altoBoton};
        x += ancho;
    }
    return g;
}

bool IncluirSeleccion(const TRelacionesAtomicas& relaciones) {
    return relaciones.empty() || relaciones.begin()->second.Relacion == rIgual;
}

std::map<std::string, int> SeleccionListaValores(const std::vector<TItemListaValores>& items) {
    std::map<std::string, int> seleccion;
    // emplace leaves an existing key alone, so the first ticked entry of a repeated text keeps its
    // number.
    for (const TItemListaValores& item : items)
        if (item.Marcado) seleccion.emplace(item.Texto, item.Numero);
    return seleccion;
}

// ---------------------------------------------------------------------------------------------
// Filter editor

TListaElecciones ListaColumnasFiltro(const TMemoryTable& tabla) {
    TListaElecciones lista;
    for (unsigned c = 0; c < tabla.GetNumCols(); ++c)
        if (tabla.GetTipo(c) != utReferenciaObjeto) lista.push_back({tabla.GetDisplayLabel(c), int(c)});
    return lista;
}

TListaElecciones ListaRelacionesFiltro() {
    TListaElecciones lista;
    // FiltroDeFilas casts a position in this list to TRelacion, so the entries must stay in value
    // order with position equal to value.
    for (int r = rIgual; r <= rUnico; ++r) lista.push_back({GetRelacionAsString(TRelacion(r)), r});
    return lista;
}

TListaElecciones ListaCompararFiltro() {
    return {{"Contenido", 0}, {"Flag interno", 1}};
}

int PosicionEleccion(const TListaElecciones& lista, const std::string& texto) {
    for (size_t i = 0; i < lista.size(); ++i)
        if (lista[i].Texto == texto) return int(i);
    return -1;
}

TFilasCondicion FilasDeFiltro(const TFiltros& filtros, const TMemoryTable& tabla) {
    const TListaElecciones comparar = ListaCompararFiltro();
    TFilasCondicion filas;
    for (const auto& [nombre, relaciones] : filtros) {
        const int indice = tabla.GetIndiceCol(nombre);
        for (const auto& [dato, relacion] : relaciones) {
            TFilaCondicion f;
            f.IndiceCol = indice;
            f.Columna = indice >= 0 ? tabla.GetDisplayLabel(unsigned(indice)) : nombre;
            f.Relacion = relacion.Relacion;
            f.Operador = GetRelacionAsString(relacion.Relacion);
            f.Dato1 = dato;
            f.Dato2 = relacion.Superior;
            f.Base = relacion.Base;
            // A basis other than 0 or 1 matches no choice and leaves Comparar empty, which
            // ValidarFilasCondicion refuses.
            for (const TEleccion& e : comparar)
                if (e.Objeto == relacion.Base) f.Comparar = e.Texto;
            filas.push_back(std::move(f));
        }
    }
    return filas;
}

namespace {

// Reads a value as the filter reads it: the column's type for the content, an integer for the tag.
bool DatoLegible(const TMemoryTable& tabla, unsigned col, int base, const std::string& dato) {
    if (base == 1) {
        int32_t tag;
        return TryStrToInt(dato, tag);
    }
    if (dato.empty()) return true;
    // A scratch cell of the column's type does the reading, so no cell of the table is touched.
    TCelda celda(tabla.GetTipo(col));
    return celda.Set(dato);
}

} // namespace

std::string ValidarFilasCondicion(const TFilasCondicion& filas, const TMemoryTable& tabla) {
    const TListaElecciones columnas = ListaColumnasFiltro(tabla);
    const TListaElecciones relaciones = ListaRelacionesFiltro();
    const TListaElecciones comparar = ListaCompararFiltro();
    for (const TFilaCondicion& f : filas) {
        if (f.Columna.empty()) continue;
        // Past this test the index is in range, as DatoLegible needs when it asks for the column's
        // type.
        if (PosicionEleccion(columnas, f.Columna) < 0 || f.IndiceCol < 0 || unsigned(f.IndiceCol) >= tabla.GetNumCols())
            return Translate("La columna") + " " + f.Columna + " " + Translate("no existe en la tabla!");
        if (PosicionEleccion(relaciones, f.Operador) < 0)
            return Translate("El operador") + " " + f.Operador + " " + Translate("es desconocido!");
        if (f.Dato1.empty()) return Translate("El primer dato a comparar debe existir");
        if (f.Comparar.empty()) return Translate("El flag de comparación es incorrecto.");
        // The number decides here, while FiltroDeFilas takes the relation from the operator text,
        // so a row must keep Relacion and Operador in step.
        if (f.Relacion == rEntre && f.Dato2.empty())
            return Translate("El segundo dato a comparar debe existir");
        const int base = std::max(0, PosicionEleccion(comparar, f.Comparar));
        for (const std::string* dato : {&f.Dato1, &f.Dato2}) {
            if (dato == &f.Dato2 && f.Relacion != rEntre) break;
            if (!DatoLegible(tabla, unsigned(f.IndiceCol), base, *dato))
                return Translate("El dato") + " " + *dato + " " + Translate("no es válido para la columna") +
                       " " + f.Columna;
        }
    }
    return {};
}

TFiltros FiltroDeFilas(const TFilasCondicion& filas, const TMemoryTable& tabla) {
    const TListaElecciones relaciones = ListaRelacionesFiltro();
    const TListaElecciones comparar = ListaCompararFiltro();
    TFiltros filtros;
    for (const TFilaCondicion& f : filas) {
        if (f.Columna.empty() || f.IndiceCol < 0 || unsigned(f.IndiceCol) >= tabla.GetNumCols()) continue;
        TRelacionAtomica r;
        r.Reservado = 0;
        r.Base = uint8_t(std::max(0, PosicionEleccion(comparar, f.Comparar)));
        r.Relacion = TRelacion(std::max(0, PosicionEleccion(relaciones, f.Operador)));
        r.Superior = f.Dato2;
        // The key is the stored column name, not the label; FilasDeFiltro looks the column up by
        // that name when the filter is shown again.
        filtros[tabla.GetNombreCol(unsigned(f.IndiceCol))][f.Dato1] = r;
    }
    return filtros;
}

std::string NombreClonFiltro(const std::string& nombre) {
    return "*" + nombre + " (C)";
}

std::string NombreFiltroVacio() {
    return Translate("Filtro vacío");
}

// ---------------------------------------------------------------------------------------------
// Column properties dialog

std::vector<TFilaColumna> FilasColumnas(const TMemoryTable& tabla) {
    std::vector<TFilaColumna> filas;
    for (unsigned c = 0; c < tabla.GetNumCols(); ++c) {
        const TColumna* col = tabla.GetColumna(c);
        if (col->GetTipo() == utReferenciaObjeto) continue;
        const TProperties& p = col->GetProperties();
        filas.push_back({col->GetDisplayLabel(), int(c), p.Ancho, p.Visible, p.Congelada});
    }
    return filas;
}

// Together with ClickCongelada this keeps one rule: a click never leaves a hidden column frozen.
void ClickVisible(TFilaColumna& fila) {
    fila.Visible = !fila.Visible;
    if (!fila.Visible) fila.Congelada = false;
}

void ClickCongelada(TFilaColumna& fila) {
    if (fila.Visible) fila.Congelada = !fila.Congelada;
}

void SeleccionColumnas(const std::vector<TFilaColumna>& filas, const TMemoryTable& tabla,
                       std::vector<std::string>& noCongeladas, std::vector<std::string>& congeladas) {
    noCongeladas.clear();
    congeladas.clear();
    for (const TFilaColumna& f : filas) {
        // Rows in the order 2, 0 (frozen), 1 (hidden) put column 2 in noCongeladas and column 0 in
        // congeladas; column 1 goes to neither.
        if (!f.Visible || f.Indice < 0 || unsigned(f.Indice) >= tabla.GetNumCols()) continue;
        (f.Congelada ? congeladas : noCongeladas).push_back(tabla.GetNombreCol(unsigned(f.Indice)));
    }
}
