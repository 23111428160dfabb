#include "Typedtime.h"

#include <algorithm>

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTime>

#include "Controls.h"

namespace {

constexpr const char* kHelperName = "TypedTime";

} // namespace

TTypedTime::TTypedTime(QDateTimeEdit* edit) : QObject(edit), m_Edit(edit) {
    setObjectName(kHelperName);
    edit->installEventFilter(this);
}

void TTypedTime::Attach(QDateTimeEdit* edit) {
    if (edit && !edit->findChild<QObject*>(kHelperName, Qt::FindDirectChildrenOnly)) new TTypedTime(edit);
}

bool TTypedTime::iOverSelection(const QString& typed) const {
    if (typed.size() != 1 || !typed.at(0).isDigit() || m_Edit->isReadOnly()) return false;
    const QDateTimeEdit::Sections shown = m_Edit->displayedSections();
    if ((shown & QDateTimeEdit::DateSections_Mask) || !(shown & QDateTimeEdit::TimeSections_Mask))
        return false;
    const QLineEdit* line = m_Edit->findChild<QLineEdit*>();
    if (!line || !line->hasSelectedText()) return false;
    // Past one section: the selection holds a separator.
    const QString selected = line->selectedText();
    return std::any_of(selected.begin(), selected.end(), [](QChar c) { return !c.isDigit(); });
}

bool TTypedTime::eventFilter(QObject* watched, QEvent* event) {
    // A field showing a date leaves Tab to its date helper, which takes what was typed first.
    bool forward = true;
    if (watched == m_Edit && event->type() == QEvent::KeyPress &&
        !(m_Edit->displayedSections() & QDateTimeEdit::DateSections_Mask) &&
        IsFieldTab(*static_cast<QKeyEvent*>(event), forward)) {
        TApplication::Guard([&] { FocusNextField(m_Edit, forward); });
        return true;
    }
    if (watched == m_Edit && event->type() == QEvent::KeyPress &&
        iOverSelection(static_cast<QKeyEvent*>(event)->text())) {
        // The selection goes; the digit is then the first of the hours, typed as Qt takes it.
        m_Edit->setTime(QTime(0, 0));
        m_Edit->setCurrentSectionIndex(0);
        m_Edit->setSelectedSection(m_Edit->sectionAt(0));
    }
    return QObject::eventFilter(watched, event);
}
