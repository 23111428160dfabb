// The log window: the application's messages and log lines, which the user reads, clears,
// saves and prints. One instance, reached through LogForm; the client layer's message forwarder
// appends what each command collected.
#pragma once

#include <string>
#include <vector>

#include "Frmbasic.h"
#include "Menus.h"

class QToolBar;
class QToolButton;

class TLogForm : public TBasicForm {
    Q_OBJECT
public:
    explicit TLogForm(QWidget* owner = nullptr);

    // The text's lines go to the log of the window LogForm points to (one per line break).
    // Safe from any thread: another thread's text is queued to the GUI thread.
    void AddMessage(const std::string& text);
    void AddMessages(const std::vector<std::string>& lines);
    // Shows the window in front of the others and activates it: the user asked for it (below a
    // modal window that is open, which keeps the keyboard).
    void Show() override;
    // Shows the window in front of the others, the keyboard left in the window the user works in:
    // a command's messages, which the user reads without leaving his work. Beside a modal window
    // the log can still be scrolled and read.
    void ShowUnfocused();
    // Clear and save follow whether the log holds a line.
    void iSetControls();
    // The log's lines.
    std::vector<std::string> Lines() const;

    // The commands.
    void ActionRefreshExecute();
    void ActionBorrarExecute();
    void GuardarTextoExecute();
    void ActionGuardarRTFExecute();
    void tbPrintClick();

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* tbClear = nullptr;
    QToolButton* tbSave = nullptr;
    QToolButton* tbPrint = nullptr;
    TRichEdit* RichEdit1 = nullptr;
    TStatusBar* StatusBar = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* Refresh = nullptr;
    TMenuItem* ClearLog1 = nullptr;
    TMenuItem* Save1 = nullptr;
    TMenuItem* SaveLogasASCII1 = nullptr;
    TMenuItem* Imprimir1 = nullptr;

    // The plain text written by "Guardar en formato texto": each line ended by CR LF.
    static std::string PlainText(const std::vector<std::string>& lines);
    // The same lines as a rich-text (RTF) document.
    static std::string RtfText(const std::vector<std::string>& lines);

protected:
    void changeEvent(QEvent* event) override;

private:
    void iAppend(const std::vector<std::string>& lines);
    // Raises the modal window open, if any (true then).
    bool iModalInFront();
    // Asks for the file and writes `content` into it; false when cancelled or not written.
    bool iSave(const std::string& content);

    std::vector<std::string> m_Lines;
    bool m_AtEnd = true; // the log shows its last line
};

// The process's log window (created by the client layer's start, deleted by the main window).
extern TLogForm* LogForm;
