// The pictures `formshot` takes: each entry builds a window with sample content, offscreen, and
// answers its picture. A form unit adds its entries in a shots_<unit>.cpp file of this folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

struct TFormShot {
    std::string Name; // the PNG's file name, without extension
    std::function<QImage()> Take;
};

std::vector<TFormShot>& FormShots();

struct TFormShotRegistrar {
    TFormShotRegistrar(const std::string& name, std::function<QImage()> take) {
        FormShots().push_back(TFormShot{name, std::move(take)});
    }
};

// Shows the window (offscreen), lets it lay itself out and grabs it.
inline QImage GrabWindow(QWidget* window) {
    window->show();
    QCoreApplication::processEvents();
    return window->grab().toImage();
}
