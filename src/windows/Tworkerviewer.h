// The employee viewer: the side panel the employees browser shows in place of its object editor.
// Links on the left run the browser's employee commands (each link's Tag is the command); the
// employee's time points show as an hour grid on the right.
#pragma once

#include <functional>

#include <QLabel>

#include "Frmdockable.h"

class QFrame;
class TBasicObject;
class THoursViewer;

// A link: an underlined blue label with a hand cursor that runs its click handler.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const std::string& caption, int tag, QWidget* parent);
    int Tag = 0;
    std::function<void(QObject* sender)> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TWorkerViewer : public TDockable {
    Q_OBJECT
public:
    explicit TWorkerViewer(QWidget* owner = nullptr);
    ~TWorkerViewer() override;

    // A viewer docked into the panel showing the object; the caller shows it and sets the links.
    static TWorkerViewer* CreateWorkerViewer(QWidget* panel, TBasicObject* object);

    // Releases the points of the object shown before, prepares the new one's and shows them.
    void SetObject(TBasicObject* object);
    TBasicObject* Object() const { return m_Object; }
    THoursViewer* HoursViewer() const { return m_HoursViewer; }

    void lbShowScheduleClick(QObject* sender);
    std::function<void(QObject* sender)> m_OnClickLink;

    QFrame* LeftPanel;
    QFrame* RightPanel;
    QLabel* lbTopTitle;
    TLinkLabel* lbShowSchedule;
    TLinkLabel* lbShowEmployeeWork;
    TLinkLabel* lbAddIncidence;
    TLinkLabel* lbAddHolidays;
    TLinkLabel* lbAddBaja;
    TLinkLabel* lbReduction;
    TLinkLabel* lbAddHours;

private:
    TBasicObject* m_Object = nullptr;
    THoursViewer* m_HoursViewer = nullptr;
};

// The Tag of a menu item or link, 0 for anything else.
int CommandTag(QObject* sender);
