/*
 * Builds a two-tab settings dialog, fills it in the constructor from ClientConfig and the global
 * state, and hands the result back in one piece when the user accepts. The edited values live in
 * the widgets, except that the chosen structure's id is kept in edEstructuraTag and a colour label
 * carries its type and colour as dynamic properties. The handlers for year, structure and colour
 * update this state without calling ClientConfig::Apply. butAceptarClick gathers it into a
 * TAccepted, passes that to Apply and closes with mrOk. The structure and colour controls depend
 * on ReadUser delivering a user.
 */
#include "Frmclientconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Basicdefines.h"
#include "Boxcolors.h"
#include "Clientconfig.h"
#include "Controls.h"
#include "Frmfontdialog.h"
#include "Frmgetinterval.h"
#include "Globalmgr.h"
#include "Rutinasfecha.h"
#include "Runmodal.h"
#include "Translate.h"
#include "Windowservices.h"

namespace {

// Indexed by point type minus one, so the order and the count must match the constructor's loop
// over types 1 to 12. These texts stay visible only when no user is read; otherwise
// GetIncidenceTypeAsStr replaces them.
const char* const kColorCaptions[12] = {" Libres",  "Horarios asignados", "Tareas",       "Festivo",
                                        "Festivo L", "Incidencia",         "Baja",         "Cobertura",
                                        "Vacaciones", "Cambio plaza",      "Reducción",    "Ampliación"};
// Keys of the dynamic properties on the colour labels. Writer and reader must use the same key: an
// unset property reads back as 0 through toInt, without any error.
const char* const kTypeProperty = "pointType";
const char* const kColorProperty = "pointColor";

// A label that answers clicks.
class TClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> OnClick;

protected:
    // Acts on release of the left button, after QLabel has handled the event. Disabling gbColores
    // disables the labels inside it too, which turns their clicks off.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && isEnabled() && OnClick) TApplication::Guard(OnClick);
    }
};

} // namespace

TClientConfig::TClientConfig(QWidget* owner) : TForm(owner) {
    SetName("ClientConfig");
    SetCaption("Configuración del cliente");
    SetBorderStyle(bsDialog);

    lbLabelConfig = new QLabel(" Configuración del cliente", this);
    lbLabelConfig->setObjectName("lbLabelConfig");
    // Without this the label would not paint the grey Window colour set below.
    lbLabelConfig->setAutoFillBackground(true);
    QPalette grey = lbLabelConfig->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    grey.setColor(QPalette::WindowText, Qt::white);
    lbLabelConfig->setPalette(grey);
    lbLabelConfig->setMinimumHeight(22);

    Pages = new QTabWidget(this);
    tsConnection = new QWidget;
    tsConnection->setObjectName("tsConnection");
    auto* connection = new QFormLayout(tsConnection);
    edServerDir = new QLineEdit(tsConnection);
    edServerDir->setObjectName("edServerDir");
    edUserName = new QLineEdit(tsConnection);
    edUserName->setObjectName("edUserName");
    edPassword = new QLineEdit(tsConnection);
    edPassword->setObjectName("edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    cbSaveUser = new QCheckBox("Memorizar datos del usuario", tsConnection);
    cbSaveUser->setObjectName("cbSaveUser");
    connection->addRow("Acceso al servidor", edServerDir);
    connection->addRow("Nombre de usuario", edUserName);
    connection->addRow("Contraseña", edPassword);
    connection->addRow(QString(), cbSaveUser);
    Pages->addTab(tsConnection, "Conexión HTTP");

    tsEntorno = new QWidget;
    tsEntorno->setObjectName("tsEntorno");
    auto* entorno = new QVBoxLayout(tsEntorno);
    auto* fields = new QGridLayout;
    cbYear = new QComboBox(tsEntorno);
    cbYear->setObjectName("cbYear");
    cbYear->setToolTip("Permite seleccionar el año de visualización de los datos");
    edStartView = new QDateEdit(tsEntorno);
    edStartView->setObjectName("edStartView");
    edStartView->setToolTip("Fecha de inicio de visualización de los datos");
    edEndView = new QDateEdit(tsEntorno);
    edEndView->setObjectName("edEndView");
    edEndView->setToolTip("Fecha de fin de visualización de los datos");
    for (QDateEdit* edit : {edStartView, edEndView}) {
        SetupDateEdit(edit);
        // Disabled for good: the dates follow the year chosen in cbYear and are set by
        // cbYearChange.
        edit->setEnabled(false);
    }
    edEstructura = new QLineEdit(tsEntorno);
    edEstructura->setObjectName("edEstructura");
    edEstructura->setReadOnly(true);
    edEstructura->setToolTip("Indica el nivel que será visible para el usuario");
    butSelStruct = new QPushButton("···", tsEntorno);
    butSelStruct->setObjectName("butSelStruct");
    fields->addWidget(new QLabel("Año visualización", tsEntorno), 0, 0);
    fields->addWidget(cbYear, 1, 0);
    fields->addWidget(new QLabel("Inicio visualización", tsEntorno), 0, 1);
    fields->addWidget(edStartView, 1, 1);
    fields->addWidget(new QLabel("Fin visualización", tsEntorno), 0, 2);
    fields->addWidget(edEndView, 1, 2);
    fields->addWidget(new QLabel("Estructura", tsEntorno), 2, 0, 1, 3);
    auto* structure = new QHBoxLayout;
    structure->addWidget(edEstructura, 1);
    structure->addWidget(butSelStruct);
    fields->addLayout(structure, 3, 0, 1, 3);
    entorno->addLayout(fields);
    gbColores = new QGroupBox("Colores", tsEntorno);
    gbColores->setObjectName("gbColores");
    auto* colors = new QGridLayout(gbColores);
    // Places the labels in four rows of three. Type 5 takes caption 4 ("Festivo L"), row (5-1)/3 =
    // 1 and column (5-1)%3 = 1; type 12 ends at row 3, column 2.
    for (short type = 1; type <= 12; ++type) {
        auto* label = new TClickLabel(kColorCaptions[type - 1], gbColores);
        label->setObjectName(ToQ("lbColor" + std::to_string(type)));
        label->setProperty(kTypeProperty, type);
        // White is the starting value, so LabelColor has an answer even when no user's colours are
        // loaded.
        label->setProperty(kColorProperty, 0xFFFFFF);
        label->setAutoFillBackground(true);
        label->setFrameShape(QFrame::Panel);
        label->setMinimumHeight(20);
        label->setAlignment(Qt::AlignCenter);
        // The handler is stored in the label it captures, so the pointer cannot outlive its label.
        label->OnClick = [this, label] { lbFreeClick(label); };
        colors->addWidget(label, (type - 1) / 3, (type - 1) % 3);
        ColorLabels.push_back(label);
    }
    entorno->addWidget(gbColores);
    entorno->addStretch();
    Pages->addTab(tsEntorno, "Entorno");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbLabelConfig);
    layout->addWidget(Pages, 1);
    // Fills in both button members, so it has to run before they are named and connected below.
    layout->addLayout(iMakeDialogButtons(butAceptar, butCancelar));
    butAceptar->setObjectName("butAceptar");
    butCancelar->setObjectName("butCancelar");
    connect(butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });
    connect(butCancelar, &QPushButton::clicked, this, [this] { Guard([this] { butCancelarClick(); }); });
    // The activated signal comes from a user's choice, not from setCurrentIndex. Filling the box
    // below therefore does not reach cbYearChange, and the constructor calls it itself.
    connect(cbYear, &QComboBox::activated, this, [this] { Guard([this] { cbYearChange(); }); });
    connect(butSelStruct, &QPushButton::clicked, this, [this] { Guard([this] { butSelStructClick(); }); });

    // The values.
    lbLabelConfig->setText(ToQ(ClientConfig::ConfigLabel(GlobalMgr->GetFileEnv())));
    const ClientConfig::TConnection settings = ClientConfig::ReadConnection();
    edServerDir->setText(ToQ(settings.ServerDir));
    cbSaveUser->setChecked(settings.SaveUser);
    // The password stays empty: no remembered password is shown.
    if (settings.SaveUser) edUserName->setText(ToQ(settings.UserName));
    // Each item shows the year and also carries it as item data, which is what cbYearChange reads.
    const std::vector<int> years = ClientConfig::YearList(TFecha(Now()).Year());
    for (int year : years) cbYear->addItem(ToQ(std::to_string(year)), year);
    cbYear->setCurrentIndex(ClientConfig::YearIndex(years, RutinasFecha::StartViewDate.Year()));
    cbYearChange();
    ClientConfig::TUserView user;
    // Without a user, edEstructuraTag keeps its initial 0 and the labels stay white, and
    // butAceptarClick still passes both on to Apply.
    if (ClientConfig::ReadUser(user)) {
        edEstructuraTag = user.Group;
        edEstructura->setText(ToQ(user.GroupName));
        butSelStruct->setEnabled(user.MayPickStructure);
        for (QLabel* label : ColorLabels) {
            const short type = LabelType(label);
            label->setText(ToQ(GetIncidenceTypeAsStr(type)));
            // Colours are indexed by the type itself, not by type minus one. A list too short
            // falls back to white: with ten entries (0 to 9), types 10 to 12 become white.
            const int32_t color = static_cast<size_t>(type) < user.Colors.size() ? user.Colors[type] : 0xFFFFFF;
            iSetLabelColor(label, color, static_cast<int32_t>(LabelColorOn(static_cast<TColor>(color))));
        }
    } else {
        edEstructura->setText("<N/A>");
        butSelStruct->setEnabled(false);
        gbColores->setEnabled(false);
    }
    edServerDir->setEnabled(false);
    // Overrides the state read from the settings. As the box is also disabled, accepting passes
    // SaveUser as true; the disabled server field likewise passes on the text it was given above.
    cbSaveUser->setChecked(true);
    cbSaveUser->setEnabled(false);
    // Takes the larger of hint and minimum in each dimension: at least 440 wide, with the height
    // left to the hint. It comes last so that the loaded texts count in the hint.
    resize(sizeHint().expandedTo(QSize(440, 0)));
}

// The property is the colour's source when saving; the palette only displays it.
int32_t TClientConfig::LabelColor(const QLabel* label) {
    return label->property(kColorProperty).toInt();
}

short TClientConfig::LabelType(const QLabel* label) {
    return static_cast<short>(label->property(kTypeProperty).toInt());
}

// Sets the stored colour and the painted one together. Changing only the palette would show a
// colour that butAceptarClick does not save. The text colour is not stored, since it is worked out
// again from the background.
void TClientConfig::iSetLabelColor(QLabel* label, int32_t color, int32_t textColor) {
    label->setProperty(kColorProperty, color);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, ToQColor(static_cast<TColor>(color)));
    palette.setColor(QPalette::WindowText, ToQColor(static_cast<TColor>(textColor)));
    label->setPalette(palette);
}

// Derives both dates from the chosen year; with nothing selected it asks PickerDates for year 0.
// The start date written here is the one butAceptarClick reads back.
void TClientConfig::cbYearChange() {
    TFecha start, end;
    ClientConfig::PickerDates(cbYear->currentIndex() < 0 ? 0 : cbYear->currentData().toInt(), start, end);
    edStartView->setDate(ToQDate(start.AsDate()));
    edEndView->setDate(ToQDate(end.AsDate()));
}

// Works on a local id that starts as the current structure, so a picker that returns false leaves
// both the tag and the shown name as they were. The two must change together: the name is only for
// display, the tag is what gets saved.
void TClientConfig::butSelStructClick() {
    int32_t id = edEstructuraTag;
    std::string name;
    WindowServices.PickerClass = 27;
    if (!WindowServices.SelNode(Transport::Translate("Estructura"), static_cast<TBasicClass>(27), id, name)) return;
    edEstructuraTag = id;
    edEstructura->setText(ToQ(name));
}

// Offers the label's present colour as the starting point and leaves the label alone when the
// chooser returns false. The new colour stays in the dialog until it is accepted.
void TClientConfig::lbFreeClick(QLabel* label) {
    TColor color = static_cast<TColor>(LabelColor(label));
    if (!TColorDialog::Elegir(this, color)) return;
    // The type's name stays readable on the colour chosen.
    iSetLabelColor(label, static_cast<int32_t>(color), static_cast<int32_t>(LabelColorOn(color)));
}

// Only the user name is trimmed; server and password go as typed. Of the two dates only the start
// is passed. The modal result is set after Apply, so an exception there does not close the dialog
// as accepted.
void TClientConfig::butAceptarClick() {
    ClientConfig::TAccepted accepted;
    accepted.Connection.ServerDir = FromQ(edServerDir->text());
    accepted.Connection.SaveUser = cbSaveUser->isChecked();
    accepted.Connection.UserName = FromQ(edUserName->text().trimmed());
    accepted.Connection.PassWord = FromQ(edPassword->text());
    accepted.Start = TFecha(FromQDate(edStartView->date()));
    accepted.Group = edEstructuraTag;
    // Stored under the point type, not the position in ColorLabels: the first label writes entry
    // 1.
    for (QLabel* label : ColorLabels) accepted.Colors[LabelType(label)] = LabelColor(label);
    ClientConfig::Apply(accepted);
    SetModalResult(mrOk);
}

// Structure and colours picked so far are dropped, because they were held only in the dialog.
void TClientConfig::butCancelarClick() {
    SetModalResult(mrCancel);
}

bool TClientConfig::Execute(QWidget* owner) {
    return RunModal(TForm::Create<TClientConfig>(owner));
}
