// Pictures of the step-by-step creator of posts in a connected program: its first step (a text)
// and a step edited with the "···" button.
#include <QApplication>

#include "Factivitywizard.h"
#include "Formshots.h"
#include "Shotconnection.h"

namespace shots_factivitywizard {

QImage Wizard(const std::string& step) {
    TShotConnection program("factivitywizard-" + step);
    auto* wizard = TForm::Create<TActivityWizard>(nullptr, bcPlaza);
    while (wizard->Steps().Step() && wizard->Steps().Step()->m_Name != step && wizard->Steps().CanNext())
        wizard->butSiguienteClick();
    QImage image = GrabWindow(wizard);
    wizard->Free();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return image;
}

TFormShotRegistrar shotFirst("factivitywizard_codigo", [] { return Wizard("CODEX"); });
TFormShotRegistrar shotButton("factivitywizard_calendario", [] { return Wizard("CALENDAR"); });

} // namespace
