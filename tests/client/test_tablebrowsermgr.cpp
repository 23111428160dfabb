/*
 * Checks how automatic objects become rows of an in-memory table and how those rows are kept up to
 * date. A sample class registers its properties once, the fixture turns them into columns, and
 * objects are then written as one row each, matched to columns by property name. Cells hold a text
 * or value plus, for some types, an integer tag with the raw value, and later calls read that tag
 * to find the object a link refers to. The sample class must be registered before the columns are
 * made, so the fixture builds one object first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Automaticobject.h"
#include "Complexproperty.h"
#include "Messagesmgr.h"
#include "Tablebrowsermgr.h"

namespace {

// A class of its own with a browsable property of each kind the browsers meet.
constexpr TBasicClass SampleClass = static_cast<TBasicClass>(61);

// Supplies one property for each case the column and row code tells apart. Tests write the public
// fields directly, and the table code reads them back through the getters registered below.
class TSample : public TAutomaticObject {
public:
    int64_t Id = 0;
    bool Flag = false;
    short Small = 0;
    short Kind = 0;
    double Amount = 0;
    TDateTime When{0};
    TDateTime Time{0};
    TDuration Length;
    int32_t Ref = 0;
    int32_t Calendar = 0;
    TSmartRef Group;
    std::string Code;
    TFecha Start;
    int32_t Colour = 0;
    // When set, GetCode throws, which makes writing this object's row fail partway through a list.
    bool Throws = false;

    // Called from this class's own constructor because a virtual call made while a base is being
    // constructed would not reach the override below.
    TSample() { StartAutomatization(); }

    int64_t GetId() { return Id; }
    bool GetFlag() { return Flag; }
    short GetSmall() { return Small; }
    short GetKind() { return Kind; }
    double GetAmount() { return Amount; }
    TDateTime GetWhen() { return When; }
    TDateTime GetTime() { return Time; }
    TDuration GetLength() { return Length; }
    int32_t GetRef() { return Ref; }
    int32_t GetCalendar() { return Calendar; }
    TSmartRef GetGroup() { return Group; }
    // The property getter is the point of failure, so the exception starts inside the code that
    // fills a row and not in the test itself.
    std::string GetCode() {
        if (Throws) throw Exception("sin código");
        return Code;
    }
    TFecha GetStart() { return Start; }
    int32_t GetColour() { return Colour; }
    std::string KindText() { return Kind == 1 ? "Uno" : "Otro"; }
    std::string CalendarText() { return "CAL" + std::to_string(Calendar); }
    std::string GroupText() { return "G" + std::to_string(Group.Value()); }
    std::string AmountText() { return "mucho"; }

protected:
    // Runs for each object built, so the guard matters: without it a second TSample would register
    // the same properties again and the column count of 16 would no longer hold.
    void iStartAutomatization() override {
        if (IsAutomatizationInited(SampleClass)) return;
        using S = TSample;
        // Marks the property for the browsers, gives it a linked class and a label derived from
        // its name (ID becomes L_ID), and registers it. Returning the pointer lets callers chain a
        // display getter after registration, which still takes effect because it changes the
        // registered object itself. A linked class of 1 is the default and gives no link.
        auto add = [](AutomaticPropertyBase* p, TBasicClass linked = static_cast<TBasicClass>(1)) {
            p->m_Flags << opBrowser;
            p->m_Class = linked;
            p->m_Label = "L_" + p->m_Name;
            AddAutomaticProperty(SampleClass, p);
            return p;
        };
        add(new AutomaticProperty<int64_t>(utLong, "ID", &S::GetId));
        add(new AutomaticProperty<bool>(utBoolean, "FLAG", &S::GetFlag));
        add(new AutomaticProperty<short>(utShort, "SMALL", &S::GetSmall));
        // The display getter changes what the cell shows, not what the property is: the text comes
        // from KindText while the short from GetKind ends up as the tag.
        add(new AutomaticProperty<short>(utEnumerado, "KIND", &S::GetKind))->SetGetDatoStr(&S::KindText);
        add(new AutomaticProperty<double>(utDouble, "AMOUNT", &S::GetAmount));
        add(new AutomaticProperty<TDateTime>(utFechaHora, "WHEN", &S::GetWhen));
        add(new AutomaticProperty<TDateTime>(utHora, "TIME", &S::GetTime));
        add(new AutomaticProperty<TDuration>(utDuracion, "LENGTH", &S::GetLength));
        add(new AutomaticProperty<int32_t>(utReferencia, "REF", &S::GetRef), bcPlaza);
        // Reads the same field as REF but keeps the default class, so the class alone accounts for
        // any difference between the two columns.
        add(new AutomaticProperty<int32_t>(utReferencia, "NOCLASS", &S::GetRef));
        add(new AutomaticProperty<int32_t>(utReferencia, "CALENDAR", &S::GetCalendar), bcCalendario)
            ->SetGetDatoStr(&S::CalendarText);
        // The reference's sign selects the class it points to, so this one property can lead to
        // two kinds of object.
        add(new AutomaticProperty<TSmartRef>(utReferenciaMultiple, "GROUP", &S::GetGroup), bcObjetoAuxiliar)
            ->SetGetDatoStr(&S::GroupText);
        add(new AutomaticProperty<std::string>(utString, "CODE", &S::GetCode));
        add(new AutomaticProperty<TFecha>(utTFecha, "START", &S::GetStart));
        add(new AutomaticProperty<int32_t>(utColor, "COLOUR", &S::GetColour));
        // A double with a display getter: its text, no tag.
        auto* shown = new AutomaticProperty<double>(utDouble, "SHOWN", &S::GetAmount);
        // SHOWN and AMOUNT share one getter, so the same double appears once as a formatted number
        // and once as text.
        shown->SetGetDatoStr(&S::AmountText);
        add(shown);
    }
};

// Fields other than the id and code keep their defaults; REF and CALENDAR therefore start at 0,
// which means no object is referred to.
TSample Sample(int64_t id, const std::string& code) {
    TSample s;
    s.Id = id;
    s.Code = code;
    return s;
}

// Holds a table whose columns are already made, and looks cells up by property name so that tests
// do not depend on column order.
class TableBrowserMgrTest : public ::testing::Test {
protected:
    // The temporary object forces registration before the columns are read from the class.
    // Messages left by earlier tests are dropped so that a later check of the message text sees
    // only its own.
    void SetUp() override {
        TSample warm;
        MessagesMgr->PopMessages();
        TTableBrowserMgr::CreateTableCols(SampleClass, &table, link, grid);
    }
    int Col(const std::string& name) const { return table.GetIndiceCol(name); }
    TColumna* Column(const std::string& name) const { return table.GetColumna(static_cast<unsigned>(Col(name))); }
    std::string Cell(unsigned row, const std::string& name) const {
        return table.GetDato(row, static_cast<unsigned>(Col(name)));
    }
    int Tag(unsigned row, const std::string& name) const { return table.GetTag(row, static_cast<unsigned>(Col(name))); }
    // Copies the pointers into a list of base-class pointers, since a vector of TSample pointers
    // does not convert to one. The objects remain the caller's and must live through the call.
    void Fill(std::vector<TSample*> objects) {
        TAutomaticObjectList list(objects.begin(), objects.end());
        TTableBrowserMgr::ObjectsToTable(SampleClass, &table, list);
    }

    TMemoryTable table;
    int refreshes = 0;
    int fits = 0;
    // Stands in for a visible grid by counting the calls, so tests can tell how often a table
    // change asks for a redraw or a column fit.
    TTableGridOps grid{[this](bool) { ++refreshes; }, [this] { ++fits; }};
    // Does nothing when called; the tests only look at which columns are flagged as links.
    THyperlinkHandler link = [](TMemoryTable*, TCelda*, int, int) {};
};

TEST_F(TableBrowserMgrTest, ColumnsFollowTheBrowsableProperties) {
    ASSERT_EQ(table.GetNumCols(), 16u);
    EXPECT_EQ(table.GetNombreCol(0), "ID");
    EXPECT_EQ(table.GetDisplayLabel(0), "L_ID");
    // Creating all the columns fits and refreshes the grid once in total, not once per column.
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(refreshes, 1);

    // The linked class and the link flag are separate expectations: TIME carries class 3 and still
    // is no link.
    struct TCase {
        const char* name;
        TEnumUserTypes type;
        bool text;
        int linked;
        bool link;
    };
    const TCase cases[] = {
        {"KIND", utString, true, 0, false},     // a display getter makes a text column
        {"TIME", utHora, false, 3, false},      // times of day are linked to class 3
        {"REF", utReferencia, false, bcPlaza, true},
        {"NOCLASS", utReferencia, false, 0, false}, // a reference of no known class is no link
        {"CALENDAR", utString, true, bcCalendario, true},
        {"GROUP", utString, true, bcObjetoAuxiliar, true},
        {"AMOUNT", utDouble, false, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TColumna* column = Column(c.name);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetTipo(), c.type);
        EXPECT_EQ(TTableBrowserMgr::IsTextColumn(column), c.text);
        EXPECT_EQ(column->ClaseEnlazada, c.linked);
        EXPECT_EQ(table.GetIsHyperlink(static_cast<unsigned>(Col(c.name))), c.link);
    }
}

TEST_F(TableBrowserMgrTest, ColumnsAlreadyThereAreNotAddedTwice) {
    TMemoryTable restored;
    restored.AddColumna("CODE", utString, "Código");
    restored.AddColumna("EXTRA", utString, "Otra");
    TTableBrowserMgr::CreateTableCols(SampleClass, &restored, link);
    // Two columns were there and CODE is one of the 16 properties, so 15 are added: 2 + 15 = 17.
    EXPECT_EQ(restored.GetNumCols(), 17u);
    EXPECT_EQ(restored.GetIndiceCol("CODE"), 0);

    // A column that no property names is left unwritten; the others land by name.
    TSample s = Sample(7, "ABC");
    TTableBrowserMgr::ObjectsToTable(SampleClass, &restored, {&s});
    EXPECT_EQ(restored.GetDato(0, 0), "ABC");
    EXPECT_EQ(restored.GetDato(0, 1), "");
    EXPECT_EQ(restored.GetDato(0, static_cast<unsigned>(restored.GetIndiceCol("ID"))), "7");
}

TEST_F(TableBrowserMgrTest, RowsCarryEachTypeAndItsTag) {
    TSample s = Sample(-3, "ABC");
    s.Flag = true;
    s.Small = -2;
    s.Kind = 1;
    s.Amount = 1234.5;
    // The whole part counts days and the fraction is the time of day: day 2 is 01/01/1900 and .5
    // is noon, as the WHEN cell shows.
    s.When = TDateTime(2.5);
    s.Length = TDuration(int64_t(5400));
    s.Ref = 15;
    s.Calendar = 4;
    s.Group = TSmartRef(-9);
    s.Start = TFecha(int64_t(86400));
    s.Colour = 255;
    Fill({&s});
    ASSERT_EQ(table.GetNumFilas(), 1u);
    EXPECT_EQ(Cell(0, "ID"), "-3");
    EXPECT_EQ(Cell(0, "FLAG"), "Sí");
    EXPECT_EQ(Cell(0, "SMALL"), "-2");
    EXPECT_EQ(Cell(0, "KIND"), "Uno");
    EXPECT_EQ(Tag(0, "KIND"), 1);            // the enumeration's value as tag
    EXPECT_EQ(Cell(0, "AMOUNT"), "1234.50");
    EXPECT_EQ(Cell(0, "WHEN"), "01/01/1900 12:00");
    // Compared as a number, because the cell keeps the duration's count itself.
    EXPECT_EQ(table.GetCelda(0, static_cast<unsigned>(Col("LENGTH")))->AsDouble(), 5400.0);
    EXPECT_EQ(Cell(0, "REF"), "15");
    // TagValor is what a cell without a tag of its own reports. REF needs none, since its value
    // already is the id.
    EXPECT_EQ(Tag(0, "REF"), TCelda::TagValor);
    EXPECT_EQ(Cell(0, "CALENDAR"), "CAL4");
    // The text CAL4 hides the id, so the tag has to carry it for the link to work.
    EXPECT_EQ(Tag(0, "CALENDAR"), 4);
    EXPECT_EQ(Cell(0, "GROUP"), "G-9");
    EXPECT_EQ(Tag(0, "GROUP"), -9);          // the sign of a node is kept
    EXPECT_EQ(Cell(0, "CODE"), "ABC");
    EXPECT_EQ(table.GetCelda(0, static_cast<unsigned>(Col("START")))->AsDouble(), 86400.0);
    EXPECT_EQ(Tag(0, "COLOUR"), 255);
    EXPECT_EQ(Cell(0, "SHOWN"), "mucho");
    EXPECT_EQ(Tag(0, "SHOWN"), TCelda::TagValor); // a double has no tag
}

TEST_F(TableBrowserMgrTest, FillingReplacesTheRowsAndKeepsWhatWasWrittenOnError) {
    TSample a = Sample(1, "A"), b = Sample(2, "B"), c = Sample(3, "C");
    Fill({&a, &b, &c});
    EXPECT_EQ(table.GetNumFilas(), 3u);
    // An empty list still clears the three earlier rows; filling never adds to what is there.
    Fill({});
    EXPECT_EQ(table.GetNumFilas(), 0u);

    // The second of three objects fails. The first row stays written, the third object's code
    // never arrives, and the exception ends up as a message naming the method instead of reaching
    // the caller.
    b.Throws = true;
    Fill({&a, &b, &c});
    EXPECT_EQ(Cell(0, "CODE"), "A");
    EXPECT_EQ(Cell(2, "CODE"), "");
    const std::string messages = MessagesMgr->PopMessages();
    EXPECT_NE(messages.find("EXP - TTableBrowserMgr::ObjectsToTable()\r\nsin código"), std::string::npos) << messages;
}

TEST_F(TableBrowserMgrTest, NotificationsAppendUpdateAndDelete) {
    TSample a = Sample(12, "A"), b = Sample(120, "B");
    Fill({&b});
    // Making the columns in SetUp already counted one refresh, so the counter restarts here.
    refreshes = 0;

    // A save of an object the table lacks appends it, the next one updates that row, and the
    // key is matched whole (12 is not 120).
    TTableBrowserMgr::ApplyChanges(0, SampleClass, 12, &a, &table, "ID", grid);
    ASSERT_EQ(table.GetNumFilas(), 2u);
    EXPECT_EQ(Cell(1, "CODE"), "A");
    EXPECT_EQ(Cell(0, "CODE"), "B");
    a.Code = "A2";
    TTableBrowserMgr::ApplyChanges(2, SampleClass, 12, &a, &table, "ID", grid);
    EXPECT_EQ(table.GetNumFilas(), 2u);
    EXPECT_EQ(Cell(1, "CODE"), "A2");
    // One refresh for the append and one for the update.
    EXPECT_EQ(refreshes, 2);

    // Without an object, of other types, or refused by the window: nothing.
    TSample c = Sample(30, "C");
    TTableBrowserMgr::ApplyChanges(0, SampleClass, 30, nullptr, &table, "ID", grid);
    TTableBrowserMgr::ApplyChanges(4, SampleClass, 30, &c, &table, "ID", grid);
    TTableBrowserMgr::ApplyChanges(0, SampleClass, 30, &c, &table, "ID", grid, [] { return false; });
    EXPECT_EQ(table.GetNumFilas(), 2u);
    // A refused append still updates a row that is shown.
    a.Code = "A3";
    TTableBrowserMgr::ApplyChanges(0, SampleClass, 12, &a, &table, "ID", grid, [] { return false; });
    EXPECT_EQ(Cell(1, "CODE"), "A3");

    // Type 3 deletes by id alone, so no object is passed; an id that is not shown leaves the rows
    // as they are.
    TTableBrowserMgr::ApplyChanges(3, SampleClass, 99, nullptr, &table, "ID", grid);
    EXPECT_EQ(table.GetNumFilas(), 2u);
    TTableBrowserMgr::ApplyChanges(3, SampleClass, 12, nullptr, &table, "ID", grid);
    ASSERT_EQ(table.GetNumFilas(), 1u);
    EXPECT_EQ(Cell(0, "CODE"), "B");

    // This table has no columns either, so the key column cannot be found and the call must simply
    // do nothing.
    TMemoryTable empty;
    TTableBrowserMgr::ApplyChanges(3, SampleClass, 12, nullptr, &empty, "ID");
    EXPECT_EQ(empty.GetNumFilas(), 0u);

    // A key held as text is matched whole too.
    TMemoryTable texts;
    // 120 comes first on purpose: a match on the beginning of the text would stop at row 0 instead
    // of reaching row 1.
    texts.AddColumna("ID", utString);
    texts.SetDato(texts.AddFila(), 0, std::string("120"));
    texts.SetDato(texts.AddFila(), 0, std::string("12"));
    EXPECT_EQ(TTableBrowserMgr::FindKeyRow(&texts, 0, 12), 1);
    EXPECT_EQ(TTableBrowserMgr::FindKeyRow(&texts, 0, 7), -1);
}

TEST_F(TableBrowserMgrTest, LinksNameTheReferencedObject) {
    TSample s = Sample(1, "A");
    s.Ref = 15;
    s.Calendar = 4;
    s.Group = TSmartRef(-9);
    TSample t = Sample(2, "B");
    t.Group = TSmartRef(6);
    Fill({&s, &t});
    // The id and class are expectations only where names is true; in the other rows they are
    // fillers.
    struct TCase {
        unsigned row;
        const char* column;
        bool names;
        int32_t id;
        TBasicClass cls;
    };
    const TCase cases[] = {
        {0, "REF", true, 15, bcPlaza},               // no display getter: the value itself
        {0, "CALENDAR", true, 4, bcCalendario},      // the tag
        {0, "GROUP", true, 9, bcClasificacion},      // a negative multiple reference is a node
        {1, "GROUP", true, 6, bcObjetoAuxiliar},
        {1, "REF", false, 0, bcPlaza},               // no object referred to
        {0, "NOCLASS", false, 0, bcPlaza},
        {0, "CODE", false, 0, bcPlaza},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.column) + std::to_string(c.row));
        int32_t id = 0;
        TBasicClass cls = bcPlaza;
        const int col = Col(c.column);
        EXPECT_EQ(TTableBrowserMgr::LinkTarget(SampleClass, &table, table.GetCelda(c.row, static_cast<unsigned>(col)),
                                               col, id, cls),
                  c.names);
        // When no object is named, the two output arguments carry no meaning and are not checked.
        if (c.names) {
            EXPECT_EQ(id, c.id);
            EXPECT_EQ(cls, c.cls);
        }
    }
}

} // namespace
