// The point picker: a small dialog listing time points; the user picks one.
#pragma once

#include <string>
#include <vector>

// moc cannot read the time model's headers.
#ifndef Q_MOC_RUN
#include "Basicpoint.h"
#endif
#include "Forms.h"

class QLabel;
class QListWidget;
class QToolButton;

class TSelectPoint : public TForm {
    Q_OBJECT
public:
    explicit TSelectPoint(QWidget* owner);

    // The point chosen (borrowed from `points`), or null when the user cancelled, chose nothing
    // or the list could not be shown.
    static TBasicPoint* Select(QWidget* anchor, const std::string& title, const std::vector<TBasicPoint*>& points);

    void But_AceptarClick() { SetModalResult(mrOk); }
    void But_CancelarClick() { SetModalResult(mrCancel); }

    QLabel* lbTitle;
    QListWidget* ListBox;
    QToolButton* But_Aceptar;
    QToolButton* But_Cancelar;

    void iSetParametros(const std::string& title, const std::vector<TBasicPoint*>& points);
    TBasicPoint* iGetSeleccion() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<TBasicPoint*> m_Points;
};
