// The check list of the object classes a user may work with, as the user editor shows it: a
// list view over the client layer's TAllowedClassList, filling its host control.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>

class TAllowedClassList;

class TAllowedClassModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TAllowedClassModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    // The list shown (not owned); null shows nothing.
    void SetList(TAllowedClassList* list);
    TAllowedClassList* List() const { return m_List; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TAllowedClassList* m_List = nullptr;
};

class TAllowedClassView : public QListView {
    Q_OBJECT
public:
    explicit TAllowedClassView(QWidget* parent);
    TAllowedClassModel* Model() const { return m_Model; }

private:
    TAllowedClassModel* m_Model;
};

// Shows the list in the host (the host's list view is made once, then reused); a null list takes
// the view out of the host. Answers the view, or null.
TAllowedClassView* ShowAllowedClassList(QWidget* host, TAllowedClassList* list);
