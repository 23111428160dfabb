/*
 * Registers the catalogue entry's properties at construction, creates new entries, and turns
 * window requests into calls on WindowServices. The global is only cleared here, never set.
 */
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
    TEditorRequest request;
    request.Owner = owner;
    request.Object = object;
    // A null object or one of another type fails the cast, and the request then keeps its default
    // subclass.
    if (auto* entry = dynamic_cast<TSimpleObject*>(object)) request.Subclass = static_cast<TBasicSubclass>(entry->GetSubclass());
    request.Height = request.Width = EditorSize;
    request.MinHeight = request.MinWidth = EditorMinSize;
    return WindowServices.MakeEditor(request);
}

TWindowRef TSimpleObjectsMgrC::GetBrowser(TWindowRef owner) {
    return WindowServices.MakeSimpleObjectsBrowser(owner, bcObjetoAuxiliar);
}
