/*
 * Loads the rows of one class from a table into memory and inserts single rows, driven by the
 * reflective description of that class. The constructor registers the properties and makes a
 * working instance, which then supplies the class number, the table name and each new row. Both
 * LoadSystem overloads end in iLoad, which runs the SELECT and appends row after row to m_List.
 * Exceptions thrown while a load or an insert runs its query are caught, pushed as messages and
 * turned into a false result.
 */
#include "Propauxmgr.h"

#include "Bdstream.h"
#include "Datasetmgr.h"
#include "Genericquery.h"
#include "Messagesmgr.h"
#include "Translate.h"

namespace {

// A new query on the default session, or null when there is none to give.
std::unique_ptr<TGenericQuery> NewQuery() {
    if (!DatasetMgr) return nullptr;
    return std::unique_ptr<TGenericQuery>(DatasetMgr->GetQuery(nullptr));
}

void Push(const std::string& text, bool exception) {
    if (!MessagesMgr) return;
    if (exception)
        MessagesMgr->PushException(text);
    else
        MessagesMgr->PushMessage(text);
}

} // namespace

TPropauxMgr::TPropauxMgr(TPropaux& prototype) {
    // Registration comes first, so the instance made next belongs to a class whose properties the
    // loads and inserts can already use.
    prototype.StartAutomatization();
    m_Instance.reset(static_cast<TPropaux*>(prototype.InstanceOf()));
}

TPropauxMgr::~TPropauxMgr() {
    m_Instance.reset();
    iReinit();
}

void TPropauxMgr::iReinit() {
    for (TPropaux* row : m_List)
        delete row;
    m_List.clear();
}

bool TPropauxMgr::AddObject(TPropaux* row) {
    m_List.push_back(row);
    return true;
}

std::vector<TAutomaticObject*> TPropauxMgr::GetObjectsAutom() const {
    return std::vector<TAutomaticObject*>(m_List.begin(), m_List.end());
}

bool TPropauxMgr::SaveObject(TPropaux* row) {
    if (!row || !m_Instance) return false;
    std::unique_ptr<TGenericQuery> query = NewQuery();
    if (!query) return false;
    try {
        // The columns come from the working instance's class but the table from the row itself, so
        // the row must be of the class the manager was built with.
        const TBasicClass cls = m_Instance->GetClass();
        query->SQL.SetText(TAutomaticObject::GetTextQueryForInsert(cls, row, row->GetTableName()));
        if (TBDStream::WriteObject(query.get(), cls, row)) return true;
        Push(Transport::Translate("No fue posible grabar los datos"), false);
        return false;
    } catch (const std::exception& e) {
        Push(std::string("EXP - ") + "TPropauxMgr::SaveObject()" + "\r\n" + e.what(), true);
        return false;
    }
}

bool TPropauxMgr::LoadSystem() {
    if (!m_Instance) return false;
    return iLoad("SELECT * FROM " + m_Instance->GetTableName(), true);
}

bool TPropauxMgr::LoadSystem(const std::string& selectText) {
    return iLoad(selectText, false);
}

bool TPropauxMgr::iLoad(const std::string& selectText, bool translated) {
    if (!m_Instance) return false;
    std::unique_ptr<TGenericQuery> query = NewQuery();
    if (!query) return false;
    // What this call appends; an exception takes back these rows only.
    const size_t before = m_List.size();
    try {
        const TBasicClass cls = m_Instance->GetClass();
        query->SetForwardOnly(true);
        query->SQL.SetText(selectText);
        query->Open();
        bool failed = false;
        // A failed row still goes through one Next before the condition ends the loop, so the ID
        // for the message is read in the body, while the query stands on that row.
        for (query->First(); !query->Eof() && !failed; query->Next()) {
            std::unique_ptr<TPropaux> row(static_cast<TPropaux*>(m_Instance->InstanceOf()));
            if (TBDStream::ReadObject(query.get(), cls, row.get())) {
                row->iReadUnwritten(*query);
                // release() passes the row to the list; a row that fails to read stays with the
                // unique_ptr and is deleted when its pass ends.
                AddObject(row.release());
                continue;
            }
            const std::string id = query->FieldByName("ID").AsString();
            const std::string name = GetClassAsStringToShow(cls);
            Push(translated ? Transport::Translate("Error en TPropauxMgr::LoadSystem() al leer el") + " " +
                                  name + " " + Transport::Translate("con el ID") + " " + id
                            : "Ocurrió un error en TPropauxMgr::LoadSystem() al leer el " + name +
                                  " con el ID " + id,
                 false);
            failed = true;
        }
        query->Close();
        return !failed;
    } catch (const std::exception& e) {
        // With 5 rows listed before and 3 appended, indexes 5 to 7 are deleted and the list
        // shrinks back to 5.
        for (size_t i = before; i < m_List.size(); ++i)
            delete m_List[i];
        m_List.resize(before);
        Push(std::string("EXP - ") + "Excepción en TPropauxMgr::LoadSystem()" + "\r\n" + e.what(), true);
        return false;
    }
}
