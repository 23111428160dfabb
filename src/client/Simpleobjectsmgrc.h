// The client manager of the simple catalogues (class 11, global SimpleObjectsMgrC): professions,
// tasks, turns and presence codes, told apart by their subclass. Only its windows differ from
// the client base: a small editor opened on the entry's own subclass, and the catalogue browser.
#pragma once

#include "Basicobjectmgrc.h"

class TSimpleObjectsMgrC : public TBasicObjectMgrC {
public:
    // The editor's size and its smallest size.
    static constexpr int EditorSize = 300;
    static constexpr int EditorMinSize = 250;

    TSimpleObjectsMgrC();
    // Clears SimpleObjectsMgrC when it names this manager.
    ~TSimpleObjectsMgrC() override;

    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcObjetoAuxiliar; }
    TWindowRef GetEditor(TWindowRef owner, TBasicObject* object) override;
    TWindowRef GetBrowser(TWindowRef owner) override;
};

// The process's client catalogue manager, while the client layer stands.
extern TSimpleObjectsMgrC* SimpleObjectsMgrC;
