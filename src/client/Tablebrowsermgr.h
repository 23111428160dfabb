// TTableBrowserMgr: binds the browsable properties of an object class to a table. One column per
// browsable property, one row per object, and the rows kept current by the change notifications
// of the client managers (saved, changed, deleted).
//
// It works on the table engine alone; the two things that reach a grid (refreshing it and fitting
// its columns) go through TTableGridOps, which the window fills and tests may leave empty.
//
// What a column carries besides its type (fields of TColumna kept for the forms):
//   Marca bit 0  the cells hold the texts of a display getter (a value list is built for them);
//   Marca bit 1  the property is a physical quantity;
//   Extra1       the column's own index, Extra2 the index of its property in the class's list;
//   ClaseEnlazada the class of the referenced objects (3 for times of day, 0 none).
//
// Stateless: every operation is static. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Automaticobject.h"
#include "Memorytable.h"

// The grid side of a table: redrawing (re-applying sorts and filters when asked) and fitting the
// columns to their texts. An empty slot does nothing.
struct TTableGridOps {
    std::function<void(bool reapply)> Refresh;
    std::function<void()> AutoFit;

    void DoRefresh(bool reapply) const {
        if (Refresh) Refresh(reapply);
    }
    void DoAutoFit() const {
        if (AutoFit) AutoFit();
    }
};

class TTableBrowserMgr {
public:
    static constexpr uint8_t MarcaTexto = 1;
    static constexpr uint8_t MarcaFisica = 2;

    // The columns of the class's browsable properties that the table does not have yet (by
    // name); reference columns with a known class get the link handler. Then fits and redraws.
    static void CreateTableCols(TBasicClass cls, TMemoryTable* table, const THyperlinkHandler& link,
                                const TTableGridOps& grid = {});
    // Links each column named after a browsable property of the class to that property.
    static void RefreshLinkedCols(TBasicClass cls, TMemoryTable* table);
    // Writes one row's cells from the object through the columns' properties.
    static void ObjectToLine(TAutomaticObject* object, const TPropertyList& props, TMemoryTable* table,
                             TFila* row);
    // Replaces the rows by one row per object, in order. An exception is pushed as
    // "EXP - TTableBrowserMgr::ObjectsToTable()" CR LF + its message; the rows written stay.
    static void ObjectsToTable(TBasicClass cls, TMemoryTable* table, const TAutomaticObjectList& objects);
    // Applies a change notification: saved (0) and changed (2) update the object's row, or append
    // one when the table has none for it and `mayAppend` (when given) agrees, and fit the columns;
    // deleted (3) removes the row. Other types, and saves without an object, change nothing.
    static void ApplyChanges(short type, TBasicClass cls, int64_t id, TAutomaticObject* object, TMemoryTable* table,
                             const std::string& keyColumn, const TTableGridOps& grid = {},
                             const std::function<bool()>& mayAppend = {});

    // The row whose key cell reads exactly the identifier, hidden rows included; -1 when none.
    static int FindKeyRow(const TMemoryTable* table, int keyColumn, int64_t id);
    // The object a clicked link cell names: the tag of a display-getter cell (a classification
    // node, class 5, for a negative multiple reference), else the cell's own value. False when
    // it names none.
    static bool LinkTarget(TBasicClass cls, const TMemoryTable* table, const TCelda* cell, int col, int32_t& id,
                           TBasicClass& linked);

    static bool IsTextColumn(const TColumna* column) { return column && (column->Marca & MarcaTexto) != 0; }
    static bool IsPhysicalColumn(const TColumna* column) { return column && (column->Marca & MarcaFisica) != 0; }
};
