/*
 * Builds a panel with command links stacked on the left and an hour grid for the current object on
 * the right. A left click travels from TLinkLabel::OnClick through lbShowScheduleClick to
 * m_OnClickLink, whose receiver can tell the commands apart by passing the sender to CommandTag.
 * SetObject prepares an object's points before the grid reads them and cancels the previous object
 * first.
 */
#include "Tworkerviewer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "Basicobject.h"
#include "Basicpointmgr.h"
#include "Frmhoursviewer.h"
#include "Menus.h"
#include "Translate.h"

TLinkLabel::TLinkLabel(const std::string& caption, int tag, QWidget* parent)
    : QLabel(ToQ(Transport::Translate(caption)), parent), Tag(tag) {
    setStyleSheet("color: blue; text-decoration: underline;");
    setCursor(Qt::PointingHandCursor);
}

// The base class sees the release first; the handler then runs inside TApplication::Guard, with
// the label itself as sender.
void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && OnClick) TApplication::Guard([this] { OnClick(this); });
}

// A null sender fails both casts and gives 0 too, a value none of the viewer's links uses.
int CommandTag(QObject* sender) {
    if (auto* link = qobject_cast<TLinkLabel*>(sender)) return link->Tag;
    if (auto* item = qobject_cast<TMenuItem*>(sender)) return item->Tag;
    return 0;
}

TWorkerViewer::TWorkerViewer(QWidget* owner) : TDockable(owner) {
    SetName("WorkerViewer");
    LeftPanel = new QFrame(this);
    LeftPanel->setObjectName("LeftPanel");
    RightPanel = new QFrame(this);
    RightPanel->setObjectName("RightPanel");
    lbTopTitle = new QLabel(ToQ(Transport::Translate(" Cambios manuales")), LeftPanel);
    lbTopTitle->setObjectName("lbTopTitle");
    lbTopTitle->setStyleSheet("color: white; background: navy; padding: 2px;");
    auto* left = new QVBoxLayout(LeftPanel);
    left->addWidget(lbTopTitle);
    // LeftPanel is the parent of the labels made here, so they are destroyed with it. All share
    // one handler and differ by Tag: a click on lbAddBaja arrives as 7.
    auto link = [this, left](const char* name, const char* caption, int tag) {
        auto* label = new TLinkLabel(caption, tag, LeftPanel);
        label->setObjectName(name);
        label->OnClick = [this](QObject* sender) { lbShowScheduleClick(sender); };
        left->addWidget(label);
        return label;
    };
    lbShowSchedule = link("lbShowSchedule", "Horarios de trabajo", 1);
    lbShowEmployeeWork = link("lbShowEmployeeWork", "Análisis de ocupación", 2);
    lbAddIncidence = link("lbAddIncidence", "Añadir incidencia", 6);
    lbAddHolidays = link("lbAddHolidays", "Establecer vacaciones", 9);
    lbAddBaja = link("lbAddBaja", "Establecer baja laboral", 7);
    lbReduction = link("lbReduction", "Reducción de jornada", 11);
    lbAddHours = link("lbAddHours", "Aumento de jornada", 12);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LeftPanel);
    layout->addWidget(RightPanel, 1);
}

TWorkerViewer::~TWorkerViewer() {
    // The grid goes before the base destructor destroys RightPanel, the panel it was made for.
    delete m_HoursViewer;
    m_HoursViewer = nullptr;
}

TWorkerViewer* TWorkerViewer::CreateWorkerViewer(QWidget* panel, TBasicObject* object) {
    auto* viewer = TForm::Create<TWorkerViewer>(panel);
    viewer->MyManualDock(panel, false);
    viewer->SetObject(object);
    return viewer;
}

// Passing the object already shown cancels it and prepares it again, which reloads its points.
// Null ends after the release.
void TWorkerViewer::SetObject(TBasicObject* object) {
    if (m_Object) m_Object->Cancel();
    m_Object = object;
    if (!m_Object) return;
    m_Object->Prepare();
    // The cast gives null for an object that manages no points, and that null is handed on. The
    // grid is made for the first object and reused for later ones.
    auto* points = dynamic_cast<TBasicPointMgr*>(m_Object);
    if (!m_HoursViewer)
        m_HoursViewer = THoursViewer::Execute(RightPanel, points, static_cast<TTimePointType>(0));
    else
        m_HoursViewer->SetParams(points, static_cast<TTimePointType>(0));
}

void TWorkerViewer::lbShowScheduleClick(QObject* sender) {
    // Clicks do nothing until the creator sets m_OnClickLink, which CreateWorkerViewer leaves
    // empty.
    if (m_OnClickLink) m_OnClickLink(sender);
}
