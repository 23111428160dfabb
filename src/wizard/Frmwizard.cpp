/*
 * Builds the wizard's window in code and carries values between its controls and
 * TConnectionWizard, which holds the current page and decides what is allowed. A page move, the
 * file choice and the accept first copy the controls into the wizard's Values, then call it, then
 * show whatever may have changed. The page, the title and the enabled buttons are set from the
 * wizard's answers and not from the tabs. The creation scripts sit in a hidden RichEdit and are
 * read back with the other controls.
 */
#include "Frmwizard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A caption above its edit, as the wizard's labelled edits show them.
QLabel* AddLabelled(QGridLayout* grid, int row, const char* caption, QWidget* edit, QWidget* button = nullptr) {
    // Takes two grid rows, the caption in row and the edit in row + 1, so the next free one is row
    // + 2: the user page calls it with 0 and 2 and puts its note in row 4.
    auto* label = new QLabel(caption);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0, 1, 2);
    grid->addWidget(edit, row + 1, 0);
    if (button) grid->addWidget(button, row + 1, 1);
    return label;
}

// Points the caller's grid at the new page's layout. The constructor reuses one variable for the
// four pages, so a page has to be filled before the next call.
QWidget* NewPage(QGridLayout*& grid) {
    auto* page = new QWidget;
    grid = new QGridLayout(page);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setColumnStretch(0, 1);
    return page;
}

} // namespace

TMainForm::TMainForm(QWidget* owner) : TForm(owner), m_Wizard(std::make_unique<TConnectionWizard>()) {
    SetName("MainForm");
    SetCaption("Conexión a la base de datos");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);

    lbTitle = new QLabel(this);
    lbTitle->setObjectName("lbTitle");
    // A label does not paint its Window colour by itself; without this the grey of the palette
    // below would not show.
    lbTitle->setAutoFillBackground(true);
    QPalette palette = lbTitle->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    palette.setColor(QPalette::WindowText, Qt::white);
    lbTitle->setPalette(palette);
    QFont heavy = lbTitle->font();
    heavy.setBold(true);
    heavy.setPixelSize(16);
    lbTitle->setFont(heavy);
    lbTitle->setMinimumHeight(36);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->setDocumentMode(true);
    PageControl->tabBar()->installEventFilter(this);

    QGridLayout* grid = nullptr;
    tsConfigFile = NewPage(grid);
    edConfigFile = new QLineEdit;
    edConfigFile->setObjectName("edConfigFile");
    // The path changes through ChooseFile or the wizard's values, not by typing.
    edConfigFile->setReadOnly(true);
    butSelFile = new QToolButton;
    butSelFile->setText("···");
    butSelFile->setObjectName("butSelFile");
    butSelFile->setFixedWidth(32);
    butSelFile->setToolTip("Seleccionar el archivo de configuración");
    AddLabelled(grid, 0, "Archivo de configuración", edConfigFile, butSelFile);
    grid->setRowStretch(2, 1);
    PageControl->addTab(tsConfigFile, "Configuración");

    tsServer = NewPage(grid);
    edServer = new QLineEdit;
    edServer->setObjectName("edServer");
    lbServer = AddLabelled(grid, 0, "Servidor BD", edServer);
    rgServerType = new QGroupBox("Tipo servidor");
    rgServerType->setObjectName("rgServerType");
    auto* radios = new QVBoxLayout(rgServerType);
    const char* const types[3] = {"SQL Server ", "Oracle", "Access"};
    for (int i = 0; i < 3; ++i) {
        rbServerType[i] = new QRadioButton(types[i]);
        radios->addWidget(rbServerType[i]);
        // clicked comes from the user alone. iShowValues calls setChecked from inside this
        // handler, and a signal such as toggled would call the handler again.
        connect(rbServerType[i], &QRadioButton::clicked, this, [this] { Guard([this] { rgServerTypeClick(); }); });
    }
    // This edition has no server engine.
    rbServerType[0]->setEnabled(false);
    rbServerType[1]->setEnabled(false);
    grid->addWidget(rgServerType, 2, 0, 1, 2);
    lbEdition = new QLabel("Esta edición trabaja con una base de datos local (SQLite); SQL Server y Oracle no "
                           "están disponibles.");
    lbEdition->setObjectName("lbEdition");
    lbEdition->setWordWrap(true);
    grid->addWidget(lbEdition, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    PageControl->addTab(tsServer, "Acceso servidor");

    tsUser = NewPage(grid);
    edUserName = new QLineEdit;
    edUserName->setObjectName("edUserName");
    edUserPass = new QLineEdit;
    edUserPass->setObjectName("edUserPass");
    edUserPass->setEchoMode(QLineEdit::Password);
    // SQLite opens its file without a password: the box stays empty and disabled.
    edUserPass->setEnabled(false);
    AddLabelled(grid, 0, "Usuario", edUserName);
    AddLabelled(grid, 2, "Contraseña", edUserPass);
    lbNoPassword = new QLabel("SQLite no usa contraseña: la base de datos se abre sin ella y el archivo de "
                              "configuración no guarda ninguna.");
    lbNoPassword->setObjectName("lbNoPassword");
    lbNoPassword->setWordWrap(true);
    grid->addWidget(lbNoPassword, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    PageControl->addTab(tsUser, "Usuario");

    TabSheet1 = NewPage(grid);
    edDatabaseName = new QLineEdit;
    edDatabaseName->setObjectName("edDatabaseName");
    edDatabaseName->setToolTip("Base de datos a la que se conectará");
    AddLabelled(grid, 0, "Base de datos", edDatabaseName);
    comboBD = new QComboBox;
    comboBD->setObjectName("comboBD");
    comboBD->setToolTip("Bases de datos existentes en el servidor");
    comboBD->hide();
    grid->addWidget(comboBD, 2, 0);
    // activated is sent when the user picks an entry, not when iShowValues refills the list, so a
    // refill does not replace the database name.
    connect(comboBD, &QComboBox::activated, this, [this] { Guard([this] { comboBDChange(); }); });
    edFileScripts = new QLineEdit;
    edFileScripts->setObjectName("edFileScripts");
    edFileScripts->setReadOnly(true);
    edFileScripts->setEchoMode(QLineEdit::Password);
    edFileScripts->setToolTip("Contiene los scripts de creación de la base de datos para SQL Server");
    edFileScripts->hide();
    butSelFileScripts = new QToolButton;
    butSelFileScripts->setText("···");
    butSelFileScripts->setObjectName("butSelFileScripts");
    butSelFileScripts->hide();
    grid->addWidget(edFileScripts, 3, 0);
    grid->addWidget(butSelFileScripts, 3, 1);
    RichEdit = new TRichEdit;
    RichEdit->SetName("RichEdit");
    RichEdit->setReadOnly(true);
    RichEdit->hide();
    grid->addWidget(RichEdit, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    PageControl->addTab(TabSheet1, "Base de datos");

    // The carried scripts: the whole packed text, and the same text over the lines of RichEdit.
    const std::string packed = DunmereScripts();
    edFileScripts->setText(ToQ(packed));
    QStringList lines;
    // Cuts the text every 76 characters: 200 characters give lines of 76, 76 and 48.
    for (size_t i = 0; i < packed.size(); i += 76) lines << ToQ(packed.substr(i, 76));
    RichEdit->setPlainText(lines.join('\n'));

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName("BottomPanel");
    auto* buttons = new QHBoxLayout(BottomPanel);
    buttons->addStretch(1);
    butAnterior = new QPushButton("<< Anterior");
    butAnterior->setObjectName("butAnterior");
    butSiguiente = new QPushButton("siguiente >>");
    butSiguiente->setObjectName("butSiguiente");
    butAceptar = new QPushButton("aceptar");
    butAceptar->setObjectName("butAceptar");
    butCancelar = new QPushButton("cancelar");
    butCancelar->setObjectName("butCancelar");
    for (QPushButton* b : {butAnterior, butSiguiente, butAceptar, butCancelar}) buttons->addWidget(b);
    SetCancelButton(butCancelar);
    // Both accepting and cancelling end here through close(). caFree destroys the form, and main
    // quits the application on its destroyed signal.
    OnClose = [this](QObject*, TCloseAction& action) {
        m_Closed = true;
        action = caFree;
    };

    connect(butSelFile, &QToolButton::clicked, this, [this] { Guard([this] { butSelFileClick(); }); });
    connect(butAnterior, &QPushButton::clicked, this, [this] { Guard([this] { butAnteriorClick(); }); });
    connect(butSiguiente, &QPushButton::clicked, this, [this] { Guard([this] { butSiguienteClick(); }); });
    connect(butAceptar, &QPushButton::clicked, this, [this] { Guard([this] { butAceptarClick(); }); });
    connect(butCancelar, &QPushButton::clicked, this, [this] { Guard([this] { butCancelarClick(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(lbTitle);
    layout->addWidget(PageControl, 1);
    layout->addWidget(BottomPanel);

    // The wizard starts with the unbroken text. After the first iReadControls it holds the text of
    // RichEdit instead, with its line breaks.
    m_Wizard->Values.Scripts = packed;
    // The controls are filled before the size is taken, so that sizeHint counts their texts.
    iShowValues();
    iRefresh();
    // As designed, or as large as its pages need in the desktop's font.
    resize(sizeHint().expandedTo(QSize(480, 340)));
}

// The wizard, a member, is destroyed before the base class deletes the child widgets.
TMainForm::~TMainForm() = default;

// Has to run before a wizard call that depends on the boxes, or the wizard would work on old
// values. The password box is not read, and DatabaseNames is left alone because it flows only from
// the wizard to the window.
void TMainForm::iReadControls() {
    TWizardValues& v = m_Wizard->Values;
    v.ConfigFile = FromQ(edConfigFile->text());
    v.Server = FromQ(edServer->text());
    // With no button checked, ServerType keeps the value it had.
    for (int i = 0; i < 3; ++i)
        if (rbServerType[i]->isChecked()) v.ServerType = i;
    v.User = FromQ(edUserName->text());
    v.Database = FromQ(edDatabaseName->text());
    // The text of RichEdit is what is unpacked.
    v.Scripts = FromQ(RichEdit->toPlainText());
}

// Overwrites the boxes, so handlers call iReadControls first; otherwise text typed since the last
// read would be lost.
void TMainForm::iShowValues() {
    const TWizardValues& v = m_Wizard->Values;
    edConfigFile->setText(ToQ(v.ConfigFile));
    edServer->setText(ToQ(v.Server));
    // The range test protects the array index. A ServerType of 7 leaves the checked button as it
    // is, and the next iReadControls replaces the 7 with that button's index.
    if (v.ServerType >= 0 && v.ServerType < 3) rbServerType[v.ServerType]->setChecked(true);
    edUserName->setText(ToQ(v.User));
    edDatabaseName->setText(ToQ(v.Database));
    comboBD->clear();
    for (const std::string& name : v.DatabaseNames) comboBD->addItem(ToQ(name));
    // Showing the first name does not choose it: Values.Database and its edit stay as they are
    // until the user picks an entry.
    if (comboBD->count() > 0) comboBD->setCurrentIndex(0);
    comboBD->setVisible(comboBD->count() > 0);
    // The server box serves the server engines only; its caption is heavy while it does.
    edServer->setEnabled(m_Wizard->ServerEnabled());
    QFont font = lbServer->font();
    font.setBold(m_Wizard->ServerEnabled());
    lbServer->setFont(font);
    butSelFile->setEnabled(m_Wizard->CanChooseFile());
}

// Depends on the wizard's page alone, so it is needed only after a move. On page 0 just
// "siguiente" is enabled; on page 3 "anterior" and "aceptar" are. The tab is set by code, which
// the event filter does not stop.
void TMainForm::iRefresh() {
    PageControl->setCurrentIndex(m_Wizard->Page());
    lbTitle->setText(ToQ(TConnectionWizard::PageTitle(m_Wizard->Page())));
    butAnterior->setEnabled(m_Wizard->CanGoBack());
    butSiguiente->setEnabled(m_Wizard->CanGoOn());
    butAceptar->setEnabled(m_Wizard->CanAccept());
    // Enter moves on, and accepts on the last page.
    SetDefaultButton(m_Wizard->CanAccept() ? butAceptar : butSiguiente);
}

void TMainForm::butSelFileClick() {
    iReadControls();
    if (m_Wizard->ChooseFile()) iShowValues();
}

// The edits of the page being left are saved in Values before moving. The boxes already show those
// values, so only the page is refreshed.
void TMainForm::butAnteriorClick() {
    iReadControls();
    if (m_Wizard->Previous()) iRefresh();
}

// The values are shown even when the page stays, because Next may have changed them or the loaded
// state, which also decides whether butSelFile is enabled.
void TMainForm::butSiguienteClick() {
    iReadControls();
    const bool moved = m_Wizard->Next();
    iShowValues();
    if (moved) iRefresh();
}

// When Accept returns false the window stays open with its values, and the user can correct them
// and try again.
void TMainForm::butAceptarClick() {
    iReadControls();
    if (m_Wizard->Accept()) close();
}

void TMainForm::butCancelarClick() {
    close();
}

// The edit has to be set too: iReadControls takes Database from it, so setting only the wizard
// would be undone by the next button.
void TMainForm::comboBDChange() {
    m_Wizard->ChooseDatabase(FromQ(comboBD->currentText()));
    edDatabaseName->setText(comboBD->currentText());
}

// Reading stores the new type and showing then applies it: index 2 is not below kAccess, so the
// server box is disabled and its caption loses the bold.
void TMainForm::rgServerTypeClick() {
    iReadControls();
    iShowValues();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // The tabs show where the wizard is; they never change the page.
    if (watched == PageControl->tabBar()) {
        // These are the events by which a user can change a tab. Returning true swallows them
        // before the tab bar sees them; others, such as painting, go on to TForm.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            if (!PageControlChanging()) return true;
            break;
        default: break;
        }
    }
    return TForm::eventFilter(watched, event);
}
