/*
 * Shows help topics as a list beside the text of the chosen one, in a single window shared by all
 * callers. Install points the application's help hooks at Instance, which makes the window on
 * demand; Command and Context then choose what to show and go through ShowList. m_Listed mirrors
 * the list on screen: topic i stands in grid row i + 1, below the title, and iFill sets both
 * together.
 */
#include "Frmhelp.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "Controls.h"
#include "Grids.h"
#include "Helptopics.h"
#include "Windowservices.h"

namespace {
// Set by Instance and emptied by the destructor, so a freed window is made anew on the next
// request.
THelpWindow* g_Help = nullptr;
// Kept outside the window so that SetHelpFile works before the window exists; the constructor
// reads it for the caption.
std::string g_HelpFile = "VARDEX.HLP";
} // namespace

THelpWindow::THelpWindow(QWidget* owner) : TForm(owner) {
    SetName("HelpWindow");
    SetCaption("Ayuda de Vardex - " + g_HelpFile);
    edSearch = new QLineEdit(this);
    edSearch->setObjectName("edSearch");
    edSearch->setPlaceholderText("Buscar en la ayuda");
    lvTopics = new TStringGrid(this);
    lvTopics->setObjectName("lvTopics");
    lvTopics->SetColCount(1);
    lvTopics->SetFixedCols(0);
    lvTopics->SetFixedRows(1);
    lvTopics->SetCells(0, 0, "Tema");
    lvTopics->SetColWidths(0, 190);
    lvTopics->setFixedWidth(200);
    Text = new QTextBrowser(this);
    Text->setObjectName("Text");
    auto* body = new QHBoxLayout;
    body->addWidget(lvTopics);
    body->addWidget(Text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edSearch);
    layout->addLayout(body, 1);
    connect(edSearch, &QLineEdit::textChanged, this, [this] { iFill(); });
    lvTopics->OnSelectCell = [this](QObject*, int, int row, bool&) {
        // Row 0 is the title and row 3 shows m_Listed[2]. The bounds test covers a row with no
        // topic behind it, as when a search finds nothing.
        if (row >= 1 && static_cast<size_t>(row - 1) < m_Listed.size()) ShowTopic(*m_Listed[row - 1]);
    };
    // Wide enough for a file's example (the marks file's five columns) beside the list.
    resize(820, 480);
    iFill();
}

THelpWindow::~THelpWindow() {
    if (g_Help == this) g_Help = nullptr;
}

void THelpWindow::SetHelpFile(const std::string& name) {
    g_HelpFile = name;
    if (g_Help) g_Help->SetCaption("Ayuda de Vardex - " + name);
}

THelpWindow* THelpWindow::Instance() {
    if (!g_Help) g_Help = TForm::Create<THelpWindow>();
    return g_Help;
}

void THelpWindow::Install() {
    WindowServices.OnHelpCommand = [](int command, int data) { return Instance()->Command(command, data); };
    WindowServices.OnHelpContext = [](int context) { return Instance()->Context(context); };
    // The windows' own help buttons ask the application.
    Application->OnHelpContext = [](int context) { WindowServices.HelpContext(context); };
}

void THelpWindow::Uninstall() {
    // The hooks are emptied before the window is freed; a help request through them afterwards
    // would have Instance make it again.
    WindowServices.OnHelpCommand = nullptr;
    WindowServices.OnHelpContext = nullptr;
    Application->OnHelpContext = nullptr;
    if (g_Help) g_Help->Free();
}

bool THelpWindow::Command(int command, int) {
    if (command != 3 && command != 11) return false;
    ShowList(command == 11);
    return true;
}

bool THelpWindow::Context(int context) {
    // Looked up first, so an unknown context leaves the window and its search as they were.
    const HelpTopics::TTopic* topic = HelpTopics::Find(context);
    if (!topic) return false;
    // The list without the finder drops any search text, so a topic the last search had filtered
    // out can be found in it.
    ShowList(false);
    for (size_t i = 0; i < m_Listed.size(); ++i)
        if (m_Listed[i] == topic) lvTopics->SetRow(static_cast<int>(i) + 1);
    // ShowList has just put the first topic in the text; this replaces it whether or not moving
    // the row did so.
    ShowTopic(*topic);
    return true;
}

void THelpWindow::ShowList(bool finder) {
    edSearch->setVisible(finder);
    // Clearing a text that was not empty already refills the list through textChanged; the call to
    // iFill below serves the other cases. The finder keeps its last search.
    if (!finder) edSearch->clear();
    iFill();
    if (!m_Listed.empty()) {
        lvTopics->SetRow(1);
        ShowTopic(*m_Listed.front());
    }
    // Asked for from a modal window (its help button), the help is read over it.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        // Asking for the id makes the native window exist, which a window not yet shown may lack,
        // before it is tied to the modal one.
        winId();
        StayInUseBeside(modal);
    }
    Show();
    raise();
    // The window the user asked for takes the keyboard: the search field of the finder, else the
    // list of topics.
    activateWindow();
    if (finder)
        edSearch->setFocus(Qt::ActiveWindowFocusReason);
    else
        lvTopics->setFocus(Qt::ActiveWindowFocusReason);
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
    // Escape puts the window away, as it does a dialog; it keeps its place and its topic.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Guard([this] { Close(); });
        return;
    }
    TForm::keyPressEvent(event);
}

void THelpWindow::ShowTopic(const HelpTopics::TTopic& topic) {
    Text->setHtml(ToQ(HelpTopics::Html(topic)));
}

std::vector<std::string> THelpWindow::Listed() const {
    std::vector<std::string> titles;
    for (const HelpTopics::TTopic* topic : m_Listed) titles.push_back(topic->Title);
    return titles;
}

void THelpWindow::iFill() {
    // The list is replaced before the grid is resized, so a selection reported meanwhile is looked
    // up among the new topics. Four topics found give five rows.
    m_Listed = HelpTopics::Search(FromQ(edSearch->text()));
    lvTopics->SetRowCount(static_cast<int>(m_Listed.size()) + 1);
    for (size_t i = 0; i < m_Listed.size(); ++i) lvTopics->SetCells(0, static_cast<int>(i) + 1, m_Listed[i]->Title);
}
