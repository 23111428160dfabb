#include "Simpleobjectsmgrc.h"

#include "Simpleobject.h"

TSimpleObjectsMgrC* SimpleObjectsMgrC = nullptr;

TSimpleObjectsMgrC::TSimpleObjectsMgrC() {
    TSimpleObject().StartAutomatization();
    iReinit(false);
}

TSimpleObjectsMgrC::~TSimpleObjectsMgrC() {
    if (SimpleObjectsMgrC == this) SimpleObjectsMgrC = nullptr;
}

TBasicObject* TSimpleObjectsMgrC::iGetNewObject() {
    return new TSimpleObject();
}

TWindowRef TSimpleObjectsMgrC::GetEditor(TWindowRef owner, TBasicObject* object) {
    TEditorSpec spec;
    spec.Owner = owner;
    spec.Object = object;
    if (auto* entry = dynamic_cast<TSimpleObject*>(object)) spec.Subclass = static_cast<TBasicSubclass>(entry->GetSubclass());
    spec.Height = spec.Width = EditorSize;
    spec.MinHeight = spec.MinWidth = EditorMinSize;
    return WindowServices.MakeEditor(spec);
}

TWindowRef TSimpleObjectsMgrC::GetBrowser(TWindowRef owner) {
    return WindowServices.MakeSimpleObjectsBrowser(owner, bcObjetoAuxiliar);
}
