// What the grid's value check list, the filter editor and the column properties dialog compute,
// apart from their windows: the check list's place and size, the filter made from the editor's
// condition rows (and the checks those rows must pass first), and the column layout chosen in
// the column dialog.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Graphics.h"
#include "Tablestypes.h"

class TMemoryTable;

// ---------------------------------------------------------------------------------------------
// Value check list

// Height of one entry of the list, and the two pixels of space each row adds to it.
constexpr int kAltoItemLista = 14;
constexpr int kAltoFilaLista = kAltoItemLista + 2;

struct TGeometriaListaValores {
    TRect Lista;           // under the title cell; its height as computed (see AltoMostrado)
    bool Integral = false; // whole rows only (three entries or more)
    TRect Aceptar;         // the three buttons over the title cell
    TRect Invertir;
    TRect Cancelar;
    // The height the list takes: whole rows when integral (never less than one row).
    int AltoMostrado() const;
};

// `celda`: the title cell in the grid's client coordinates; `origenX`, `origenY`: where the
// client area starts inside the grid; `altoGrid`: the grid's height. The list is as wide as the
// cell and 4 pixels more, or `anchoTextos` when its values need more room (never wider than
// `anchoMaximo` when that is above 0).
TGeometriaListaValores GeometriaListaValores(const TRect& celda, int origenX, int origenY, int items, int altoGrid,
                                             int anchoTextos = 0, int anchoMaximo = 0);

// The list opens on "Incluir selección" unless the column's first condition is not "igual a".
bool IncluirSeleccion(const TRelacionesAtomicas& relaciones);

struct TItemListaValores {
    std::string Texto;
    int Numero = 0;
    bool Marcado = false;
};
// The ticked entries of an accepted list: text → number (equal texts give one entry).
std::map<std::string, int> SeleccionListaValores(const std::vector<TItemListaValores>& items);

// ---------------------------------------------------------------------------------------------
// Filter editor

// One entry of a choice list: its text and the number it stands for.
struct TEleccion {
    std::string Texto;
    int Objeto = 0;
};
using TListaElecciones = std::vector<TEleccion>;

// The columns a condition may name: the display label of every column that is not a reference
// (type 16), with its index, in column order.
TListaElecciones ListaColumnasFiltro(const TMemoryTable& tabla);
// The nine relations, translated, with their values.
TListaElecciones ListaRelacionesFiltro();
// "Contenido" (the cell's value, 0) and "Flag interno" (the cell's tag, 1).
TListaElecciones ListaCompararFiltro();
// The position of a text in a list; -1 when absent.
int PosicionEleccion(const TListaElecciones& lista, const std::string& texto);

// One row of the editor's condition grid: the texts shown and the numbers behind them.
struct TFilaCondicion {
    std::string Columna;   // display label
    int IndiceCol = -1;    // the column's index; -1 for a column the table lacks
    std::string Operador;
    int Relacion = 0;
    std::string Dato1;
    std::string Dato2;
    std::string Comparar;
    int Base = 0;
    bool operator==(const TFilaCondicion&) const = default;
};
using TFilasCondicion = std::vector<TFilaCondicion>;

// The rows that show a filter: each column in name order, each condition in key order. A column
// the table no longer has shows its stored name (index -1), so validation names it.
TFilasCondicion FilasDeFiltro(const TFiltros& filtros, const TMemoryTable& tabla);
// The first fault of the rows as the message to show ("" when there is none). Rows without a
// column are skipped. Each value is read as the filter will read it.
std::string ValidarFilasCondicion(const TFilasCondicion& filas, const TMemoryTable& tabla);
// The conditions of the rows with a column; of two rows with one column and one "Dato 1" the
// later wins.
TFiltros FiltroDeFilas(const TFilasCondicion& filas, const TMemoryTable& tabla);
// The name of a copy of the filter named so.
std::string NombreClonFiltro(const std::string& nombre);
// The name of the placeholder filter, translated.
std::string NombreFiltroVacio();

// ---------------------------------------------------------------------------------------------
// Column properties dialog

struct TFilaColumna {
    std::string Etiqueta;
    int Indice = 0;
    int Ancho = 0;
    bool Visible = false;
    bool Congelada = false;
};

// One row per column that is not a reference (type 16), in column order.
std::vector<TFilaColumna> FilasColumnas(const TMemoryTable& tabla);
// A click on "Visible" flips it (hiding unfreezes); one on "Congelada" flips it only while shown.
void ClickVisible(TFilaColumna& fila);
void ClickCongelada(TFilaColumna& fila);
// The shown columns' names from top to bottom, frozen ones apart; each row names the column
// its index carries.
void SeleccionColumnas(const std::vector<TFilaColumna>& filas, const TMemoryTable& tabla,
                       std::vector<std::string>& noCongeladas, std::vector<std::string>& congeladas);
