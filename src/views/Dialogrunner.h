// Every modal window and message box of the system runs through one dialog runner.
// The program uses the interactive runner (Qt's modal loop and message boxes); tests install a
// scripted runner that answers each box and acts on each modal form from a queue, so that
// nothing ever waits for a person.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

class TForm;
class QMessageBox;
class QWidget;

// Message box flags and answers, by the platform's numbers.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct TBoxRequest {
    std::string Title;
    std::string Text;
    unsigned Flags = 0;
};

// The answers a box with these flags offers, in the order shown (button sets 0 to 5; any other
// set shows OK), and the answer Escape gives: Cancel when offered, else OK or No.
std::vector<int> BoxButtons(unsigned flags);
int BoxEscapeAnswer(unsigned flags);
// The box the interactive runner shows (texts as plain text); the caller deletes it.
QMessageBox* CreateMessageBox(const TBoxRequest& box, QWidget* owner = nullptr);

// A file choice: the folder it opens in, the name preselected, the filter as pairs
// "text|pattern|text|pattern", the extension added to a name typed without one.
struct TFileRequest {
    std::string Title;
    std::string InitialDir;
    std::string FileName;
    std::string DefaultExt;
    std::string Filter;
    int FilterIndex = 1; // the filter shown first, from 1
    bool MustExist = true;
    bool Save = false; // a file to write: asks before replacing one
};

// A page set-up: the paper (its key in Qt's list of page sizes: "A4", "Letter", ...; "Custom"
// for a paper of its own, with its width and height in millimetres), the orientation and the
// margins, in millimetres, that printing leaves free.
struct TPageSetup {
    std::string Paper = "A4";
    double Width = 0, Height = 0;
    bool Landscape = false;
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TPageSetup&) const = default;
};

class TDialogRunner {
public:
    virtual ~TDialogRunner() = default;
    // Shows the page set-up of `page` on the printer named (empty: the default one, else the PDF
    // file); true with the choice in `page` when the user accepted.
    virtual bool RunPageSetup(TPageSetup& page, const std::string& printer) {
        (void)page;
        (void)printer;
        return false;
    }
    // Shows the file dialog; true with the chosen path in `chosen` when the user accepted.
    virtual bool RunFile(const TFileRequest& request, std::string& chosen) {
        (void)request;
        (void)chosen;
        return false;
    }
    // Shows the box and answers the code of the button pressed.
    virtual int RunBox(const TBoxRequest& box) = 0;
    // Runs the form modally and answers its modal result (a form closed otherwise: cancel).
    virtual int RunForm(TForm& form) = 0;
};

// A modal window blocks every other window of the program: minimised all the same (the window
// manager's own command), it would leave the program blocked with no window in sight. Such a
// window is shown again at once, in front (the window manager brings back with it the windows it
// belongs to). KeepInSight watches a modal dialog of the platform (a box, a file dialog) for as
// long as it lives; the base form does the same for its own windows while they run modally.
void ShowAgainInFront(QWidget* window);
void KeepInSight(QWidget* dialog);

// The runner in use; null installs the interactive one again.
TDialogRunner& GetDialogRunner();
void SetDialogRunner(TDialogRunner* runner);

// Once a modal window, box or dialog has closed, the window the user worked in before it takes the
// keyboard back.
class TInteractiveRunner : public TDialogRunner {
public:
    int RunBox(const TBoxRequest& box) override;
    int RunForm(TForm& form) override;
    bool RunFile(const TFileRequest& request, std::string& chosen) override;
    bool RunPageSetup(TPageSetup& page, const std::string& printer) override;
    // The window that boxes and file dialogs belong to: the modal window open, else the active
    // one, else (while none is active again after a box) the one the last box belonged to; none
    // before any window shows.
    static QWidget* ActiveWindow();
};

// Answers from a queue. A box takes the next entry, which must be an answer; a modal form takes
// the next entry, which must be a step: the step acts on the live form (values, clicks, keys),
// its own boxes and forms take the entries after it, and a form the step leaves open counts as
// closed (cancel). Anything unexpected is reported through OnFailure and answered with cancel.
class TScriptedRunner : public TDialogRunner {
public:
    using TFormStep = std::function<void(TForm& form)>;
    // Acts on the page set-up shown; true accepts it.
    using TPageStep = std::function<bool(TPageSetup& page)>;

    void Box(int answer);
    // A box answered once `meanwhile` has run while it is up: a real box runs an event loop of its
    // own, which hands the windows under it what is queued (timers, the release of the click that
    // brought it up) and what the user does meanwhile.
    void Box(int answer, std::function<void()> meanwhile);
    void Form(TFormStep step);
    // A file choice answered with `path`; an empty path cancels it.
    void File(std::string path);
    void PageSetup(TPageStep step);

    int RunBox(const TBoxRequest& box) override;
    int RunForm(TForm& form) override;
    bool RunFile(const TFileRequest& request, std::string& chosen) override;
    bool RunPageSetup(TPageSetup& page, const std::string& printer) override;

    // Every box shown, in order.
    const std::vector<TBoxRequest>& Boxes() const { return m_Boxes; }
    // The class names of the forms run, in order.
    const std::vector<std::string>& Forms() const { return m_Forms; }
    // Every file choice asked for, in order.
    const std::vector<TFileRequest>& Files() const { return m_Files; }
    // Every page set-up shown (the page as it opened), in order.
    const std::vector<TPageSetup>& PageSetups() const { return m_PageSetups; }
    const std::vector<std::string>& Failures() const { return m_Failures; }
    // Entries not used yet.
    size_t Pending() const { return m_Queue.size(); }
    void Reset();

    std::function<void(const std::string& message)> OnFailure;

private:
    enum class TKind { Box, Form, File, Page };
    struct TEntry {
        TKind Kind = TKind::Box;
        int Answer = 0;
        TFormStep Step;
        std::string Path;
        TPageStep PageStep;
        std::function<void()> Meanwhile;
    };
    void Fail(const std::string& message);

    std::deque<TEntry> m_Queue;
    std::vector<TBoxRequest> m_Boxes;
    std::vector<std::string> m_Forms;
    std::vector<TFileRequest> m_Files;
    std::vector<TPageSetup> m_PageSetups;
    std::vector<std::string> m_Failures;
};
