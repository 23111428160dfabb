/*
 * Brings the incidence-type table into a usable state and offers the manager to the model
 * start-up. Construction registers the properties before the table is checked, and a table without
 * stored rows receives one default type.
 */
#include "Incidencemgr.h"

#include <memory>

#include "Controlmgrs.h"
#include "Dbconnectionmgr.h"
#include "Incidence.h"
#include "Sysutils.h"
#include "Translate.h"

TIncidenceMgr* IncidenceMgr = nullptr;

TIncidenceMgr::TIncidenceMgr() {
    TIncidence().StartAutomatization();
    m_MainTableName = MainTable;
    iReinit(false);
    iVerifyTables();
}

void TIncidenceMgr::iVerifyTables() {
    if (ConnectionMgr) ConnectionMgr->ControlTable(MainTable, "PROPAUX");
    TBasicObjectMgrS::iVerifyTables();
    if (iHasStoredRows()) return;
    try {
        // The new object already carries the defaults of Reset, absence and always counting, so
        // only identifier, code and description are filled in.
        std::unique_ptr<TBasicObject> type(iGetNewObject());
        type->SetRef(iGetLastValidID());
        type->SetCode(Transport::Translate("PD"));
        type->SetDescription(Transport::Translate("Permiso diario"));
        // A failed save is reported by the save itself; the next connection tries again.
        SaveObject(type.get());
    } catch (const std::exception& e) {
        throw Exception(std::string("TIncidenceMgr::iVerifyTables") + "\r\n" + e.what());
    }
}

TBasicObject* TIncidenceMgr::iGetNewObject() {
    return new TIncidence();
}

void RegisterIncidenceMgr() {
    ControlMgrs::TMgrFactory factory;
    factory.Create = [] { return static_cast<TBasicObjectMgr*>(new TIncidenceMgr()); };
    // A null manager, or one of another class, leaves the global null.
    factory.Publish = [](TBasicObjectMgr* mgr) { IncidenceMgr = dynamic_cast<TIncidenceMgr*>(mgr); };
    ControlMgrs::RegisterFactory(ControlMgrs::msIncidence, std::move(factory));
}
