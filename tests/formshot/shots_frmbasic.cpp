// Pictures of the base window, the docked windows in the main window's pages and the boxes.
#include <functional>
#include <memory>

#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Formshots.h"
#include "Frmdockable.h"
#include "Rutinasmsg.h"

namespace shots_frmbasic {

// Returns the new item so that calls can nest: Item(Item(menu->Items(), "&Archivo", 0),
// "Conectar") puts Conectar inside &Archivo. The parent given is both the constructor's argument
// and the menu the item is added to, and the group is set before the item is added.
TMenuItem* Item(TMenuItem* parent, const char* caption, uint8_t group = 0) {
    auto* item = new TMenuItem(parent);
    item->Caption = caption;
    item->GroupIndex = group;
    parent->Add(item);
    return item;
}

// A main window as the program lays it out: menu bar, pages, the three-panel status bar with
// the progress bar laid over it.
class TSampleMain : public TBasicForm {
public:
    TSampleMain() {
        SetCaption("Vardex - Planificación");
        resize(760, 460);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        bar = new QMenuBar(this);
        layout->setMenuBar(bar);
        menu = new TMainMenu(this);
        Item(Item(menu->Items(), "&Archivo", 0), "Conectar");
        Item(menu->Items(), "&Ver", 10);
        Item(menu->Items(), "A&yuda", 90);
        menu->SetMenuBar(bar);
        pages = new TPageControl(this);
        layout->addWidget(pages, 1);
        status = new TStatusBar(this);
        status->SetPanels({260, 160, 200});
        layout->addWidget(status);
        // The bar is a child of the status bar but belongs to no layout, and it starts hidden, so
        // it stays out of the picture unless a shot activates it.
        progress = new TProgressBar(status);
        progress->hide();
    }
    QMenuBar* bar;
    TMainMenu* menu;
    TPageControl* pages;
    TStatusBar* status;
    TProgressBar* progress;
};

class TSampleBrowser : public TDockable {
public:
    TSampleBrowser(const char* caption, const char* menuCaption, const QStringList& rows) {
        SetCaption(caption);
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(QString(" ") + caption, this);
        title->setStyleSheet("background: #dde4ee; font-weight: bold; padding: 3px;");
        layout->addWidget(title);
        auto* tree = new QTreeWidget(this);
        tree->setHeaderLabels({"Código", "Nombre", "Puesto"});
        tree->setRootIsDecorated(false);
        tree->setColumnWidth(1, 220);
        // Cells are separated by semicolons because the names contain commas: "E001;García López,
        // Ana;Enfermería" gives three cells, one for each header.
        for (const QString& r : rows) tree->addTopLevelItem(new QTreeWidgetItem(r.split(';')));
        layout->addWidget(tree, 1);
        m_Menu = new TMainMenu(this);
        // Group 10 is also the index of &Ver in the main window's menu, between 0 for &Archivo and
        // 90 for A&yuda.
        TMenuItem* own = Item(m_Menu->Items(), menuCaption, 10);
        Item(own, "Nuevo");
        Item(own, "Editar");
    }
};

// Publishes the sample window's status bar, progress bar and menu through static fields of the
// form classes for as long as it lives. Keep one alive at a time: a second would overwrite the
// pointers, and its destructor would null them for the first.
struct TMainSample {
    TSampleMain* main;
    TMainSample() {
        main = TForm::Create<TSampleMain>();
        TBasicForm::m_StatusBar = main->status;
        TBasicForm::m_Progress = main->progress;
        TDockable::m_MainMenu = main->menu;
    }
    ~TMainSample() {
        // The statics are cleared before the window is freed, so none is left pointing at a
        // destroyed widget.
        TDockable::m_MainMenu = nullptr;
        TBasicForm::m_StatusBar = nullptr;
        TBasicForm::m_Progress = nullptr;
        main->Free();
    }
};

TFormShotRegistrar shotBasic("frmbasic_progreso", [] {
    TMainSample s;
    s.main->show();
    s.main->iShowMessage("Cargando el plan real...");
    s.main->iShowStatus("Conectado: admin");
    s.main->iActivaProgressBar();
    s.main->iNotificaProgreso(40);
    // Grabbed while the progress bar is still active; it is deactivated afterwards, before the
    // destructor of the sample clears m_Progress.
    QImage image = GrabWindow(s.main);
    s.main->iDesactivaProgressBar();
    return image;
});

TFormShotRegistrar shotDockable("frmdockable_pestanas", [] {
    TMainSample s;
    auto* workers = TForm::Create<TSampleBrowser>(
        "Empleados", "&Empleados",
        QStringList{"E001;García López, Ana;Enfermería", "E002;Martín Ruiz, Luis;Urgencias",
                    "E003;Sanz Gil, Marta;Quirófano"});
    auto* posts = TForm::Create<TSampleBrowser>("Puestos", "&Puestos",
                                                QStringList{"P01;Enfermería;Planta 2", "P02;Urgencias;Planta 0"});
    posts->MyManualDock(s.main->pages);
    workers->MyManualDock(s.main->pages);
    // Shown after both windows are docked, so the staff list is the last one brought up before the
    // picture.
    workers->Show();
    s.main->iShowMessage("Empleados: 3");
    return GrabWindow(s.main);
});

QImage Box(const TBoxRequest& request) {
    // The box is built from the request and grabbed without being executed here, so no answer is
    // needed; the pointer deletes it on return.
    std::unique_ptr<QMessageBox> box(CreateMessageBox(request));
    return GrabWindow(box.get());
}

TFormShotRegistrar shotError("rutinasmsg_error", [] {
    return Box({"Error", "La fecha final debe ser mayor o igual que la fecha inicial", MB_ICONSTOP | MB_TOPMOST});
});
TFormShotRegistrar shotQuestion("rutinasmsg_confirmacion", [] {
    return Box({"Confirmación", "¿Desea guardar los cambios del plan antes de cerrar?",
                MB_ICONQUESTION | MB_YESNOCANCEL | MB_TOPMOST});
});

// The other kinds of box, each as its routine asks the runner for it.
QImage BoxOf(const std::function<void()>& ask) {
    TScriptedRunner scripted;
    // The scripted answer lets the routine return without a user. The runner keeps the request it
    // received, and that request is then drawn by Box.
    scripted.Box(IDOK);
    WithRunner(scripted, ask);
    // Only the first request is drawn; a routine that asked for no box gives a null image.
    return scripted.Boxes().empty() ? QImage() : Box(scripted.Boxes().front());
}

TFormShotRegistrar shotMensaje("rutinasmsg_mensaje", [] {
    return BoxOf([] { Mensaje("Se han planificado 148 turnos de marzo de 2006.", "Planificación terminada"); });
});
TFormShotRegistrar shotStop("rutinasmsg_stop", [] {
    return BoxOf([] { StopMsg("El empleado García López, Ana ya tiene un turno asignado ese día."); });
});
TFormShotRegistrar shotAtencion("rutinasmsg_atencion", [] {
    return BoxOf([] { AtencionMsg("Hay 3 puestos sin cubrir en el plan de la semana 12."); });
});
TFormShotRegistrar shotAcepta("rutinasmsg_acepta", [] {
    return BoxOf([] { AceptaMsg("¿Desea borrar el turno seleccionado?"); });
});
// A refusal that names every day of a year: cut where the screen ends, saying how many lines more.
TFormShotRegistrar shotLongRefusal("rutinasmsg_rechazo_largo", [] {
    return BoxOf([] {
        std::string days;
        for (int day = 0; day < 200; ++day) {
            // Months are counted as 28 days, so every date exists. Day 0 gives d = 5, written
            // 06/01; day 23 gives d = 28, written 01/02; the last, day 199, gives d = 204, written
            // 09/08.
            const int d = 5 + day;
            // The line break goes before each entry but the first, so the text has 200 lines and
            // no empty one at either end.
            days += (day > 0 ? "\r\n" : "") + std::string("El día ") + (d % 28 + 1 < 10 ? "0" : "") +
                    std::to_string(d % 28 + 1) + "/" + (d / 28 + 1 < 10 ? "0" : "") + std::to_string(d / 28 + 1) +
                    "/2027 08:00 - 14:00 hay solape de horas";
        }
        StopMsg(days);
    });
});

} // namespace
