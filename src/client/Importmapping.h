// File import into the objects of a class, without windows: the import settings file, the
// column mapping the user keeps per class, the column map of a run, the object XML rendered from
// a table's visible rows and the hand-over to the client manager's import.
//
// The settings file lies in the working folder and is named after the program file (its name up
// to the first dot, then "CfgImport.ini"). One section per class, named by the class's internal
// name: "imp" + property name (the file column that feeds the property, empty = not imported),
// "WASCONFIGURED", "ImportedColumns", "lbImportFile" and "RememberConfig"; the import window and
// its grid table keep their settings in the same section.
//
// Presence marks (class 28) need no mapping: every column goes under its own name to the plan
// manager.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Basicdefines.h"
#include "Inifile.h"
#include "Memorytable.h"
#include "Tablestypes.h"

namespace ImportMapping {

// The name of the settings file for a program file ("/opt/VardexApp.bin" -> "VardexAppCfgImport.ini").
std::string SettingsFileName(const std::string& programFile);
// The name for this program, worked out once per run.
const std::string& SettingsName();
// The working folder joined with SettingsName().
std::string SettingsPath();
// The class's section: its internal name.
std::string Section(TBasicClass cls);

// Comma text of a list: items joined by ",", an item with a blank, comma or quote in quotes
// (inner quotes doubled).
std::string CommaText(const std::vector<std::string>& items);

// One writable property in the mapping dialog.
struct TMappingRow {
    std::string Property; // its name
    std::string Label;
    std::string Column;   // the file column that feeds it; empty = not imported
};

// What the mapping dialog edits: one row per writable property of the class, in order, and the
// list of columns on offer.
class TImportMapping {
public:
    // The rows of the class's writable properties; their columns are the stored "imp" keys when
    // the class was ever configured, else empty.
    void Load(const TIniFile& ini, TBasicClass cls);
    // The file's columns, in order; without them the property labels are offered.
    void SetFileColumns(std::vector<std::string> columns);

    const std::vector<TMappingRow>& Rows() const { return m_Rows; }
    const std::vector<std::string>& Offered() const { return m_Offered; }
    const std::vector<std::string>& FileColumns() const { return m_FileColumns; }
    bool WasConfigured() const { return m_WasConfigured; }
    void SetColumn(size_t row, const std::string& column);

    // "<": the row takes the offered column. Out-of-range positions do nothing.
    void ToLeft(size_t row, size_t offered);
    // "<<": every row takes the offered column in the same position (rows past the list stay).
    void AllToLeft();
    // ">": the row's column goes back to the offered list (once) and the row is cleared.
    void ToRight(size_t row);
    // ">>": the same for every row.
    void AllToRight();

    // Writes every "imp" key, "ImportedColumns" (the file columns) and "WASCONFIGURED".
    void Save(TIniFile& ini) const;

private:
    TBasicClass m_Class = bcPlaza;
    bool m_WasConfigured = false;
    std::vector<TMappingRow> m_Rows;
    std::vector<std::string> m_FileColumns;
    std::vector<std::string> m_Offered;
};

// The column map of a run: one entry per writable property whose "imp" key (default: the
// property's own name) is not empty, carrying the index of that column in the table (-1 when
// the table has none).
TMapColumnas BuildColumnMap(const TIniFile& ini, TBasicClass cls, const TMemoryTable& table);

// Adds to a run's map the table's columns that no entry takes and that name no writable property
// of the class: each goes out under its own name, as the extra attributes a class's import reads
// (an employee's STRUCT, SCHEDULE and POST, a post's calendar and schedule codes...). A column
// named after a property that the mapping leaves out stays home, and so does one whose name
// cannot be an XML name.
void AddOwnNameColumns(TBasicClass cls, const TMemoryTable& table, TMapColumnas& map);

// Progress of a rendering: the total of rows and the position.
using TRenderProgress = std::function<void(int total, int position)>;

// The object XML of the table's visible rows: DATAPACKET / ROWDATA, a header RECORD describing
// the columns, then one RECORD per row with one attribute per mapped non-empty cell, named after
// its property. Only mapped columns go out; with an empty map every column goes under its own
// name. Typed cells are written as the object stream reads them (dates "dd/mm/yyyy hh:nn:ss",
// numbers in full, booleans "1"/"0"), text cells as they stand. False (`out` unchanged) when a
// name cannot be an XML name or anything else fails.
bool RenderImportXML(const TMemoryTable& table, const TMapColumnas& map, std::string& out,
                     const TRenderProgress& progress = nullptr);

// How an import run ended.
enum class TImportOutcome { NotConfigured, NothingMapped, RenderFailed, Imported };

struct TImportRun {
    TImportOutcome Outcome = TImportOutcome::NothingMapped;
    int Imported = 0;     // objects the import stored
    unsigned Records = 0; // records rendered
    int OutsideYear = 0;  // of those, the ones the lists leave out for the year worked on
};

// The stages of a run, for the window's status line and progress bar.
struct TImportHooks {
    std::function<void(const std::string& text)> Status;
    TRenderProgress Progress;
};

// One import run of the table into the class: checks the configuration (not for class 28),
// builds the map (nothing is imported when it maps no property), adds the columns that go out
// under their own names, renders the rows and hands them to TBasicObjectMgrC::ImportXML (class 28 with
// subclass 4). A failed rendering pushes its error on MessagesMgr; after schedules (class 18) the
// client schedules manager reloads its list. When the lists leave out some of the objects stored
// for the year worked on (an employee employed in another year), the import's messages end
// telling how many and where that year is chosen: "Fuera del año de visualización 2026: 2 / 2
// Empleados. No se muestran en las listas; el año se elige en "Administración > Configuración
// local" > "Entorno" > "Año visualización"."
TImportRun RunImport(const TIniFile& ini, TBasicClass cls, TBasicSubclass subclass, const TMemoryTable& table,
                     const TImportHooks& hooks = {});

} // namespace ImportMapping
