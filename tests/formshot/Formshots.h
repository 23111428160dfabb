// The pictures `formshot` takes: each entry builds a window with sample content, offscreen, and
// answers its picture. A form unit adds its entries in a shots_<unit>.cpp file of this folder.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QWidget>

#include "Dialogrunner.h"
#include "Layoutcheck.h"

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

// The layout faults of the windows grabbed for the picture being taken (see LayoutFaults).
std::vector<std::string>& ShotFaults();

// A file or folder `name` inside the run's own temporary folder (removed when the run ends), so
// that two runs at once (the pictures under two sets of fonts) never share one.
std::string ShotTempPath(const std::string& name);

// The window's caption drawn as a title bar above its picture, so that captions are reviewed too.
inline QImage WithCaption(const QImage& client, const QString& caption) {
    const int band = 22;
    QImage image(client.width(), client.height() + band, QImage::Format_ARGB32);
    image.fill(QColor("#2f4f7a"));
    QPainter painter(&image);
    painter.drawImage(0, band, client);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(6, 0, client.width() - 6, band), Qt::AlignVCenter | Qt::AlignLeft, caption);
    return image;
}

// Shows the window (offscreen), lets it lay itself out, notes its layout faults and grabs it
// under its caption.
inline QImage GrabWindow(QWidget* window) {
    window->show();
    QCoreApplication::processEvents();
    for (std::string& fault : LayoutFaults(window)) ShotFaults().push_back(std::move(fault));
    return WithCaption(window->grab().toImage(), window->windowTitle());
}

// Runs `ask` with `scripted` answering its boxes and modal forms, then puts the runner back.
inline void WithRunner(TScriptedRunner& scripted, const std::function<void()>& ask) {
    TDialogRunner& previous = GetDialogRunner();
    SetDialogRunner(&scripted);
    ask();
    SetDialogRunner(&previous);
}

// A window's picture with a box it showed (as the scripted runner recorded it) drawn over its lower
// edge, so that both the box and what the window shows beside it are seen.
inline QImage WithBoxOver(const QImage& window, const TBoxRequest& request) {
    std::unique_ptr<QMessageBox> box(CreateMessageBox(request));
    const QImage shown = GrabWindow(box.get());
    const int top = window.height() - window.height() / 5;
    QImage image(std::max(window.width(), shown.width()), std::max(window.height(), top + shown.height()),
                 QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, window);
    painter.drawImage((image.width() - shown.width()) / 2, top, shown);
    return image;
}
