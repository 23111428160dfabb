// Pictures of the client settings dialog (its environment page disconnected and connected, its
// connection page), the environment node editor on the presence control, the about box, the
// help window (also on the marks file's topic), the printer set-up and its page set-up.
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTranslator>

#include <memory>

#include "Faboutdlg.h"
#include "Fenviroment.h"
#include "Formshots.h"
#include "Frmclientconfig.h"
#include "Frmhelp.h"
#include "Frmlogs.h"
#include "Frmprinterchoice.h"
#include "Menus.h"
#include "Printers.h"
#include "Shotconnection.h"
#include "Vardexapp.h"

namespace shots_frmclientconfig {

QImage ClientConfig(bool connected, int page) {
    TShotConnection program("clientconfig", connected);
    if (LogForm) LogForm->Hide();
    auto* dialog = TForm::Create<TClientConfig>(program.Main());
    dialog->Pages->setCurrentIndex(page);
    QImage image = GrabWindow(dialog);
    dialog->Free();
    return image;
}

TFormShotRegistrar shotDisconnected("frmclientconfig_desconectado", [] { return ClientConfig(false, 1); });
TFormShotRegistrar shotConnected("frmclientconfig_conectado", [] { return ClientConfig(true, 1); });
TFormShotRegistrar shotConnection("frmclientconfig_conexion", [] { return ClientConfig(true, 0); });

TFormShotRegistrar shotEnviroment("fenviroment", [] {
    TShotConnection program("fenviroment", false);
    auto* editor = TForm::Create<TEnviroment>();
    editor->SetCaption("Configuración del control de presencia");
    editor->LoadNode("CONTROL_PRESENCIA");
    QImage image = GrabWindow(editor);
    editor->Free();
    return image;
});

TFormShotRegistrar shotAbout("faboutdlg", [] {
    auto* about = TForm::Create<TAboutDlg>();
    QImage image = GrabWindow(about);
    about->Free();
    return image;
});

TFormShotRegistrar shotHelp("frmhelp", [] {
    auto* help = TForm::Create<THelpWindow>();
    help->ShowList(true);
    help->Context(2402);
    QImage image = GrabWindow(help);
    help->Free();
    return image;
});

// The marks file's topic, scrolled to its end: the example's table and how a refused value is told.
TFormShotRegistrar shotHelpMarks("frmhelp_marcas", [] {
    auto* help = TForm::Create<THelpWindow>();
    help->Context(121);
    help->Text->verticalScrollBar()->setValue(help->Text->verticalScrollBar()->maximum());
    QImage image = GrabWindow(help);
    help->Free();
    return image;
});

TFormShotRegistrar shotPrinter("frmprinterchoice", [] {
    TShotConnection program("frmprinterchoice", false);
    if (LogForm) LogForm->Hide();
    auto* choice = TForm::Create<TPrinterChoice>(program.Main());
    QImage image = GrabWindow(choice);
    choice->Free();
    return image;
});

// The page set-up that "Configurar página..." of the printer set-up opens, run by the main
// window's "Configurar impresora" in the program as its entry wires it, with Qt's texts in Spanish.
TFormShotRegistrar shotPage("frmprinterchoice_pagina", [] {
    InstallProgram();
    std::unique_ptr<QTranslator> qtTexts = InstallQtTranslation(false);
    QImage image;
    {
        TShotConnection program("frmprinterchoice_pagina", false);
        if (LogForm) LogForm->Hide();
        TPrinterChoice* choice = nullptr;
        TScriptedRunner scripted;
        scripted.Form([&choice](TForm& form) {
            choice = &dynamic_cast<TPrinterChoice&>(form);
            choice->show();
            choice->butPagina->click();
        });
        scripted.PageSetup([&](TPageSetup& page) {
            TPageSetupDialog dialog(page, choice->Chosen(), choice);
            image = GrabWindow(dialog.Dialog());
            return false;
        });
        WithRunner(scripted, [&program] { program.Main()->MenuItem("miPrinterConfig")->Click(); });
    }
    RemoveProgram();
    return image;
});

} // namespace
