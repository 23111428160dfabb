/*
 * Shows automatic objects as rows of a memory table and keeps the rows in step with later changes.
 * Columns come from the class's browser properties; RefreshLinkedCols then notes in each column
 * its cell index (Extra1) and property index (Extra2). ObjectToLine relies on both to fill a row,
 * so they must be refreshed before rows are written, as ObjectsToTable and ApplyChanges do. A cell
 * showing display text carries its number in the tag, where LinkTarget finds the identifier to
 * open.
 */
#include "Tablebrowsermgr.h"

#include <exception>

#include "Complexproperty.h"
#include "Messagesmgr.h"
#include "Physicalproperty.h"

namespace {

// A reference property whose m_Class has this value gets neither a linked class nor a hyperlink.
constexpr TBasicClass NoClass = static_cast<TBasicClass>(1);
constexpr int TimeOfDayClass = 3;

bool IsReferenceType(TEnumUserTypes type) {
    return type == utReferencia || type == utReferenciaMultiple || type == utNodoClasificacion;
}

// The tag a display-getter cell carries: the property's own value where it is a number or a
// reference. A multiple reference keeps its sign (a negative one names a classification node).
bool DisplayTag(AutomaticPropertyBase* p, TAutomaticObject* object, int& tag) {
    switch (p->m_Type) {
    case utReferenciaMultiple:
        tag = p->GetValue<TSmartRef>(object).Value();
        return true;
    case utPropiedadCompleja: {
        TComplexProperty* complex = p->GetValue<TComplexProperty*>(object);
        if (!complex) return false;
        tag = complex->GetTag();
        return true;
    }
    case utString:
        return false;
    default:
        // Only the integer family is read as a number; for other values the function returns false
        // and WriteCell sets no tag.
        if (p->Family() != TValueFamily::Integer) return false;
        tag = static_cast<int>(p->GetValue<int64_t>(object));
        return true;
    }
}

void WriteCell(AutomaticPropertyBase* p, TAutomaticObject* object, TCelda* cell) {
    // The display getter wins over the type: the cell shows its text, and the number behind it
    // goes to the tag so that a link can still be followed.
    if (p->HasGetDatoStr()) {
        cell->Set(p->GetDatoStr(object));
        int tag = 0;
        if (DisplayTag(p, object, tag)) cell->SetTag(tag);
        return;
    }
    switch (p->m_Type) {
    case utBoolean:
        // The value is cut to its low eight bits before it is stored: 1 stays 1, while 256 would
        // become 0.
        cell->Set(static_cast<int>(static_cast<uint8_t>(p->GetValue<int64_t>(object))));
        break;
    case utShort:
    case utEnumerado:
        // Passing through int16_t restores the sign of a 16-bit value: 65535 is stored as -1.
        cell->Set(static_cast<int>(static_cast<int16_t>(p->GetValue<int64_t>(object))));
        break;
    case utInteger:
        cell->Set(static_cast<int>(p->GetValue<int64_t>(object)));
        break;
    case utLong:
    case utReferencia:
    case utNodoClasificacion:
        // Cut to 32 bits with its sign, then widened again: 4294967295 is stored as -1.
        cell->Set(static_cast<int64_t>(static_cast<int32_t>(p->GetValue<int64_t>(object))));
        break;
    case utDouble:
    case utMoneda:
        cell->Set(p->GetValue<double>(object));
        break;
    case utFechaHora:
    case utFecha:
    case utHora:
        cell->Set(p->GetValue<TDateTime>(object).Val());
        break;
    case utDuracion:
        cell->Set(p->GetValue<TDuration>(object).Value());
        break;
    case utString:
    case utStringMemo:
        cell->Set(p->GetValue<std::string>(object));
        break;
    case utPropiedadFisica: {
        // Shown as the user reads it: the value and its unit.
        TPhysicalProperty* quantity = p->GetValue<TPhysicalProperty*>(object);
        cell->Set(quantity ? quantity->AsSmartString() : std::string());
        break;
    }
    case utTFecha:
        cell->Set(p->GetValue<TFecha>(object).Value());
        break;
    case utColor: {
        const int64_t colour = p->GetValue<int64_t>(object);
        cell->Set(colour);
        cell->SetTag(static_cast<int>(colour));
        break;
    }
    default:
        break;
    }
}

} // namespace

void TTableBrowserMgr::CreateTableCols(TBasicClass cls, TMemoryTable* table, const THyperlinkHandler& link,
                                       const TTableGridOps& grid) {
    if (!table) return;
    const TPropertyList& props = TAutomaticObject::GetClassProperties(cls).Browser;
    for (AutomaticPropertyBase* p : props) {
        // Columns already present are left alone, so a second call adds only the missing ones.
        if (table->GetIndiceCol(p->m_Name) >= 0) continue;
        const bool text = p->HasGetDatoStr();
        // A column filled by a display getter holds text whatever the property's type, so it is
        // created as a string; a complex property keeps its own type.
        const TEnumUserTypes type = text && p->m_Type != utPropiedadCompleja ? utString : p->m_Type;
        const int col = table->AddColumna(p->m_Name, type, p->m_Label, p->m_Description);
        TColumna* column = table->GetColumna(static_cast<unsigned>(col));
        if (text) column->Marca |= MarcaTexto;
        if (p->m_Type == utHora) {
            column->ClaseEnlazada = TimeOfDayClass;
        } else if (IsReferenceType(p->m_Type)) {
            if (p->m_Class != NoClass) {
                column->ClaseEnlazada = p->m_Class;
                table->SetHyperlink(static_cast<unsigned>(col), link);
            }
        } else if (p->m_Type == utPropiedadFisica) {
            column->Marca |= MarcaFisica;
        }
    }
    grid.DoAutoFit();
    grid.DoRefresh(false);
}

void TTableBrowserMgr::RefreshLinkedCols(TBasicClass cls, TMemoryTable* table) {
    if (!table) return;
    const TPropertyList& props = TAutomaticObject::GetClassProperties(cls).Browser;
    for (size_t i = 0; i < props.size(); ++i) {
        // Columns are matched by name because their order may differ from that of the properties.
        // If property 0 sits in column 2, that column gets Extra1 = 2 and Extra2 = 0.
        const int col = table->GetIndiceCol(props[i]->m_Name);
        if (col < 0) continue;
        TColumna* column = table->GetColumna(static_cast<unsigned>(col));
        column->Extra1 = col;
        column->Extra2 = static_cast<int>(i);
    }
}

void TTableBrowserMgr::ObjectToLine(TAutomaticObject* object, const TPropertyList& props, TMemoryTable* table,
                                    TFila* row) {
    if (!object || !table || !row) return;
    const unsigned cols = table->GetNumCols();
    for (unsigned c = 0; c < cols; ++c) {
        const TColumna* column = table->GetColumna(c);
        // A column that no property of the class names stays as it is.
        if (column->Extra2 < 0 || column->Extra2 >= static_cast<int>(props.size())) continue;
        // Checked against this row's own cell count, so a row with fewer cells than the table has
        // columns is not read past its end.
        if (column->Extra1 < 0 || column->Extra1 >= static_cast<int>(row->GetNumCeldas())) continue;
        WriteCell(props[static_cast<size_t>(column->Extra2)], object, row->GetCelda(static_cast<unsigned>(column->Extra1)));
    }
}

void TTableBrowserMgr::ObjectsToTable(TBasicClass cls, TMemoryTable* table, const TAutomaticObjectList& objects) {
    if (!table) return;
    try {
        // The line count goes to 0 and then to the number of objects, so that object i is written
        // to row i. A null object leaves its row unfilled, since ObjectToLine returns at once.
        table->AutoControlLinesCount(0);
        RefreshLinkedCols(cls, table);
        table->AutoControlLinesCount(static_cast<unsigned>(objects.size()));
        const TPropertyList& props = TAutomaticObject::GetClassProperties(cls).Browser;
        for (size_t i = 0; i < objects.size(); ++i)
            ObjectToLine(objects[i], props, table, table->GetFila(static_cast<unsigned>(i)));
    } catch (const std::exception& e) {
        if (MessagesMgr)
            MessagesMgr->PushException(std::string("EXP - ") + "TTableBrowserMgr::ObjectsToTable()" + "\r\n" + e.what());
    }
}

int TTableBrowserMgr::FindKeyRow(const TMemoryTable* table, int keyColumn, int64_t id) {
    // A key column name the table lacks arrives here as a negative index and simply finds nothing.
    if (!table || keyColumn < 0 || keyColumn >= static_cast<int>(table->GetNumCols())) return -1;
    // The whole key: a search by prefix would take the row of 120 for 12.
    const unsigned col = static_cast<unsigned>(keyColumn);
    const unsigned rows = table->GetNumFilas();
    const TEnumUserTypes type = table->GetTipo(col);
    const bool integral = type == utShort || type == utInteger || type == utLong || type == utReferencia ||
                          type == utNodoClasificacion;
    if (integral) {
        // Numeric keys are compared as doubles, which is exact for integers up to 2^53.
        const double key = static_cast<double>(id);
        for (unsigned r = 0; r < rows; ++r) {
            const TCelda* cell = table->GetFila(r)->GetCelda(col);
            // Cells without a value are passed over, so they cannot match even an id of 0.
            if (cell->TieneValor() && cell->AsDouble() == key) return static_cast<int>(r);
        }
        return -1;
    }
    // Other column types are compared as text with the plain decimal form, so 12 matches "12" but
    // not "012".
    const std::string key = std::to_string(id);
    for (unsigned r = 0; r < rows; ++r)
        if (table->GetDato(r, col) == key) return static_cast<int>(r);
    return -1;
}

void TTableBrowserMgr::ApplyChanges(short type, TBasicClass cls, int64_t id, TAutomaticObject* object,
                                    TMemoryTable* table, const std::string& keyColumn, const TTableGridOps& grid,
                                    const std::function<bool()>& mayAppend) {
    if (!table) return;
    // Types 0 and 2 are treated alike: the row is updated when the key is found and appended
    // otherwise, so a change to an object not yet listed adds it. Type 3 deletes the row, and
    // other types do nothing.
    if (type == 0 || type == 2) {
        if (!object) return;
        int index = table->GetNumFilas() > 0 ? FindKeyRow(table, table->GetIndiceCol(keyColumn), id) : -1;
        if (index < 0) {
            // Asked only before a new row is added; a row already listed is updated whatever the
            // answer would be. An empty function permits the append.
            if (mayAppend && !mayAppend()) return;
            index = static_cast<int>(table->AddFila());
        }
        RefreshLinkedCols(cls, table);
        ObjectToLine(object, TAutomaticObject::GetClassProperties(cls).Browser, table,
                     table->GetFila(static_cast<unsigned>(index)));
        grid.DoAutoFit(); // a new or longer text shows whole
        grid.DoRefresh(false);
    } else if (type == 3) {
        const int index = FindKeyRow(table, table->GetIndiceCol(keyColumn), id);
        // An object that is not listed leaves both table and grid untouched.
        if (index < 0) return;
        table->DelFilas(index, index);
        grid.DoRefresh(false);
    }
}

bool TTableBrowserMgr::LinkTarget(TBasicClass cls, const TMemoryTable* table, const TCelda* cell, int col,
                                  int32_t& id, TBasicClass& linked) {
    if (!table || !cell || col < 0 || col >= static_cast<int>(table->GetNumCols())) return false;
    const TColumna* column = table->GetColumna(static_cast<unsigned>(col));
    if (column->ClaseEnlazada <= 0) return false;
    // The outputs may be written before the function returns false, so callers may use them only
    // when it returns true.
    linked = static_cast<TBasicClass>(column->ClaseEnlazada);
    if (!IsTextColumn(column)) {
        // A reference without display getter holds the identifier itself.
        if (!cell->TieneValor()) return false;
        id = static_cast<int32_t>(cell->AsDouble());
        return id > 0;
    }
    // A text cell shows a name rather than a number, so the identifier comes from the tag that
    // WriteCell stored.
    id = cell->GetTag();
    const TPropertyList& props = TAutomaticObject::GetClassProperties(cls).Browser;
    const bool multiple = column->Extra2 >= 0 && column->Extra2 < static_cast<int>(props.size()) &&
                          props[static_cast<size_t>(column->Extra2)]->m_Type == utReferenciaMultiple;
    // The sign chooses the class: a tag of -45 leads to classification node 45, while 45 leads to
    // object 45 of the column's own class.
    if (multiple && id < 0) {
        linked = bcClasificacion;
        id = -id;
    }
    // An identifier of 0 means there is nothing to open.
    return id > 0;
}
