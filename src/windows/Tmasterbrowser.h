// TMasterBrowser: the base list window of the program. A dockable window with one grid table,
// a title line, a side panel, tool bars, a main menu merged into the main window's while docked
// and a popup menu on the grid. It offers the commands every list shares (insert, edit,
// replicate, delete, copy and paste of an object, refresh, search, value filters, columns,
// table settings, sums, counts, charts, printing, help); what the rows are is left to the
// virtual hooks, which do nothing here (TObjectsBrowser fills them).
//
// Every command works on the table iGetActiveTable() answers. The window keeps its settings in
// the program's settings file under iGetConfigSection() (the class name, "_" and the grid's
// name); its table keeps its columns, filters and sorts in the same section.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "Frmdockable.h"
#include "Gridtable.h"
#include "Tablebrowsermgr.h"
#include "Windowservices.h"

class QComboBox;
class QLabel;
class QSplitter;
class QToolBar;
class QToolButton;
class TPanel;
class TProgressBar;

// Windows travel through the client layer as opaque references: they are widgets.
inline QWidget* WidgetOf(TWindowRef ref) {
    return static_cast<QWidget*>(ref);
}
inline TWindowRef RefOf(QWidget* widget) {
    return static_cast<TWindowRef>(widget);
}

class TMasterBrowser : public TDockable {
    Q_OBJECT
public:
    explicit TMasterBrowser(QWidget* owner = nullptr);

    // Shows the window (in its dock site), then prepares it; ShowModal prepares it first.
    void Show() override;
    TModalResult ShowModal() override;
    // Builds and fills the window: viewer, table, data, value lists, table settings.
    void iPrepareShow();

    std::string iGetConfigSection() override;
    void iLoadFormConfig(QObject* sender = nullptr) override;
    void iSaveFormConfig(QObject* sender = nullptr) override;

    // Hooks ---------------------------------------------------------------------------------
    virtual TStringGrid* iGetGridActivo();
    virtual TGridTable* iGetActiveTable();
    virtual void iCreateMainTabla(TStringGrid* grid);
    virtual void iCreateVisor(QWidget* panel);
    virtual void iUpdateVisor();
    virtual void iLoadDataTable(TGridTable* table);
    virtual void iSaveTableConfig(TGridTable* table);
    virtual void iLoadTableConfig(TGridTable* table);
    virtual bool vPuedeInsertar();
    virtual bool vPuedeEditar();
    // Whether a double click may open the row read-only; as vPuedeEditar here.
    virtual bool vPuedeConsultar();
    // Whether the rows can be replicated (vCloneLine); false here, where replicating does nothing.
    virtual bool vPuedeDuplicar();
    virtual bool vPuedeBorrar();
    virtual bool vPuedeRefrescar();
    virtual bool vPuedeVerListas();
    virtual bool iObjToClipBoard(QObject* sender);
    virtual bool iGetFromClipboard(QObject* sender);
    virtual void vAddLine(QObject* sender);
    virtual void vEditObject(QObject* sender, int row);
    virtual void vCloneLine(QObject* sender, int row);
    virtual void vShowHistoric(QObject* sender, int row);
    virtual void vDeleteLines(QObject* sender, std::vector<unsigned>& rows);
    virtual void vViewDeleted(QObject* sender);
    virtual void vEraseDeleted(QObject* sender);
    virtual void evMakeDefaultObject(QObject* sender);
    virtual void evShowClasify(QObject* sender);
    virtual void evShowWizard(QObject* sender);
    virtual void evChangeEditor(QObject* sender);
    virtual void evChangeCol(TGridTable* table, int previous, int col);
    virtual void evChangeRowCount(TGridTable* table, int total, int visible);
    virtual void evChangeRow(TGridTable* table, int previous, int row);
    virtual void iCompleteBrowser(TGridTable* table);

    // The selected row of the active table (0 = first data row), -1 when none.
    int iGetSelectedLine();
    std::vector<unsigned> iGetSelectedLines();
    void bActivaProgressBar(unsigned count, bool flag);
    void bNotificaProgreso(const unsigned& done);
    void bDesactivaProgressBar();
    void iSetOptionsActivity(bool rows, bool cols);
    void iSetEditOptionsActivity(bool rows, bool cols);
    // The grid side of the active table, for the table browser manager.
    TTableGridOps GridOps(TGridTable* table);

    // Commands --------------------------------------------------------------------------------
    void Act_NewExecute(QObject* sender);
    void Act_EditarExecute(QObject* sender);
    void Act_ReplicarExecute(QObject* sender);
    void Act_BorrarExecute(QObject* sender);
    void Act_CopiarObjetoExecute(QObject* sender);
    void Act_PegarObjetoExecute(QObject* sender);
    void Act_RefreshExecute(QObject* sender);
    void Act_ShowVersionesExecute(QObject* sender);
    void Act_SeleccionarExecute(QObject* sender);
    void Act_CopiarExecute(QObject* sender);
    void Act_BuscarExecute(QObject* sender);
    void Act_AutoajusteExecute(QObject* sender);
    void Act_AutoajusteColExecute(QObject* sender);
    void Act_MostrarValoresExecute(QObject* sender);
    void Act_NoMostrarValoresExecute(QObject* sender);
    void Act_SumasExecute(QObject* sender);
    void Act_SumaSelectedExecute(QObject* sender);
    void Act_SumaSelectedFilesExecute(QObject* sender);
    void Act_VerLineasExecute(TAction* action, unsigned option);
    void Act_CloseExecute(QObject* sender);
    void FormClose(QObject* sender, TCloseAction& action);

    // The action of that name (null for an unknown one).
    TAction* Action(const std::string& name) const;
    std::vector<TAction*> Actions() const { return m_ActionOrder; }

    // Components ------------------------------------------------------------------------------
    QLabel* bLabelTitulo;
    QToolButton* butClose;
    QWidget* bGridPanel;
    TStringGrid* bMainGrid;
    QSplitter* bSplitter;
    TPanel* bEditPanel;
    QWidget* bButtonsPanel;
    QToolBar* EditToolBar;
    QToolBar* bUtilityBar;
    QToolBar* bToolsBar;
    QComboBox* CB_Filtros;
    QToolButton* TB_Graficas;
    TMainMenu* bMainMenu;
    TMenuItem* miObjetos;
    TMenuItem* bMI_Print;
    TImageList* bImageList;
    TPopupMenu* bPopupOpciones;
    TPopupMenu* bPopupGraficas;

    TAction *Act_New, *Act_Editar, *Act_Replicar, *Act_Wizard, *Act_Borrar, *Act_PurgarObjetos, *Act_ViewBorrados,
        *Act_CopiarObjeto, *Act_PegarObjeto, *Act_Refresh, *Act_ShowVersiones, *Act_OtherEditor, *Act_ViewClasify,
        *Act_MakeDefaultObject, *Act_Seleccionar, *Act_Copiar, *Act_Buscar, *Act_Autoajuste, *Act_AutoajusteCol,
        *Act_ConfigurarColumnas, *Act_EditarFiltro, *Act_Filtros, *Act_FiltrosActivos, *Act_MostrarValores,
        *Act_NoMostrarValores, *Act_GuardarConfiguracion, *Act_CargarConfiguracion, *Act_Imprimir, *Act_PrinSetup,
        *Act_GraficaSecuencial, *Act_GraficaFrecuencia, *Act_Sumas, *Act_SumaSelected, *Act_SumaSelectedFiles,
        *Act_VerLineasV, *Act_VerLineasH, *Act_ToolBar, *Act_MemorizarInterfaz, *Act_HelpFormulario, *Act_BarraEstado,
        *Act_ViewMemos, *Act_ViewObject;

    // The width the side panel has (or will have once shown).
    int EditPanelWidth() const;
    void SetEditPanelWidth(int width);

protected:
    void InitForm() override;
    void DestroyForm() override;
    void resizeEvent(QResizeEvent* event) override;

    std::unique_ptr<TGridTable> m_MainTable;
    QPointer<TProgressBar> m_ProgressBar;
    std::function<void(QObject*, TCloseAction&)> m_OldClose;
    double m_ProgressScale = 0.0;
    int m_EditWidth = 0;

private:
    TAction* iAction(const char* name, const std::string& caption, void (TMasterBrowser::*handler)(QObject*),
                     int shortCut = 0);
    TMenuItem* iItem(TMenuItem* parent, TAction* action, const std::string& caption = "");
    void iBuildMenus();
    void iBuildToolBars();
    // Filters the active table by the current cell's value with the relation.
    void iFilterByCurrentValue(int relation, bool newFilter);
    // Whether sums are shown on the active table.
    bool iSumasActivas();
    // The grid's lines follow the two check marks.
    void iApplyLines();
    // The action's caption and check mark on its buttons and menus.
    void iSyncActions();

    std::map<std::string, TAction*> m_Actions;
    std::vector<TAction*> m_ActionOrder;
    std::vector<std::pair<QToolButton*, TAction*>> m_Buttons;
};
