#include "Dialogrunner.h"

#include <algorithm>

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QMimeDatabase>
#include <QStringList>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>

#include <QPageSetupDialog>

#include "Forms.h"
#include "Printers.h"
#include "Translate.h"

namespace {

// Names the type and icon of a file by its name alone. Qt's own provider reads the first bytes of
// a file whose name does not tell its type, and the dialog asks it for every file it lists: that
// opens and closes the database's files too when their folder is shown, and on POSIX closing any
// descriptor of a file drops every lock this process holds on it. SQLite's locks on the database
// gone, the next outside reader to close would take the write-ahead log away from under the
// connection, and whatever the program commits afterwards would be seen by no one else.
class TNameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::icon(info);
        const QMimeType mime = m_Types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::type(info);
        const QMimeType mime = m_Types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase m_Types;
};

// The system's message box: Qt sizes it to its text; then it is kept whole on the work area of
// its screen. A text too tall for it (a refusal that lists every day of a year) is cut at a line
// where it still fits, followed by how many lines were left out, so that its buttons can always
// be reached.
class TScreenBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes and places the box
        iFit();
    }

private:
    // The line that says how many lines were left out.
    static QString More(qsizetype left) {
        return "… y " + QString::number(left) + " " +
               ToQ(Transport::Translate(left == 1 ? "línea más" : "líneas más"));
    }
    // The text shown: `shown`, then how many lines were left out.
    static QString Shown(QString shown, qsizetype left) {
        while (shown.endsWith('\r') || shown.endsWith('\n')) shown.chop(1);
        return shown.isEmpty() ? More(left) : shown + "\n" + More(left);
    }
    bool iFits(const QString& text, const QRect& area) {
        setText(text); // Qt sizes the box to it again
        return FrameOf(this).height() <= area.height();
    }
    // The largest n below `fails` whose text fits (`fits`, when none above it does).
    template <class F>
    qsizetype iLargest(qsizetype fits, qsizetype fails, const QRect& area, const F& textOf) {
        while (fails - fits > 1) {
            const qsizetype middle = fits + (fails - fits) / 2;
            (iFits(textOf(middle), area) ? fits : fails) = middle;
        }
        return fits;
    }
    void iFit() {
        const QRect area = Screen->WorkArea(this);
        if (FrameOf(this).height() > area.height()) {
            const QStringList lines = text().split('\n');
            // No more lines than the screen holds can fit, nor more characters than fill them.
            const qsizetype most = area.height() / std::max(1, fontMetrics().lineSpacing()) + 1;
            const qsizetype perLine = area.width() / std::max(1, fontMetrics().horizontalAdvance('.')) + 1;
            // Whole lines first; a first line that alone is too tall shows as much of it as fits.
            auto firstLines = [&](qsizetype n) { return Shown(lines.mid(0, n).join('\n'), lines.size() - n); };
            const qsizetype whole = iLargest(0, std::min(lines.size(), most + 1), area, firstLines);
            if (whole > 0) {
                setText(firstLines(whole));
            } else {
                auto firstChars = [&](qsizetype n) { return Shown(lines.front().left(n), lines.size()); };
                setText(firstChars(iLargest(0, std::min(lines.front().size(), most * perLine), area, firstChars)));
            }
        }
        const QRect frame = FrameOf(this);
        const QRect fitted = FitInto(frame, area);
        MoveFrameTo(this, fitted.topLeft()); // where Qt placed it, or moved inside: the frame goes there
    }
};

// Watches the modal dialog it belongs to (its parent) for a minimise.
class TKeepInSight : public QObject {
public:
    explicit TKeepInSight(QWidget* dialog) : QObject(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::WindowStateChange && window && window->isMinimized()) {
            QPointer<QWidget> minimised(window);
            QMetaObject::invokeMethod(
                this,
                [minimised] {
                    if (minimised && minimised->isMinimized()) ShowAgainInFront(minimised);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

// Once a modal window or box has closed, gives the keyboard back to the window the user worked in
// before it. Left to itself, the window manager gives it to a window of the program of its own
// choice: one that belongs to all of them (the log, the search window), even one out of sight.
class TKeyboardBack {
public:
    explicit TKeyboardBack(QWidget* window) : m_Window(window ? window->window() : nullptr) {}
    ~TKeyboardBack() {
        if (m_Window && m_Window->isVisible() && !m_Window->isMinimized()) m_Window->activateWindow();
    }
    TKeyboardBack(const TKeyboardBack&) = delete;
    TKeyboardBack& operator=(const TKeyboardBack&) = delete;

private:
    QPointer<QWidget> m_Window;
};

TInteractiveRunner g_Interactive;
// The window the last box belonged to.
QPointer<QWidget> g_LastOwner;
TDialogRunner* g_Runner = nullptr;

QMessageBox::StandardButton ButtonOf(int answer) {
    switch (answer) {
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}
QString ButtonText(int answer) {
    switch (answer) {
    case IDCANCEL: return "Cancelar";
    case IDABORT: return "Anular";
    case IDRETRY: return "Reintentar";
    case IDIGNORE: return "Omitir";
    case IDYES: return "&Sí";
    case IDNO: return "&No";
    default: return "Aceptar";
    }
}
} // namespace

std::vector<int> BoxButtons(unsigned flags) {
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

int BoxEscapeAnswer(unsigned flags) {
    std::vector<int> buttons = BoxButtons(flags);
    for (int wanted : {IDCANCEL, IDOK, IDNO})
        for (int b : buttons)
            if (b == wanted) return b;
    return 0; // abort, retry, ignore: Escape does nothing
}

QMessageBox* CreateMessageBox(const TBoxRequest& box, QWidget* owner) {
    auto* mb = new TScreenBox(owner);
    mb->setWindowTitle(ToQ(box.Title));
    mb->setTextFormat(Qt::PlainText);
    mb->setText(ToQ(box.Text));
    switch (box.Flags & 0xF0) {
    case MB_ICONSTOP: mb->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: mb->setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: mb->setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: mb->setIcon(QMessageBox::Information); break;
    default: mb->setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButtons set;
    for (int b : BoxButtons(box.Flags)) set |= ButtonOf(b);
    mb->setStandardButtons(set);
    for (int b : BoxButtons(box.Flags)) mb->button(ButtonOf(b))->setText(ButtonText(b));
    mb->setDefaultButton(ButtonOf(BoxButtons(box.Flags).front()));
    if (int esc = BoxEscapeAnswer(box.Flags)) mb->setEscapeButton(ButtonOf(esc));
    if (box.Flags & MB_TOPMOST) mb->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A box sizes itself to its text; a row as wide as its title bar needs keeps its title whole.
    if (auto* grid = qobject_cast<QGridLayout*>(mb->layout())) {
        const QMargins margins = grid->contentsMargins();
        const int room = TitleBarWidth(mb->windowTitle(), mb) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return mb;
}

void ShowAgainInFront(QWidget* window) {
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

void KeepInSight(QWidget* dialog) {
    new TKeepInSight(dialog);
}

TDialogRunner& GetDialogRunner() {
    return g_Runner ? *g_Runner : static_cast<TDialogRunner&>(g_Interactive);
}

void SetDialogRunner(TDialogRunner* runner) {
    g_Runner = runner;
}

// --- Interactive ---------------------------------------------------------------------------

QWidget* TInteractiveRunner::ActiveWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return g_LastOwner && g_LastOwner->isVisible() ? g_LastOwner.data() : nullptr;
}

int TInteractiveRunner::RunBox(const TBoxRequest& box) {
    // The box belongs to the window the user works in, as every other dialog does to its owner
    // (it stays above it and is centred on it); a window that goes meanwhile takes it along.
    QWidget* owner = ActiveWindow();
    const TKeyboardBack back(owner);
    QPointer<QMessageBox> mb(CreateMessageBox(box, owner));
    KeepInSight(mb);
    int pressed = mb->exec();
    delete mb.data();
    // Until the window system gives the window back its activation, a next box of the same
    // command (a refusal after a question) still belongs to it.
    g_LastOwner = owner;
    for (int b : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
        if (pressed == ButtonOf(b)) return b;
    return BoxEscapeAnswer(box.Flags) ? BoxEscapeAnswer(box.Flags) : IDOK;
}

int TInteractiveRunner::RunForm(TForm& form) {
    const TKeyboardBack back(QApplication::activeWindow() ? QApplication::activeWindow() : form.Owner());
    form.m_InModal = true;
    Qt::WindowModality oldModality = form.windowModality();
    form.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&form, &TForm::ModalDone, &loop, &QEventLoop::quit);
    form.show();
    form.raise();
    form.activateWindow();
    if (form.ModalResult() == mrNone) loop.exec(QEventLoop::DialogExec);
    form.m_InModal = false;
    form.hide();
    form.setWindowModality(oldModality);
    return form.ModalResult() == mrNone ? mrCancel : form.ModalResult();
}

bool TInteractiveRunner::RunFile(const TFileRequest& request, std::string& chosen) {
    // "text|pattern|text|pattern" becomes Qt's "text (pattern);;text (pattern)".
    QStringList parts = ToQ(request.Filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + parts[i + 1] + ")";
    // Qt's own dialog, with our icon provider (which outlives it: the dialog's file lister asks it
    // from a thread of its own): a desktop's dialog shown in this process would read the files it
    // lists as well.
    TNameOnlyIconProvider names;
    const TKeyboardBack back(ActiveWindow());
    QFileDialog dialog(ActiveWindow(), ToQ(request.Title), ToQ(request.InitialDir));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    KeepInSight(&dialog);
    dialog.setIconProvider(&names);
    dialog.setNameFilters(filters);
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Save || !request.MustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    std::string ext = request.DefaultExt;
    while (!ext.empty() && (ext.front() == '*' || ext.front() == '.')) ext.erase(ext.begin());
    if (!ext.empty()) dialog.setDefaultSuffix(ToQ(ext));
    if (!request.FileName.empty()) dialog.selectFile(ToQ(request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = FromQ(dialog.selectedFiles().front());
    return true;
}

bool TInteractiveRunner::RunPageSetup(TPageSetup& page, const std::string& printer) {
    const TKeyboardBack back(ActiveWindow());
    TPageSetupDialog dialog(page, printer, ActiveWindow());
    KeepInSight(dialog.Dialog());
    if (dialog.Dialog()->exec() != QDialog::Accepted) return false;
    page = dialog.Page();
    return true;
}

// --- Scripted ------------------------------------------------------------------------------

void TScriptedRunner::Box(int answer) {
    m_Queue.push_back(TEntry{TKind::Box, answer, {}, {}, {}, {}});
}

void TScriptedRunner::Box(int answer, std::function<void()> meanwhile) {
    m_Queue.push_back(TEntry{TKind::Box, answer, {}, {}, {}, std::move(meanwhile)});
}

void TScriptedRunner::Form(TFormStep step) {
    m_Queue.push_back(TEntry{TKind::Form, 0, std::move(step), {}, {}, {}});
}

void TScriptedRunner::File(std::string path) {
    m_Queue.push_back(TEntry{TKind::File, 0, {}, std::move(path), {}, {}});
}

void TScriptedRunner::PageSetup(TPageStep step) {
    m_Queue.push_back(TEntry{TKind::Page, 0, {}, {}, std::move(step), {}});
}

bool TScriptedRunner::RunPageSetup(TPageSetup& page, const std::string&) {
    m_PageSetups.push_back(page);
    if (m_Queue.empty() || m_Queue.front().Kind != TKind::Page) {
        Fail("Configuración de página inesperada");
        return false;
    }
    TPageStep step = std::move(m_Queue.front().PageStep);
    m_Queue.pop_front();
    TPageSetup chosen = page;
    if (!step(chosen)) return false;
    page = chosen;
    return true;
}

bool TScriptedRunner::RunFile(const TFileRequest& request, std::string& chosen) {
    m_Files.push_back(request);
    if (m_Queue.empty() || m_Queue.front().Kind != TKind::File) {
        Fail("Selección de archivo inesperada: \"" + request.Title + "\" en \"" + request.InitialDir + "\"");
        return false;
    }
    std::string path = std::move(m_Queue.front().Path);
    m_Queue.pop_front();
    if (path.empty()) return false;
    chosen = path;
    return true;
}

void TScriptedRunner::Fail(const std::string& message) {
    m_Failures.push_back(message);
    if (OnFailure) OnFailure(message);
}

int TScriptedRunner::RunBox(const TBoxRequest& box) {
    m_Boxes.push_back(box);
    if (m_Queue.empty() || m_Queue.front().Kind != TKind::Box) {
        Fail("Cuadro de mensaje inesperado: \"" + box.Title + "\" \"" + box.Text + "\"");
        return BoxEscapeAnswer(box.Flags) ? BoxEscapeAnswer(box.Flags) : IDCANCEL;
    }
    const int answer = m_Queue.front().Answer;
    const std::function<void()> meanwhile = std::move(m_Queue.front().Meanwhile);
    m_Queue.pop_front();
    if (meanwhile) meanwhile();
    return answer;
}

int TScriptedRunner::RunForm(TForm& form) {
    m_Forms.push_back(form.ClassName());
    if (m_Queue.empty() || m_Queue.front().Kind != TKind::Form) {
        Fail("Formulario inesperado: " + form.ClassName() + " \"" + form.Caption() + "\"");
        return mrCancel;
    }
    TFormStep step = std::move(m_Queue.front().Step);
    m_Queue.pop_front();
    // As the interactive runner: the window the user worked in takes the keyboard back after.
    const TKeyboardBack back(QApplication::activeWindow() ? QApplication::activeWindow() : form.Owner());
    form.m_InModal = true;
    form.show();
    try {
        step(form);
    } catch (const std::exception& e) {
        Fail(std::string("El paso del formulario falló: ") + e.what());
    }
    form.m_InModal = false;
    form.hide();
    return form.ModalResult() == mrNone ? mrCancel : form.ModalResult();
}

void TScriptedRunner::Reset() {
    m_Queue.clear();
    m_Boxes.clear();
    m_Forms.clear();
    m_Files.clear();
    m_PageSetups.clear();
    m_Failures.clear();
}
