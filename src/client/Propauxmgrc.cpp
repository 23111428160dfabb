/*
 * Keeps a list of records that it owns and deletes, and passes loading and saving to short-lived
 * TPropauxMgr objects. The prototype made in the constructor serves every load, so it lives as
 * long as the list.
 */
#include "Propauxmgrc.h"

#include <memory>

#include "Basicobjectmgrc.h"

TPropauxMgrC::TPropauxMgrC(TPropaux& record) {
    record.StartAutomatization();
    m_Prototype = dynamic_cast<TPropaux*>(record.InstanceOf());
    if (!m_Prototype) throw Exception("No se pudo crear el registro de " + GetClassAsStringToShow(record.GetClass()));
}

TPropauxMgrC::~TPropauxMgrC() {
    delete m_Prototype;
    iReinit();
}

void TPropauxMgrC::iReinit() {
    for (TPropaux* record : m_Records) delete record;
    m_Records.clear();
}

bool TPropauxMgrC::LoadSystem() {
    // Pointers obtained earlier from GetObjectsAutom are dangling after this, as the old records
    // are deleted before the new ones load.
    iReinit();
    auto model = std::make_unique<TPropauxMgr>(*m_Prototype);
    model->LoadSystem();
    const std::vector<TPropaux*> loaded = model->GetObjects();
    m_Records.reserve(loaded.size());
    m_Records.insert(m_Records.end(), loaded.begin(), loaded.end());
    // The model gives up its pointers before it is destroyed, leaving m_Records as their single
    // owner.
    model->ClearObjects();
    return true;
}

bool TPropauxMgrC::SaveObject(TPropaux* record) {
    if (!record || !TBasicObjectMgrC::MayChangeClass(record->GetClass())) return false;
    TPropauxMgr model(*record);
    return model.SaveObject(record);
}

bool TPropauxMgrC::AddObject(TPropaux* record) {
    m_Records.push_back(record);
    return true;
}

std::vector<TAutomaticObject*> TPropauxMgrC::GetObjectsAutom() const {
    return std::vector<TAutomaticObject*>(m_Records.begin(), m_Records.end());
}
