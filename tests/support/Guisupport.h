// What every GUI test program and the form picture tool set up before the first window:
// the offscreen platform (unless one is given), a fixed font, style and screen size, so that
// sizes and pictures are the same on every machine.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

#include "Controls.h"

constexpr int kGuiScreenWidth = 1024;
constexpr int kGuiScreenHeight = 768;

// Before the application object is made.
inline void SetupGuiPlatform() {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// After the application object is made. `family` is the desktop's font for every window that
// names none (DejaVu Sans, always at hand, unless a caller asks for another one to try).
inline void SetupGuiLook(const char* family = "DejaVu Sans") {
    for (const char* file : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"})
        QFontDatabase::addApplicationFont(file);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QFont font(family);
    font.setPixelSize(12);
    QApplication::setFont(font);
    Screen->SetFixedSize(kGuiScreenWidth, kGuiScreenHeight);
}

// Runs `step` with each desktop font in turn as the application's font (at the tests' size):
// the tests' own font and the sans serif of the URW base-35 set, in which formshot_urw draws the
// forms (a family the machine lacks is left out); then puts the tests' font back. Widths meant
// to hold a text are tried in both.
inline void ForEachDesktopFont(const std::function<void(const std::string& family)>& step) {
    const QFont kept = QApplication::font();
    for (const char* family : {"DejaVu Sans", "Nimbus Sans"}) {
        if (!QFontDatabase::hasFamily(family)) continue;
        QFont font(family);
        font.setPixelSize(kept.pixelSize() > 0 ? kept.pixelSize() : 12);
        QApplication::setFont(font);
        step(family);
    }
    QApplication::setFont(kept);
}
