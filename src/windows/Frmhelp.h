// The application's help window: the list of topics (the contents), the list with a search field
// (the finder) or one topic (a context). One window serves every call; it is not modal. Shown, it
// takes the keyboard; Escape puts it away.
#pragma once

#include <string>
#include <vector>

#include "Forms.h"

class QLineEdit;
class QTextBrowser;
class TStringGrid;

namespace HelpTopics {
struct TTopic;
}

class THelpWindow : public TForm {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* owner = nullptr);
    ~THelpWindow() override;

    // The help file the window names in its caption (General/HelpFile).
    static void SetHelpFile(const std::string& name);
    // The one window, made on the first call.
    static THelpWindow* Instance();
    // Makes the window layer's help entries open this window (and empties them again).
    static void Install();
    static void Uninstall();

    // The help commands: 3 contents, 11 finder; others are not known (false).
    bool Command(int command, int data);
    // A context's topic; false when none.
    bool Context(int context);

    void ShowList(bool finder);
    void ShowTopic(const HelpTopics::TTopic& topic);
    // The titles listed now.
    std::vector<std::string> Listed() const;

    QLineEdit* edSearch;
    TStringGrid* lvTopics;
    QTextBrowser* Text;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void iFill();
    std::vector<const HelpTopics::TTopic*> m_Listed;
};
