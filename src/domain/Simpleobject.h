// Entries of the simple catalogues (class 11): professions, tasks, turns, presence codes and
// generic entries, told apart by SUBCLASS (TBasicSubclass). An entry has no data of its own
// beyond its code and description, and a free text of auxiliary properties (PROPERTIES).
//
// Professions (subclass 1) are what employees hold and posts require (TSmartRef values whose
// positive identifiers are entries of this class); turns (subclass 3) are what schedule
// sequences belong to.
#pragma once

#include <string>

#include "Basicobject.h"

class TSimpleObject : public TBasicObject {
public:
    // Reset, then SUBCLASS 0 and PROPERTIES " " (one blank).
    TSimpleObject();

    TAutomaticObject* InstanceOf() override;
    TBasicClass GetClass() const override { return bcObjetoAuxiliar; }

    short GetSubclass() const { return m_Subclass; }
    void SetSubclass(const short& subclass) { m_Subclass = static_cast<int8_t>(subclass); }
    // The singular text of the list ("<N/A>" outside 0 to 4).
    std::string GetSubclassStr() const;

    std::string GetProperties() const { return m_Properties; }
    void SetProperties(const std::string& text) { m_Properties = text; }

protected:
    // Registers the base properties, then SUBCLASS and PROPERTIES under class 11, once.
    void iStartAutomatization() override;

private:
    int8_t m_Subclass = 0;
    std::string m_Properties;
};
