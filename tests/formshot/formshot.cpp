// formshot: draws every form of Ostrevo with sample content, offscreen, into PNG files, so that
// a person can look at what the user will see.
//
//   formshot [--out DIR] [--check] [--only NAME]
//
// --out    the folder for the pictures (default: "formshot" in the current folder)
// --check  then checks that every picture exists, is not of one colour and shows no layout fault:
//          a control outside its window, a label or button smaller than its text (exit 1 otherwise)
// --only   takes only the pictures whose name contains NAME
#include <cstdio>
#include <filesystem>
#include <string>

#include "Controls.h"
#include "Dialogrunner.h"
#include "Formshots.h"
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
    SetupGuiPlatform();
    TQtApplication app(argc, argv);
    SetupGuiLook();
    ScopedWorkDir workDir; // settings written by the sample windows go to a temporary folder
    TScriptedRunner runner; // no window may wait for a person
    SetDialogRunner(&runner);

    std::string out = "formshot", only;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else if (a == "--check") check = true;
        else {
            std::fprintf(stderr, "uso: formshot [--out DIR] [--check] [--only NOMBRE]\n");
            return 2;
        }
    }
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
