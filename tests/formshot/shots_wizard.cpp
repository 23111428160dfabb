// Pictures of Dunmere's four pages, over a sample environment file.
#include <filesystem>
#include <fstream>

#include <QLineEdit>

#include "Formshots.h"
#include "Frmwizard.h"
#include "Globalmgr.h"
#include "Tinflaterdeflater.h"

namespace shots_wizard {

// Writes a small environment file into a temporary folder, points the global manager at it,
// creates the form and presses its next button `page` times before grabbing the picture, so page 0
// needs no press and page 3 needs three. Afterwards it frees the form, puts the previous
// environment path back and deletes the folder.
QImage WizardPage(int page) {
    const std::string dir = ShotTempPath("dunmere") + "/";
    std::filesystem::create_directories(dir);
    const std::string env = dir + "Enviroment.xml";
    // The stream is a temporary, so it is flushed and closed when this statement ends, before the
    // form is created.
    std::ofstream(env, std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<DATAPACKET><DataBase>"
        << "<ServerName></ServerName><User>Administrador</User><Password>"
        << RutinasText::ZipAndCode64("secreto") << "</Password><dbName>" << dir
        << "vardex.db</dbName><ConnectionType>4</ConnectionType></DataBase></DATAPACKET>\n";
    const std::string old = GlobalMgr->GetFileEnv();
    GlobalMgr->SetFileEnv(env);
    auto* form = TForm::Create<TMainForm>();
    for (int i = 0; i < page; ++i) form->butSiguienteClick();
    QImage image = GrabWindow(form);
    form->Free();
    GlobalMgr->SetFileEnv(old);
    std::filesystem::remove_all(dir);
    return image;
}

TFormShotRegistrar shotPage0("wizard_0_archivo", [] { return WizardPage(0); });
TFormShotRegistrar shotPage1("wizard_1_servidor", [] { return WizardPage(1); });
TFormShotRegistrar shotPage2("wizard_2_usuario", [] { return WizardPage(2); });
TFormShotRegistrar shotPage3("wizard_3_basedatos", [] { return WizardPage(3); });

} // namespace
