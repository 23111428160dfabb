/*
 * Collects the application's messages in a read-only text window that can be cleared, saved or
 * printed. AddMessage and AddMessages may be called from other threads: they pass the work to the
 * window's own thread and append to the shared LogForm when there is one. Saving and printing work
 * on the lines read back from the text control. Show and ShowUnfocused differ in who gets the
 * keyboard, and both use iModalInFront to place the log beside an open modal window.
 */
#include "Frmlogs.h"

#include <fstream>
#include <QApplication>
#include <QMenuBar>
#include <QMetaObject>
#include <QScrollBar>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Formparts.h"
#include "Printers.h"
#include "Rutinasmsg.h"
#include "Translate.h"

// While this is null, a form that is given messages appends them to itself.
TLogForm* LogForm = nullptr;

namespace {

// CR, LF and CR LF each end one line, so "a\r\n\r\nb\n" gives "a", "" and "b". An ending at the
// very end adds no extra line, and an empty text gives one empty line, so the result is never
// empty.
std::vector<std::string> SplitIntoLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // Skips the LF of a CR LF pair, which would otherwise count as a second, empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}


} // namespace

TLogForm::TLogForm(QWidget* owner) : TBasicForm(owner) {
    SetName("LogForm");
    SetCaption("Mensajes");
    SetBorderStyle(bsSizeToolWin);

    MainMenu1 = new TMainMenu(this);
    auto* options = new TMenuItem(MainMenu1);
    options->Caption = "&Opciones";
    options->Hint = "Permite imprimir los mensajes de la aplicación";
    MainMenu1->Items()->Add(options);
    Refresh = NewMenuItem(options, "Refresh", "&Refrescar", [this] { ActionRefreshExecute(); });
    Refresh->ShortCut = Qt::Key_F5;
    ClearLog1 = NewMenuItem(options, "ClearLog1", "&Borrar", [this] { ActionBorrarExecute(); });
    Save1 = NewMenuItem(options, "Save1", "Guardar en formato RTF", [this] { ActionGuardarRTFExecute(); });
    // Hidden, so the menu offers the plain text format alone.
    Save1->Visible = false;
    SaveLogasASCII1 = NewMenuItem(options, "SaveLogasASCII1", "&Guardar en formato texto", [this] { GuardarTextoExecute(); });
    NewMenuItem(options, "N1", "-", nullptr);
    Imprimir1 = NewMenuItem(options, "Imprimir1", "&Imprimir", [this] { tbPrintClick(); });
    Imprimir1->ShortCut = (Qt::CTRL | Qt::Key_I).toCombined();
    auto* bar = new QMenuBar(this);
    MainMenu1->SetMenuBar(bar);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolButton1 = NewToolButton(ToolBar1, "ToolButton1", "&Refrescar", "Refrescar");
    tbClear = NewToolButton(ToolBar1, "tbClear", "&Borrar", "Borrar");
    tbSave = NewToolButton(ToolBar1, "tbSave", "&Guardar en formato texto", "Guardar en formato texto");
    ToolBar1->addSeparator();
    tbPrint = NewToolButton(ToolBar1, "tbPrint", "&Imprimir", "Imprimir");
    connect(ToolButton1, &QToolButton::clicked, this, [this] { Guard([this] { ActionRefreshExecute(); }); });
    connect(tbClear, &QToolButton::clicked, this, [this] { Guard([this] { ActionBorrarExecute(); }); });
    connect(tbSave, &QToolButton::clicked, this, [this] { Guard([this] { GuardarTextoExecute(); }); });
    connect(tbPrint, &QToolButton::clicked, this, [this] { Guard([this] { tbPrintClick(); }); });

    RichEdit1 = new TRichEdit(this);
    RichEdit1->SetName("RichEdit1");
    RichEdit1->setReadOnly(true);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A log read to its end keeps its last line in sight as lines come and as the window is
    // narrowed (beside a modal window); one scrolled back stays where the user left it.
    QScrollBar* scroll = RichEdit1->verticalScrollBar();
    // Remembers whether the last move left the bar at its end. With the value and the maximum both
    // at 200 it is true; scrolled back to 120 it is false.
    connect(scroll, &QScrollBar::valueChanged, this,
            [this, scroll](int value) { m_AtEnd = value >= scroll->maximum(); });
    // Runs when the text grows or wraps anew, while m_AtEnd still tells how things stood before.
    // If the maximum goes from 200 to 215, a log that was at its end moves to 215 and one left at
    // 120 stays there.
    connect(scroll, &QScrollBar::rangeChanged, this, [this, scroll](int, int maximum) {
        if (m_AtEnd) scroll->setValue(maximum);
    });
    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName("StatusBar");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(bar);
    layout->addWidget(ToolBar1);
    layout->addWidget(RichEdit1, 1);
    layout->addWidget(StatusBar);
    resize(520, 360);
    iSetControls();
}

std::vector<std::string> TLogForm::Lines() const {
    return RichEdit1->Lines();
}

void TLogForm::iSetControls() {
    tbClear->setEnabled(!RichEdit1->document()->isEmpty());
    // Saving follows clearing: both need some text in the log.
    tbSave->setEnabled(tbClear->isEnabled());
}

void TLogForm::iAppend(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) RichEdit1->append(ToQ(line));
}

void TLogForm::AddMessage(const std::string& text) {
    // Widgets may be used only from their own thread. The queued call carries its own copy of the
    // text, so the caller may go on at once, before the message is shown.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, text] { AddMessage(text); }, Qt::QueuedConnection);
        return;
    }
    // Holds the lines of the latest message only; AddMessages leaves it alone.
    m_Lines = SplitIntoLines(text);
    // The shared log receives the lines even when the call was made on another form.
    TLogForm* log = LogForm ? LogForm : this;
    log->iAppend(m_Lines);
}

void TLogForm::AddMessages(const std::vector<std::string>& lines) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, lines] { AddMessages(lines); }, Qt::QueuedConnection);
        return;
    }
    TLogForm* log = LogForm ? LogForm : this;
    // The lines are taken as they come, without the splitting AddMessage does.
    log->iAppend(lines);
}

void TLogForm::ActionRefreshExecute() {
    RichEdit1->clear();
    RichEdit1->setPlainText("");
    iSetControls();
}

void TLogForm::ActionBorrarExecute() {
    RichEdit1->clear();
    iSetControls();
}

// Each line gets a CR LF, the last one too: "a" and "b" give "a\r\nb\r\n", and no lines give an
// empty text.
std::string TLogForm::PlainText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string TLogForm::RtfText(const std::vector<std::string>& lines) {
    // The size after \fs is in half points, so 20 means 10 points.
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\r\n";
    for (const std::string& line : lines) {
        // Whole code points are needed here: in UTF-16 a character beyond 0xFFFF would arrive as
        // two halves and be written twice.
        const std::u32string chars = QString::fromStdString(line).toStdU32String();
        for (char32_t c : chars) {
            // These three characters are RTF syntax and need a backslash before them to appear as
            // text.
            if (c == '\\' || c == '{' || c == '}') {
                rtf += '\\';
                rtf += static_cast<char>(c);
            } else if (c < 0x80) {
                rtf += static_cast<char>(c);
            } else {
                // Unicode characters: \uN? (N a signed 16-bit number; beyond it, a "?").
                const int n = c > 0xFFFF ? '?' : static_cast<int>(static_cast<int16_t>(c));
                rtf += "\\u" + std::to_string(n) + "?";
            }
        }
        rtf += "\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

// False means either that the user cancelled, which is silent, or that writing failed, which has
// already been told.
bool TLogForm::iSave(const std::string& content) {
    TFileRequest request;
    request.Title = Transport::Translate("Guardar");
    request.FileName = "log.txt";
    request.DefaultExt = ".txt";
    request.Filter = "Todos los archivos|*.*|Archivos de texto|*.txt";
    request.FilterIndex = 2;
    request.MustExist = false;
    request.Save = true;
    std::string path;
    if (!GetDialogRunner().RunFile(request, path)) return false;
    // Binary mode keeps the CR LF endings as built; in text mode Windows would write a second CR
    // before each LF.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Closing writes out what is still buffered, so the test below also catches a disk that fills
    // up at the last moment, besides a file that could not be opened.
    out.close();
    if (!out) {
        ErrorMsg(Transport::Translate("No se pudo escribir el archivo") + " \"" + path + "\"");
        return false;
    }
    return true;
}

void TLogForm::GuardarTextoExecute() {
    iSave(PlainText(Lines()));
}

void TLogForm::ActionGuardarRTFExecute() {
    iSave(RtfText(Lines()));
}

void TLogForm::tbPrintClick() {
    TPrinter* printer = Printer();
    printer->Title = "Mensajes de la aplicación";
    printer->BeginDoc();
    try {
        TCanvas* canvas = printer->Canvas();
        canvas->Font.Size = 10;
        const int margin = printer->PageWidth() / 20;
        // The sample has an accented capital and a letter with a descender, so the height fits
        // both; 2 units are added between lines.
        const int lineHeight = canvas->TextHeight("Ág") + 2;
        int y = margin;
        for (const std::string& line : Lines()) {
            // Tested before drawing, so no line runs into the bottom margin. With a page 1000
            // high, a margin of 50 and lines of 20, the last line starts at 930 and a page holds
            // 45.
            if (y + lineHeight > printer->PageHeight() - margin) {
                printer->NewPage();
                y = margin;
            }
            canvas->TextOut(margin, y, line);
            y += lineHeight;
        }
        printer->EndDoc();
    } catch (...) {
        // A failure in drawing or in EndDoc drops the print job, and the error still reaches the
        // caller.
        printer->Abort();
        throw;
    }
}

void TLogForm::Show() {
    TBasicForm::Show();
    // iModalInFront also moves the log aside, so it is called for that effect as well as for its
    // answer.
    if (!iModalInFront()) activateWindow();
}

void TLogForm::ShowUnfocused() {
    // Mapped without asking the window manager for the keyboard; already shown, it is only
    // raised.
    const bool quiet = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    TBasicForm::Show();
    // The earlier setting is put back so that a later Show can take the keyboard as usual.
    setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    iModalInFront();
}

bool TLogForm::iModalInFront() {
    // A modal window open stays above the log and keeps the keyboard; the log stands beside it,
    // so that what a command says while it runs (an import's refusals) is read at once.
    QWidget* modal = QApplication::activeModalWidget();
    // With no other modal window there is nothing to give way to, and false lets Show activate the
    // log.
    if (!modal || modal == this) return false;
    // A maximized or full-screen log keeps its place and size.
    if (!isMaximized() && !isFullScreen()) {
        const QRect frame = FrameOf(this);
        const QRect placed = Beside(frame, FrameOf(modal), Screen->WorkArea(this));
        if (placed != frame) {
            // Beside works with outer frames but resize takes the inner size, so the borders are
            // subtracted. A frame of 530 by 390 around 520 by 360 has borders of 10 and 30, and a
            // place of 400 by 300 then gives 390 by 270.
            if (placed.size() != frame.size()) resize(placed.size() - (frame.size() - size()));
            MoveFrameTo(this, placed.topLeft());
        }
    }
    // Beside it, the log is read while the modal window runs: it scrolls, though every other
    // window waits.
    StayInUseBeside(modal);
    // Raised last, as showing the log may have put it on top of the modal window.
    modal->raise();
    return true;
}

void TLogForm::changeEvent(QEvent* event) {
    // Activation brings the buttons up to date with the log.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) iSetControls();
    TBasicForm::changeEvent(event);
}
