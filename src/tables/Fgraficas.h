// The chart window of a grid table: line series of keyed values and bar series of per-text or
// per-interval values, shown beside the grid (not modal). Inside it the user zooms, re-centres
// the axes, shows the legend, the point values and the X labels, turns a series into another
// kind, draws a line as stairs, reads the active series' values in a side table, deletes
// series, prints the chart and keeps the window on top. Dragging a rectangle over the chart
// zooms into it; dragging the other way (or "Deshacer el zoom") shows every series whole again. Five display choices are kept in the
// grid table's settings section. The series' data live in a model without Qt
// (Rutinasgraficas.h); the view draws them with Qt Charts, bars and stairs by itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QBrush>
#include <QPointer>

#include "Forms.h"
#include "Gridtable.h"
#include "Rutinasgraficas.h"

class QChart;
class QMenuBar;
class QSplitter;
class QToolBar;
class QToolButton;
class QValueAxis;
class QXYSeries;
class TAction;
class TConfigMgr;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TStringGrid;
class TVistaGrafica;
class TTablaValoresModel;

class TGraficas : public TForm {
    Q_OBJECT
public:
    TGraficas(QWidget* owner, TGridTable* table);
    ~TGraficas() override;

    void AddLineSerie(TParametrosGrafica& parametros, TMultimapStringDouble& valores);
    void AddBarSerie(TParametrosGrafica& parametros, TMapStringDouble& valores);
    void AddBarSerie(TParametrosGrafica& parametros, TIntervalosCalculados& intervalos);
    // Docks the window into a site, filling it (closing it then docks it again and hides it).
    void MyManualDock(QWidget* site, bool flag);

    const TModeloGrafica& GetModelo() const { return m_Modelo; }
    // The active series' slot, or -1.
    int GetSerieActiva() const { return m_Activa; }
    QValueAxis* EjeX() const { return m_EjeX; }
    QValueAxis* EjeY() const { return m_EjeY; }
    QChart* GetChart() const { return m_Chart; }
    // The entries of Popup_Series that delete a series.
    std::vector<TMenuItem*> EntradasSeries() const;

    // Operations and handlers (public so that tests drive them as the controls do).
    void ActivaSerie(int i);
    void CambiaEstiloSerie(int i, int tipo);
    void DeleteSerieNumber(int i);
    void EvEliminarSerieClick(QObject* sender);
    void ChartClickSeries(int i);
    void SetSeriesAxis(int modo);
    void ChartZoomIn(int p);
    void ChartZoomOut(int p);
    // Shows the rectangle (chart coordinates) over the whole plot: the user drags it from its
    // top-left corner to its bottom-right one; a drag the other way undoes the zoom.
    void ChartZoomRect(const TRect& rect);
    // Back to the whole of every series.
    void ChartUndoZoom();
    void SetCustomBarsWidth();
    void MI_MostrarEscaleraClick();
    void Act_EliminarTodoExecute();
    void PasoTablaValores();
    void MI_OcultartablaClick();
    void Imprimir();
    void VistaPreliminar();
    // The chart as one printed page.
    QImage ImagenImpresion(int ancho, int alto);

    QToolBar* ToolBar;
    QToolButton* TB_ZoomIn;
    QToolButton* TB_ZoomOut;
    QToolButton* TB_CenterGraf;
    QToolButton* TB_MaxXValue;
    QToolButton* TB_MinYValue;
    QToolButton* TB_MuestraValores;
    QToolButton* TB_Opciones;
    QToolButton* TB_Print;
    TVistaGrafica* ChartView;
    QSplitter* Splitter;
    TStringGrid* DatosGrid;
    QMenuBar* Barra;
    TMainMenu* MainMenu1;
    TPopupMenu* PopupMenu;
    TPopupMenu* Popup_Series;
    TPopupMenu* Popup_Datos;
    TMenuItem* PpM_ABarras;
    TMenuItem* PpM_ALineas;
    TMenuItem* PpM_APuntos;
    TMenuItem* MI_MostrarEscalera;
    TMenuItem* PpM_DeshacerZoom;
    TAction* Act_MostrarTitulos;
    TAction* Act_MostrarDatosX;
    TAction* Act_MostrarPuntos;
    TAction* Act_EliminarTodo;
    TAction* Act_SiempreVisible;

protected:
    void DestroyForm() override;

private:
    friend class TVistaGrafica;
    void InitConfig();
    void AplicarConfiguracion();
    std::unique_ptr<TSerieGrafica> iNuevaSerie(const TParametrosGrafica& parametros, TTipoSerie tipo) const;
    void iAddSerie(std::unique_ptr<TSerieGrafica> serie, const std::string& tituloEjeX);
    void ActivaHerramientas(int i, const std::string& tituloEjeX);
    void iHerramientas(bool activas);
    void iCrearSerieQt(int i);
    void iPuntosSerieQt(int i);
    void iActualizarEjes();
    // The labels of both axes over the ranges shown.
    void iMarcas();
    // The series whose points label the horizontal axis: the active one, else the first.
    const TSerieGrafica* iReferencia() const;
    // Every how many of its points the horizontal axis is labelled in the plot's width now.
    size_t iPasoX(const TSerieGrafica& ref) const;
    void iToggle(TAction* accion);
    void iAplicarAcciones();
    void iPintarBarras(QPainter* painter);
    int iBarraEn(QPointF escena) const;
    void iRefrescarMenus();

    TGridTable* m_Table;
    std::unique_ptr<TConfigMgr> m_ConfigMgr;
    TModeloGrafica m_Modelo;
    std::vector<QPointer<QXYSeries>> m_Qt;   // the drawn series, slot by slot
    int m_Activa = -1;
    QPointer<QWidget> m_DockSite;
    bool m_DockFlag = false;
    QChart* m_Chart;
    QValueAxis* m_EjeX;
    QValueAxis* m_EjeY;
    TTablaValoresModel* m_Tabla;
    QBrush m_Fondo;
    bool m_EnMarcas = false;
    size_t m_PasoX = 0; // every how many points the horizontal axis was last labelled
};
