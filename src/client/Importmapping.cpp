/*
 * Imports a table into the objects of one class by way of an XML packet, following a column
 * mapping kept in an ini file. TImportMapping is the dialog's side: Load pairs properties with
 * columns, the move methods change the pairs and Save writes them. RunImport is the other side: it
 * reads the same section through BuildColumnMap, adds further columns under their own names,
 * renders the rows and passes the XML to the object manager. The sides share nothing but the ini
 * section, so a run follows what was saved, not what the dialog holds.
 */
#include "Importmapping.h"

#include <climits>
#include <exception>
#include <unistd.h>

#include <pugixml.hpp>

#include "Automaticobject.h"
#include "Basicobjectmgrc.h"
#include "Datetime.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Rutinasfecha.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Xmldoc.h"

namespace ImportMapping {

namespace {

const char* const KeyConfigured = "WASCONFIGURED";
const char* const KeyColumns = "ImportedColumns";

// The one spelling of a property's ini key, shared by Load, Save and BuildColumnMap: CODE is kept
// under impCODE.
std::string ImpKey(const std::string& property) {
    return "imp" + property;
}

std::string ProgramFile() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no closing null, so the text is built from the length returned; on failure a
    // fixed name stands in.
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("VardexApp");
}

// The text of a typed cell as the object stream reads it back; empty for a cell without value.
std::string StreamText(const TCelda& cell) {
    if (!cell.TieneValor()) return "";
    const TValorCelda& v = cell.Raw();
    switch (cell.GetTipo()) {
    case utBoolean:
        return v.b ? "1" : "0";
    case utFecha:
    case utFechaHora:
    case utHora:
        // The three types share the full form, so a plain date carries a time part and a plain
        // time a day part.
        return FormatDateTime("dd/mm/yyyy hh:nn:ss", TDateTime(v.d));
    case utDouble:
    case utMoneda:
        return FloatToStrF(v.d, TFloatFormat::ffGeneral, 15, 0);
    default:
        break;
    }
    switch (DetalleCelda::AlmacenDe(cell.GetTipo())) {
    case DetalleCelda::TAlmacen::Texto:
        return std::string(cell.GetTexto());
    case DetalleCelda::TAlmacen::Short:
        // A total is read from the 64-bit member whatever the column's own width; the narrow
        // member is for ordinary cells.
        return IntToStr(cell.EsTotal() ? v.l : v.s);
    case DetalleCelda::TAlmacen::Int:
        return IntToStr(cell.EsTotal() ? v.l : v.i);
    case DetalleCelda::TAlmacen::Int64:
        return IntToStr(v.l);
    default:
        return cell.AsString(15, 0);
    }
}

// Of the objects stored, those the lists leave out for the year worked on (the class's own
// filter, as its list applies it); told after the import's summary with where that year is
// chosen. Their number.
int TellOutsideYear(TBasicClass cls, const TObjectRefList& saved) {
    using Transport::Translate;
    TBasicObjectMgrC* client = TBasicObjectMgrC::GetMgrC(cls);
    // Without a client manager or stored objects there is nothing to compare, and the count is 0.
    if (!client || saved.empty()) return 0;
    TBasicObjectList objects;
    client->GetObjectListID(saved, objects, false);
    int outside = 0;
    for (TBasicObject* object : objects)
        if (object && !client->HiddenReason(object).empty()) ++outside;
    // The count is returned even when there is no message manager to tell it. With 3 of 40 stored
    // objects hidden, the message reads "3 / 40".
    if (outside > 0 && MessagesMgr)
        MessagesMgr->PushMessage(Translate("Fuera del año de visualización") + " " +
                                 std::to_string(RutinasFecha::WorkYear()) + ": " + std::to_string(outside) +
                                 " / " + std::to_string(saved.size()) + "  " + GetClassAsStringToShowP(cls) +
                                 ". " + Translate("No se muestran en las listas; el año se elige en") +
                                 " \"" + Translate("Administración") + " > " +
                                 Translate("Configuración local") + "\" > \"" + Translate("Entorno") +
                                 "\" > \"" + Translate("Año visualización") + "\".");
    return outside;
}

void CheckName(const std::string& name) {
    // Thrown and not returned, so that one bad name ends the whole rendering.
    if (!IsValidXMLName(name)) throw Exception("El nombre \"" + name + "\" no puede ser un nombre XML");
}

} // namespace

// Takes the file name after the last slash and cuts it at its first dot, not its last:
// "/opt/Vardex.2.bin" gives "VardexCfgImport.ini".
std::string SettingsFileName(const std::string& programFile) {
    const size_t slash = programFile.find_last_of('/');
    std::string name = slash == std::string::npos ? programFile : programFile.substr(slash + 1);
    const size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    return name + "CfgImport.ini";
}

const std::string& SettingsName() {
    // Worked out on the first call and then fixed for the life of the process.
    static const std::string name = SettingsFileName(ProgramFile());
    return name;
}

std::string SettingsPath() {
    // The name is appended without a separator, so the working directory has to bring its closing
    // slash.
    return TGlobalMgr::GetWorkingDir() + SettingsName();
}

std::string Section(TBasicClass cls) {
    return GetClassAsString(cls);
}

// Joins the items with commas, quoting those that hold a space, a comma or a quote and doubling
// inner quotes: Code and Full name give Code,"Full name". An empty item is quoted as well, which
// tells a list of one empty item from an empty list.
std::string CommaText(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) text += ',';
        const std::string& item = items[i];
        if (item.find_first_of(" ,\"") == std::string::npos && !item.empty()) {
            text += item;
            continue;
        }
        text += '"';
        for (char c : item) {
            if (c == '"') text += '"';
            text += c;
        }
        text += '"';
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// The mapping dialog's data

void TImportMapping::Load(const TIniFile& ini, TBasicClass cls) {
    m_Class = cls;
    m_Rows.clear();
    const std::string section = Section(cls);
    m_WasConfigured = ini.ValueExists(section, KeyConfigured);
    for (AutomaticPropertyBase* property : TAutomaticObject::GetWriteProperties(cls)) {
        if (!property) continue;
        TMappingRow row{property->m_Name, property->m_Label, ""};
        // For a class not yet configured the columns stay empty, and the dialog starts with blank
        // pairs.
        if (m_WasConfigured) row.Column = ini.ReadString(section, ImpKey(property->m_Name), "");
        m_Rows.push_back(std::move(row));
    }
    // Has to follow the filling of the rows, since their labels are what is offered when there are
    // no file columns. The argument is a copy, so moving it back into the same member is harmless.
    SetFileColumns(m_FileColumns);
}

void TImportMapping::SetFileColumns(std::vector<std::string> columns) {
    m_FileColumns = std::move(columns);
    // The offered list starts afresh, so columns that ToRight had added to it are dropped.
    m_Offered = m_FileColumns;
    if (m_Offered.empty())
        for (const TMappingRow& row : m_Rows) m_Offered.push_back(row.Label);
}

void TImportMapping::SetColumn(size_t row, const std::string& column) {
    if (row < m_Rows.size()) m_Rows[row].Column = column;
}

void TImportMapping::ToLeft(size_t row, size_t offered) {
    // The column stays in the offered list, so the same one can feed several properties.
    if (row < m_Rows.size() && offered < m_Offered.size()) m_Rows[row].Column = m_Offered[offered];
}

void TImportMapping::AllToLeft() {
    // Pairs by position and stops at the shorter list: with five rows and three columns the last
    // two rows keep what they had.
    for (size_t i = 0; i < m_Rows.size() && i < m_Offered.size(); ++i) m_Rows[i].Column = m_Offered[i];
}

void TImportMapping::ToRight(size_t row) {
    if (row >= m_Rows.size()) return;
    std::string& column = m_Rows[row].Column;
    if (column.empty()) return;
    // A column already offered is not added again. One that came from the ini and is not among the
    // current columns is added, or clearing the row would lose its name.
    bool listed = false;
    for (const std::string& offered : m_Offered) listed = listed || offered == column;
    if (!listed) m_Offered.push_back(column);
    column.clear();
}

void TImportMapping::AllToRight() {
    // Goes row by row, so a column used by two rows is added at most once.
    for (size_t i = 0; i < m_Rows.size(); ++i) ToRight(i);
}

void TImportMapping::Save(TIniFile& ini) const {
    const std::string section = Section(m_Class);
    TIniFile::TBatch batch(ini);
    // Rows without a column are written too, replacing whatever their key held before.
    for (const TMappingRow& row : m_Rows) ini.WriteString(section, ImpKey(row.Property), row.Column);
    ini.WriteString(section, KeyColumns, CommaText(m_FileColumns));
    // This mark lets the class past the first check of RunImport.
    ini.WriteBool(section, KeyConfigured, true);
    batch.End();
}

// ---------------------------------------------------------------------------------------------
// A run

TMapColumnas BuildColumnMap(const TIniFile& ini, TBasicClass cls, const TMemoryTable& table) {
    const std::string section = Section(cls);
    TMapColumnas map;
    for (AutomaticPropertyBase* property : TAutomaticObject::GetWriteProperties(cls)) {
        if (!property) continue;
        // A property without a key falls back to a column bearing its own name; one whose column
        // reads empty is left out of the map.
        const std::string column = ini.ReadString(section, ImpKey(property->m_Name), property->m_Name);
        if (column.empty()) continue;
        TMapColumna entry(column, property->m_Name);
        entry.Indice = table.GetIndiceCol(column);
        // An entry whose column the table lacks stays in the map with -1: it is described in the
        // packet's header but gives no values. An empty map therefore means that no property names
        // a column, not that the columns were not found.
        if (entry.Indice < 0) entry.Indice = -1;
        map.push_back(std::move(entry));
    }
    return map;
}

void AddOwnNameColumns(TBasicClass cls, const TMemoryTable& table, TMapColumnas& map) {
    const std::vector<AutomaticPropertyBase*> properties = TAutomaticObject::GetWriteProperties(cls);
    for (unsigned c = 0; c < table.GetNumCols(); ++c) {
        const std::string name = table.GetNombreCol(c);
        // Such a name would make CheckName throw and fail the whole import, so the column is
        // passed over.
        if (!IsValidXMLName(name)) continue;
        bool taken = false;
        // A column is taken when the map already reads it or when its name is a property's, case
        // aside. If NAME is mapped to column Alias and the table also has a column Name, adding
        // Name would put a second value under that property. Columns added here count too, so a
        // repeated name goes in once.
        for (const TMapColumna& entry : map) taken = taken || entry.Columna == name;
        for (const AutomaticPropertyBase* property : properties)
            taken = taken || (property && SameText(property->m_Name, name));
        if (taken) continue;
        TMapColumna entry(name, name);
        entry.Indice = int(c);
        map.push_back(std::move(entry));
    }
}

bool RenderImportXML(const TMemoryTable& table, const TMapColumnas& given, std::string& out,
                     const TRenderProgress& progress) {
    try {
        // A copy, because an empty map is filled here with all the table's columns under their own
        // names; this is the way presences take.
        TMapColumnas map = given;
        if (map.empty()) {
            for (unsigned c = 0; c < table.GetNumCols(); ++c) {
                TMapColumna entry(table.GetNombreCol(c), table.GetNombreCol(c));
                entry.Indice = int(c);
                map.push_back(std::move(entry));
            }
        }
        // Holds pointers into map, so the map must not grow from here on.
        std::vector<const TMapColumna*> used;
        for (const TMapColumna& entry : map) {
            CheckName(entry.Exportado);
            if (entry.Indice >= 0 && table.iIndiceColOk(entry.Indice)) used.push_back(&entry);
        }
        TXMLDocumentPtr doc = CreateXMLDocument();
        pugi::xml_node rows = doc->append_child("DATAPACKET").append_child("ROWDATA");
        // The first RECORD describes the columns and the data records follow it. The numbers in
        // COLNAME0, COLTYPE0 and so on count map entries, not table columns.
        pugi::xml_node header = rows.append_child("RECORD");
        for (size_t i = 0; i < map.size(); ++i) {
            const std::string n = std::to_string(i);
            const TMapColumna& e = map[i];
            // Without a column in the table, the type comes from the entry itself.
            const bool valid = e.Indice >= 0 && table.iIndiceColOk(e.Indice);
            header.append_attribute(("COLNAME" + n).c_str()).set_value(e.Exportado.c_str());
            header.append_attribute(("COLTYPE" + n).c_str())
                .set_value(int(valid ? table.GetTipo(unsigned(e.Indice)) : e.Tipo));
            header.append_attribute(("COLDISPLAY" + n).c_str()).set_value(e.Columna.c_str());
            header.append_attribute(("COLDESCRIPTION" + n).c_str()).set_value(e.Descripcion.c_str());
        }
        const unsigned visible = table.GetNumFilasVisibles();
        for (unsigned r = 0; r < visible; ++r) {
            pugi::xml_node record = rows.append_child("RECORD");
            for (const TMapColumna* e : used) {
                const std::string text = StreamText(*table.GetCelda(r, unsigned(e->Indice)));
                // A cell without text writes no attribute, so an empty value cannot overwrite one
                // already set by another entry.
                if (text.empty()) continue;
                // Two entries may export the same name, and an XML element cannot hold an
                // attribute twice; the attribute is reused and the last non-empty value stays.
                pugi::xml_attribute attribute = record.attribute(e->Exportado.c_str());
                if (!attribute) attribute = record.append_attribute(e->Exportado.c_str());
                attribute.set_value(text.c_str());
            }
            // Reports the total first and then the rows done, counted from 1; a table without
            // visible rows makes no call.
            if (progress) progress(int(visible), int(r + 1));
        }
        std::string text = XMLToString(*doc);
        if (text.empty()) return false;
        // Assigned only at the end, so a failed rendering leaves the caller's text unchanged.
        out = std::move(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TImportRun RunImport(const TIniFile& ini, TBasicClass cls, TBasicSubclass subclass, const TMemoryTable& table,
                     const TImportHooks& hooks) {
    auto status = [&hooks](const char* text) {
        if (hooks.Status) hooks.Status(Transport::Translate(text));
    };
    TImportRun run;
    status("Comprobando configuración");
    // Presences need no saved configuration: both the check and the mapping are skipped, and the
    // empty map makes the renderer take all columns.
    const bool presences = cls == bcPresencia;
    if (!presences && !ini.ReadBool(Section(cls), KeyConfigured, false)) {
        run.Outcome = TImportOutcome::NotConfigured;
        return run;
    }
    status("Cargando propiedades básicas");
    TMapColumnas map;
    if (!presences) {
        map = BuildColumnMap(ini, cls, table);
        // Tested before the own-name columns are added, since those would hide that no property
        // has been mapped.
        if (map.empty()) {
            run.Outcome = TImportOutcome::NothingMapped;
            return run;
        }
        AddOwnNameColumns(cls, table, map);
    }
    status("Transformando tabla");
    std::string xml;
    if (!RenderImportXML(table, map, xml, hooks.Progress)) {
        MessagesMgr->PushMessage("ERR - " + Transport::Translate("No se pudo preparar la tabla para la importación"));
        run.Outcome = TImportOutcome::RenderFailed;
        return run;
    }
    status("Ejecutando importación");
    run.Outcome = TImportOutcome::Imported;
    // The same count that bounds the rendering loop, so the number given to the import matches the
    // data records in the packet.
    run.Records = table.GetNumFilasVisibles();
    TObjectRefList saved;
    run.Imported = TBasicObjectMgrC::ImportXML(nullptr, run.Records, xml, cls,
                                               presences ? bsPresencia : subclass, &saved);
    // Needs the list that ImportXML has just been given to fill, so it can only come after it.
    run.OutsideYear = TellOutsideYear(cls, saved);
    // For schedules the manager loads its secondary objects once more at the end, when the import
    // has finished.
    if (cls == bcHorarios)
        if (TBasicObjectMgrC* schedules = TBasicObjectMgrC::GetMgrC(bcHorarios))
            schedules->LoadSecondaryObjects(bcHorarios);
    return run;
}

} // namespace ImportMapping
