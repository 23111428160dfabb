// The object picker: a small modal window in which the user picks one object of a list, or one
// node of the classification structure, by typing the start of its text. The static SelObject
// and SelNode are the way in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Basicobjectmgr.h"
#include "Clasifytreeview.h"
#include "Frmbasic.h"
#include "Objectpicker.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class TPickerListModel;

class TSelObject : public TBasicForm {
    Q_OBJECT
public:
    TSelObject(QWidget* owner, const std::string& caption);
    ~TSelObject() override;

    void SetListObjects(const std::vector<TPickerItem>& items, int32_t selectId);
    void SetListObjects(const std::vector<TPickerItem>& items, const std::string& searchText);
    // Selects the first tree node whose identifier is `id` (its sign aside).
    void SetIDSelected(int32_t id);
    int32_t GetIDSelected() const { return m_IdSelected; }
    std::string GetNomSelected() const { return m_NomSelected; }
    bool NodeMode() const;

    // One object of the list (identifiers as given, 0 offered as -1); with allowNodes a node may
    // be chosen instead and comes back negative. `id` preselects (negative: node mode) and
    // receives the choice; true when the user accepted.
    static bool SelObject(const std::string& caption, const std::vector<TPickerItem>& items, int32_t& id,
                          std::string& text, bool allowNodes);
    static bool SelObject(const std::string& caption, const TBasicObjectList& objects, int32_t& id,
                          bool allowNodes);
    static bool SelObject(const std::string& caption, const TBasicObjectList& objects, int32_t& id,
                          std::string& text, bool allowNodes);
    // One node of the class's classification tree; its positive identifier and its code.
    static bool SelNode(const std::string& caption, TBasicClass cls, int32_t& id, std::string& text);

    // The handlers.
    void EditChange();
    void cbNodeClasifyClick(bool byClick);
    void But_ElegirClick();
    // The user moved in the list or the tree: its text goes into the search box.
    void iTakeListText();
    void iTakeTreeText();

    QLabel* lbSearch = nullptr;
    QLineEdit* Edit = nullptr;
    QCheckBox* cbNodeClasify = nullptr;
    QListView* LB_Objects = nullptr;
    TTreeView* tvCategory = nullptr;
    QPushButton* But_Elegir = nullptr;
    QPushButton* But_Cerrar = nullptr;
    TPickerList& List() { return m_List; }
    TClasifyTreeAdapter* Tree() const { return m_Tree.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Builds a picker, prepares it, runs it and, on OK, lets `take` read it.
    static bool iRun(const std::string& caption, const std::function<void(TSelObject&)>& prepare,
                     const std::function<void(TSelObject&)>& take);
    void iShowSelection();
    // Widens the window so that the list shows its widest text whole.
    void iFitWidth();

    TPickerList m_List;
    TPickerListModel* m_Model = nullptr;
    std::vector<TPickerItem> m_Candidates;
    std::unique_ptr<TClasifyTreeAdapter> m_Tree;
    int32_t m_IdSelected = 0;
    std::string m_NomSelected;
    bool m_Syncing = false;
    TPickerPlace m_Place;
};
