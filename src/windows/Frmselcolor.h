// The colour dialog of the property grid, run through the dialog runner.
#pragma once

#include "Forms.h"
#include "Graphics.h"

class QColorDialog;

class TSelColor : public TForm {
    Q_OBJECT
public:
    explicit TSelColor(QWidget* owner = nullptr);
    // Starts at `color`; true with the chosen colour when the user accepted.
    static bool Execute(QWidget* owner, TColor& color);

    QColorDialog* Colors = nullptr;
};
