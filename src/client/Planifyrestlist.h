// The restriction sets of an employee as his editor's grid edits them: one row per set, one
// column per browsable property of a set, the editor each cell gets, and every change written
// back at once to the bound text property (the employee's RESTRICTIONS) as cycle XML.
//
// A change either succeeds (the value is set and saved; the caller refreshes and announces it)
// or fails with its reasons left on MessagesMgr for the caller to show.
#pragma once

#include <string>
#include <vector>

#include "Automaticobject.h"
#include "Cyclepointmgr.h"
#include "Fecha.h"
#include "Rutinasfecha.h"

class TPlanifyRest;

// Link: a reference typed as the code of the object it names, with the picker's button beside.
enum class TRestEditor { None, Text, Date, Button, Combo, Link };

class TPlanifyRestList {
public:
    TPlanifyRestList();
    ~TPlanifyRestList();
    TPlanifyRestList(const TPlanifyRestList&) = delete;
    TPlanifyRestList& operator=(const TPlanifyRestList&) = delete;

    // Binds the object and its text property and reloads the sets from its value (a text that
    // does not read leaves the sets read before the fault).
    void Bind(TAutomaticObject* object, AutomaticPropertyBase* property);
    void Reload();
    // The object bound (the employee).
    TAutomaticObject* Object() const { return m_Object; }
    // The interval of the employee's contract; the first date is the earliest a date editor opens
    // on. 1 January 2000 to the global maximum date until set.
    void SetInterval(const TFecha& first, const TFecha& last);
    // The interval again from the employee bound, his start and end of work as they stand now
    // (his editor may have changed them since the list was loaded); nothing for another object.
    void FollowEmployee();
    TFecha FirstDate() const { return m_First; }
    TFecha LastDate() const { return m_Last; }

    bool Editable = false;

    // The browsable properties of a set, one per column after the number column.
    const std::vector<AutomaticPropertyBase*>& Columns() const { return m_Columns; }
    // "Nº" (translated), and a blank followed by the property's label.
    static std::string NumberHeader();
    static std::string Header(const AutomaticPropertyBase* property);

    int Count() const;
    TPlanifyRest* Set(int index) const;
    // The display text of a property of a set (enumeration texts, codes, dates).
    std::string Text(int index, AutomaticPropertyBase* property) const;

    // The editor the property's data type asks for; None for read-only properties.
    static TRestEditor EditorOf(const AutomaticPropertyBase* property);
    // The same, None when the list is not editable.
    TRestEditor EditorAt(const AutomaticPropertyBase* property) const {
        return Editable ? EditorOf(property) : TRestEditor::None;
    }
    // The drop-down list's items: the enumeration from its lowest value to its highest.
    static std::vector<std::string> ComboItems(const AutomaticPropertyBase* property);
    // The property's value as a list index.
    int ComboIndex(int index, AutomaticPropertyBase* property) const;
    // The code a link's box opens with: the code shown, none while the link names no object.
    std::string LinkCode(int index, AutomaticPropertyBase* property) const;
    // The property's text form, for the text box.
    std::string EditText(int index, AutomaticPropertyBase* property) const;
    // The date a date editor opens on: the cell's, never before the first date.
    TDateTime DateToOpen(int index, AutomaticPropertyBase* property) const;
    // The limits of a set's "Inicio" or "Fin" besides the field's own: inside the employee's
    // contract, once set ("Inicio empleo", "Fin empleo"; a side without a date open), then the
    // start not after the set's end, nor the end before its start. Nothing for other properties.
    void NarrowDate(int index, AutomaticPropertyBase* property, RutinasFecha::TDateRange& range) const;

    // Commits of an editor; true when the value changed (and was saved). A value the property
    // does not take is kept, in plain words, for TakeRefused.
    bool CommitText(int index, AutomaticPropertyBase* property, const std::string& text);
    bool CommitIndex(int index, AutomaticPropertyBase* property, int item);
    // A start or end outside its limits (NarrowDate) is refused, the set keeping its date.
    bool CommitDate(int index, AutomaticPropertyBase* property, TDateTime value);
    // A link's code: the code shown is no change, no text clears it, a code of no object is
    // refused (LinkText) and the set keeps what it held.
    bool CommitCode(int index, AutomaticPropertyBase* property, const std::string& code);
    // The "···" button: the descriptor's hooks, else the node or object picker. True when chosen.
    bool Pick(int index, AutomaticPropertyBase* property, void* control);
    // The Delete key: back to the default, only for what an editor may change.
    bool ResetValue(int index, AutomaticPropertyBase* property);

    // The menu: a new set (the default to 31 December of the year worked on, from this week's
    // Monday or, when that is another year, from 1 January; or a copy of the last one starting
    // the day after its end), a copy of a set, and deleting a set.
    bool Add();
    // The copy takes the period that follows the set's, of the same length (NextPeriod), its end
    // kept within the employment. Refused (TakeRefused says why, naming the set) when it would
    // start after the employment, or share a day with another set of its side (contracts, or
    // movements).
    bool Duplicate(int index);
    bool Delete(int index);
    // The period of the same length right after the days first..last: as many whole months when
    // these are whole months (01/01..31/12 gives the next year), else as many days.
    static void NextPeriod(TDateTime first, TDateTime last, TDateTime& nextFirst, TDateTime& nextLast);

    // Writes the sets as XML into the bound property; false (nothing written) when that fails.
    bool Save();

    // What the last refused commit is to tell the user (RefusedValueText), once; "" for none.
    std::string TakeRefused();

private:
    bool iCommit(int index, AutomaticPropertyBase* property, const std::function<bool(TPlanifyRest&)>& change);

    TAutomaticObject* m_Object = nullptr;
    AutomaticPropertyBase* m_Property = nullptr;
    TFecha m_First;
    TFecha m_Last;
    bool m_IntervalSet = false;
    TCyclePointMgr m_Sets;
    std::vector<AutomaticPropertyBase*> m_Columns;
    std::string m_Refused;
};
