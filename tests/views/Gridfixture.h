// A grid table on a shown window, with helpers that drive it with the mouse as a user does:
// clicks on cells and titles, drags of titles and borders, and the grid's picture.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "Forms.h"
#include "Gridtable.h"
#include "Guitest.h"

// The window class that names the grid's settings section.
class TMiVentana : public TForm {
public:
    TMiVentana() { resize(640, 360); }
};

class GridTableTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ventana = TForm::Create<TMiVentana>();
        grid = new TStringGrid(ventana);
        grid->SetName("GridDatos");
        grid->Tag = 2;
    }
    void TearDown() override {
        tabla.reset();
        ventana->Free();
        GuiTest::TearDown();
    }

    // The grid table on the grid, filled with columns (name, type) and rows of texts ("~" null).
    TGridTable& Crear(std::initializer_list<std::pair<const char*, TEnumUserTypes>> columnas,
                      std::initializer_list<std::vector<std::string>> filas, const std::string& fichero = "") {
        tabla = std::make_unique<TGridTable>(grid, fichero);
        for (const auto& [nombre, tipo] : columnas) tabla->AddColumna(nombre, tipo);
        for (const auto& fila : filas) {
            const unsigned r = tabla->AddFila();
            for (unsigned c = 0; c < fila.size(); ++c)
                if (fila[c] != "~") tabla->SetDato(r, c, fila[c]);
        }
        tabla->GridRefresh(false);
        Mostrar();
        return *tabla;
    }
    void Mostrar() {
        ventana->show();
        QApplication::processEvents();
    }

    // The texts of a column over the visible rows.
    std::vector<std::string> Columna(unsigned col) const {
        std::vector<std::string> out;
        for (unsigned r = 0; r < tabla->GetNumFilasVisibles(); ++r) out.push_back(tabla->GetDato(r, col));
        return out;
    }

    // The middle of a grid cell, in client coordinates.
    TPoint Centro(int col, int row) const {
        const TRect r = grid->CellRect(col, row);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }

    static void Enviar(QWidget* w, QEvent::Type tipo, QPoint local, Qt::MouseButton boton, Qt::MouseButtons botones,
                       Qt::KeyboardModifiers mods) {
        QMouseEvent e(tipo, QPointF(local), QPointF(w->mapToGlobal(local)), boton, botones, mods);
        QApplication::sendEvent(w, &e);
    }
    // A click at a client point of a grid, as the user gives it (press and release over the
    // same widget).
    static void ClickEn(TStringGrid* g, TPoint p, Qt::MouseButton boton = Qt::LeftButton,
                        Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QPoint local;
        QWidget* w = g->ReceiverAt(p, local);
        Enviar(w, QEvent::MouseButtonPress, local, boton, boton, mods);
        Enviar(w, QEvent::MouseButtonRelease, local, boton, Qt::NoButton, mods);
        QApplication::processEvents();
    }
    static TPoint CentroEn(const TStringGrid* g, int col, int row) {
        const TRect r = g->CellRect(col, row);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    void Click(TPoint p, Qt::MouseButton boton = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        ClickEn(grid, p, boton, mods);
    }
    void Click(int col, int row, Qt::MouseButton boton = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Click(Centro(col, row), boton, mods);
    }
    // Pressing at one client point of a grid, moving with the button held and releasing at
    // another.
    static void ArrastrarEn(TStringGrid* g, TPoint desde, TPoint hasta) {
        QPoint local;
        QWidget* w = g->ReceiverAt(desde, local);
        const QPoint delta(hasta.x - desde.x, hasta.y - desde.y);
        Enviar(w, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        for (int paso = 1; paso <= 4; ++paso)
            Enviar(w, QEvent::MouseMove, local + delta * paso / 4, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        Enviar(w, QEvent::MouseButtonRelease, local + delta, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::processEvents();
    }
    void Arrastrar(TPoint desde, TPoint hasta) { ArrastrarEn(grid, desde, hasta); }
    // Moves the mouse over a client point with no button held.
    void Mover(TPoint p) {
        QPoint local;
        QWidget* w = grid->ReceiverAt(p, local);
        Enviar(w, QEvent::MouseMove, local, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    }

    // The grid as it shows now, without the current cell's highlight.
    QImage Foto() {
        grid->selectionModel()->clear();
        QApplication::processEvents();
        return grid->grab().toImage();
    }
    // The picture's point of a client point.
    static QPoint EnFoto(const TStringGrid* g, int x, int y) { return g->ClientOrigin() + QPoint(x, y); }

    // A model tester whose complaints fail the test.
    struct TVigilante {
        explicit TVigilante(QAbstractItemModel* model) {
            Quejas().clear();
            previo = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
                if (m.contains("FAIL")) Quejas().push_back(FromQ(m));
            });
            tester = std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::Warning);
        }
        ~TVigilante() {
            tester.reset();
            qInstallMessageHandler(previo);
            for (const std::string& q : Quejas()) ADD_FAILURE() << q;
        }
        static std::vector<std::string>& Quejas() {
            static std::vector<std::string> q;
            return q;
        }
        QtMessageHandler previo;
        std::unique_ptr<QAbstractItemModelTester> tester;
    };

    TMiVentana* ventana = nullptr;
    TStringGrid* grid = nullptr;
    std::unique_ptr<TGridTable> tabla;
};
