// The presence control of the plan manager. Time-clock marks (TPresence, PRESENCECTRL_TB) come
// from the mark file that the control reads at every cycle (CONTROL_PRESENCIA/FILENAME) and from
// the presence import; they are confronted with the real plan (TAlgorithm::ProcessPresences):
// worked items become done, late arrivals and early departures delays (TRetraso, RETRASOS_TB, on
// the post of the item they come from). Both store a mark in one form (PresenceFile::StoredForm),
// and a mark equal in its six values to a stored one is not stored again, whichever of them stored
// it. The plan manager owns the control and answers its services through it.
//
// Sessions. The control's cycle runs on its operation's thread, beside the main thread, on a
// session of the pool of its own for the whole cycle (TThreadSession): the marks, the plan it
// loads or makes, the items it marks done and the delays are read and written there, never inside
// a transaction that another thread holds on the shared session.
//
// Locks. A confrontation takes the plan for its edit and stores it under the process-wide write
// lock, as the plan services do, so that neither refuses the other; it stores the items and the
// delays together in one transaction, begun only while no other session writes: while one does
// (a save of the main thread, which may wait for the process-wide lock itself, or another
// program), it lets the lock go and tries again, up to the database's busy time-out. Once
// committed, the cached plan holds the items done; a confrontation not stored leaves the cached
// plan and its working copy as stored.
//
// Marks that wait. A stored mark waits for its confrontation until the confrontation is stored:
// its row's CONTROLED (TPresence::TMarkState) is then 1, written in the transaction that stores the
// items and the delays (empty or 0: it waits; rows of earlier versions, which never wrote it, wait,
// and confronted again make nothing twice: a done item is passed over, a delay stored is not stored
// again). Every cycle confronts what waits, read from the database in the order of the walk (each
// employee's marks together, by his code and his identifier, in time), whatever ended the work
// that stored it: a plan locked for an edit (its message told once while it stays locked), a
// store that failed or raised, a control stopped on its way, the program or the connection ended
// meanwhile, an import whose confrontation did not go through or whose last record was refused. A
// mark confronted is one of a presence interval ("0002" and the "0003" that closes it,
// TAlgorithm::WalkPresences) met with the real plan of the year of the day it opens, whatever
// today's year is; an entry that is its employee's last mark waits for its exit, and so do the
// intervals of a year without a real plan. A mark that can pair no more (of no employee, an exit
// or another code closing nothing, an entry followed by its employee's next entry, and that one)
// is set aside (2) once read: kept, never read again, unless a copy of it stored without its
// employee is given him (it then waits again).
//
// What the control derives from a day (its items done, the delays it stored from the day's marks)
// follows the day as the real plan holds it. A save of the real plan that writes an employee's
// items again (a planning run from any day, a reorganisation, a movement, a vacation, a leave, a
// reduction, a change of post, the employee taken out of the plan and back) compares them with
// those stored, day by day (FollowItems, in the save's transaction): a day that comes out the same
// keeps its done flags and its delays, and its marks are not confronted again; a day that changed
// loses them, and its confronted intervals wait, so that the next confrontation stores what the new
// items give, each delay on its item's post. Confirmations and delays entered by hand are never
// touched: an item confirmed by hand (TItemPlann::TDoneBy) stays so while it stays the same. The
// confrontation takes the plan as stored, also when another program on the database file saved it
// meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class TAutomaticObject;
class TGenericQuery;
class TPlann;
class TPlannMgr;
class TUnderOperation;

class TPresenceCtrl {
public:
    explicit TPresenceCtrl(TPlannMgr& plans);
    TPresenceCtrl(const TPresenceCtrl&) = delete;
    TPresenceCtrl& operator=(const TPresenceCtrl&) = delete;

    // Makes the presence tables when they are missing, and the indexes of the marks. Texts of marks
    // that an earlier version or another program stored otherwise than in their stored form
    // (PresenceFile::StoredText: "T1 ", a card followed by NULs, a blank card for none), found
    // through an index of those marks alone, are stored in that form, once; a mark that thus
    // becomes one stored already keeps both rows, which take one state (the furthest on).
    void VerifyTables();

    // (Re)starts the control from CONTROL_PRESENCIA: when ACTIVE is 1 and FREQUENCE (a number with
    // a unit) is above 0, stops the running control and starts a new one cycling every FREQUENCE
    // (TPlannMgr::PresenceOperation). Otherwise false, and a running control goes on as it was
    // started.
    bool Restart();

    // One cycle of the control, without its wait: reads the mark file whole, stores its marks in
    // one transaction (rolled back when none is new; when some are new, the real plan of today's
    // year is made if missing) and confronts every stored mark that waits, each interval with the
    // real plan of its year (today's year's made when missing). A mark that names its employee by code
    // only is given his identifier, as the import gives it (one stored form whichever reads it
    // first); one whose code or identifier names no employee is refused ("Línea 3: «ID empleado»
    // no es el identificador de ningún empleado: 99"). A line that cannot be stored is passed over
    // and told by its line, employee code and cause, its column named as the import names it
    // ("Línea 3 (E17): «Hora» no es una fecha y hora válida: 31/02/2024 08:00"); a file that
    // cannot be read at all (none at the path, none configured, unreadable, or a header without
    // TIME_CTRL, without an employee column or with a name that is no column) is told in one
    // message and stores nothing. What a version of the file gives is told once: a later cycle
    // over the same text (or the same absence) tells it no more, until it changes or the control
    // is restarted. The version counts as told only once the cycle has gone through all its
    // lines. A text longer than its column takes is refused as such a line, never cut ("Línea 4
    // (E17): «Código marca» admite como mucho 10 caracteres: 0002000000… (11 caracteres)").
    // `stopped` is asked before each line, while the marks are read back, before the
    // confrontation and while it waits for the database, so that a control stopped meanwhile (the
    // user disconnects or leaves) ends at once, before what it uses goes: its lines not yet
    // committed are not stored, its marks wait, and its refused lines are told again by the next
    // cycle. The number of marks stored (or given their employee); any other failure raises.
    int RunCycle(const std::function<bool()>& stopped);

    // Confronts the stored marks that wait, read with the query in the order of the walk, whose
    // intervals open in the year of the given plan's start, with the cached plan of its
    // identifier, on the query's session: the plan taken for editing (a locked plan is left alone,
    // its message pushed), its items marked, and the changed employees' items, the delays (each
    // once: one equal to a stored one is not stored again) and the marks confronted stored
    // together; then, when delays were stored, 30 underscores and "Creados <n> Retrasos" (n the
    // delays stored). Marks not confronted so wait for the control's next cycle. Raises on
    // database failures.
    void ProcessPresences(TGenericQuery* query, TPlann* plan);

    // Stores `count` marks of the grid table XML (read by position after the first record when
    // that one is a header, from the first record otherwise: PresenceFile::IsGridHeader), each
    // with the identifier of the employee whose code it carries (0 when none), in one
    // transaction; then, when the last record was read and the real plan of the year of the first
    // mark stored is had (made when missing), confronts every stored mark that waits, each interval
    // with the real plan of its year. Reports to the operation (a TUnderOperation*, or null).
    // A record that cannot be read or stored is passed over and told by the file's line, the
    // employee code and the cause ("Línea 3 (E17): «Hora» no es una fecha y hora válida:
    // 31/02/2024 08:00"); its values and its employee follow the rules of the control's
    // (PresenceFile::ReadRecord, the same refusal of a text too long, of a code or an identifier
    // of no employee and of an identifier and a code of different employees).
    // Pushes "__ Importación de Presencias __" and, at the end, 30 underscores and
    // "Importados <stored> / <marks in the document>  Presencias", then "Ya estaban grabadas: <n>"
    // when n marks were found stored. The number of marks stored (or given their employee):
    // 0 when nothing was committed (the transaction is then rolled back).
    int Import(void* operation, unsigned int count, const std::string& xml);

    // Inside the transaction of the query's session, before a save of the plan writes the items of
    // the employees again (`whole`: of every employee, those of the stored items the plan no longer
    // holds dropped): when the plan is the real plan of its year, each employee's items to write
    // are compared with those stored, day by day, a day's items being his presence items
    // (TAlgorithm::IsPresenceTime) that start on it, each known by its span, post, state and
    // owner (ID_ORIGWORKER, his own when none): a day is the same only where each of its items is
    // the same item for him.
    //  - on a day that comes out the same, an item to write takes the done flag stored, and who
    //    marked it (as a planning run writes it again, not done); the control's delays and the
    //    marks of the day stay as they are;
    //  - on a day that changed, an item to write not done that is the same as one stored confirmed
    //    by hand takes that confirmation: a confirmation by hand stays on its item while the item
    //    stays the same, whatever else changes on its day;
    //  - on a day of the year that changed (lengthened, moved, reduced, on another post, turned into
    //    an absence or into a task or a cover on his schedule time, no longer planned, planned
    //    anew) and on which an interval was confronted, no item is done but those confirmed by
    //    hand; the control's delays ("Retraso: Control de presencia", "Adelanto: Control de
    //    presencia") from the items stored for it go, and the intervals confronted that open on it
    //    wait again, so that the control confirms from them again what they cover. On a day that
    //    changed and had no interval confronted the items keep the flags they are written with (a
    //    confirmation by hand, given in the edit or before, on an item the edit left as it was).
    // An item to write that is no presence time (a vacation, a leave, an incidence, a holiday) is
    // never done. The plan's items take their flags before they are written. Raises on a database
    // failure.
    void FollowItems(TGenericQuery* query, TPlann& plan, const std::vector<int32_t>& workers, bool whole);

    // Inserts the object's write properties with the insert text (the query's statement is
    // replaced); true when a row was written. With `failure`, the text of a failure is handed
    // there instead of pushed (empty when the row was written or the insert passed it over).
    static bool InsertObject(TGenericQuery* query, TAutomaticObject* object, const std::string& insertText,
                             std::string* failure = nullptr);
    // "INSERT INTO PRESENCECTRL_TB (<the six columns>) SELECT :p<column>... WHERE NOT EXISTS" a
    // stored mark with the same six values (SameMarkText). The parameters hold the mark's stored
    // form.
    static std::string InsertText();
    // The SQL term by which a stored mark holds the same value of that column (PresenceFile's
    // TMarkColumn) as the parameter :p<column>: texts as stored, none (NULL) being none; times in
    // the same second; an absent identifier being 0. No expression of a text: every writer stores
    // texts in their stored form (PresenceFile::StoredText), and VerifyTables stores so once those
    // an earlier version or another program stored otherwise.
    static std::string SameTerm(int column);
    // The terms of the six columns joined: a stored mark that is the parameters' mark.
    static std::string SameMarkText();
    // "SELECT * FROM PRESENCECTRL_TB WHERE <where> ORDER BY" the order of the walk.
    static std::string ReadText(const std::string& where);
    // The reading of the marks that wait, in the order of the walk.
    static std::string WaitingText();

private:
    // Stores the marks of the file: the number stored or given their employee; -1 when stopped on
    // its way (nothing of it stored).
    int iStoreMarkFile(const std::function<bool()>& stopped);
    // The stored marks that wait, with their rows and the intervals they make (defined with the
    // control).
    struct TWaiting;
    // Reads with the query the marks of the condition (its parameters set by `bind`) in the order
    // of the walk, and walks them. A mark stored twice by an earlier version is read once, with
    // both rows. Reading ends early, with what was read, once `stopped` answers true.
    static void iReadMarks(TGenericQuery* query, const std::string& where, TWaiting& read,
                           const std::function<void(TGenericQuery&)>& bind,
                           const std::function<bool()>& stopped = nullptr);
    // Reads the marks that wait, and sets aside those that can pair no more (while no other
    // session writes; else a later reading does).
    static void iReadPresences(TGenericQuery* query, TWaiting& waiting,
                               const std::function<bool()>& stopped = nullptr);
    // Confronts what waits with the query's session, each year's intervals with the real plan of
    // that year: the stored one, made when missing for `makeYear` only; a year without one waits.
    void iConfrontWaiting(TGenericQuery* query, const std::function<bool()>& stopped, bool cycle,
                          int makeYear);
    // The real plan of the year, cached; 0 when there is none (or, with `make`, none could be made).
    int32_t iPlanOfYear(int year, bool make);
    // The confrontation of the intervals that open in the year with the cached plan of that
    // identifier, on the query's session: true once its changes are stored (or there were none),
    // its marks then confronted; false when the marks wait (the plan locked, its store refused, the
    // control stopped). The control's cycles (`cycle`) tell a plan's lock once while it stays
    // locked; an import tells it every time. Raises when the database stays held by another
    // session beyond its busy time-out, and when the commit fails.
    bool iConfront(TGenericQuery* query, const TWaiting& waiting, int year, int32_t plan,
                   const std::function<bool()>& stopped, bool cycle);
    // What one try of a confrontation gave.
    enum TTry { trStored, trWaits, trBusy };
    // One try, under the process-wide write lock: `made` gets the number of delays stored.
    TTry iTryConfront(TGenericQuery* query, const TWaiting& waiting, int year, int32_t plan, bool cycle,
                      size_t& made);
    // Inserts the delays of a confrontation with the query, inside the caller's transaction, each
    // once: a delay equal to a stored one (plan, employee, start and duration to the second,
    // description) is not stored again. The number stored; raises when they cannot be stored.
    static size_t iInsertDelays(TGenericQuery* query, const std::vector<TAutomaticObject*>& delays);

    TPlannMgr& m_Plans;

    // The version of the mark file whose refusals the control has told: its path, and its text's
    // length and hash (or its absence); and how many times the control was started, so that a
    // cycle of a control started again meanwhile marks nothing told.
    std::mutex m_Mutex;
    std::string m_Told;
    uint64_t m_Restarts = 0;
    // The plans whose lock a cycle told and that no cycle has taken since.
    std::set<int32_t> m_LockTold;
};

// The work of the presence control's operation: from its parameters (1: the plan manager, 2: the
// interval in milliseconds, pointer-sized) a cycle after every interval, until the operation is
// stopped (which wakes the wait). A cycle that raises is told ("EXP - Excepción en el control de
// presencia" and its cause; once while the same failure repeats) and the next cycle runs.
void PresenceControlLoop(TUnderOperation* operation);
