// The host form of a grid table: a form that is never shown itself and holds what the grid table
// borrows for its grid: the images of the title marks, the in-place editors, the value check list
// dropped under a title (with its accept, invert and cancel buttons, Enter and Escape for the
// first and last, and its include/exclude menu), the memo pages under the grid and a hidden bar
// of filter, order and navigation controls. It reports the user's actions through seven events,
// which the grid table binds.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QPointer>

#include "Comctrls.h"
#include "Forms.h"
#include "Menus.h"
#include "Rutinasfiltros.h"
#include "Tablestypes.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class TStringGrid;
class TMarcoLista;

// Pixels of the shadow under and beside the open value list.
constexpr int kSombraLista = 3;

// Toolbar codes of OnEventos.
constexpr int evInsertar = 0;
constexpr int evEditar = 1;
constexpr int evRefrescar = 2;
constexpr int evMedias = 3;   // parameter 1 first, 2 prior, 3 next, 0 last subtotal row
constexpr int evBorrar = 4;
constexpr int evEditarFiltros = 5;

// Images of imInternas that the grid draws in its titles.
constexpr int imgDescendente = 2;
constexpr int imgAscendente = 3;
constexpr int imgListaValores = 4;

class TGraphicContainer : public TForm {
    Q_OBJECT
public:
    explicit TGraphicContainer(QWidget* owner);
    ~TGraphicContainer() override;

    // Opens the value check list of a column under its title cell (a rectangle in the grid's
    // client coordinates): the column's values, those of the given relations ticked. Nothing
    // when the column has no values.
    void MostrarListaValores(TColumna* columna, const TRelacionesAtomicas& relaciones, int indice, const TRect& celda);
    bool ListaValoresAbierta() const { return m_ListaAbierta; }
    // Closes the open value list as its cancel button does, with no event.
    void CerrarListaValores();
    int GetColumnaLista() const { return m_Columna; }
    // Where the open list and its buttons were placed.
    const TGeometriaListaValores& GetGeometriaLista() const { return m_Geometria; }
    // Adds a memo page below the grid, titled with the caption; answers its index.
    int AddMemo(TStringGrid* grid, const std::string& caption);
    // Enables or disables the four subtotal navigation buttons.
    void ActivaNavegacionSumas(bool activa);
    // Makes a combo box behave as the filter combo (its drop-down, change, exit and Enter key).
    void ConectarComboFiltros(QComboBox* combo);

    // Handlers (public so that the grid table and tests reach them).
    void CB_FiltrosChange(QObject* sender);
    void CB_FiltrosDropDown(QObject* sender);
    void CB_FiltrosExit(QObject* sender);
    void CB_FiltrosKeyPress(QObject* sender, char& key);
    void ButAceptarFiltroClick(QObject* sender);
    void ButInvertirFiltroClick(QObject* sender);
    void Ppm_SeleccionarTodoClick(QObject* sender);
    void Ppm_IncluirSelClick(QObject* sender);

    // Events.
    std::function<void(QObject* sender, int index)> OnChangeIndexOrden;
    std::function<bool(QObject* sender, const std::string& name)> OnChangeNameOrden;
    std::function<void(QObject* sender, int column, int row)> OnChangeText;
    std::function<void(QObject* sender, int column, const std::map<std::string, int>& values, bool exclude)>
        OnChangeFiltro;
    std::function<void(QObject* sender, int index)> OnChangeIndexFiltro;
    std::function<bool(QObject* sender, const std::string& name)> OnChangeNameFiltro;
    std::function<void(int code, int parameter)> OnEventos;

    TPanel* MainPanel;
    TPanel* PanelOpciones;
    QLabel* lbFilas;
    QToolButton* TB_Insertar;
    QToolButton* TB_Editar;
    QToolButton* TB_Grabar;
    QToolButton* TB_Cancelar;
    QToolButton* TB_Borrar;
    QToolButton* TB_Refrescar;
    QComboBox* CB_Filtros;
    QToolButton* But_EditFiltro;
    QToolButton* tbFirstMedium;
    QToolButton* tbPriorMedium;
    QToolButton* tbNextMedium;
    QToolButton* tbLastMedium;
    QComboBox* CB_Ordenes;
    QLineEdit* EditTmp;
    QComboBox* ComboTmp;
    QDateEdit* DTPickerTmp;
    QListWidget* CLBTmp;
    QToolButton* ButAceptarFiltro;
    QToolButton* ButInvertirFiltro;
    QToolButton* ButCancelarFiltro;
    TPopupMenu* PopupSel;
    TMenuItem* Ppm_IncluirSel;
    TMenuItem* Ppm_ExcluirSel;
    TMenuItem* Ppm_SeleccionarTodo;
    TMenuItem* Ppm_DeseleccionarTodo;
    QPointer<TPageControl> PagesMemo;
    TImageList* imInternas;
    TImageList* imExternas;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void iCerrarLista();

    int m_Columna = -1;
    TColumna* m_ColumnaLista = nullptr;
    TRelacionesAtomicas m_Relaciones;
    bool m_ListaAbierta = false;
    TGeometriaListaValores m_Geometria;
    TMarcoLista* m_MarcoLista = nullptr;
    std::vector<QPointer<QPlainTextEdit>> m_Memos;
    std::vector<QPointer<QWidget>> m_Prestados;   // controls a grid may borrow
};
