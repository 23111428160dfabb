// Closing a window writes its settings files once each, and not at all when nothing changed.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>

#include "Encoding.h"
#include "Frmbasic.h"
#include "Globalmgr.h"
#include "Gridtable.h"
#include "Guitest.h"
#include "Inifile.h"

namespace {

// A window that remembers its place and holds a grid table with a sort and a filter history.
class TVentanaTabla : public TBasicForm {
public:
    TVentanaTabla() {
        resize(640, 360);
        grid = new TStringGrid(this);
        grid->SetName("GridDatos");
        tabla = std::make_unique<TGridTable>(grid, "", "");
        for (const char* c : {"Codigo", "Nombre", "Puesto", "Zona", "Horas"}) tabla->AddColumna(c, utString);
        for (int i = 0; i < 6; ++i) {
            const unsigned r = tabla->AddFila();
            tabla->SetDato(r, 0, "E" + std::to_string(i));
            tabla->SetDato(r, 2, i % 2 ? "Urgencias" : "Quirófano");
        }
        tabla->ReadConfiguration(true, true, true);
        tabla->GridRefresh(false);
    }
    ~TVentanaTabla() override { tabla.reset(); }

    TStringGrid* grid;
    std::unique_ptr<TGridTable> tabla;

protected:
    void InitForm() override {
        TBasicForm::InitForm();
        iLoadFormConfig();
    }
    void DestroyForm() override {
        iSaveFormConfig();
        TBasicForm::DestroyForm();
    }
};

class SettingsWritesTest : public GuiTest {};

} // namespace

TEST_F(SettingsWritesTest, ClosingAGridWindowWritesEachSettingsFileOnce) {
    GlobalMgr->SetConfigValue("TVentanaTabla", "RememberConfig", 1);
    for (bool release : {false, true}) {
        const auto close = [release](TForm* v) {
            if (!release) return v->Free();
            v->Release();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        auto* v = TForm::Create<TVentanaTabla>();
        v->show();
        v->setGeometry(40 + (release ? 10 : 0), 50, 600, 300);
        QApplication::processEvents();
        v->tabla->AddOrden({"Puesto"});
        v->tabla->AddToFiltro("Puesto", "Urgencias", rIgual, true);
        v->tabla->AddToFiltro("Zona", "Sur", rDiferente, true);
        const int left = v->Left();
        uint64_t writes = AtomicWriteCount();
        QPointer<TForm> alive(v);
        close(v);
        ASSERT_FALSE(alive);
        // The window's place in the settings file, the table's records in its own file.
        EXPECT_EQ(AtomicWriteCount(), writes + 2) << release;
        EXPECT_EQ(GlobalMgr->GetConfigValue("TVentanaTabla", "WorkingArea_Left", ""), std::to_string(left));

        // Opened and closed again with nothing changed: no file is written, and the window
        // opens where it was. (The first reopening may still rewrite the table's numbered
        // records in the order the table gives them back.)
        for (int again = 0; again < 2; ++again) {
            v = TForm::Create<TVentanaTabla>();
            v->show();
            QApplication::processEvents();
            EXPECT_EQ(v->Left(), left);
            writes = AtomicWriteCount();
            close(v);
        }
        EXPECT_EQ(AtomicWriteCount(), writes) << release;
    }
}
