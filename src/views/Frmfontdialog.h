// The font and colour dialogs: Qt's choosers inside forms of ours, run modally through the
// dialog runner (so tests answer them as any other form).
#pragma once

#include "Canvas.h"
#include "Forms.h"

class QColorDialog;
class QFontDialog;

class TFontDialog : public TForm {
    Q_OBJECT
public:
    explicit TFontDialog(QWidget* owner = nullptr);
    // Starts from Font; on OK Font takes the chosen face, size and style (its colour stays).
    bool Execute();
    // Runs one on the owner starting from `font`; true (and `font` the choice) on OK.
    static bool Elegir(QWidget* owner, TFont& font);
    TFont Font;
    QFontDialog* Selector;
};

class TColorDialog : public TForm {
    Q_OBJECT
public:
    explicit TColorDialog(QWidget* owner = nullptr);
    // Starts from Color; on OK Color takes the chosen colour.
    bool Execute();
    static bool Elegir(QWidget* owner, TColor& color);
    TColor Color = 0;
    QColorDialog* Selector;
};
