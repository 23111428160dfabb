// Pictures of the replication dialog: the series proposed for three copies of a post.
#include <QLineEdit>
#include <QSpinBox>

#include "Formshots.h"
#include "Frmedittoreply.h"

namespace shots_frmedittoreply {

TFormShotRegistrar shotReply("frmedittoreply", [] {
    auto* dialog = TForm::Create<TEditToReply>(nullptr, " Replicar Plaza");
    dialog->Edit2->setText("PLAZA-URG-01");
    dialog->Edit1->setValue(3);
    dialog->Edit3Change();
    QImage image = GrabWindow(dialog);
    dialog->Free();
    return image;
});

} // namespace
