/*
 * Runs a modal picker over two views of which one is shown at a time: a searchable list, or a tree
 * of classification nodes when the check box is on. The static functions go through iRun, which
 * builds the window, lets a callback fill and preselect it, and reads the result after OK. Typing
 * drives m_List and the list view follows it; moving in a view writes the text back into the
 * search box. m_Syncing tells selections made in code from the user's, so that the two directions
 * do not feed each other. A chosen node travels as a negative identifier, an object as m_List
 * gives it.
 */
#include "Frmselectobject.h"

#include <cstdlib>
#include <exception>

#include <QAbstractListModel>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "Clasifymgrc.h"
#include "Rutinasmsg.h"
#include "Translate.h"
#include "Windowservices.h"

// Shows the picker's m_List without copying it. The list changes behind the model's back, so Reset
// must follow each SetItems for the view to read the count and the texts again.
class TPickerListModel : public QAbstractListModel {
public:
    TPickerListModel(TPickerList& list, QObject* parent) : QAbstractListModel(parent), m_List(list) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // A valid parent is a row of this flat list, and rows have no children.
        return parent.isValid() ? 0 : int(m_List.Count());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        if (role == Qt::DisplayRole) return ToQ(m_List.Items()[size_t(index.row())].Text);
        return {};
    }
    // The items are already replaced when this runs. The reset also drops the view's current row,
    // so the selection has to be shown again afterwards.
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    TPickerList& m_List;
};

TSelObject::TSelObject(QWidget* owner, const std::string& caption) : TBasicForm(owner) {
    SetName("SelObject");
    SetCaption(caption.empty() ? "Selección de objetos" : caption);
    SetBorderStyle(bsSizeToolWin);
    SetConstraints(220, 195);

    lbSearch = new QLabel("Buscar...", this);
    lbSearch->setObjectName("lbSearch");
    Edit = new QLineEdit(this);
    Edit->setObjectName("Edit");
    cbNodeClasify = new QCheckBox("Es Nodo", this);
    cbNodeClasify->setObjectName("cbNodeClasify");
    SetControlHint(cbNodeClasify, "Indica si el elemento seleccionado es un nodo de clasificación");
    cbNodeClasify->setEnabled(false);
    m_Model = new TPickerListModel(m_List, this);
    LB_Objects = new QListView(this);
    LB_Objects->setObjectName("LB_Objects");
    LB_Objects->setModel(m_Model);
    LB_Objects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Off until SetListObjects has filled the list.
    LB_Objects->setEnabled(false);
    tvCategory = new TTreeView(this);
    tvCategory->SetName("tvCategory");
    tvCategory->setVisible(false);
    m_Tree = std::make_unique<TClasifyTreeAdapter>(tvCategory);

    QPushButton* aceptar = nullptr;
    QPushButton* cancelar = nullptr;
    QLayout* buttons = iMakeDialogButtons(aceptar, cancelar);
    But_Elegir = aceptar;
    But_Elegir->setObjectName("But_Elegir");
    But_Elegir->setText("&Aceptar");
    But_Elegir->setEnabled(false);
    But_Cerrar = cancelar;
    But_Cerrar->setObjectName("But_Cerrar");
    But_Cerrar->setText("&Cancelar");

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(lbSearch);
    searchRow->addStretch(1);
    searchRow->addWidget(cbNodeClasify);
    auto* lists = new QStackedLayout;
    // StackAll keeps the layout from hiding one of the views by itself; cbNodeClasifyClick decides
    // which one is seen.
    lists->setStackingMode(QStackedLayout::StackAll);
    lists->addWidget(LB_Objects);
    lists->addWidget(tvCategory);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(searchRow);
    layout->addWidget(Edit);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(260, 300);

    connect(Edit, &QLineEdit::textChanged, this, [this] { Guard([this] { EditChange(); }); });
    // The clicked signal comes from the user's click and not from setChecked, so code that ticks
    // the box calls cbNodeClasifyClick(false) itself.
    connect(cbNodeClasify, &QCheckBox::clicked, this, [this] { Guard([this] { cbNodeClasifyClick(true); }); });
    connect(But_Elegir, &QPushButton::clicked, this, [this] { Guard([this] { But_ElegirClick(); }); });
    connect(LB_Objects, &QListView::doubleClicked, this, [this] { Guard([this] { But_ElegirClick(); }); });
    connect(tvCategory, &QTreeWidget::itemDoubleClicked, this, [this] { Guard([this] { But_ElegirClick(); }); });
    connect(LB_Objects->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_Syncing) Guard([this] { iTakeListText(); });
    });
    connect(tvCategory, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_Syncing) Guard([this] { iTakeTreeText(); });
    });

    // Below the owner control, else at the mouse.
    TPoint origin = ControlOrigin(owner);
    int top = origin.y;
    // An owner inside another widget gets the picker under it: with its top at 200 and a height of
    // 24, the place asked for starts at 224.
    if (owner && owner->parentWidget()) top += owner->height();
    m_Place = PickerPlaceAt(origin.x, top);
    move(m_Place.Left, m_Place.Top);
}

TSelObject::~TSelObject() = default;

bool TSelObject::NodeMode() const {
    return cbNodeClasify->isChecked();
}

void TSelObject::showEvent(QShowEvent* event) {
    // Fitted here and not in the constructor because iFitWidth may have widened the window since
    // then.
    const TPickerPlace place = FitInWorkArea(m_Place, Width(), Height(), Screen->Width(), Screen->Height());
    if (place.Left != m_Place.Left || place.Top != m_Place.Top) move(place.Left, place.Top);
    TBasicForm::showEvent(event);
    // Activation: node mode fills the tree when it is still empty.
    if (NodeMode()) cbNodeClasifyClick(false);
}

// Carries m_List's selection over to the view; a negative row clears it. Without m_Syncing the
// change of row would run iTakeListText, which would overwrite what the user is typing with the
// whole text of the item found.
void TSelObject::iShowSelection() {
    m_Syncing = true;
    const int row = m_List.Selected();
    if (row >= 0)
        LB_Objects->setCurrentIndex(m_Model->index(row));
    else
        LB_Objects->setCurrentIndex(QModelIndex());
    m_Syncing = false;
}

void TSelObject::SetListObjects(const std::vector<TPickerItem>& items, int32_t selectId) {
    // Kept so that the list can be rebuilt when the user leaves node mode.
    m_Candidates = items;
    m_List.SetItems(items, selectId);
    // The model must know the new items before iFitWidth measures them and iShowSelection asks for
    // an index.
    m_Model->Reset();
    iFitWidth();
    iShowSelection();
    LB_Objects->setEnabled(true);
    But_Elegir->setEnabled(true);
}

void TSelObject::SetListObjects(const std::vector<TPickerItem>& items, const std::string& searchText) {
    SetListObjects(items, 0);
    // The items must be in place first: a changed text runs EditChange, which searches them.
    Edit->setText(ToQ(searchText));
}

void TSelObject::iFitWidth() {
    if (m_List.Count() == 0) return;
    // Applies the pending layout, so that the widths read below are the real ones.
    layout()->activate();
    // The widest text with the item's insets, the list's frame and room for its scroll bar.
    const int listNeeds = LB_Objects->sizeHintForColumn(0) + 2 * LB_Objects->frameWidth() +
                          LB_Objects->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, LB_Objects);
    // The part of the window's width that the list does not get: a window of 260 with a list of
    // 248 leaves 12, which has to be added to whatever the list needs.
    const int around = width() - LB_Objects->width();
    const int fitted = PickerWidth(width(), listNeeds, around, Screen->Width());
    if (fitted != width()) resize(fitted, height());
}

// The tree must be filled before this call. An id of -15 looks for the node with reference 15;
// when none matches, the selection stays as it is. The search box is not touched, since m_Syncing
// holds back iTakeTreeText.
void TSelObject::SetIDSelected(int32_t id) {
    const int32_t wanted = std::abs(id);
    for (TTreeView::TTreeNode* item : tvCategory->Items()) {
        TBasicObject* node = m_Tree->NodeOf(item);
        if (node && node->GetRef() == wanted) {
            m_Syncing = true;
            tvCategory->Select(item);
            m_Syncing = false;
            return;
        }
    }
}

void TSelObject::EditChange() {
    // In node mode the text does not search; it only shows the code of the node, and accepting
    // needs a tree with something in it.
    if (NodeMode()) {
        But_Elegir->setEnabled(tvCategory->Count() > 0);
        return;
    }
    m_List.Search(FromQ(Edit->text()));
    iShowSelection();
    But_Elegir->setEnabled(m_List.AcceptEnabled());
}

void TSelObject::iTakeListText() {
    const QModelIndex current = LB_Objects->currentIndex();
    if (!current.isValid()) return;
    // The list learns the row first; the new text then runs EditChange, which searches with that
    // item's full text.
    m_List.Select(current.row());
    Edit->setText(current.data().toString());
}

void TSelObject::iTakeTreeText() {
    if (TBasicObject* node = m_Tree->NodeOf(tvCategory->Selected())) Edit->setText(ToQ(node->GetCode()));
}

// Brings the two views in line with the check box. With the box off only a real click does
// anything: it rebuilds the list from m_Candidates and hides the tree. Without a ClasifyMgrC the
// tree stays empty.
void TSelObject::cbNodeClasifyClick(bool byClick) {
    if (NodeMode()) {
        // The tree is filled once: refilling it would lose the preselected node.
        if (tvCategory->Count() == 0 && ClasifyMgrC) {
            TBasicObjectList nodes;
            ClasifyMgrC->GetTreeClasify(WindowServices.PickerClass, m_Tree.get(), nodes);
        }
        tvCategory->FullExpand();
        tvCategory->setVisible(true);
        LB_Objects->setVisible(false);
        return;
    }
    if (!byClick) return;
    SetListObjects(m_Candidates, m_IdSelected);
    LB_Objects->setVisible(true);
    tvCategory->setVisible(false);
}

void TSelObject::But_ElegirClick() {
    // Stays mrNone when a check below fails, so the window remains open after the message.
    SetModalResult(mrNone);
    if (NodeMode()) {
        TBasicObject* node = m_Tree->NodeOf(tvCategory->Selected());
        if (!node) {
            StopMsg(Transport::Translate(TPickerList::NoChoiceMessage));
            return;
        }
        // The sign tells nodes from objects: the node with reference 15 is returned as -15.
        m_IdSelected = -node->GetRef();
        m_NomSelected = node->GetCode();
    } else if (!m_List.Choice(m_IdSelected, m_NomSelected)) {
        StopMsg(Transport::Translate(TPickerList::NoChoiceMessage));
        return;
    }
    SetModalResult(mrOk);
}

bool TSelObject::iRun(const std::string& caption, const std::function<void(TSelObject&)>& prepare,
                      const std::function<void(TSelObject&)>& take) {
    // Any failure while the picker is built, filled or shown answers as a cancel.
    TSelObject* picker = nullptr;
    bool accepted = false;
    try {
        picker = TForm::Create<TSelObject>(nullptr, caption);
        prepare(*picker);
        // The result lives in the picker, so `take` must run before Free. If it throws, the answer
        // is false although the user accepted.
        if (picker->ShowModal() == mrOk) {
            take(*picker);
            accepted = true;
        }
    } catch (...) {
        accepted = false;
    }
    if (picker) picker->Free();
    return accepted;
}

bool TSelObject::SelObject(const std::string& caption, const std::vector<TPickerItem>& items, int32_t& id,
                           std::string& text, bool allowNodes) {
    return iRun(
        caption,
        [&](TSelObject& picker) {
            // The sign is dropped because the list knows objects by their plain identifier. An id
            // of 42 preselects object 42; with allowNodes, -42 goes on to open the tree at node
            // 42.
            picker.SetListObjects(items, std::abs(id));
            // PickerClass is shared state: the overloads that take objects set it, this one uses
            // what it finds there.
            picker.cbNodeClasify->setEnabled(allowNodes && WindowServices.PickerClass != bcPlaza);
            if (allowNodes && id < 0) {
                picker.cbNodeClasify->setChecked(true);
                // Fills the tree, which SetIDSelected then searches; the order matters.
                picker.cbNodeClasifyClick(false);
                picker.SetIDSelected(id);
            }
        },
        [&](TSelObject& picker) {
            id = picker.GetIDSelected();
            text = picker.GetNomSelected();
        });
}

bool TSelObject::SelObject(const std::string& caption, const TBasicObjectList& objects, int32_t& id,
                           std::string& text, bool allowNodes) {
    std::vector<TPickerItem> items;
    try {
        // Null entries are skipped; an exception while the texts are read ends the call before a
        // window opens.
        for (TBasicObject* object : objects)
            if (object) items.push_back(TPickerItem{PickerText(*object), object->GetRef()});
    } catch (...) {
        return false;
    }
    // The first object speaks for the whole list. An empty list, or a null in first place, leaves
    // the class of the previous use.
    if (!objects.empty() && objects.front()) WindowServices.PickerClass = objects.front()->GetClass();
    return SelObject(caption, items, id, text, allowNodes);
}

bool TSelObject::SelObject(const std::string& caption, const TBasicObjectList& objects, int32_t& id,
                           bool allowNodes) {
    std::string ignored;
    return SelObject(caption, objects, id, ignored, allowNodes);
}

bool TSelObject::SelNode(const std::string& caption, TBasicClass cls, int32_t& id, std::string& text) {
    WindowServices.PickerClass = cls;
    return iRun(
        caption,
        [&](TSelObject& picker) {
            // Ticked and disabled, the box keeps the user in node mode, so no list has to be
            // supplied.
            picker.cbNodeClasify->setEnabled(false);
            picker.cbNodeClasify->setChecked(true);
            picker.cbNodeClasifyClick(false);
            picker.SetIDSelected(id);
        },
        [&](TSelObject& picker) {
            // But_ElegirClick stores nodes negated; here the caller gets 15 and not -15. On cancel
            // neither output is written.
            id = std::abs(picker.GetIDSelected());
            text = picker.GetNomSelected();
        });
}
