// The records a grid table keeps in its settings section, without any toolkit: the fixed-width
// records of columns, print layout and memo lines, the filter and sort records, and the
// histories of filters and sorts they make in a section of an INI file.
//
// Fixed-width records hold zero-padded numbers and padded names read back by character
// position (characters, not bytes). A record that is too short for its fields, or whose number
// fields do not read, changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Inifile.h"
#include "Tablestypes.h"

class TMemoryTable;

namespace RutinasConfig {

// ---------------------------------------------------------------------------------------------
// Field encodings

// A decimal integer of at least `ancho` characters: 0 or more padded with "0" on the left; a
// negative value is "-" and its absolute value padded to `ancho` - 1. Longer numbers are
// written whole.
std::string Numero(int64_t valor, int ancho);
// A colour as the records keep it: its signed 32-bit value in 12 characters.
std::string Color(TColor color);
// The text cut or padded with blanks to 20 characters.
std::string Texto20(const std::string& texto);
// Four flags "1"/"0": heavy, italic, underline, strikeout.
std::string Estilo(uint8_t estilo);
// Name (20), colour (12), size (4), style (4): 40 characters.
std::string BloqueFuente(const TFont& fuente);

// The characters from 1-based position `pos`, at most `n` (fewer at the end of the text).
std::string Copiar(const std::string& texto, size_t pos, size_t n);
// A whole decimal number, optionally signed; anything else raises EConvertError.
int64_t LeerNumero(const std::string& campo);
// The typeface block at 1-based position `pos` into `fuente`; raises EConvertError (the font
// then unchanged) when a number does not read.
void LeerFuente(const std::string& registro, size_t pos, TFont& fuente);

// ---------------------------------------------------------------------------------------------
// Fixed-width records

// Column record: display order `posicion` + 1, visible, frozen, alignment, width (20
// characters), then the data font's block and the title font's block when the column has them.
std::string RegistroColumna(unsigned posicion, const TProperties& propiedades);
// The record of a column that has none stored: its position, visible, not frozen, its
// alignment, the grid's width and the grid's font without style.
std::string RegistroColumnaDefecto(unsigned posicion, int alineacion, int ancho, const TFont& fuente);
// False, the properties unchanged, for a record shorter than 20 characters or one whose
// numbers do not read; fonts the column lacks are not read.
bool LeerRegistroColumna(const std::string& registro, TProperties& propiedades);

// Print record of a column: background, alignment, width, data font, title font and title
// background (112 characters).
std::string RegistroImpresion(const TProperties& propiedades);
// False, the properties unchanged, for a record shorter than 101 characters or one whose
// numbers do not read. The record's fonts are created when absent.
bool LeerRegistroImpresion(const std::string& registro, TProperties& propiedades);

// One memo line: twelve "0", alignment, four "0" and the font's block (60 characters).
std::string RegistroLineaMemo(int alineacion, const TFont& fuente);
// False, both unchanged, for a record of 57 characters or fewer or one whose numbers do not read.
bool LeerRegistroLineaMemo(const std::string& registro, int& alineacion, TFont& fuente);

// ---------------------------------------------------------------------------------------------
// Filter and sort records

// Name "@", then per column (name order) the column, "@", per relation (comparison text order)
// text "%" reserved "%" basis "%" relation "%" upper bound "%" "]", and "Ç" after the column.
// "\", "@", "%", "]" and "Ç" inside a text are written after a "\".
std::string RegistroFiltro(const TFiltroAplicado& filtro);
// False when a number of the record does not read (the record is then dropped).
bool LeerRegistroFiltro(const std::string& registro, TFiltroAplicado& filtro);

// Name "@" descending flag (4) "@" columns joined with "," "@" description.
std::string RegistroOrden(const TOrdenAtomico& orden);
// False when the descending flag does not read.
bool LeerRegistroOrden(const std::string& registro, TOrdenAtomico& orden);

// Lines joined with "@#"; and a stored text with every "@#" made a line feed.
std::string UnirLineas(const std::vector<std::string>& lineas);
std::string TextoDeLineas(const std::string& valor);

// ---------------------------------------------------------------------------------------------
// A grid table's section

// Every column's record under its name.
void SaveColumnas(TIniFile& ini, const std::string& seccion, const TColumnas& columnas);
// Reads every column's record; a column without one takes its present state, with the width
// the grid shows (`ancho` of its position) and the grid's font.
void LoadColumnas(const TIniFile& ini, const std::string& seccion, TColumnas& columnas,
                  const std::function<int(unsigned)>& ancho, const TFont& fuente);

// "Filtro_" + i for each named filter (working copies are not written), "NumFiltros" and
// "UltimoFiltro". Every "Filtro_" key left from an earlier save is deleted first.
void SaveHistoriaFiltros(TIniFile& ini, const std::string& seccion, int actual, const TFiltrosAplicados& filtros);
// The history as read (empty and unreadable entries dropped) and its current index: where the
// saved current entry was read; -1 when it was not (a working copy, never written, or an entry
// that does not read) or there was none. The entries read are those the section holds numbered
// below "NumFiltros", in their order: a count far beyond them reads them and no more.
void LoadHistoriaFiltros(const TIniFile& ini, const std::string& seccion, int& actual, TFiltrosAplicados& filtros);

// "Orden_" + i for every order, "NumOrdenes" and "UltimoOrden". Every "Orden_" key left from an
// earlier save is deleted first.
void SaveHistoriaOrdenes(TIniFile& ini, const std::string& seccion, int actual, const THistoriaOrdenes& ordenes);
// Adds each order read to the table (AddOrden, then its name, description and direction) and
// answers the current index as LoadHistoriaFiltros does: -1 when the current order was not added.
// The entries read are those the section holds numbered below "NumOrdenes", as for filters.
void LoadHistoriaOrdenes(const TIniFile& ini, const std::string& seccion, TMemoryTable& tabla, int& actual);

} // namespace RutinasConfig
