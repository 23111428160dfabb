/*
 * Implements the list window of one object class: it fills a grid from the class's client manager,
 * mirrors the current row in a side viewer and runs the object commands. ChangeClass picks the
 * manager, the identifiers and the notification registration that the other methods depend on.
 * Grid rows are turned into identifiers by iRowId, and commands fetch objects by identifier and
 * give back the use they took. Editing passes through iEditObject, which also settles who owns the
 * object afterwards. Changes return through evCaptureChanges, which updates the rows using the
 * same identifier column.
 */
#include "Tobjectsbrowser.h"

#include <algorithm>
#include <exception>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include "Basicobjectmgrc.h"
#include "Clasifymgrc.h"
#include "Comctrls.h"
#include "Dockablescontrol.h"
#include "Frmedittoreply.h"
#include "Messagesmgr.h"
#include "Rutinasmsg.h"
#include "Sysutils.h"
#include "Tcursorsmgr.h"
#include "Translate.h"
#include "Usermgrc.h"

using Transport::Translate;

namespace {

// Commands push their messages first and call this at the end, so that several reasons can come up
// together. Without a message manager it does nothing.
void ShowCollected() {
    if (MessagesMgr) MessagesMgr->ShowMessages(true);
}

// The last field is pushed after the loop, so the result has at least one element, even for empty
// text. "3, 120,0" gives "3", "120" and "0"; "3," gives "3" and an empty field.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : text) {
        if (c == ',') {
            fields.push_back(Trim(field));
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(Trim(field));
    return fields;
}

} // namespace

// ChangeClass leaves the window restricted, here to an empty list that would show no rows. The
// flag is therefore cleared after the call, and the window starts by listing the visible objects
// of the class.
TObjectsBrowser::TObjectsBrowser(QWidget* owner, TBasicClass cls) : TMasterBrowser(owner), m_Class(cls) {
    ChangeClass(cls, {});
    m_Restricted = false;
}

TObjectsBrowser::~TObjectsBrowser() {
    // Freed before the viewer's object is deleted, so no notification can reach a half-destroyed
    // window. After DestroyForm the object pointer is already null and the delete has no effect.
    if (CallBacksMgr) CallBacksMgr->Free(MakeCallBack(this, &TObjectsBrowser::evCaptureChanges));
    delete m_VisorObject;
}

void TObjectsBrowser::InitForm() {
    TMasterBrowser::InitForm();
    Act_ViewClasify->Visible = m_Class == bcHorarios;
    Act_Wizard->Visible = m_Class == bcPlaza;
    iSetEditOptionsActivity(false, false);
}

// Switches title, manager, properties and registration together; the rest of the class assumes
// that m_Class and m_Mgr belong to each other.
void TObjectsBrowser::ChangeClass(TBasicClass cls, const std::vector<int32_t>& ids) {
    m_Class = cls;
    const std::string plural = GetClassAsStringToShowP(cls);
    SetCaption(" " + plural);
    miObjetos->Caption = "| " + plural;
    bLabelTitulo->setText(ToQ(" " + Translate("Listado de") + Caption()));
    m_Ids = ids;
    m_Mgr = TBasicObjectMgrC::GetMgrC(cls);
    m_Props = TAutomaticObject::GetProperties(cls, opBrowser);
    const TCallBack closure = MakeCallBack(this, &TObjectsBrowser::evCaptureChanges);
    // One registration at a time, whatever class it was made for.
    if (CallBacksMgr) CallBacksMgr->Free(closure);
    // Still false during the constructor's call, so nothing is hidden or reloaded while the window
    // is being built. Once a restriction is in force, a further call replaces the rows.
    if (m_Restricted) {
        bLabelTitulo->parentWidget()->hide();
        if (TGridTable* table = m_MainTable.get()) {
            // The last index is the count minus one. The check for rows keeps an empty table from
            // asking for the range 0 to -1.
            if (table->GetNumFilas() > 0) table->DelFilas(0, static_cast<int>(table->GetNumFilas()) - 1);
            iLoadDataTable(table);
            table->GridRefresh(true);
        }
    }
    if (CallBacksMgr) CallBacksMgr->Add(cls, closure);
    // Set only after the test above, which needs the previous value. From here on iGetObjectList
    // and iListsObject go by m_Ids.
    m_Restricted = true;
    iMenuChanged();
}

std::string TObjectsBrowser::iGetConfigSection() {
    // The class is part of the section name, so browsers of different classes keep separate
    // settings.
    return ClassName() + "_" + GetClassAsString(m_Class);
}

bool TObjectsBrowser::iMayChange() const {
    // With no user manager there are no permissions to ask about, and changes are allowed.
    return !UserMgrC || UserMgrC->UserHavePermiss(m_Class);
}

// Table and viewer ---------------------------------------------------------------------------------

void TObjectsBrowser::iCreateMainTabla(TStringGrid* grid) {
    TMasterBrowser::iCreateMainTabla(grid);
    TGridTable* table = iGetActiveTable();
    if (!table) return;
    TTableBrowserMgr::CreateTableCols(
        m_Class, table,
        [this](TMemoryTable* t, TCelda* cell, int col, int row) {
            // Goes through the virtual vEditLine, so a subclass can change what a cell's link
            // opens. Guard keeps an exception from escaping into the grid's event handling.
            Guard([&] { vEditLine(t, cell, col, row); });
        },
        GridOps(table));
}

void TObjectsBrowser::iCreateVisor(QWidget* panel) {
    // Needs the manager set by ChangeClass, and does nothing if a viewer or its object already
    // exists, which would otherwise be leaked.
    if (m_Visor || m_VisorObject || !m_Mgr) return;
    // Kept and put back at the end, so that building the viewer cannot leave the window pointing
    // at another status bar.
    QPointer<TStatusBar> bar = m_StatusBar;
    // This object belongs to the window, not to a cache: iApplyChanges copies into it, and
    // DestroyForm or the destructor deletes it.
    m_VisorObject = m_Mgr->GetNewObject(bsGenerico, false);
    if (m_VisorObject) m_Visor = WidgetOf(WindowServices.MakeViewer(RefOf(panel), m_VisorObject));
    if (m_Visor) m_Visor->setVisible(true);
    m_StatusBar = bar;
}

void TObjectsBrowser::iUpdateVisor() {
    if (m_Visor) WindowServices.SetViewerObject(RefOf(m_Visor), m_VisorObject);
}

void TObjectsBrowser::iApplyChanges(TBasicObject* object) {
    if (!object || !m_VisorObject) return;
    // The viewer works on a copy, so the caller may give the source object back as soon as this
    // returns.
    m_VisorObject->CopyFrom(*object, true);
    iUpdateVisor();
}

bool TObjectsBrowser::iGetObjectList(TBasicObjectList& out) {
    out.clear();
    if (!m_Mgr) return false;
    // Unrestricted, the manager does the filtering itself. The restricted path below fetches by
    // identifier and has to apply the classification and the manager's visibility test to each
    // object.
    if (!m_Restricted) return m_Mgr->GetVisibles(out, bsGenerico, 0, false) > 0;
    TBasicObjectList all;
    m_Mgr->GetObjectListID(m_Ids, all, false);
    for (TBasicObject* object : all) {
        const bool visible = !ClasifyMgrC || ClasifyMgrC->IsVisible(m_Class, object->GetRef());
        if (visible && m_Mgr->VisibleObject(object)) out.push_back(object);
    }
    return !out.empty();
}

// Answers for a single object what iGetObjectList answers for the whole list; evCaptureChanges
// uses it to decide on rows and iTellUnlisted to decide on the warning.
bool TObjectsBrowser::iListsObject(TBasicObject* object) {
    if (!object || !m_Mgr || object->GetClass() != m_Class) return false;
    const int32_t id = object->GetRef();
    if (m_Restricted && std::find(m_Ids.begin(), m_Ids.end(), id) == m_Ids.end()) return false;
    const bool filtered = m_Class == bcEmpleado || m_Class == bcPlaza;
    if (filtered && ClasifyMgrC && !ClasifyMgrC->IsVisible(m_Class, id)) return false;
    return m_Mgr->VisibleObject(object);
}

void TObjectsBrowser::iLoadDataTable(TGridTable* table) {
    if (!table) return;
    TBasicObjectList objects;
    if (iGetObjectList(objects)) {
        bActivaProgressBar(static_cast<unsigned>(objects.size()), true);
        TTableBrowserMgr::ObjectsToTable(m_Class, table, TBasicObjectMgr::BasicList2AutomaticList(objects));
        bDesactivaProgressBar();
        // The listing took no use of the objects: none is given back.
    } else {
        table->AutoControlLinesCount(0);
    }
}

// Takes a zero-based row of the visible table. A row out of range, a missing key column or text
// that is not a number all give 0, which callers read as "no object".
int32_t TObjectsBrowser::iRowId(int row) {
    TGridTable* table = iGetActiveTable();
    if (!table || row < 0 || row >= static_cast<int>(table->GetNumFilasVisibles())) return 0;
    const int key = table->GetIndiceCol(m_KeyColumn);
    if (key < 0) return 0;
    return StrToIntDef(table->GetDato(static_cast<unsigned>(row), static_cast<unsigned>(key)), 0);
}

TBasicObject* TObjectsBrowser::iGetSelectedObject(int row) {
    if (!m_Mgr) return nullptr;
    const int32_t id = iRowId(row);
    return id != 0 ? m_Mgr->GetObjectA(id, false) : nullptr;
}

void TObjectsBrowser::evChangeRow(TGridTable*, int, int row) {
    // Grid rows count the heading as row 0, table rows do not: grid row 1 is table row 0. The
    // heading itself becomes -1, for which iRowId gives 0 and nothing is shown.
    TBasicObject* object = iGetSelectedObject(row - 1);
    if (!object) return;
    const int32_t id = object->GetRef();
    iApplyChanges(object);
    // Given back last, because iApplyChanges still reads the object.
    m_Mgr->UnloadObject(id, false);
}

void TObjectsBrowser::evCaptureChanges(void*, TCallbackType type, int16_t, int64_t id) {
    Guard([&] {
        // The object may be null, for instance when the identifier no longer resolves. It is
        // passed on as null, and iListsObject then answers false.
        TBasicObject* object = m_Mgr ? m_Mgr->GetObjectA(static_cast<int32_t>(id), false) : nullptr;
        TGridTable* table = iGetActiveTable();
        TTableBrowserMgr::ApplyChanges(static_cast<short>(type), m_Class, id, object, table, m_KeyColumn,
                                       GridOps(table), [this, object] { return iListsObject(object); });
        if (object) m_Mgr->UnloadObject(static_cast<int32_t>(id), false);
    });
}

// Permissions -------------------------------------------------------------------------------------

bool TObjectsBrowser::vPuedeInsertar() {
    return m_Mgr && iMayChange();
}

bool TObjectsBrowser::vPuedeEditar() {
    return m_Mgr && iMayChange();
}

bool TObjectsBrowser::vPuedeDuplicar() {
    return m_Mgr != nullptr;
}

bool TObjectsBrowser::vPuedeConsultar() {
    return m_Mgr != nullptr;
}

bool TObjectsBrowser::vPuedeBorrar() {
    // Objects of class bcUnidadFisica cannot be deleted from this window, whatever the user's
    // permission.
    return m_Mgr && m_Class != bcUnidadFisica && iMayChange();
}

bool TObjectsBrowser::vPuedeVerListas() {
    return m_Mgr && (m_Class == bcEmpleado || m_Class == bcPlaza || m_Class == bcCalendario || m_Class == bcHorarios);
}

// Editing -----------------------------------------------------------------------------------------

TBasicObject* TObjectsBrowser::iGetNewObject(TBasicClass cls) {
    if (!TBasicObjectMgrC::GetMgrC(cls) || !m_Mgr) return nullptr;
    return m_Mgr->GetNewObject(bsGenerico, true);
}

// Three kinds of ownership meet here. A history version (mode 1) belongs to this command, a new
// object (mode 3) belongs to it until stored, and in the other modes the object is a cached one on
// which a use is held.
void TObjectsBrowser::iEditObject(int32_t id, TBasicClass cls, short mode) {
    TCursorsMgr cursor(crHourGlass);
    try {
        TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(cls);
        if (!mgr) return;
        TBasicObject* object = nullptr;
        const bool isNew = mode == 3;
        if (mode == 1) {
            object = mgr->GetObjectAudit(id, Now(), -1);
            if (!object) {
                PushMessage("No se encontró ninguna versión del objeto");
                ShowCollected();
                return;
            }
        } else if (isNew) {
            object = iGetNewObject(cls);
            if (!object) return;
            // The identifier passed in means nothing for a new object; its own reference is what
            // the release step looks up.
            id = object->GetRef();
        } else {
            object = mgr->GetObjectA(id, true);
            if (!object) return;
        }
        // The new object once it is stored (and owned by the model manager).
        TBasicObject* stored = nullptr;
        // What the command fetched goes back once the editor is gone, however it closed.
        auto release = [&] {
            if (mode == 1) {
                // A history version is never cached: it is this command's own.
                delete object;
            } else if (isNew) {
                // A new object stored through the editor joined the model manager's cache as it
                // was saved, and the cache owns it from then on.
                TBasicObjectMgr* model = TBasicObjectMgrC::GetModelMgr(cls, false);
                if (model && model->GetObjectA(id, false) == object) {
                    stored = object;
                    return;
                }
                // This lookup takes a use of its own, returned at once. The pointer is kept only
                // to compare it with the new object, so that an object the client cache holds is
                // neither registered twice nor deleted.
                TBasicObject* cached = mgr->GetObjectA(id, false);
                if (cached) mgr->UnloadObject(id, false);
                if (object->m_State == TBasicObject::StateStored && model && model->RegisterObject(object)) {
                    // Stored without joining the caches: the model manager owns it from now on,
                    // the client caches it, and the windows of the class hear of it.
                    if (cached != object) mgr->RegisterObject(object);
                    if (CallBacksMgr) CallBacksMgr->Call(object, ctObjectSaved, cls, id);
                    stored = object;
                } else if (cached != object) {
                    // Never stored (cancelled, refused): this command's own.
                    delete object;
                }
            } else {
                mgr->UnloadObject(id, false);
            }
        };
        // Stays null if GetEditor throws, so the handler can call DestroyEditor in either case.
        TWindowRef editor = nullptr;
        try {
            editor = mgr->GetEditor(RefOf(this), object);
            WindowServices.RunEditor(editor, mode);
        } catch (...) {
            // The editor goes before the object it was working on, here and on the normal path.
            // The exception then continues to the outer handler, which reports it.
            WindowServices.DestroyEditor(editor);
            release();
            throw;
        }
        WindowServices.DestroyEditor(editor);
        release();
        // A linked object of another class is not expected in this list, so its absence is not
        // reported.
        if (stored && cls == m_Class) iTellUnlisted(stored);
    } catch (const std::exception& e) {
        if (MessagesMgr)
            MessagesMgr->PushException("EXP - " + Translate("Excepción al realizar la operación") + "\r\n" + e.what());
        ShowCollected();
    }
}

void TObjectsBrowser::iTellUnlisted(TBasicObject* object) {
    // A window restricted to some objects lists no others, and says nothing of them.
    if (!m_Mgr || !object || iListsObject(object)) return;
    if (m_Restricted && std::find(m_Ids.begin(), m_Ids.end(), object->GetRef()) == m_Ids.end()) return;
    // The manager says what its own filter keeps out; nothing when that is not what hides it.
    const std::string reason = m_Mgr->HiddenReason(object);
    if (reason.empty()) return;
    AtencionMsg(Translate("Se ha guardado") + " " + object->GetCode() + " (" + GetClassAsStringToShow(m_Class) +
                "), " + Translate("pero no se muestra en la lista") + ": " + reason + " (\"" +
                Translate("Configuración local") + "\").");
}

void TObjectsBrowser::vAddLine(QObject*) {
    // The 0 is only a placeholder: mode 3 creates the object and takes its identifier.
    iEditObject(0, m_Class, 3);
}

void TObjectsBrowser::vEditObject(QObject* sender, int row) {
    const int32_t id = iRowId(row);
    if (!iGetActiveTable() || iGetActiveTable()->GetIndiceCol(m_KeyColumn) < 0) return;
    // Only the edit action opens for editing (4); any other sender, such as a double click,
    // consults (2).
    iEditObject(id, m_Class, sender == Act_Editar ? 4 : 2);
}

void TObjectsBrowser::vShowHistoric(QObject*, int row) {
    if (!iGetActiveTable() || iGetActiveTable()->GetIndiceCol(m_KeyColumn) < 0) return;
    iEditObject(iRowId(row), m_Class, 1);
}

void TObjectsBrowser::vEditLine(TMemoryTable* table, TCelda* cell, int col, int) {
    if (!table || !cell) return;
    int32_t id = 0;
    // LinkTarget may replace both the identifier and the class, so a cell can open an object of a
    // class other than the one listed.
    TBasicClass linked = m_Class;
    if (TTableBrowserMgr::LinkTarget(m_Class, table, cell, col, id, linked)) iEditObject(id, linked, 2);
}

// Replicate, copy and paste ------------------------------------------------------------------------

void TObjectsBrowser::vCloneLine(QObject*, int row) {
    TGridTable* table = iGetActiveTable();
    if (!table) {
        PushMessage("Ocurrió un error al leer la tabla.");
    } else if (table->GetIndiceCol(m_KeyColumn) < 0) {
        PushMessage("No se encontró el identificador objeto.");
    } else if (m_Mgr) {
        const int32_t id = iRowId(row);
        TBasicObject* object = m_Mgr->GetObjectA(id, true);
        if (!object) {
            PushMessage("No se encontró el objeto.");
        } else {
            std::vector<std::string> codes;
            const std::string caption = " " + Translate("Replicar") + " " + GetClassAsStringToShow(m_Class);
            TBasicObjectList created;
            // Cancelling the dialog skips the replication; the use taken above is given back on
            // both paths.
            if (TEditToReply::GetParamsToReply(caption, object->GetCode(), codes) &&
                m_Mgr->ReplicateObject(object, codes, created, true))
                table->GridRefresh(false);
            m_Mgr->UnloadObject(id, false);
        }
    }
    ShowCollected();
}

bool TObjectsBrowser::iObjToClipBoard(QObject*) {
    TGridTable* table = iGetActiveTable();
    if (!table) return false;
    TBasicObject* object = iGetSelectedObject(bMainGrid->Row() - 1);
    if (!object) return false;
    const int32_t id = object->GetRef();
    // Only the identifier goes to the clipboard, so the object can be given back before the text
    // is written.
    m_Mgr->UnloadObject(id, false);
    // Class, identifier and a trailing 0: identifier 120 of a class numbered 3 gives "3,120,0".
    // iGetFromClipboard reads the first two fields.
    QGuiApplication::clipboard()->setText(ToQ(std::to_string(m_Class) + "," + std::to_string(id) + ",0"));
    return true;
}

bool TObjectsBrowser::iGetFromClipboard(QObject*) {
    const std::string text = FromQ(QGuiApplication::clipboard()->text());
    if (text.empty()) return false;
    const std::vector<std::string> fields = SplitCommas(text);
    // Text without a comma is taken as foreign and ignored without a message.
    if (fields.size() < 2) return false;
    const int cls = StrToIntDef(fields[0], 0);
    const int32_t id = StrToIntDef(fields[1], 0);
    const std::string absent = Translate("El objeto a replicar no existe") + " [ID=" + std::to_string(id) + "]";
    // Both complaints may be pushed before the return below: "x,y" has neither a usable class
    // number nor a valid identifier.
    if (cls != m_Class)
        PushMessage(Translate("El objeto en memoria no es del tipo") + " " + GetClassAsStringToShow(m_Class));
    if (id < 1) PushMessage(absent);
    if (cls != m_Class || id < 1 || !m_Mgr) return false;
    TBasicObject* object = m_Mgr->GetObjectA(id, false);
    if (!object) {
        PushMessage(absent);
        return false;
    }
    TBasicObjectList created;
    // The copy takes the original's code with a suffix: "A1" becomes "A1_C".
    const bool ok = m_Mgr->ReplicateObject(object, {object->GetCode() + "_C"}, created, true);
    m_Mgr->UnloadObject(id, false);
    return ok;
}

// Delete, default, classification -----------------------------------------------------------------

void TObjectsBrowser::vDeleteLines(QObject*, std::vector<unsigned>& rows) {
    if (!m_Mgr) return;
    // All rows are resolved to identifiers before anything is deleted, because deletions come back
    // as change notifications that can shift the row numbers.
    TObjectRefList ids;
    for (unsigned row : rows) {
        const int32_t id = iRowId(static_cast<int>(row));
        if (id > 0) ids.push_back(id);
    }
    // A refused delete (an object in use or locked) says why in a box over the list.
    if (!ids.empty() && !m_Mgr->DelObjects(ids))
        ShowRefusal(Translate("No se pudieron eliminar los objetos seleccionados"));
    else
        ShowCollected();
}

void TObjectsBrowser::evMakeDefaultObject(QObject*) {
    TGridTable* table = iGetActiveTable();
    if (!table || table->GetNumFilasVisibles() == 0 || table->GetIndiceCol(m_KeyColumn) < 0) return;
    if (TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(m_Class)) mgr->SetDefaultObject(iRowId(bMainGrid->Row() - 1));
}

void TObjectsBrowser::evShowClasify(QObject*) {
    // InitForm leaves this action visible only for bcHorarios, so other classes stop here.
    if (!Act_ViewClasify->Visible) return;
    if (Act_ViewClasify->Checked) {
        // A view that was hidden but still exists is shown again; otherwise a new one is made
        // inside the edit panel.
        if (m_ClasifyView) {
            m_ClasifyView->show();
            return;
        }
        TNodesViewRequest request;
        request.Owner = RefOf(bEditPanel);
        request.Node = m_Class;
        m_ClasifyView = WidgetOf(WindowServices.ShowNodes(request));
    } else if (m_ClasifyView) {
        QWidget* view = m_ClasifyView;
        // Cleared before the view is destroyed, so code running during its destruction finds no
        // view to use.
        m_ClasifyView = nullptr;
        if (auto* form = qobject_cast<TForm*>(view))
            form->Free();
        else
            delete view;
    }
}

// Subclasses are ignored here; it is a hook for derived windows to override.
void TObjectsBrowser::SetSubClass(TBasicSubclass) {}

// The order matters: notifications stop first, then the viewer goes, then the object it shows, and
// the base window last. Each pointer is left null, so the destructor does not free anything twice.
void TObjectsBrowser::DestroyForm() {
    if (CallBacksMgr) CallBacksMgr->Free(MakeCallBack(this, &TObjectsBrowser::evCaptureChanges));
    if (m_Visor) {
        QWidget* viewer = m_Visor;
        m_Visor = nullptr;
        WindowServices.DestroyEditor(RefOf(viewer));
    }
    if (m_VisorObject) {
        m_VisorObject->Cancel();
        delete m_VisorObject;
        m_VisorObject = nullptr;
    }
    TMasterBrowser::DestroyForm();
}

void InstallBrowsers() {
    InstallDockablesControl();
    // Other code can open a browser through this slot with just an owner reference and a class,
    // without depending on TObjectsBrowser.
    WindowServices.OnMakeObjectsBrowser = [](TWindowRef owner, TBasicClass cls) {
        return RefOf(TForm::Create<TObjectsBrowser>(WidgetOf(owner), cls));
    };
}
