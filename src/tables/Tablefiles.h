// The files of a table: loading a table from tab-separated text or from XML, and writing its
// visible rows as XML (the layout the import of data files and the object managers share).
//
// Text: the first line names the columns, each following line is one row; every tab separates
// one field, and each field goes into the column its header names (new columns are strings).
// XML: DATAPACKET / ROWDATA / RECORD; the first RECORD is the header (COLNAME, COLTYPE,
// COLDISPLAY, COLDESCRIPTION + i), each following one a row whose cells are attributes named
// after the columns (or, written in layout 1, child elements with an attribute "value").
#pragma once

#include <functional>
#include <string>

#include "Memorytable.h"

namespace TablaFicheros {

// Progress of a load or a write: two counts, as the grid's row count event takes them.
using TProgreso = std::function<void(int a, int b)>;

// The loaders add to what the table holds (columns found by name are reused), or with
// `reemplazar` replace it. A load is all or nothing: the text is read and checked whole before
// the table changes, and a text refused (a file that cannot be read, not a text, with NUL bytes,
// empty, without column names; not XML; a value that its typed column cannot hold, told by the
// file's line and the column: "Línea 7: El valor de "DIAS" debe ser un número entero sin letras
// ni decimales, entre -32768 y 32767.") leaves the table as it was, answers false and pushes
// the reason on MessagesMgr. Files are UTF-8 (a BOM dropped), UTF-16 after its BOM, or else
// Windows-1252; lines end in CR LF, CR or LF. Texts given as such are UTF-8 or Windows-1252.
bool CargarTXT(TMemoryTable& tabla, const std::string& fichero, bool reemplazar = false);
bool CargarTextoTXT(TMemoryTable& tabla, const std::string& texto);
bool CargarXML(TMemoryTable& tabla, const std::string& fichero, const TProgreso& progreso = nullptr,
               bool reemplazar = false);
bool CargarTextoXML(TMemoryTable& tabla, const std::string& texto, const TProgreso& progreso = nullptr);
// How a file's refused load is told on MessagesMgr: this head, ": " and the reason.
std::string AvisoDeFichero(const std::string& fichero);

// The XML text of the visible rows. An empty map exports every column under its own name.
// Raises an Exception for a name that cannot name an attribute or element.
std::string TablaComoXML(const TMemoryTable& tabla, TMapColumnas map, TTipoXMLExport tipo,
                         const TProgreso& progreso = nullptr);
// As TablaComoXML; false (and `out` unchanged) on any error or an empty text.
bool GetAsXML(const TMemoryTable& tabla, const TMapColumnas& map, TTipoXMLExport tipo, std::string& out,
              const TProgreso& progreso = nullptr);

// Every row and every column of the table deleted.
void Vaciar(TMemoryTable& tabla);

} // namespace TablaFicheros
