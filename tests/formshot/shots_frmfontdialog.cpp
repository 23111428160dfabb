// Pictures of the font and colour dialogs, opened on a bold serif font and on a light blue.
#include "Formshots.h"
#include "Frmfontdialog.h"

#include <QColorDialog>
#include <QFontDialog>

namespace shots_frmfontdialog {

QImage Fuente() {
    auto* d = TForm::Create<TFontDialog>();
    TFont f;
    f.Name = "DejaVu Serif";
    f.Size = 12;
    f.Style = fsBold;
    d->Selector->setCurrentFont(ToQFont(f));
    QImage image = GrabWindow(d);
    d->Free();
    return image;
}

QImage Color() {
    auto* d = TForm::Create<TColorDialog>();
    d->Selector->setCurrentColor(ToQColor(0xFFE0C0));
    QImage image = GrabWindow(d);
    d->Free();
    return image;
}

TFormShotRegistrar shotFuente("frmfontdialog", [] { return Fuente(); });
TFormShotRegistrar shotColor("frmfontdialog_color", [] { return Color(); });

} // namespace
