// TObjectsBrowser: the list window of the stored objects of one class. Its rows come from the
// class's client manager (the visible objects, or only those of a list of identifiers) with the
// columns of the class's browsable properties; the current row's object shows read-only in a
// side viewer; the object commands (new, edit, consult, replicate, copy and paste, delete, make
// default) go through the client manager and its editor. It hears the class's change
// notifications, so a save or a delete made anywhere updates its rows.
//
// Uses of cached objects: every object the window takes from the client manager for a moment
// (the current row, a notification, a command) is given back before the command ends; the
// listing takes none.
#pragma once

#include <string>
#include <vector>

#include "Basicobjectmgr.h"
#include "Callbacksmgr.h"
#include "Tmasterbrowser.h"

class TBasicObjectMgrC;

class TObjectsBrowser : public TMasterBrowser {
    Q_OBJECT
public:
    TObjectsBrowser(QWidget* owner, TBasicClass cls);
    // A window deleted without its destroy chain (by its parent) still leaves the notifications.
    ~TObjectsBrowser() override;

    // Shows the class, restricted to the objects of the identifiers; a window shown already
    // reloads its rows at once.
    void ChangeClass(TBasicClass cls, const std::vector<int32_t>& ids);
    // The object of a visible row through the client manager, with one use taken (give it back
    // with the manager's UnloadObject); null when none.
    TBasicObject* iGetSelectedObject(int row);
    // Copies the object into the viewer's object and shows it.
    void iApplyChanges(TBasicObject* object);
    // The closure registered for the class's change notifications.
    void evCaptureChanges(void* sender, TCallbackType type, int16_t group, int64_t id);
    // Opens the editor of the class on the object in the mode (1 history, 2 consult, 3 new,
    // 4 edit). A new object stored that the window does not list is told (iTellUnlisted).
    void iEditObject(int32_t id, TBasicClass cls, short mode);

    virtual void vEditLine(TMemoryTable* table, TCelda* cell, int col, int row);
    virtual bool iGetObjectList(TBasicObjectList& out);
    virtual TBasicObject* iGetNewObject(TBasicClass cls);
    virtual void SetSubClass(TBasicSubclass subclass);
    // Whether the window lists the object: a saved object it does not show yet is appended only
    // then. Subclasses that list part of a class narrow it.
    virtual bool iListsObject(TBasicObject* object);

    std::string iGetConfigSection() override;
    void iCreateMainTabla(TStringGrid* grid) override;
    void iCreateVisor(QWidget* panel) override;
    void iUpdateVisor() override;
    void iLoadDataTable(TGridTable* table) override;
    bool vPuedeInsertar() override;
    bool vPuedeEditar() override;
    bool vPuedeDuplicar() override;
    bool vPuedeConsultar() override;
    bool vPuedeBorrar() override;
    bool vPuedeVerListas() override;
    bool iObjToClipBoard(QObject* sender) override;
    bool iGetFromClipboard(QObject* sender) override;
    void vAddLine(QObject* sender) override;
    void vEditObject(QObject* sender, int row) override;
    void vCloneLine(QObject* sender, int row) override;
    void vShowHistoric(QObject* sender, int row) override;
    void vDeleteLines(QObject* sender, std::vector<unsigned>& rows) override;
    void evMakeDefaultObject(QObject* sender) override;
    void evShowClasify(QObject* sender) override;
    void evChangeRow(TGridTable* table, int previous, int row) override;

    TBasicClass GetClase() const { return m_Class; }
    TBasicObjectMgrC* ClientMgr() const { return m_Mgr; }
    bool IsRestricted() const { return m_Restricted; }
    QWidget* Visor() const { return m_Visor; }
    TBasicObject* VisorObject() const { return m_VisorObject; }

protected:
    void InitForm() override;
    void DestroyForm() override;

    // The identifier in the key column of a visible row; 0 when none.
    int32_t iRowId(int row);
    // Whether the logged user may change objects of the class.
    virtual bool iMayChange() const;
    // A stored object this window does not list because of the class's own filter (its period
    // out of the view window): the user is told why, in a box.
    void iTellUnlisted(TBasicObject* object);

    TBasicClass m_Class;
    TBasicObjectMgrC* m_Mgr = nullptr;
    TPropertyList m_Props;
    std::vector<int32_t> m_Ids;
    bool m_Restricted = false;
    std::string m_KeyColumn = "ID";
    QPointer<QWidget> m_Visor;
    TBasicObject* m_VisorObject = nullptr;
    QPointer<QWidget> m_ClasifyView;
};

// Fills the program's window slots of the browsers and registers the registry of dockable
// windows with the start-up.
void InstallBrowsers();
