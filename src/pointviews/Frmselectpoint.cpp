/*
 * Lets the user pick one time point from a list in a modal dialog. Select creates the form, fills
 * it, places it by the anchor, runs it and reads the choice before freeing it. Each list entry
 * carries its point's address as data, so the choice is found without going back through the
 * texts. The buttons and the Enter key only set the modal result; any result but mrOk gives null.
 */
#include "Frmselectpoint.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Frmselectlist.h"
#include "Pointslayout.h"

namespace {
// Qt leaves roles from UserRole upwards to the application, so the address cannot clash with the
// entry's text or icon.
constexpr int kPointRole = Qt::UserRole + 1;
}

TSelectPoint::TSelectPoint(QWidget* owner) : TForm(owner) {
    SetCaption("Selector");
    SetBorderStyle(bsSizeToolWin);
    SetBorderWidth(4);
    SetConstraints(185, 0);
    resize(201, 260);
    lbTitle = new QLabel(this);
    lbTitle->setObjectName("lbTitle");
    lbTitle->setStyleSheet("background: #808080; color: white; padding: 3px; font-weight: bold;");
    ListBox = new QListWidget(this);
    ListBox->setObjectName("ListBox");
    ListBox->setMinimumHeight(180);
    ListBox->installEventFilter(this);
    But_Aceptar = new QToolButton(this);
    But_Aceptar->setObjectName("But_Aceptar");
    But_Aceptar->setText("Aceptar");
    But_Cancelar = new QToolButton(this);
    But_Cancelar->setObjectName("But_Cancelar");
    But_Cancelar->setText("Cancelar");
    SetCancelButton(But_Cancelar);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(But_Aceptar);
    buttons->addStretch(1);
    buttons->addWidget(But_Cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(lbTitle);
    layout->addWidget(ListBox, 1);
    layout->addLayout(buttons);
    connect(But_Aceptar, &QToolButton::clicked, this, [this] { But_AceptarClick(); });
    connect(But_Cancelar, &QToolButton::clicked, this, [this] { But_CancelarClick(); });
}

bool TSelectPoint::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the list accepts like the button, on release of the key rather than on press.
    // Returning true stops the event there; other events go on to the base class.
    if (watched == ListBox && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            But_AceptarClick();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TSelectPoint::iSetParametros(const std::string& title, const std::vector<TBasicPoint*>& points) {
    lbTitle->setText(ToQ(title));
    m_Points = points;
    ListBox->clear();
    // Starts from the title, so that a title longer than the entries still fits.
    int widest = lbTitle->fontMetrics().horizontalAdvance(ToQ(title));
    const std::vector<std::string> texts = PickerEntries(points);
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* entry = new QListWidgetItem(ToQ(texts[i]), ListBox);
        // Text i is paired with point i, so PickerEntries must return one text per point in the
        // same order. The address is stored as a plain number and cast back in iGetSeleccion; the
        // list does not own the point.
        entry->setData(kPointRole, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(points[i])));
        widest = std::max(widest, ListBox->fontMetrics().horizontalAdvance(ToQ(texts[i])));
    }
    // The width never drops below MinWidth(): with 185 there, a margin of 20 and a widest text of
    // 150 give 185, while a widest text of 200 gives 220. The height stays as it is.
    resize(std::max(MinWidth(), ListBox->fontMetrics().horizontalAdvance(ToQ(PointsWidths::PickerMargin)) + widest),
           height());
}

TBasicPoint* TSelectPoint::iGetSeleccion() const {
    const QListWidgetItem* entry = ListBox->currentItem();
    // Qt keeps a current item apart from the selection, so an entry can be current without being
    // selected; that counts as no choice.
    if (!entry || !entry->isSelected()) return nullptr;
    return reinterpret_cast<TBasicPoint*>(uintptr_t(entry->data(kPointRole).toULongLong()));
}

TBasicPoint* TSelectPoint::Select(QWidget* anchor, const std::string& title, const std::vector<TBasicPoint*>& points) {
    // Declared outside the try so that the dialog is freed below even when filling or showing it
    // throws; it stays null if creation itself fails.
    TSelectPoint* dialog = nullptr;
    TBasicPoint* chosen = nullptr;
    try {
        dialog = TForm::Create<TSelectPoint>(anchor);
        dialog->iSetParametros(title, points);
        // Placed once filled, so that its final width is centred or kept on the screen.
        FromPosition(dialog, anchor);
        if (dialog->ShowModal() == mrOk) chosen = dialog->iGetSeleccion();
    } catch (const std::exception&) {
        chosen = nullptr;
    }
    if (dialog) dialog->Free();
    return chosen;
}
