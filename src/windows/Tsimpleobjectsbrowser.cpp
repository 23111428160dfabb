/*
 * Narrows the general objects browser to one subclass. The same m_SubClass filters the list, goes
 * into new entries and decides whether an object belongs in the list, so the three agree whichever
 * subclass SetSubClass last stored.
 */
#include "Tsimpleobjectsbrowser.h"

#include <QLabel>

#include "Basicobjectmgrc.h"
#include "Subclasslist.h"
#include "Windowservices.h"

TSimpleObjectsBrowser::TSimpleObjectsBrowser(QWidget* owner, TBasicClass cls) : TObjectsBrowser(owner, cls) {}

void TSimpleObjectsBrowser::InitForm() {
    TObjectsBrowser::InitForm();
    Act_ViewMemos->Checked = false;
}

void TSimpleObjectsBrowser::SetSubClass(TBasicSubclass subclass) {
    m_SubClass = subclass;
    const std::string plural = GetSubclassAsStringP(subclass);
    SetCaption(plural);
    bLabelTitulo->setText(ToQ(plural));
    TGridTable* table = m_MainTable.get();
    // With no table or no rows there is nothing to list again. Otherwise the old rows go first, by
    // first and last index (5 rows are 0 to 4), and the table is loaded anew.
    if (!table || table->GetNumFilas() == 0) return;
    table->DelFilas(0, static_cast<int>(table->GetNumFilas()) - 1);
    iLoadDataTable(table);
    table->GridRefresh(true);
}

bool TSimpleObjectsBrowser::iGetObjectList(TBasicObjectList& out) {
    return SubclassList::Fill(m_Mgr, m_SubClass, out);
}

TBasicObject* TSimpleObjectsBrowser::iGetNewObject(TBasicClass) {
    return m_Mgr ? m_Mgr->GetNewObject(m_SubClass, true) : nullptr;
}

bool TSimpleObjectsBrowser::iListsObject(TBasicObject* object) {
    return TObjectsBrowser::iListsObject(object) && SubclassList::OfSubclass(object, m_SubClass);
}

void InstallSimpleObjectsBrowser() {
    WindowServices.OnMakeSimpleObjectsBrowser = [](TWindowRef owner, TBasicClass cls) {
        return RefOf(TForm::Create<TSimpleObjectsBrowser>(WidgetOf(owner), cls));
    };
}
