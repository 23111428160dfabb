// Picture of the print layout editor on a staff list: a centred bold title, a footer, one
// column right-aligned on a tinted background and another with a bold title.
#include <QApplication>
#include <QTextCursor>

#include "Comctrls.h"
#include "Configmgr.h"
#include "Formshots.h"
#include "Fprintconfig.h"
#include "Gridtable.h"

namespace {

QImage Tomar() {
    auto* ventana = new QWidget;
    ventana->resize(700, 400);
    auto* grid = new TStringGrid(ventana);
    grid->SetName("GridPlantilla");
    auto tabla = std::make_unique<TGridTable>(grid, "", "");
    tabla->AddColumna("Codigo", utString, "Código");
    tabla->AddColumna("Nombre", utString, "Empleado");
    tabla->AddColumna("Puesto", utString);
    tabla->AddColumna("Horas", utInteger);
    tabla->AddColumna("Turno", utString);
    const char* nombres[] = {"García López, Ana", "Martín Ruiz, Luis", "Sanz Gil, Marta", "Pérez Vela, Jorge",
                             "Ortega Díaz, Rosa", "Vidal Soto, Pablo", "Cano Moya, Elena", "Ruiz Pardo, Inés"};
    const char* puestos[] = {"Urgencias", "Quirófano", "Admisión"};
    const char* turnos[] = {"Mañana", "Tarde", "Noche"};
    for (int i = 0; i < 16; ++i) {
        const unsigned r = tabla->AddFila();
        tabla->SetDato(r, 0, "E" + std::to_string(1001 + i));
        tabla->SetDato(r, 1, nombres[i % 8]);
        tabla->SetDato(r, 2, puestos[i % 3]);
        tabla->SetDato(r, 3, 120 + (i * 7) % 40);
        tabla->SetDato(r, 4, turnos[(i + 1) % 3]);
    }
    for (unsigned c = 0; c < 5; ++c) tabla->GetColumna(c)->GetProperties().Orden = int(c) + 1;
    tabla->iAplicarConfiguracion();
    tabla->GridRefresh(false);
    tabla->AutoAjustaColumnas(true);

    TConfigMgr* cfg = tabla->GetGestorConfiguracion();
    cfg->IntegerToINI("MostrarTitulo", 1);
    cfg->IntegerToINI("MostrarPiePagina", 1);
    TRichEdit titulo;
    titulo.SetName("RE_Titulo");
    titulo.setPlainText("Plantilla del Servicio de Urgencias\nMarzo 2006");
    QTextCursor cursor(titulo.document());
    cursor.select(QTextCursor::BlockUnderCursor);
    QTextCharFormat grande;
    QFont f("DejaVu Sans", 12);
    f.setBold(true);
    grande.setFont(f);
    cursor.mergeCharFormat(grande);
    QTextBlockFormat centro;
    centro.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centro);
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.mergeBlockFormat(centro);
    titulo.resize(400, 56);
    cfg->SaveMemoProperties(&titulo);
    TRichEdit pie;
    pie.SetName("RE_PiePagina");
    pie.setPlainText("Documento interno");
    pie.resize(400, 34);
    cfg->SaveMemoProperties(&pie);
    TListaProperties props;
    cfg->LoadGridPrintProperties(tabla.get(), grid, props);
    props[1]->Ancho = 170;
    props[3]->Alineacion = 1;
    props[3]->Fondo = 0xE0F0FF;
    for (auto& p : props) {
        p->FontTitulo->Style = fsBold;
        p->FondoTitulo = 0xE0E0E0;
    }
    cfg->SaveGridPrintProperties(tabla.get(), grid, props);

    auto* editor = TForm::Create<TPrintConfig>(grid);
    editor->Inicializa(tabla.get());
    QImage image = GrabWindow(editor);
    editor->Free();
    tabla.reset();
    delete ventana;
    return image;
}

TFormShotRegistrar shot("fprintconfig", [] { return Tomar(); });

} // namespace
