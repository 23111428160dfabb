#include "Pointobjects.h"

#include "Clasifymgrc.h"
#include "Rutinasfecha.h"

TListPointsMgr ReportPoints(const TBasicObjectList& objects, const TReportTexts& texts) {
    TListPointsMgr points;
    for (TBasicObject* object : objects) {
        auto* manager = dynamic_cast<TBasicPointMgr*>(object);
        if (!manager) continue;
        const std::array<std::string, 3> lines = texts(object);
        manager->m_Id = static_cast<uint32_t>(object->GetRef());
        manager->m_Code = lines[0];
        manager->m_Code2 = lines[1];
        manager->m_Group1 = lines[2];
        points[object->GetRef()] = manager;
    }
    return points;
}

void ClasifyInStructure(TBasicObject* object) {
    if (ClasifyMgrC && object) ClasifyMgrC->ClasifyObject(bcEstructura, object);
}

bool InViewWindow(const TFecha& from, const TFecha& to) {
    return to.Date() >= RutinasFecha::StartViewDate.Date() && from.Date() <= RutinasFecha::EndViewDate.Date();
}
