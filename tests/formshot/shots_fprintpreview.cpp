// Pictures of the print preview of a staff list: the first page with its title and footer
// (whole page in the window), the second page at real size, and a page as the printer gets it.
#include <QApplication>

#include "Formshots.h"
#include "Fprintpreview.h"
#include "Printers.h"
#include "Printshots.h"

namespace shots_fprintpreview {

void Preparar(TMuestra& m) {
    m.Plantilla(80, true);
    m.Diseno("Turnos de marzo 2006", "Hospital General - Servicio de Urgencias", 14, "Documento interno - no distribuir",
             {{1, 150}, {5, 190}});
    m.Tabla->GetGestorConfiguracion()->IntegerToINI("AlineacionPage", 2);
}

QImage Vista(int modo, int pagina) {
    TMuestra m("GridTurnos", 760, 420);
    Preparar(m);
    auto* vista = TForm::Create<TPrintPreview>(m.Grid);
    vista->resize(760, 600);
    vista->Inicializa(m.Tabla.get());
    vista->show();
    QApplication::processEvents();
    vista->CambiaZoom(modo);
    for (int i = 1; i < pagina; ++i) vista->FormKeyDown(VK_NEXT);
    QImage image = GrabWindow(vista);
    vista->Free();
    return image;
}

QImage Impresa() {
    TMuestra m("GridTurnos", 760, 420);
    Preparar(m);
    auto* vista = TForm::Create<TPrintPreview>(m.Grid);
    vista->Inicializa(m.Tabla.get());
    auto impresora = std::make_unique<TRecordingPrinter>(2480, 3508, true);
    TRecordingPrinter* p = impresora.get();
    SetPrinter(std::move(impresora));
    vista->Imprime();
    QImage image = p->Pictures.empty() ? QImage() : p->Pictures.front().scaledToWidth(827, Qt::SmoothTransformation);
    SetPrinter(nullptr);
    vista->Free();
    return image;
}

TFormShotRegistrar shotPrimera("fprintpreview", [] { return Vista(TPrintLayout::zmPantalla, 1); });
TFormShotRegistrar shotSegunda("fprintpreview_pagina2", [] { return Vista(TPrintLayout::zmNormal, 2); });
TFormShotRegistrar shotImpresa("fprintpreview_impresa", [] { return Impresa(); });

} // namespace
