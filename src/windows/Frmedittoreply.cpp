/*
 * Turns a base name, a number of copies and a first number into a list of names the user can
 * accept. GetParamsToReply creates the dialog, SelectReplicas fills and runs it, and Edit3Change
 * recomputes the list after a change of input. The names handed back are read from the memo and
 * not from the inputs, so lines typed by hand count until the next recompute replaces them.
 * ReplicaSeries does the numbering and judges the base name; this code carries values between it
 * and the widgets.
 */
#include "Frmedittoreply.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Replicaseries.h"
#include "Rutinasmsg.h"

TEditToReply::TEditToReply(QWidget* owner, const std::string& caption) : TBasicForm(owner) {
    SetCaption("Replicar ...");
    SetBorderStyle(bsToolWindow);
    SetPosition(poDesktopCenter);
    Edit1 = new QSpinBox(this);
    Edit1->setObjectName("Edit1");
    Edit1->setRange(1, 500);
    Edit1->setValue(1);
    Edit1->setToolTip("Indica el número de copias que se harán");
    Edit3 = new QSpinBox(this);
    Edit3->setObjectName("Edit3");
    Edit3->setRange(0, 999999);
    Edit3->setValue(1);
    Edit3->setToolTip("Indica el sufijo que tendrán las diferentes copias");
    Edit4 = new QLineEdit("1", this);
    Edit4->setObjectName("Edit4");
    Edit4->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Edit2->setToolTip("Es el nombre básico de todas las copias");
    // The filter lets eventFilter see Enter before the line edit does.
    Edit2->installEventFilter(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setToolTip("Lista de nombres que llevarán las copias");
    Memo1->setPlainText("");
    Memo1->setMinimumHeight(160);

    auto* numbers = new QGridLayout;
    auto label = [this](const char* name, const char* text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setBuddy(buddy);
        return l;
    };
    numbers->addWidget(label("Label1", "Copias:", Edit1), 0, 0);
    numbers->addWidget(label("Label3", "Desde:", Edit3), 0, 1);
    numbers->addWidget(label("Label4", "Hasta:", Edit4), 0, 2);
    numbers->addWidget(Edit1, 1, 0);
    numbers->addWidget(Edit3, 1, 1);
    numbers->addWidget(Edit4, 1, 2);
    auto* base = new QFormLayout;
    base->addRow(label("Label2", "Nombre Base:", Edit2), Edit2);

    QPushButton* aceptar = nullptr;
    QPushButton* cancelar = nullptr;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(numbers);
    layout->addLayout(base);
    layout->addWidget(label("Label5", "Resultado", Memo1));
    layout->addWidget(Memo1, 1);
    // The call fills both pointers, so the button members can be set only after it.
    layout->addLayout(iMakeDialogButtons(aceptar, cancelar));
    BitBtn3 = aceptar;
    BitBtn3->setObjectName("BitBtn3");
    BitBtn3->setText("&Aceptar");
    BitBtn4 = cancelar;
    BitBtn4->setObjectName("BitBtn4");
    BitBtn4->setText("&cancelar");
    // The signals are connected after the first values are set, so building the dialog does not
    // run Edit3Change and the memo stays empty until SelectReplicas.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { Guard([this] { BitBtn3Click(); }); });
    connect(Edit1, &QSpinBox::valueChanged, this, [this] { Guard([this] { Edit3Change(); }); });
    connect(Edit3, &QSpinBox::valueChanged, this, [this] { Guard([this] { Edit3Change(); }); });
    // The list follows the base name as it is typed.
    connect(Edit2, &QLineEdit::textEdited, this, [this] { Guard([this] { Edit3Change(); }); });
    resize(320, 360);
    // An empty caption leaves the default title set above.
    if (!caption.empty()) SetCaption(caption);
}

bool TEditToReply::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the base name rebuilds the list; it does not accept the dialog.
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Guard([this] { Edit3Change(); });
            // Returning true consumes the key, so neither the line edit nor a default button acts
            // on it.
            return true;
        }
    }
    return TBasicForm::eventFilter(watched, event);
}

void TEditToReply::Edit3Change() {
    const int copies = Edit1->value();
    const int first = Edit3->value();
    Edit4->setText(QString::number(ReplicaSeries::Last(copies, first)));
    QStringList lines;
    for (const std::string& name : ReplicaSeries::Build(FromQ(Edit2->text()), copies, first)) lines << ToQ(name);
    // The whole text is replaced: a line edited by hand is lost as soon as the count, the first
    // number or the base name changes.
    Memo1->setPlainText(lines.join('\n'));
}

void TEditToReply::BitBtn3Click() {
    // No copy may be named by its number alone.
    if (const std::string refused = ReplicaSeries::BaseRefusal(FromQ(Edit2->text())); !refused.empty()) {
        StopMsg(refused);
        Edit2->setFocus();
        return;
    }
    // Ends the ShowModal call that SelectReplicas is waiting in.
    SetModalResult(mrOk);
}

// Splitting keeps blank lines as empty strings, and an empty memo gives one empty string, not an
// empty vector. SelectReplicas passes the result through ReplicaSeries::Names before it reaches
// the caller.
std::vector<std::string> TEditToReply::Lines() const {
    std::vector<std::string> lines;
    for (const QString& line : Memo1->toPlainText().split('\n')) lines.push_back(FromQ(line));
    return lines;
}

bool TEditToReply::SelectReplicas(const std::string& base, std::vector<std::string>& names) {
    // Setting the text from code does not emit textEdited, so the list has to be rebuilt by the
    // explicit call that follows.
    Edit2->setText(ToQ(base));
    // The series is proposed at once: accepting straight away gives base_1.
    Edit3Change();
    if (ShowModal() != mrOk) return false;
    // The memo is read after the modal run has ended, so the dialog must still exist here; that is
    // why the caller frees it and not this method.
    names = ReplicaSeries::Names(Lines());
    return true;
}

bool TEditToReply::GetParamsToReply(const std::string& caption, const std::string& base,
                                    std::vector<std::string>& names) {
    // The dialog gets no owner, so this function has to free it on the normal way out and on the
    // exception path alike.
    TEditToReply* dialog = TForm::Create<TEditToReply>(nullptr, caption);
    bool ok = false;
    try {
        ok = dialog->SelectReplicas(base, names);
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
    return ok;
}
