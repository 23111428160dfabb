// formshot: draws every form of Ostrevo with sample content, offscreen, into PNG files, so that
// a person can look at what the user will see.
//
//   formshot [--out DIR] [--check] [--only NAME] [--font FAMILY]
//
// --out    the folder for the pictures (default: "formshot" in the current folder)
// --check  then checks that every picture exists, is not of one colour and shows no layout fault:
//          a control outside its window, a label or button smaller than its text (exit 1 otherwise)
// --only   takes only the pictures whose name contains NAME
// --font   the desktop's font, for the windows that name none (default: DejaVu Sans); with the
//          environment variable FONTCONFIG_FILE naming another set of fonts, the windows are
//          tried as they look on a desktop with those fonts
#include <cstdio>
#include <filesystem>
#include <string>

#include <QFontDatabase>
#include <QFontInfo>

#include "Controls.h"
#include "Dialogrunner.h"
#include "Formshots.h"
#include "Globalmgr.h"
#include "Guisupport.h"
#include "Testsupport.h"

std::vector<TFormShot>& FormShots() {
    static std::vector<TFormShot> shots;
    return shots;
}

std::vector<std::string>& ShotFaults() {
    static std::vector<std::string> faults;
    return faults;
}

namespace {
std::string& ShotRoot() {
    static std::string root;
    return root;
}

bool IsOneColour(const QImage& image) {
    if (image.isNull()) return true;
    QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}
} // namespace

int main(int argc, char** argv) {
    std::string out = "formshot", only, family = "DejaVu Sans";
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else if (a == "--font" && i + 1 < argc) family = argv[++i];
        else if (a == "--check") check = true;
        else {
            std::fprintf(stderr, "uso: formshot [--out DIR] [--check] [--only NOMBRE] [--font FAMILIA]\n");
            return 2;
        }
    }
    SetupGuiPlatform();
    TQtApplication app(argc, argv);
    SetupGuiLook(family.c_str());
    // A family the machine lacks would silently try another one in its place.
    if (!QFontDatabase::hasFamily(ToQ(family))) {
        std::fprintf(stderr, "formshot: no hay la fuente \"%s\"\n", family.c_str());
        return 2;
    }
    std::printf("fuente: %s; Arial: %s\n", FromQ(QFontInfo(QApplication::font()).family()).c_str(),
                FromQ(QFontInfo(QFont("Arial")).family()).c_str());
    ScopedWorkDir workDir; // settings written by the sample windows go to a temporary folder
    ShotRoot() = workDir.Path();
    // The environment file too: by default it is the current folder's.
    GlobalMgr->SetFileEnv(workDir.File("Enviroment.xml"));
    TScriptedRunner runner; // no window may wait for a person
    SetDialogRunner(&runner);

    std::filesystem::create_directories(out);
    int failures = 0, taken = 0;
    for (const TFormShot& shot : FormShots()) {
        if (!only.empty() && shot.Name.find(only) == std::string::npos) continue;
        std::string path = out + "/" + shot.Name + ".png";
        std::filesystem::remove(path);
        QImage image;
        ShotFaults().clear();
        try {
            image = shot.Take();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", shot.Name.c_str(), e.what());
        }
        if (!image.isNull()) image.save(ToQ(path), "PNG");
        ++taken;
        std::printf("%s\n", path.c_str());
        if (!check) continue;
        QImage back(ToQ(path));
        if (back.isNull()) {
            std::fprintf(stderr, "FALTA: %s\n", path.c_str());
            ++failures;
        } else if (IsOneColour(back)) {
            std::fprintf(stderr, "DE UN COLOR: %s\n", path.c_str());
            ++failures;
        } else if (!ShotFaults().empty()) {
            for (const std::string& fault : ShotFaults())
                std::fprintf(stderr, "DISPOSICIÓN: %s: %s\n", shot.Name.c_str(), fault.c_str());
            ++failures;
        }
    }
    for (const std::string& f : runner.Failures()) {
        std::fprintf(stderr, "%s\n", f.c_str());
        ++failures;
    }
    SetDialogRunner(nullptr);
    if (check) std::printf("%d passed, %d failed\n", taken - failures, failures);
    return failures == 0 ? 0 : 1;
}

std::string ShotTempPath(const std::string& name) {
    return ShotRoot() + name;
}
