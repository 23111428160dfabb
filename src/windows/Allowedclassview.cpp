/*
 * Shows a TAllowedClassList as a checkable list and passes the user's ticks back to it.
 * ShowAllowedClassList finds or makes the host's view and hands the list to its model, which
 * copies nothing: row count, texts and check marks are read from the list at each call. The list
 * must therefore outlive its showing, or be taken out first by a call with null.
 */
#include "Allowedclassview.h"

#include <QLayout>
#include <QVBoxLayout>

#include "Allowedclasslist.h"
#include "Controls.h"

void TAllowedClassModel::SetList(TAllowedClassList* list) {
    beginResetModel();
    m_List = list;
    endResetModel();
}

int TAllowedClassModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row of this flat list, and rows have no children.
    if (parent.isValid() || !m_List) return 0;
    return int(m_List->Items().size());
}

QVariant TAllowedClassModel::data(const QModelIndex& index, int role) const {
    if (!m_List || !index.isValid() || index.row() >= rowCount()) return {};
    const TAllowedClassItem& item = m_List->Items()[size_t(index.row())];
    if (role == Qt::DisplayRole) return ToQ(item.Text);
    if (role == Qt::CheckStateRole) return item.Checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::UserRole) return int(item.Class);
    return {};
}

bool TAllowedClassModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!m_List || !index.isValid() || role != Qt::CheckStateRole) return false;
    const bool checked = value.toInt() == Qt::Checked;
    // Stays false unless SetChecked reports success, so views are told only of a change that was
    // made.
    bool done = false;
    TApplication::Guard([&] { done = m_List->SetChecked(size_t(index.row()), checked); });
    if (done) emit dataChanged(index, index, {Qt::CheckStateRole});
    return done;
}

Qt::ItemFlags TAllowedClassModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag the boxes still show, as data answers their state, but a click leaves them
    // alone.
    if (m_List && m_List->Editable()) f |= Qt::ItemIsUserCheckable;
    return f;
}

TAllowedClassView::TAllowedClassView(QWidget* parent) : QListView(parent), m_Model(new TAllowedClassModel(this)) {
    setModel(m_Model);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ToQColor(TAllowedClassList::Color));
    setPalette(palette);
    SetControlHint(this, TAllowedClassList::Hint);
}

TAllowedClassView* ShowAllowedClassList(QWidget* host, TAllowedClassList* list) {
    if (!host) return nullptr;
    auto* view = host->findChild<TAllowedClassView*>(QString(), Qt::FindDirectChildrenOnly);
    if (!list) {
        // The model is the view's child and goes with it; the list itself is untouched.
        delete view;
        return nullptr;
    }
    if (!view) {
        view = new TAllowedClassView(host);
        QLayout* layout = host->layout();
        if (!layout) {
            layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(view);
        view->show();
    }
    view->setObjectName(ToQ(list->Name()));
    view->Model()->SetList(list);
    return view;
}
