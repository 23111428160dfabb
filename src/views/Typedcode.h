// A code field: a plain box where the user types the code of an object of one class (an employee,
// an incidence type, a post...), which its window turns into the object it holds. What is typed is
// taken when the user presses Enter or Tab, leaves the field by a click, or runs a command (the
// window's "Aceptar", through TakeTyped): the object with that code is held and shown; an empty
// box holds none. A code that no object has is refused aloud, in a stop box that names the field
// ("«Motivo» no es un código de la lista de Incidencias: XX"); the field keeps what was typed,
// selected, and the keyboard, and the command does not run. So nothing acts on an object other
// than the one whose code the box shows. A refusal on leaving by a click waits until the click is
// over: the click of a command tells it itself, one that closes the window (Cancelar) drops it.
// The text of the object held is nothing typed.
//
// The refusal names the field by the label its window shows for it (FieldCaption), or by the name
// given to it, or else by its class. It is told once for each action: a take that comes while the
// field's refusal is being told (a box's own event loop runs the click's release, a timer...), or
// a refusal left waiting since the field was left when a command has told it meanwhile, tells
// nothing more.
//
// The boxes beside a code field that tell of the object it holds (its name, an employee's
// profession...) are shown through Show with the code: while the field shows a code refused, or
// typed and not taken, they are empty, so that no other object's name stands beside it; they show
// the held object's texts again once its code is in the field.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>

#include "Basicdefines.h"

class QLineEdit;
class QWidget;

struct TCodeField {
    TBasicClass Class{};
    // The code of the object held, as the box shows it; empty for none.
    std::function<std::string()> Held;
    // Holds the object of the code given (none for an empty one) and shows it; false when no
    // object of the class has it, and nothing changes.
    std::function<bool(const std::string& code)> Take;
};

// A box beside a code field (a QLineEdit or a QLabel) and the text it shows of the object held.
struct TCodeBeside {
    QWidget* Box = nullptr;
    std::string Text;
};

class TTypedCode : public QObject {
    Q_OBJECT
public:
    // Makes `edit` a code field the way `how` says (later calls replace the way).
    static TTypedCode* Attach(QLineEdit* edit, TCodeField how);
    static TTypedCode* Of(const QLineEdit* edit);
    // Takes what was typed into a code field and not taken yet: false when it was refused (told,
    // the field keeping it and the keyboard); true otherwise, also with nothing typed or no field.
    static bool Take(QLineEdit* edit);
    bool Take();
    // The field left as it stands (a window's own handler for leaving it): the code it shows is
    // taken at once, even when the window set it, or refused as one typed.
    static bool Leave(QLineEdit* edit);
    // Whether the box shows text that is not the code of the object held.
    bool Pending() const;
    // Shows `code` in the field, unless the field holds text typed and not taken yet (refused, to
    // be mended) and is not the one being taken: a window showing its objects afresh keeps it.
    // The boxes beside it show their texts, or nothing while the field keeps such a text.
    static void Show(QLineEdit* edit, const std::string& code, const std::vector<TCodeBeside>& beside = {});
    // A window going: its code fields take nothing more (the window's own parts are gone).
    static void Detach(const QWidget* window);
    // The name the refusal gives the field in place of its label's.
    static void SetFieldName(QLineEdit* edit, const std::string& name);
    std::string FieldName() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTypedCode(QLineEdit* edit, TCodeField how);
    // The field was left (a click elsewhere, or its edit finished otherwise).
    void iLeft();
    // Runs the way's take of the code, the field marked as being taken.
    bool iTake(const std::string& code);
    // The focus has settled after the field was left: what was typed is taken unless a command
    // took it meanwhile, the user came back to it, or its window is closing.
    void iSettled(int takes);
    // Settles the field once the events queued now have run, with the takes of when it was left.
    void iSettleLater();
    // The boxes beside the field: empty while it shows text typed and not taken, else their texts.
    void iShowBeside();

    QLineEdit* m_Edit;
    TCodeField m_How;
    std::string m_FieldName;
    std::vector<std::pair<QPointer<QWidget>, std::string>> m_Beside;
    int m_Takes = 0;         // takes so far: a refusal left waiting is told only when none came since
    int m_LeftAt = 0;        // ... the field was left (the takes then)
    bool m_Telling = false;  // the field's refusal is being told
    bool m_Blank = false;    // the boxes beside are empty
    bool m_Away = false;     // the focus went away for a while (a box, a picker): it comes back
    bool m_Waiting = false;  // a refusal waits for the focus to settle
    bool m_Release = false;  // ... and for the click that moved it to be over
    bool m_Taking = false;   // the way is taking the field's code
};
