/*
 * Shows a calendar and a time editor in one form and returns the moment picked. GetDate and
 * GetDateTime both go through iGetDateTime, which loads the controls from the caller's value, runs
 * the form and frees it. The form holds a reference to that value, so AceptarClick writes the
 * result directly into the caller's variable. For a plain day the time editor is shown disabled at
 * 00:00.
 */
#include "Frmseldatetime.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "Frmgetinterval.h"
#include "Typedtime.h"

TSelDateTime::TSelDateTime(QWidget* owner, TDateTime& value) : TForm(owner), m_Value(value) {
    SetCaption("Selección de día y hora");
    SetBorderStyle(bsToolWindow);
    Calendario = new QCalendarWidget(this);
    Calendario->setObjectName("Calendario");
    SetupCalendar(Calendario);
    Calendario->setGridVisible(true);
    DateTimePicker = new QTimeEdit(this);
    DateTimePicker->setObjectName("DateTimePicker");
    DateTimePicker->setDisplayFormat("HH:mm");
    DateTimePicker->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    TTypedTime::Attach(DateTimePicker);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Calendario);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel("Hora", this));
    timeRow->addWidget(DateTimePicker, 1);
    layout->addLayout(timeRow);
    layout->addLayout(iMakeDialogButtons(Aceptar, Cancelar));
    connect(Aceptar, &QPushButton::clicked, this, [this] { Guard([this] { AceptarClick(); }); });
    // Double-clicking a day accepts it.
    connect(Calendario, &QCalendarWidget::activated, this, [this] { Guard([this] { AceptarClick(); }); });
    adjustSize();
    setFixedSize(size());
}

void TSelDateTime::AceptarClick() {
    // Taken through their texts: no fraction of a minute survives.
    std::string text = FromQ(Calendario->selectedDate().toString("dd/MM/yyyy")) + " " +
                       FromQ(DateTimePicker->time().toString("HH:mm"));
    // For 5 March 2024 at 14:30 the text is "05/03/2024 14:30". If it fails to read, the exception
    // leaves before the modal result is set and the form stays open.
    m_Value = StrToDateTime(text);
    SetModalResult(mrOk);
}

bool TSelDateTime::GetDate(QWidget* owner, TDateTime& value, std::string caption) {
    return iGetDateTime(owner, value, std::move(caption), false);
}

bool TSelDateTime::GetDateTime(QWidget* owner, TDateTime& value, std::string caption) {
    return iGetDateTime(owner, value, std::move(caption), true);
}

bool TSelDateTime::iGetDateTime(QWidget* owner, TDateTime& value, std::string caption, bool withTime) {
    if (caption.empty()) caption = "Seleccionar fecha";
    // Zero stands for "no date yet". The present moment is written into the caller's variable and
    // remains there on cancel.
    if (value == 0.0) value = Now();
    TSelDateTime* dialog = nullptr;
    bool ok = false;
    try {
        dialog = TForm::Create<TSelDateTime>(owner, value);
        dialog->SetCaption(caption);
        TPoint mouse = Screen->CursorPos();
        // The corner goes a little up and left of the pointer; ControlaPosicion comes after the
        // move because it works on the position just set.
        dialog->move(mouse.x - 10, mouse.y - 10);
        dialog->ControlaPosicion();
        dialog->Calendario->setSelectedDate(ToQDate(value));
        unsigned short h, m, s, ms;
        DecodeTime(value, h, m, s, ms);
        // Seconds are left out: 14:30:45 is shown as 14:30.
        dialog->DateTimePicker->setTime(QTime(h, m));
        // Comes after the time was loaded, so that 00:00 replaces it.
        if (!withTime) {
            dialog->DateTimePicker->setEnabled(false);
            dialog->DateTimePicker->setTime(QTime(0, 0));
        }
        ok = dialog->ShowModal() == mrOk;
        // AceptarClick has already written the value through the reference; DateOf ensures that no
        // time part is left for a plain day.
        if (ok && !withTime) value = DateOf(value);
    } catch (const std::exception&) {
        ok = false;
    }
    if (dialog) dialog->Free();
    return ok;
}
