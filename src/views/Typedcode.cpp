#include "Typedcode.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>

#include "Controls.h"
#include "Forms.h"
#include "Rutinasmsg.h"
#include "Sysutils.h"

TTypedCode::TTypedCode(QLineEdit* edit, TCodeField how) : QObject(edit), m_Edit(edit), m_How(std::move(how)) {
    setObjectName("TypedCode");
    edit->installEventFilter(this);
    // Return and a focus that leaves for good are seen by the filter; an edit finished otherwise
    // (told by the box itself) is a leave too.
    connect(edit, &QLineEdit::editingFinished, this, [this] { TApplication::Guard([this] { iLeft(); }); });
    // A command takes what is typed first, also when the focus has left the field (its refusal waits).
    SetTypedField(edit, TTypedField{[this] { return Pending(); }, [this] { return Take(); }});
}

TTypedCode* TTypedCode::Attach(QLineEdit* edit, TCodeField how) {
    if (!edit) return nullptr;
    if (TTypedCode* helper = Of(edit)) {
        helper->m_How = std::move(how);
        return helper;
    }
    return new TTypedCode(edit, std::move(how));
}

TTypedCode* TTypedCode::Of(const QLineEdit* edit) {
    return edit ? edit->findChild<TTypedCode*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool TTypedCode::Take(QLineEdit* edit) {
    TTypedCode* helper = Of(edit);
    return !helper || helper->Take();
}

void TTypedCode::Detach(const QWidget* window) {
    if (!window) return;
    for (TTypedCode* helper : window->findChildren<TTypedCode*>()) helper->m_How = {};
}

void TTypedCode::SetFieldName(QLineEdit* edit, const std::string& name) {
    if (TTypedCode* helper = Of(edit)) helper->m_FieldName = Trim(name);
}

std::string TTypedCode::FieldName() const {
    if (!m_FieldName.empty()) return m_FieldName;
    const std::string caption = FieldCaption(m_Edit);
    return caption.empty() ? GetClassAsStringToShow(m_How.Class) : caption;
}

bool TTypedCode::Pending() const {
    // Text the window set is what it shows of its objects: only the user's is typed.
    if (!m_Edit->isEnabled() || m_Edit->isReadOnly() || !m_How.Take || !m_Edit->isModified()) return false;
    const std::string held = m_How.Held ? Trim(m_How.Held()) : std::string();
    return Trim(FromQ(m_Edit->text())) != held;
}

bool TTypedCode::Take() {
    if (!Pending()) {
        // The held object's code typed back over a refused one: its texts come back beside it.
        if (m_Blank) iShowBeside();
        return true;
    }
    // Asked again while its refusal is told (the box's own event loop runs on under it): told once.
    if (m_Telling) return false;
    ++m_Takes;
    const QString shown = m_Edit->text();
    const std::string typed = Trim(FromQ(shown));
    if (iTake(typed)) return true;
    // The field refused is still the one being edited: what was typed stays in it, and nothing
    // beside it tells of the object held before.
    if (m_Edit->text() != shown) m_Edit->setText(shown);
    m_Edit->setModified(true);
    iShowBeside();
    {
        const QScopedValueRollback<bool> telling(m_Telling, true);
        StopMsg(UnknownCodeText(FieldName(), m_How.Class, typed));
    }
    // Selected, so that the next keys type over it or mend it, and no other field takes them.
    if (m_Edit->isVisible() && m_Edit->isEnabled()) {
        m_Edit->setFocus(Qt::OtherFocusReason);
        m_Edit->selectAll();
    }
    return false;
}

bool TTypedCode::Leave(QLineEdit* edit) {
    TTypedCode* helper = Of(edit);
    if (!helper || !helper->m_How.Take) return true;
    if (helper->iTake(Trim(FromQ(edit->text())))) {
        ++helper->m_Takes;
        return true;
    }
    edit->setModified(true);
    return helper->Take();
}

bool TTypedCode::iTake(const std::string& code) {
    const bool taking = std::exchange(m_Taking, true);
    bool taken = false;
    try {
        taken = m_How.Take(code);
    } catch (...) {
        m_Taking = taking;
        throw;
    }
    m_Taking = taking;
    if (taken) m_Edit->setModified(false);
    return taken;
}

void TTypedCode::Show(QLineEdit* edit, const std::string& code, const std::vector<TCodeBeside>& beside) {
    if (!edit) return;
    TTypedCode* helper = Of(edit);
    if (!helper) {
        edit->setText(ToQ(code));
        for (const TCodeBeside& box : beside)
            SetControlText(box.Box, box.Text);
        return;
    }
    if (helper->m_Taking || !helper->Pending()) edit->setText(ToQ(code));
    helper->m_Beside.clear();
    for (const TCodeBeside& box : beside)
        helper->m_Beside.emplace_back(box.Box, box.Text);
    helper->iShowBeside();
}

void TTypedCode::iShowBeside() {
    m_Blank = Pending();
    for (const auto& [box, text] : m_Beside)
        if (box) SetControlText(box, m_Blank ? std::string() : text);
}

void TTypedCode::iLeft() {
    if (m_Away || m_Waiting || !m_How.Take || !m_Edit->isEnabled() || m_Edit->isReadOnly()) return;
    // A code that names an object is taken at once, before whatever took the focus reads it (the
    // held one too: its window shows it afresh). A refusal waits for the focus to settle (a box
    // opened while a click moves it would leave the click half done); whoever reads the field
    // first (Take) tells it at once instead.
    if (iTake(Trim(FromQ(m_Edit->text())))) {
        ++m_Takes;
        return;
    }
    if (!Pending()) return;
    m_Waiting = true;
    m_LeftAt = m_Takes;
    iSettleLater();
}

void TTypedCode::iSettleLater() {
    QTimer::singleShot(0, this,
                       [this, takes = m_LeftAt] { TApplication::Guard([this, takes] { iSettled(takes); }); });
}

void TTypedCode::iSettled(int takes) {
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        // The click that took the focus is not over: its button may be a command, or Cancelar.
        if (!m_Release) qApp->installEventFilter(this);
        m_Release = true;
        return;
    }
    m_Waiting = false;
    if (takes != m_Takes || !Pending() || m_Edit->hasFocus() || !m_Edit->isVisible()) return;
    // A window closing (Cancelar, Escape) drops what was typed with everything else.
    if (const auto* form = qobject_cast<const TForm*>(m_Edit->window()); form && form->ModalResult() != mrNone)
        return;
    Take();
}

bool TTypedCode::eventFilter(QObject* watched, QEvent* event) {
    if (m_Release && event->type() == QEvent::MouseButtonRelease) {
        m_Release = false;
        qApp->removeEventFilter(this);
        // Still the takes of when the field was left: the click's command, pressed meanwhile, may
        // have told the refusal already.
        iSettleLater();
    }
    if (watched != m_Edit) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_Away = false;
        break;
    case QEvent::FocusOut:
        // A box or a picker over the field takes the focus only for a while.
        m_Away = !LeavesField(event);
        if (!m_Away) TApplication::Guard([this] { iLeft(); });
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        bool forward = true;
        const bool leaves = IsFieldTab(*key, forward) ||
                            ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                             (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
        if (!leaves) break;
        // Refused, the key neither leaves the field nor presses the window's default button.
        bool taken = true;
        TApplication::Guard([&] { taken = Take(); });
        if (!taken) return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
