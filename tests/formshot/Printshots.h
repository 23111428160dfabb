// The sample the pictures of the print windows share: a staff list in a grid table on a window,
// and a print design (title, footer, column widths and colours) stored in its section.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <QTextCursor>
#include <QWidget>

#include "Comctrls.h"
#include "Configmgr.h"
#include "Gridtable.h"

struct TMuestra {
    TMuestra(const char* grid, int ancho, int alto) : Ventana(new QWidget) {
        Ventana->resize(ancho, alto);
        Grid = new TStringGrid(Ventana);
        Grid->SetName(grid);
        Grid->setGeometry(0, 0, ancho, alto);
        Tabla = std::make_unique<TGridTable>(Grid, "", "");
    }
    ~TMuestra() {
        Tabla.reset();
        delete Ventana;
    }
    TMuestra(const TMuestra&) = delete;
    TMuestra& operator=(const TMuestra&) = delete;

    // Code, employee, post, hours and shift of `filas` people; with a remarks column.
    void Plantilla(int filas, bool observaciones) {
        TGridTable& t = *Tabla;
        t.AddColumna("Codigo", utString, "Código");
        t.AddColumna("Nombre", utString, "Empleado");
        t.AddColumna("Puesto", utString);
        t.AddColumna("Horas", utInteger);
        t.AddColumna("Turno", utString);
        if (observaciones) t.AddColumna("Observaciones", utString);
        const char* nombres[] = {"García López, Ana", "Martín Ruiz, Luis", "Sanz Gil, Marta", "Pérez Vela, Jorge",
                                 "Ortega Díaz, Rosa", "Vidal Soto, Pablo", "Cano Moya, Elena", "Ruiz Pardo, Inés"};
        const char* puestos[] = {"Urgencias", "Quirófano", "Admisión"};
        const char* turnos[] = {"Mañana", "Tarde", "Noche"};
        for (int i = 0; i < filas; ++i) {
            const unsigned r = t.AddFila();
            t.SetDato(r, 0, "E" + std::to_string(1001 + i));
            t.SetDato(r, 1, nombres[i % 8]);
            t.SetDato(r, 2, puestos[i % 3]);
            t.SetDato(r, 3, 120 + (i * 7) % 40);
            t.SetDato(r, 4, turnos[(i + 1) % 3]);
            if (observaciones) t.SetDato(r, 5, i % 4 == 0 ? "Cambio de turno solicitado" : "");
        }
        for (unsigned c = 0; c < t.GetNumCols(); ++c) t.GetColumna(c)->GetProperties().Orden = int(c) + 1;
        t.iAplicarConfiguracion();
        t.GridRefresh(false);
        t.AutoAjustaColumnas(true);
    }

    // Title and footer shown; the title's first line bold and centred at `puntos`, the second
    // centred; bold titles on grey; the hours right-aligned on a tint; some wider columns.
    void Diseno(const std::string& titulo, const std::string& subtitulo, int puntos, const std::string& pie,
                const std::map<int, int>& anchos) {
        TConfigMgr* cfg = Tabla->GetGestorConfiguracion();
        cfg->IntegerToINI("MostrarTitulo", 1);
        cfg->IntegerToINI("MostrarPiePagina", 1);
        TRichEdit memo;
        memo.SetName("RE_Titulo");
        memo.setPlainText(QString::fromStdString(titulo + "\n" + subtitulo));
        QTextCursor cursor(memo.document());
        cursor.select(QTextCursor::BlockUnderCursor);
        QTextCharFormat grande;
        QFont f("DejaVu Sans", puntos);
        f.setBold(true);
        grande.setFont(f);
        cursor.mergeCharFormat(grande);
        QTextBlockFormat centro;
        centro.setAlignment(Qt::AlignHCenter);
        cursor.mergeBlockFormat(centro);
        cursor.movePosition(QTextCursor::NextBlock);
        cursor.mergeBlockFormat(centro);
        memo.resize(400, 56);
        cfg->SaveMemoProperties(&memo);
        TRichEdit abajo;
        abajo.SetName("RE_PiePagina");
        abajo.setPlainText(QString::fromStdString(pie));
        abajo.resize(400, 34);
        cfg->SaveMemoProperties(&abajo);
        TListaProperties props;
        cfg->LoadGridPrintProperties(Tabla.get(), Grid, props);
        for (const auto& [c, w] : anchos) props[size_t(c)]->Ancho = w;
        props[3]->Alineacion = 1;
        props[3]->Fondo = 0xE0F0FF;
        for (auto& p : props) {
            p->FontTitulo->Style = fsBold;
            p->FondoTitulo = 0xE0E0E0;
        }
        cfg->SaveGridPrintProperties(Tabla.get(), Grid, props);
    }

    QWidget* Ventana;
    TStringGrid* Grid;
    std::unique_ptr<TGridTable> Tabla;
};
