// Pictures of the print preview of a staff list: the first page with its title and footer
// (whole page in the window), the second page at real size, and a page as the printer gets it.
#include <QApplication>
#include <QTextCursor>

#include "Comctrls.h"
#include "Configmgr.h"
#include "Formshots.h"
#include "Fprintpreview.h"
#include "Gridtable.h"
#include "Printers.h"
#include "Rutinasconfig.h"

namespace {

class TListaTurnos : public TForm {
public:
    TListaTurnos() {
        SetCaption("Turnos de marzo");
        resize(760, 420);
        grid = new TStringGrid(this);
        grid->SetName("GridTurnos");
        grid->setGeometry(0, 0, 760, 420);
        tabla = std::make_unique<TGridTable>(grid, "", "");
        tabla->AddColumna("Codigo", utString, "Código");
        tabla->AddColumna("Nombre", utString, "Empleado");
        tabla->AddColumna("Puesto", utString);
        tabla->AddColumna("Horas", utInteger);
        tabla->AddColumna("Extra", utDouble, "Horas extra");
        tabla->AddColumna("Turno", utString);
        tabla->AddColumna("Observaciones", utString);
        const char* nombres[] = {"García López, Ana", "Martín Ruiz, Luis", "Sanz Gil, Marta", "Pérez Vela, Jorge",
                                 "Ortega Díaz, Rosa", "Vidal Soto, Pablo", "Cano Moya, Elena"};
        const char* puestos[] = {"Urgencias", "Quirófano", "Urgencias", "Admisión", "Quirófano", "Urgencias", "Admisión"};
        const char* turnos[] = {"Mañana", "Tarde", "Noche"};
        for (int i = 0; i < 80; ++i) {
            const unsigned r = tabla->AddFila();
            tabla->SetDato(r, 0, "E" + std::to_string(1001 + i));
            tabla->SetDato(r, 1, nombres[i % 7]);
            tabla->SetDato(r, 2, puestos[(i * 3) % 7]);
            tabla->SetDato(r, 3, 120 + (i * 7) % 40);
            tabla->SetDato(r, 4, 2.5 * (i % 3));
            tabla->SetDato(r, 5, turnos[i % 3]);
            tabla->SetDato(r, 6, i % 4 == 0 ? "Cambio de turno solicitado" : "");
        }
        for (unsigned c = 0; c < 7; ++c) tabla->GetColumna(c)->GetProperties().Orden = int(c) + 1;
        tabla->iAplicarConfiguracion();
        tabla->GridRefresh(false);
        tabla->AutoAjustaColumnas(true);

        // The print design: title and footer shown, a bold centred title, wider columns.
        TConfigMgr* cfg = tabla->GetGestorConfiguracion();
        cfg->IntegerToINI("MostrarTitulo", 1);
        cfg->IntegerToINI("MostrarPiePagina", 1);
        cfg->IntegerToINI("AlineacionPage", 2);
        TRichEdit titulo;
        titulo.SetName("RE_Titulo");
        titulo.setPlainText("Turnos de marzo 2006\nHospital General - Servicio de Urgencias");
        QTextCursor cursor(titulo.document());
        cursor.select(QTextCursor::BlockUnderCursor);
        QTextCharFormat grande;
        QFont f("DejaVu Sans", 14);
        f.setBold(true);
        grande.setFont(f);
        cursor.mergeCharFormat(grande);
        QTextBlockFormat centro;
        centro.setAlignment(Qt::AlignHCenter);
        cursor.mergeBlockFormat(centro);
        cursor.movePosition(QTextCursor::NextBlock);
        cursor.mergeBlockFormat(centro);
        titulo.resize(400, 60);
        cfg->SaveMemoProperties(&titulo);
        TRichEdit pie;
        pie.SetName("RE_PiePagina");
        pie.setPlainText("Documento interno - no distribuir");
        pie.resize(400, 30);
        cfg->SaveMemoProperties(&pie);
        TListaProperties props;
        cfg->LoadGridPrintProperties(tabla.get(), grid, props);
        props[1]->Ancho = 150;
        props[6]->Ancho = 190;
        props[3]->Fondo = 0xE0F0FF;
        props[0]->FondoTitulo = 0xC0C0C0;
        for (auto& p : props) {
            p->FontTitulo->Style = fsBold;
            p->FondoTitulo = 0xE0E0E0;
        }
        cfg->SaveGridPrintProperties(tabla.get(), grid, props);
    }
    ~TListaTurnos() override { tabla.reset(); }

    TStringGrid* grid;
    std::unique_ptr<TGridTable> tabla;
};

QImage Vista(int modo, int pagina) {
    auto* lista = TForm::Create<TListaTurnos>();
    auto* vista = TForm::Create<TPrintPreview>(lista->grid);
    vista->resize(760, 600);
    vista->Inicializa(lista->tabla.get());
    vista->show();
    QApplication::processEvents();
    vista->CambiaZoom(modo);
    for (int i = 1; i < pagina; ++i) vista->FormKeyDown(VK_NEXT);
    QImage image = GrabWindow(vista);
    vista->Free();
    lista->Free();
    return image;
}

QImage Impresa() {
    auto* lista = TForm::Create<TListaTurnos>();
    auto* vista = TForm::Create<TPrintPreview>(lista->grid);
    vista->Inicializa(lista->tabla.get());
    auto impresora = std::make_unique<TRecordingPrinter>(2480, 3508, true);
    TRecordingPrinter* p = impresora.get();
    SetPrinter(std::move(impresora));
    vista->Imprime();
    QImage image = p->Pictures.empty() ? QImage() : p->Pictures.front().scaledToWidth(827, Qt::SmoothTransformation);
    SetPrinter(nullptr);
    vista->Free();
    lista->Free();
    return image;
}

TFormShotRegistrar shotPrimera("fprintpreview", [] { return Vista(TPrintLayout::zmPantalla, 1); });
TFormShotRegistrar shotSegunda("fprintpreview_pagina2", [] { return Vista(TPrintLayout::zmNormal, 2); });
TFormShotRegistrar shotImpresa("fprintpreview_impresa", [] { return Impresa(); });

} // namespace
