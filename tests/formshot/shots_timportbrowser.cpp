// Pictures of the import window with a file of posts loaded, of its column mapping dialog, and of
// the lists of delays (two rows) and of presence marks (eight rows) as the presence menu opens them.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <QApplication>

#include "Comctrls.h"
#include "Fbrowserpropaux.h"
#include "Formshots.h"
#include "Messagesmgr.h"
#include "Presence.h"
#include "Retrasos.h"
#include "Tconfigimport.h"
#include "Testunitymgr.h"
#include "Timportbrowser.h"

namespace shots_timportbrowser {

// A working folder of its own for the picture's time (the import settings go there).
class TImportShotFolder {
public:
    // Clears the folder before creating it, so files left by an interrupted run cannot reach the
    // picture.
    TImportShotFolder() {
        m_Dir = ShotTempPath("import") + "/";
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        const char* old = std::getenv("VARDEX_WORKDIR");
        // Copies the text because the setenv below may invalidate the pointer. An unset variable
        // and an empty one both become an empty string, and the destructor unsets the variable for
        // either.
        m_Old = old ? old : "";
        ::setenv("VARDEX_WORKDIR", m_Dir.c_str(), 1);
    }
    ~TImportShotFolder() {
        if (m_Old.empty())
            ::unsetenv("VARDEX_WORKDIR");
        else
            ::setenv("VARDEX_WORKDIR", m_Old.c_str(), 1);
        std::filesystem::remove_all(m_Dir);
    }
    // Plain joining is enough, since m_Dir already ends in a slash.
    std::string File(const std::string& name) const { return m_Dir + name; }

private:
    std::string m_Dir, m_Old;
};

// The folder comes first because the settings path must be resolved with VARDEX_WORKDIR already
// changed. The class list is reset before and after, so properties filed by one picture do not
// carry over to the next.
QImage ImportWindow() {
    TImportShotFolder folder;
    TAutomaticObject::ResetList(bcPlaza);
    TTestObjectMgr model(bcPlaza);
    const std::string file = folder.File("plazas.txt");
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the window opens. It holds a heading line and five posts, separated by tabs.
    std::ofstream(file) << "Código\tDescripción\tCalendario\tHoras\n"
                           "PL-001\tEnfermería planta 2\tCAL-GENERAL\t7.5\n"
                           "PL-002\tEnfermería planta 3\tCAL-GENERAL\t7.5\n"
                           "PL-003\tUrgencias noche\tCAL-NOCHE\t10\n"
                           "PL-004\tQuirófano mañana\tCAL-GENERAL\t7\n"
                           "PL-005\tConsultas externas\tCAL-TARDE\t6.5\n";
    {
        // The inner block ends the settings object before the window is created.
        TIniFile ini(ImportMapping::SettingsPath());
        ini.WriteString("Plaza", "lbImportFile", file);
    }
    auto* window = TForm::Create<TImportBrowser>(nullptr, bcPlaza);
    window->resize(760, 330);
    window->show();
    QImage image = GrabWindow(window);
    window->Free();
    // Carries out deferred deletions now, while the model and the folder still exist, instead of
    // leaving them to a later turn of the event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TAutomaticObject::ResetList(bcPlaza);
    return image;
}

QImage MappingDialog() {
    TImportShotFolder folder;
    TAutomaticObject::ResetList(bcPlaza);
    QImage image;
    {
        // The inner block destroys this object before the final ResetList.
        TTestObject post(bcPlaza); // files the class's properties
        auto* dialog = TForm::Create<TConfigImport>(nullptr, bcPlaza);
        // The same headings as in the import file above, set by hand because no file is loaded
        // here.
        dialog->FileColumns = {"Código", "Descripción", "Calendario", "Horas"};
        dialog->show();
        dialog->butAllToLefClick();
        dialog->vlParValuesClick(false);
        image = GrabWindow(dialog);
        dialog->Free();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TAutomaticObject::ResetList(bcPlaza);
    return image;
}

// A list of records of one auxiliary class as the presence menu opens it (only listed: its edit
// menu off, no side panel), its rows laid in by hand.
QImage RecordList(TPropaux& prototype, const std::vector<TAutomaticObject*>& rows, bool adds) {
    TImportShotFolder folder;
    auto* status = new TStatusBar;
    status->SetPanels({200, 100, 100});
    // A shared static pointer to a local bar: it is set before the list is created and cleared
    // before the bar is deleted, once the list is gone.
    TBasicForm::m_StatusBar = status;
    auto* list = TForm::Create<TBrowserPropaux>(nullptr, prototype);
    list->resize(760, 300);
    list->Act_MemorizarInterfaz->Checked = false;
    list->ListOnly();
    // The handler adds nothing and returns false; installing it is what distinguishes the list of
    // delays from that of marks.
    if (adds) list->SetAddHandler([](TBasicObject*, void*) { return false; });
    list->Show();
    MessagesMgr->PopMessages(); // no table of records here: the rows are laid in by hand
    TTableBrowserMgr::ObjectsToTable(list->Class(), list->iGetActiveTable(), rows);
    list->iGetActiveTable()->GridRefresh(true);
    list->iGetActiveTable()->AutoAjustaColumnas(true);
    QImage image = GrabWindow(list);
    list->Free();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TBasicForm::m_StatusBar = nullptr;
    delete status;
    return image;
}

// The first record serves only as the prototype and is not a row. The rows can live on the stack
// because RecordList frees its browser before returning. Durations are in seconds, so 20 * 60 is a
// delay of 20 minutes.
QImage DelayList() {
    TRetraso record;
    TRetraso first(TFecha(EncodeDateTime(2024, 3, 4, 8, 0, 0, 0)), TDuration(int64_t(20 * 60), dtStored));
    first.SetIDWorker(14);
    first.SetDescription("Tráfico en la entrada");
    TRetraso second(TFecha(EncodeDateTime(2024, 3, 6, 15, 0, 0, 0)), TDuration(int64_t(45 * 60), dtStored));
    second.SetIDWorker(21);
    second.SetDescription("Cita médica");
    return RecordList(record, {&first, &second}, true);
}

QImage MarksList() {
    TPresence record;
    std::vector<std::unique_ptr<TPresence>> marks;
    for (int i = 0; i < 8; ++i) {
        auto mark = std::make_unique<TPresence>();
        mark->SetTerminal("T1");
        // Steps a quarter of an hour per mark: i = 0 gives 7:00, i = 3 gives 7:45, i = 4 gives
        // 8:00 and i = 7 gives 8:45.
        mark->SetTime(EncodeDateTime(2025, 12, 9, 7 + i / 4, (i % 4) * 15, 0, 0));
        // Pairs the marks: 0 and 1 belong to E1, 6 and 7 to E4. Even marks are entries and odd
        // ones exits, so E1 enters at 7:00 and leaves at 7:15.
        mark->SetEmployee("E" + std::to_string(i / 2 + 1));
        mark->SetCodeMarca(i % 2 ? TPresence::CodeOut : TPresence::CodeIn);
        marks.push_back(std::move(mark));
    }
    // Holds raw pointers only; marks keeps the ownership until the picture is taken.
    std::vector<TAutomaticObject*> rows;
    for (auto& mark : marks)
        rows.push_back(mark.get());
    return RecordList(record, rows, false);
}

TFormShotRegistrar shotWindow("timportbrowser", [] { return ImportWindow(); });
TFormShotRegistrar shotMapping("tconfigimport", [] { return MappingDialog(); });
TFormShotRegistrar shotDelays("fbrowserpropaux_retrasos", [] { return DelayList(); });
TFormShotRegistrar shotMarks("fbrowserpropaux_presencias", [] { return MarksList(); });

} // namespace
