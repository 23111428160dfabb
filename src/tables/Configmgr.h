// TConfigMgr: the settings section of one grid table in its settings file: the layout of its
// columns, its filter and sort histories, the print layout of its columns and of the rich-text
// title and footer, and the integers its windows keep (print options, search window, charts).
// The records themselves are read and written by RutinasConfig.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "Inifile.h"
#include "Tablestypes.h"

class QTextBlock;
class TGridTable;
class TRichEdit;
class TStringGrid;

class TConfigMgr {
public:
    // Opens the table's settings file on its section.
    explicit TConfigMgr(TGridTable* table);
    ~TConfigMgr();
    TConfigMgr(const TConfigMgr&) = delete;
    TConfigMgr& operator=(const TConfigMgr&) = delete;

    // Every column's record; a column without one takes the grid's present width and font.
    void LoadColsConfiguracion(TStringGrid* grid, TColumnas& columnas);
    void SaveColsConfiguracion(const TColumnas& columnas);
    // The columns whose width the user set by dragging a border: their names joined with ","
    // under "AnchosUsuario". The table fits the others to their texts when it opens.
    std::set<std::string> LoadAnchosUsuario();
    void SaveAnchosUsuario(const std::set<std::string>& columnas);
    void LoadHistoriaFiltros(int& actual, TFiltrosAplicados& filtros);
    void SaveHistoriaFiltros(int actual, const TFiltrosAplicados& filtros);
    // Adds the orders read to the table; `actual` their current index (-1 without one).
    void LoadHistoriaOrdenes(TGridTable* table, int& actual);
    void SaveHistoriaOrdenes(int actual, const THistoriaOrdenes& ordenes);

    // A memo's text, the font and alignment of each line, its height and background colour,
    // under its name + "_Texto", "_" + line, "_Height" and "_bkColor". The load gives one record
    // per line (its fonts and alignment; the memo's height in Extra).
    void LoadMemoProperties(TRichEdit* memo, TListaProperties& registros);
    void SaveMemoProperties(TRichEdit* memo);
    // Gives a memo's line its font and its paragraph the alignment (0 left, 1 right, 2 centre).
    static void FormatoLineaMemo(const QTextBlock& linea, const TFont& fuente, int alineacion);
    // The print record of each shown column (column name + "_Prn"), and the grid lines.
    void LoadGridPrintProperties(TGridTable* table, TStringGrid* grid, TListaProperties& registros);
    void SaveGridPrintProperties(TGridTable* table, TStringGrid* grid, const TListaProperties& registros);

    // A key's text with each "@#" made a line feed; and lines written joined with "@#".
    std::string GetTextForItems(const std::string& clave, const std::string& defecto);
    void SetTextForItems(const std::string& clave, const TStrings* lineas);
    int IntegerFromINI(const std::string& clave, int defecto);
    void IntegerToINI(const std::string& clave, int valor);

    // Adds every installed font family, each with its character set (1).
    static void GetSystemFontsNames(TStrings* lista);
    static void DeleteProperties(TListaProperties& registros) { registros.clear(); }
    // The print options dialog of the table; true when it closed with OK.
    bool PrintSetup(TGridTable* table);

    const std::string& GetSeccion() const { return m_Seccion; }
    TIniFile& GetIni() { return *m_Ini; }

private:
    // The section is taken from the table before each column, filter or sort read or write.
    void iSeccion();

    TGridTable* m_Table;
    std::unique_ptr<TIniFile> m_Ini;
    std::string m_Seccion;
};
