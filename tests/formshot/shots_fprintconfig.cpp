// Picture of the print layout editor on a staff list: a centred bold title, a footer, one
// column right-aligned on a tinted background and bold column titles.
#include "Formshots.h"
#include "Fprintconfig.h"
#include "Printshots.h"

namespace shots_fprintconfig {

QImage Tomar() {
    TMuestra m("GridPlantilla", 700, 400);
    m.Plantilla(16, false);
    m.Diseno("Plantilla del Servicio de Urgencias", "Marzo 2006", 12, "Documento interno", {{1, 170}});
    auto* editor = TForm::Create<TPrintConfig>(m.Grid);
    editor->Inicializa(m.Tabla.get());
    QImage image = GrabWindow(editor);
    editor->Free();
    return image;
}

TFormShotRegistrar shot("fprintconfig", [] { return Tomar(); });

} // namespace
