// What the automatic property grid computes for one reflective object, without a display: the
// cell editor of each row, the widths of its two columns, how each value is drawn, and the
// writing of a typed value (a link typed as the code of the object it points to), each stored
// change announced to the host and to the callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Automaticobject.h"
#include "Rutinasfecha.h"

// The cell editor placed over a row's value.
enum class TCellEditor : uint8_t {
    None,       // the value is only shown
    DatePicker, // dates (8) and times (9)
    ButtonEdit, // a text edit with a "···" button: links, dates and times, durations...
    ButtonOnly, // the button alone: TFecha dates (19) and colours (24)
    Text,       // numbers and texts
    List        // booleans and enumerations
};
TCellEditor CellEditorFor(const AutomaticPropertyBase& property);

struct TGridColumns {
    int Labels = 0;    // column 0
    int Values = 0;    // column 1
    int MinValues = 0; // the narrowest value column that still reads well
};
// Column 0 is `charWidth` (the width of "o") times the longest label text (at least 4
// characters), or wider when the widest label as drawn (`widestLabel` pixels, heavy type where
// it is so drawn) needs more: a label is drawn 2 pixels in and keeps 4 to spare. The value column
// takes the rest of the client width less one pixel; it reads well from 24 characters on.
TGridColumns PropertyGridColumns(int charWidth, const std::vector<std::string>& labelTexts, int clientWidth,
                                 int widestLabel = 0);

// How a value cell is drawn.
struct TValueLook {
    bool Custom = false;    // false: the grid's own drawing
    bool OwnColor = false;  // the text in TextColor; else in the grid's (the selection's) colour
    uint32_t TextColor = 0; // 0x00BBGGRR
    bool Underline = false;
    bool Swatch = false; // a colour drawn as a swatch of itself
};
// A read-only value is grey, a value with a button blue (underlined when a link); on the
// selection every value takes the selection's text colour, so that it stands out as any selected
// cell's text does.
TValueLook ValueLookFor(const AutomaticPropertyBase& property, bool selected = false);
// A label with a validator is drawn in heavy type.
bool LabelIsBold(const AutomaticPropertyBase& property);

// The dates of an object that keep to each other, a start and its end: an employee's employment
// ("Inicio empleo" no later than "Fin empleo", the same day taken) and a post's tasks ("Inicio
// tareas" before "Fin tareas", never the same day). Narrows the days the date `property` of the
// object (of class `cls`) takes by the other date of its pair, named by its label; nothing for a
// date of no pair, or when the other date is none. An employee's employment also reaches every
// day of his restriction rows (TWorker::NarrowByRestrictions).
void NarrowByPairedDate(TBasicClass cls, TAutomaticObject* object, const AutomaticPropertyBase& property,
                        RutinasFecha::TDateRange& range);

// Whether Delete on the row clears its value: references, multiple references and dates with
// time (not TFecha dates or colours).
bool DeleteClears(const AutomaticPropertyBase& property);

// What the user is told, in a box, when the text typed into a row cannot be stored (`failure` is
// the refusal's message): for a number, a date or a time, the row's label and the kind of value it
// takes (for a whole number, the range it holds); otherwise the last line of the refusal, which names no routine. The typed text is never
// quoted: it may be a password.
std::string RefusedValueText(const AutomaticPropertyBase& property, const std::string& failure);
// The same from the refusal itself: one that already says it in the user's words (an
// EPropertyValue, as WriteText raises for a value the object refuses) is told as it says it.
std::string RefusedValueText(const AutomaticPropertyBase& property, const std::exception& failure);

// The text a value cell shows: the property's display text, except a password's, which shows
// the same mask of eight stars whatever the password (nothing when there is none): its length
// never shows.
std::string CellValueText(TAutomaticObject& object, AutomaticPropertyBase& property);
// The mask a password's cell shows.
inline constexpr const char* kPasswordMask = "********";

// The text a cell editor opens with: the property's text, except a password's cell, which opens
// empty for a new one to be typed (see WriteText), and a link that names no object, which opens
// empty for a code to be typed.
std::string CellEditText(TAutomaticObject& object, AutomaticPropertyBase& property);

// A code typed into a link: the identifier, in decimal, of the object of the referenced class
// that has it. No such object raises Exception with the refusal of an unknown code
// (UnknownCodeText), naming the property by its label and the list of its class: for a simple
// catalogue, its own list (a task's code is no turn).
std::string LinkText(const AutomaticPropertyBase& property, const std::string& code);

// The writer of one grid: every stored change calls the host's change closure and announces the
// property (type 2, group 30 + its sequence number, value 0).
class TPropertyWriter {
public:
    // The host's change closure (the sender is passed on).
    std::function<void(void* sender)> OnChange;

    // Writes a typed text: a link's text is the code of an object of the referenced class (its
    // identifier is written; a code of no object raises the refusal of LinkText, leaving the
    // property as it was; an empty text clears a link that held one, which counts as a change;
    // the text its cell opens with, CellEditText, is no change); a text equal to the current one
    // is no change, nor is an empty password. A text that the object refuses for the property
    // (TAutomaticObject::TypedRefusal) raises an EPropertyValue whose Plain() is that refusal,
    // and nothing is stored. True when something was stored.
    bool WriteText(TAutomaticObject* object, AutomaticPropertyBase* property, std::string text, void* sender);
    // Delete on the row: clears it when DeleteClears and it holds a value.
    bool ClearValue(TAutomaticObject* object, AutomaticPropertyBase* property, void* sender);
    // Announces a change stored by other means (a hook, a dialog).
    void Changed(AutomaticPropertyBase* property, void* sender);
};
