/*
 * Builds the dialog that edits the print options of one grid table, together with the small radio
 * button group it uses for its one-of-several choices. The constructor creates and places the
 * controls, then fills them from the table's configuration manager. The save button writes the
 * same ten keys back in one batch and closes the dialog with mrOk only if that succeeds; the other
 * button leaves with mrCancel and writes nothing. Keys, defaults and the meaning of each stored
 * number are agreed between the loading code and the saving code, so a change to one needs the
 * same change to the other.
 */
#include "Fprintsetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "Configmgr.h"
#include "Dialogrunner.h"
#include "Gridtable.h"
#include "Translate.h"

// Fills the grid row by row. With three items in two columns, item 2 lands in row 2 / 2 = 1,
// column 2 % 2 = 0. `columns` is a divisor and must be at least 1.
TRadioGroup::TRadioGroup(QWidget* parent, const std::string& caption, const std::vector<std::string>& items,
                         int columns)
    : QWidget(parent), m_Box(new QGroupBox(ToQ(caption), this)), m_Group(new QButtonGroup(this)) {
    auto* marco = new QGridLayout(this);
    marco->setContentsMargins(0, 0, 0, 0);
    marco->addWidget(m_Box);
    auto* rejilla = new QGridLayout(m_Box);
    rejilla->setContentsMargins(8, 0, 8, 2);
    rejilla->setVerticalSpacing(0);
    for (size_t i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(ToQ(items[i]), m_Box);
        // The item's position is given as the button's id, which is what lets ItemIndex and
        // SetItemIndex work with plain indexes. Without it Qt would hand out negative ids of its
        // own.
        m_Group->addButton(b, int(i));
        rejilla->addWidget(b, int(i) / columns, int(i) % columns);
    }
}

// Gives -1 when no button is checked.
int TRadioGroup::ItemIndex() const {
    return m_Group->checkedId();
}

// An index that matches no item, such as -1, clears the selection, and ItemIndex then gives -1.
void TRadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* b = m_Group->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the buttons are cleared and then restored.
    m_Group->setExclusive(false);
    for (QAbstractButton* b : m_Group->buttons()) b->setChecked(false);
    m_Group->setExclusive(true);
}

std::string TRadioGroup::Caption() const {
    return FromQ(m_Box->title());
}

std::vector<std::string> TRadioGroup::Items() const {
    std::vector<std::string> out;
    for (QAbstractButton* b : m_Group->buttons()) out.push_back(FromQ(b->text()));
    return out;
}

// ---------------------------------------------------------------------------------------------

TPrintSetup::TPrintSetup(QWidget* owner, TGridTable* table)
    : TForm(owner), m_Table(table), m_ConfigMgr(table ? table->GetGestorConfiguracion() : nullptr) {
    SetCaption("Configuración de la impresión");
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);

    // The check boxes on the left, margins and buttons on the right, the three radio groups
    // below across the whole width. The dialog takes the size its layout needs in the desktop's
    // font, and keeps it.
    auto* todo = new QGridLayout(this);
    todo->setSizeConstraint(QLayout::SetFixedSize);
    todo->setContentsMargins(10, 6, 10, 6);
    todo->setHorizontalSpacing(10);
    todo->setVerticalSpacing(1);
    // Makes one check box in the left column; `fila` is its row in the outer grid.
    auto caja = [this, todo](const char* nombre, const char* texto, int fila) {
        auto* c = new QCheckBox(QString::fromUtf8(texto), this);
        c->setObjectName(nombre);
        todo->addWidget(c, fila, 0);
        return c;
    };
    CB_Titulo = caja("CB_Titulo", "Imprimir título", 0);
    CB_PiePagina = caja("CB_PiePagina", "Imprimir pie de página", 1);
    CB_Numeracion = caja("CB_Numeracion", "Imprimir número de página", 2);
    CB_Verticales = caja("CB_Verticales", "Imprimir líneas verticales", 3);
    CB_Horizontales = caja("CB_Horizontales", "Imprimir líneas horizontales", 4);

    auto* derecha = new QGridLayout;
    derecha->setVerticalSpacing(4);
    derecha->setHorizontalSpacing(6);
    // Spans rows 0 to 4, the five check box rows, and stays at the top of them.
    todo->addLayout(derecha, 0, 1, 5, 1, Qt::AlignTop);
    // Makes a label and its spin box on one row. The spin box is returned and the label comes back
    // through the reference, since the form keeps both.
    auto margen = [this, derecha](const char* nombreLabel, const char* texto, const char* nombre, int fila,
                                  QLabel*& label) {
        label = new QLabel(QString::fromUtf8(texto), this);
        label->setObjectName(nombreLabel);
        derecha->addWidget(label, fila, 0);
        auto* ud = new QSpinBox(this);
        ud->setObjectName(nombre);
        // The spin box pulls values into this range, so a stored margin of 0 shows as 1 and is
        // saved as 1.
        ud->setRange(1, 100);
        derecha->addWidget(ud, fila, 1);
        return ud;
    };
    UD_Vertical = margen("LBL_MargenV", "Márgen vertical", "UD_Vertical", 0, LBL_MargenV);
    UD_Horizontal = margen("LBL_MargenH", "Márgen horiz.", "UD_Horizontal", 1, LBL_MargenH);
    But_Grabar = new QPushButton("&Grabar", this);
    But_Grabar->setObjectName("But_Grabar");
    But_Grabar->setDefault(true);
    derecha->addWidget(But_Grabar, 2, 0, 1, 2);
    But_Cancelar = new QPushButton("&Cerrar", this);
    But_Cancelar->setObjectName("But_Cancelar");
    derecha->addWidget(But_Cancelar, 3, 0, 1, 2);

    // The position of each caption in these lists is the number stored in the settings. Reordering
    // them, or inserting one before the end, would change the meaning of settings already saved.
    RG_Orientacion = new TRadioGroup(this, "Orientación de la impresión", {"Vertical", "Horizontal"}, 2);
    RG_Orientacion->setObjectName("RG_Orientacion");
    RG_Alignment = new TRadioGroup(this, "Ubicación del texto", {"Izquierda", "Derecha", "Centro"}, 3);
    RG_Alignment->setObjectName("RG_Alignment");
    RG_Columnas = new TRadioGroup(this, "Ubicación de columnas sobrantes",
                                  {"entre cada página", "al final de las filas", "no ubicar"}, 2);
    RG_Columnas->setObjectName("RG_Columnas");
    // The group can't be changed by the user, yet its value is still loaded below and written back
    // on saving.
    RG_Columnas->setEnabled(false);
    // Row 5 holds no control; it is a thin gap between the check boxes and the radio groups.
    todo->setRowMinimumHeight(5, 2);
    todo->addWidget(RG_Orientacion, 6, 0, 1, 2);
    todo->addWidget(RG_Alignment, 7, 0, 1, 2);
    todo->addWidget(RG_Columnas, 8, 0, 1, 2);
    SetDefaultButton(But_Grabar);
    SetCancelButton(But_Cancelar);
    // After a failed save no modal result is set, so the dialog stays open.
    connect(But_Grabar, &QPushButton::clicked, this, [this] {
        Guard([this] {
            if (iGrabar()) SetModalResult(mrOk);
        });
    });
    connect(But_Cancelar, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    // With no table there is nothing to load: the radio groups stay unselected and the margins at
    // their minimum of 1.
    if (!m_ConfigMgr) return;
    auto leer = [this](const char* clave, int defecto) { return m_ConfigMgr->IntegerFromINI(clave, defecto); };
    CB_Titulo->setChecked(leer("MostrarTitulo", 1) != 0);
    CB_PiePagina->setChecked(leer("MostrarPiePagina", 1) != 0);
    CB_Numeracion->setChecked(leer("ImprimirNumeroPagina", 1) != 0);
    CB_Verticales->setChecked(leer("LineasVerticales", 1) != 0);
    CB_Horizontales->setChecked(leer("LineasHorizontales", 1) != 0);
    RG_Orientacion->SetItemIndex(leer("OrientacionPage", 0));
    RG_Alignment->SetItemIndex(leer("AlineacionPage", 0));
    RG_Columnas->SetItemIndex(leer("ColumnasSobrantes", 2));
    UD_Vertical->setValue(leer("MargenVertical", 15));
    UD_Horizontal->setValue(leer("MargenHorizontal", 15));
}

// Turns an exception from the save into a message box and a false result, so the click handler
// only has to test the result.
bool TPrintSetup::iGrabar() {
    try {
        But_GrabarClick();
        return true;
    } catch (const std::exception& e) {
        // The options stay on the screen, so the user can try again or close without them.
        GetDialogRunner().RunBox(TBoxRequest{Transport::Translate("Configuración de la impresión"),
                                             Transport::Translate("No se ha podido grabar la configuración de la impresión:") +
                                                 "\n" + e.what(),
                                             MB_OK | MB_ICONSTOP});
        return false;
    }
}

// Without a configuration manager it returns without throwing, which iGrabar reports as success.
void TPrintSetup::But_GrabarClick() {
    if (!m_ConfigMgr) return;
    // The ten keys reach the file together; a failed write throws.
    TIniFile::TBatch batch(m_ConfigMgr->GetIni());
    // Check boxes are stored as 1 or 0; on loading, any value other than 0 counts as checked.
    m_ConfigMgr->IntegerToINI("MostrarTitulo", CB_Titulo->isChecked() ? 1 : 0);
    m_ConfigMgr->IntegerToINI("MostrarPiePagina", CB_PiePagina->isChecked() ? 1 : 0);
    m_ConfigMgr->IntegerToINI("ImprimirNumeroPagina", CB_Numeracion->isChecked() ? 1 : 0);
    m_ConfigMgr->IntegerToINI("LineasVerticales", CB_Verticales->isChecked() ? 1 : 0);
    m_ConfigMgr->IntegerToINI("LineasHorizontales", CB_Horizontales->isChecked() ? 1 : 0);
    m_ConfigMgr->IntegerToINI("OrientacionPage", RG_Orientacion->ItemIndex());
    m_ConfigMgr->IntegerToINI("AlineacionPage", RG_Alignment->ItemIndex());
    m_ConfigMgr->IntegerToINI("ColumnasSobrantes", RG_Columnas->ItemIndex());
    m_ConfigMgr->IntegerToINI("MargenVertical", UD_Vertical->value());
    m_ConfigMgr->IntegerToINI("MargenHorizontal", UD_Horizontal->value());
    // Reached only once all ten values have been handed over. An exception here goes up to iGrabar
    // like one from the lines above.
    batch.End();
}
