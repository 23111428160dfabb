/*
 * Shows a list of entries with check boxes and returns the ticked ones. The Select functions give
 * RunSelector one step that fills the form and one that reads it: SetParametros loads the list
 * through iBegin, iAdd and iEnd, and GetSeleccion collects the ticks after OK. Identifiers travel
 * with the entries as item data, so sorting the list by text does not separate them from their
 * names. The XML form of Select turns its text into a map and goes on as the map form does.
 */
#include "Frmselectlist.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Grids.h"
#include "Selectlistrows.h"
#include "Sysutils.h"
#include "Tcursorsmgr.h"

namespace {

// The item data slot holding an entry's identifier; entries made from plain texts leave it unset.
constexpr int kIdRole = Qt::UserRole + 1;

// Entries sort without regard to case.
class TListEntry : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // The list's sorting calls this operator, so "abc" comes before "Beta", where a plain
    // character comparison would put capitals first.
    bool operator<(const QListWidgetItem& other) const override {
        return CompareText(FromQ(text()), FromQ(other.text())) < 0;
    }
};

} // namespace

void FromPosition(TForm* dialog, QWidget* owner) {
    if (!owner) {
        // Half the screen less half the form: 1920 wide and a form of 185 give 960 - 92 = 868.
        // This branch returns before ControlaPosicion.
        dialog->move(Screen->Width() / 2 - dialog->width() / 2, Screen->Height() / 2 - dialog->height() / 2);
        return;
    }
    bool placed = false;
    if (auto* grid = qobject_cast<TDrawGrid*>(owner)) {
        TPoint p = grid->ScreenToClient(Screen->CursorPos());
        int col, row;
        grid->MouseToCell(p.x, p.y, col, row);
        // A negative column means that the pointer is over no cell, for instance when the dialog
        // was opened from the keyboard; the grid is then treated like another control.
        if (col >= 0) {
            TRect cell = grid->CellRect(col, row);
            TPoint corner = grid->ClientToScreen(TPoint{cell.Left, cell.Top});
            dialog->move(corner.x - 1, corner.y);
            placed = true;
        }
    }
    if (!placed) {
        QPoint client = owner->mapToGlobal(owner->contentsRect().topLeft());
        dialog->move(client.x() + 30, client.y() + 30);
    }
    dialog->ControlaPosicion();
}

TSelectList::TSelectList(QWidget* owner) : TForm(owner) {
    SetCaption("Selector");
    SetBorderStyle(bsSizeToolWin);
    SetConstraints(185, 0);
    resize(185, 280);
    lbTitle = new QLabel(this);
    lbTitle->setObjectName("lbTitle");
    lbTitle->setAutoFillBackground(true);
    lbTitle->setStyleSheet("background: #c0c0c0; padding: 3px; font-weight: bold;");
    CLB_Objetos = new QListWidget(this);
    CLB_Objetos->setObjectName("CLB_Objetos");
    // With sorting on, addItem puts an entry in its sorted place, so the order of the calls to
    // iAdd does not show.
    CLB_Objetos->setSortingEnabled(true);
    CLB_Objetos->setSpacing(2); // the check boxes of two rows do not touch
    // Key events go to the list while it has the focus; the filter lets Enter accept from there.
    CLB_Objetos->installEventFilter(this);
    But_Aceptar = new QToolButton(this);
    But_Aceptar->setObjectName("But_Aceptar");
    But_Aceptar->setText("Aceptar");
    But_Cancelar = new QToolButton(this);
    But_Cancelar->setObjectName("But_Cancelar");
    But_Cancelar->setText("Cancelar");
    SetDefaultButton(But_Aceptar);
    SetCancelButton(But_Cancelar);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 2, 4, 0);
    buttons->addStretch(1);
    buttons->addWidget(But_Aceptar);
    buttons->addWidget(But_Cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(2);
    layout->addWidget(lbTitle);
    layout->addWidget(CLB_Objetos, 1);
    layout->addLayout(buttons);
    connect(But_Aceptar, &QToolButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(But_Cancelar, &QToolButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

bool TSelectList::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release of the key and swallows it; other events continue to the base class.
    if (watched == CLB_Objetos && event->type() == QEvent::KeyRelease) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SetModalResult(mrOk);
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

// Starts a filling: the width count restarts from the title, so a form filled twice does not keep
// the width of its former entries.
void TSelectList::iBegin(const std::string& title) {
    lbTitle->setText(ToQ(title));
    CLB_Objetos->clear();
    m_Widest = fontMetrics().horizontalAdvance(ToQ(title));
}

// A null id marks a plain text. The list owns the entry once it is added.
void TSelectList::iAdd(const std::string& text, bool ticked, const int32_t* id) {
    auto* entry = new TListEntry(ToQ(text));
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box once a state is set, so unticked entries need an explicit Unchecked.
    entry->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    if (id) entry->setData(kIdRole, *id);
    CLB_Objetos->addItem(entry);
    // Half as much again leaves room for the check box and margins: a text of 200 pixels counts as
    // 300, and iEnd then makes the form 310 wide.
    m_Widest = std::max(m_Widest, int(CLB_Objetos->fontMetrics().horizontalAdvance(ToQ(text)) * 1.5));
}

void TSelectList::iEnd() {
    // Short entries keep the minimum width: a widest count of 150 gives 160, so 185 stays. The
    // height is unchanged.
    resize(std::max(MinWidth(), m_Widest + 10), height());
}

void TSelectList::SetParametros(const std::string& title, const std::map<int32_t, std::string>& items,
                                const std::vector<int32_t>& chosen) {
    iBegin(title);
    // An identifier in chosen that is not among the items has no effect.
    for (const auto& [id, name] : items)
        iAdd(name, std::find(chosen.begin(), chosen.end(), id) != chosen.end(), &id);
    iEnd();
}

void TSelectList::SetParametros(const std::string& title, const std::vector<std::string>& items,
                                const std::vector<std::string>& chosen) {
    iBegin(title);
    // Ticks go by exact text, case included, so two equal items are both ticked.
    for (const std::string& text : items) iAdd(text, std::find(chosen.begin(), chosen.end(), text) != chosen.end(), nullptr);
    iEnd();
}

// Adds to the map without clearing it; the map form of Select clears it beforehand.
void TSelectList::GetSeleccion(std::map<int32_t, std::string>& result) const {
    for (int i = 0; i < CLB_Objetos->count(); ++i) {
        QListWidgetItem* entry = CLB_Objetos->item(i);
        if (entry->checkState() == Qt::Checked) result[entry->data(kIdRole).toInt()] = FromQ(entry->text());
    }
}

// Replaces the contents. The texts come in the order shown, sorted without regard to case, and not
// in the order they were given.
void TSelectList::GetSeleccion(std::vector<std::string>& result) const {
    result.clear();
    for (int i = 0; i < CLB_Objetos->count(); ++i) {
        QListWidgetItem* entry = CLB_Objetos->item(i);
        if (entry->checkState() == Qt::Checked) result.push_back(FromQ(entry->text()));
    }
}

namespace {
// Builds, fills (placing the dialog once filled) and runs the selector; true on OK.
template <class TFill, class TRead>
bool RunSelector(QWidget* owner, TFill fill, TRead read) {
    TSelectList* dialog = nullptr;
    try {
        dialog = TForm::Create<TSelectList>(owner);
        // Filling changes the width, so the placing comes after it and works with the final size.
        fill(*dialog);
        dialog->FromPosition(owner);
        bool ok = dialog->ShowModal() == mrOk;
        // The ticks are read while the form still exists, and after OK alone, so a cancel does not
        // reach the caller's result.
        if (ok) read(*dialog);
        dialog->Free();
        return ok;
    } catch (const std::exception&) {
        if (dialog) dialog->Free();
        return false;
    }
}
} // namespace

bool TSelectList::Select(QWidget* owner, const std::string& title, const std::map<int32_t, std::string>& items,
                         const std::vector<int32_t>& chosen, std::map<int32_t, std::string>& result) {
    // Cleared at once, unlike in the form for plain texts: after a cancel the map is empty, and
    // its emptiness alone gives the answer.
    result.clear();
    RunSelector(
        owner, [&](TSelectList& d) { d.SetParametros(title, items, chosen); },
        [&](TSelectList& d) { d.GetSeleccion(result); });
    return !result.empty();
}

bool TSelectList::Select(QWidget* owner, const std::string& title, const std::vector<std::string>& items,
                         const std::vector<std::string>& chosen, std::vector<std::string>& result) {
    bool ok = RunSelector(
        owner, [&](TSelectList& d) { d.SetParametros(title, items, chosen); },
        [&](TSelectList& d) { d.GetSeleccion(result); });
    // The ok is needed here because after a cancel the result may still hold the caller's earlier
    // texts. An OK with no ticks empties it and answers false.
    return ok && !result.empty();
}

bool TSelectList::Select(QWidget* owner, const std::string& title, const std::string& xmlText,
                         const std::vector<int32_t>& chosen, std::map<int32_t, std::string>& result) {
    if (xmlText.empty()) return false;
    std::map<int32_t, std::string> items;
    {
        TCursorsMgr busy(crAppStart);
        items = ReadSelectListRows(xmlText);
    }
    return Select(owner, title, items, chosen, result);
}
