#include "Windowservices.h"

TWindowServices WindowServices;

TWindowRef TWindowServices::MakeEditor(const TEditorSpec& spec) const {
    return OnMakeEditor ? OnMakeEditor(spec) : nullptr;
}

void TWindowServices::RunEditor(TWindowRef editor, short mode) const {
    if (OnRunEditor && editor) OnRunEditor(editor, mode);
}

void TWindowServices::DestroyEditor(TWindowRef editor) const {
    if (OnDestroyEditor && editor) OnDestroyEditor(editor);
}

TWindowRef TWindowServices::MakeViewer(TWindowRef panel, TBasicObject* object) const {
    return OnMakeViewer ? OnMakeViewer(panel, object) : nullptr;
}

void TWindowServices::SetViewerObject(TWindowRef viewer, TBasicObject* object) const {
    if (OnSetViewerObject && viewer) OnSetViewerObject(viewer, object);
}

TWindowRef TWindowServices::MakeObjectsBrowser(TWindowRef owner, TBasicClass cls) const {
    return OnMakeObjectsBrowser ? OnMakeObjectsBrowser(owner, cls) : nullptr;
}

TWindowRef TWindowServices::MakeSimpleObjectsBrowser(TWindowRef owner, TBasicClass cls) const {
    return OnMakeSimpleObjectsBrowser ? OnMakeSimpleObjectsBrowser(owner, cls) : nullptr;
}

bool TWindowServices::SelObject(const std::string& caption, const TBasicObjectList& objects, int32_t& id,
                                bool allowNode) {
    if (!objects.empty() && objects.front()) PickerClass = objects.front()->GetClass();
    return OnSelObject ? OnSelObject(caption, objects, id, allowNode) : false;
}

bool TWindowServices::SelNode(const std::string& title, TBasicClass cls, int32_t& id, std::string& name) const {
    return OnSelNode ? OnSelNode(title, cls, id, name) : false;
}

void TWindowServices::StopMsg(const std::string& text) const {
    if (OnStopMsg) OnStopMsg(text);
}

void TWindowServices::ShowAllowedClasses(TWindowRef parent, TAllowedClassList* list) const {
    if (OnShowAllowedClasses) OnShowAllowedClasses(parent, list);
}

TWindowRef TWindowServices::ShowNodes(const TNodesViewSpec& spec) const {
    return OnShowNodes ? OnShowNodes(spec) : nullptr;
}

bool TWindowServices::HelpCommand(int command, int data) const {
    return OnHelpCommand ? OnHelpCommand(command, data) : false;
}

bool TWindowServices::HelpContext(int context) const {
    return OnHelpContext ? OnHelpContext(context) : false;
}

void TWindowServices::Clear() {
    *this = TWindowServices();
}
