// TEditToReply: the dialog naming the copies of a replicated object. It proposes a series built
// from a base name (base_1, base_2 ...), lets the user change the number of copies, the first
// number and the base name, or edit the list by hand, and hands back the names that are not empty.
#pragma once

#include <string>
#include <vector>

#include "Frmbasic.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TEditToReply : public TBasicForm {
    Q_OBJECT
public:
    TEditToReply(QWidget* owner, const std::string& caption);

    // Runs the dialog on the base name; true, with `names` replaced by the accepted names, when
    // the user accepted; otherwise `names` is left as it was.
    static bool GetParamsToReply(const std::string& caption, const std::string& base, std::vector<std::string>& names);
    bool SelectReplicas(const std::string& base, std::vector<std::string>& names);

    // Rebuilds "Hasta:" and the list from the count, the first number and the base name; run as
    // the base name is typed, too.
    void Edit3Change();
    // Accepts, unless the base name is empty (told; the dialog stays open).
    void BitBtn3Click();
    // The lines of the list as they stand.
    std::vector<std::string> Lines() const;

    QSpinBox* Edit1;      // copies, with its arrows
    QSpinBox* Edit3;      // first number
    QLineEdit* Edit4;     // last number (read-only)
    QLineEdit* Edit2;     // base name
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn3; // accept
    QPushButton* BitBtn4; // cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
