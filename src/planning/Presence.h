// A time-clock mark (class 28, "Presencia"): which terminal, when, which employee (by code and by
// internal identifier), which kind of mark, which card, and whether the row has been controlled.
// Marks are rows of PRESENCECTRL_TB; they come from the presence control's mark file and from the
// presence import, are read back by the confrontation with the plan and listed by the list
// windows of auxiliary rows.
//
// Properties, in registration order (CLASS and CONTROLED have no setter, so the stored row holds
// the other six, in this order):
//   CLASS          the class number (28)                   not listed
//   CODE_TERMINAL  terminal of the mark                     TIME_CTRL    date and time of the mark
//   CODE_EMPLOYEE  code of the employee                     CODE_CTRL    kind of mark ("0002" in,
//   CODE_CARD      card of the mark                                      "0003" out)
//   ID_EMPLOYEE    internal identifier of the employee; shown as the employee's code
//   CONTROLED      where the mark stands with the confrontation (TMarkState), as stored; read
//                  with the row, written by the presence control only
// The model's start-up registers them on a prototype (RegisterPresencePrototype); the first
// registration for the class is the only one.
#pragma once

#include <cstdint>
#include <string>

#include "Datetime.h"
#include "Propauxmgr.h"

class TPresence : public TPropaux {
public:
    // Where a stored mark stands (its row's CONTROLED; empty reads as waiting).
    enum TMarkState : short {
        msWaiting = 0,    // read by the control's next confrontation
        msConfronted = 1, // met with the plan: its items are done
        msSetAside = 2,   // can pair with no mark any more: kept, no longer read
    };

    static constexpr TBasicClass Class = bcPresencia;
    static constexpr const char* Table = "PRESENCECTRL_TB";
    // Mark codes: a presence interval runs from a "0002" to the "0003" that follows it.
    static constexpr const char* CodeIn = "0002";
    static constexpr const char* CodeOut = "0003";

    // Empty texts, time 0, identifier 0, not controlled.
    TPresence() = default;
    ~TPresence() override;

    TBasicClass GetClass() const override { return Class; }
    std::string GetTableName() const override { return Table; }
    TAutomaticObject* InstanceOf() override { return new TPresence; }

    std::string GetTerminal() const { return m_Terminal; }
    void SetTerminal(const std::string& code) { m_Terminal = code; }
    TDateTime GetTime() const { return m_Time; }
    void SetTime(const TDateTime& time) { m_Time = time; }
    std::string GetEmployee() const { return m_Employee; }
    void SetEmployee(const std::string& code) { m_Employee = code; }
    int32_t GetIDEmployee() const { return m_IDEmployee; }
    void SetIDEmployee(const int32_t& id) { m_IDEmployee = id; }
    std::string GetCodeMarca() const { return m_CodeMarca; }
    void SetCodeMarca(const std::string& code) { m_CodeMarca = code; }
    std::string GetCodeCard() const { return m_CodeCard; }
    void SetCodeCard(const std::string& code) { m_CodeCard = code; }
    short WasControled() const { return m_Controled; }
    // The state as the lists show it: "Pendiente", "Confrontada" or "Apartada".
    std::string GetStateStr() const;
    // Takes CONTROLED from the row read (a column without a setter: never imported nor inserted).
    void iReadUnwritten(TGenericQuery& query) override;
    // The code of the employee ID_EMPLOYEE names, or "<N/A>" when none can be loaded.
    std::string GetWorkerName() const;
    // Whether both are one mark: equal in the six stored values, times to the second (as rows
    // read back and as the confrontation takes them). Texts are compared as stored: every writer
    // stores them without the blanks around them and without NULs, and the presence control stores
    // so once, at start, those of an earlier version or another program (PresenceFile::StoredText),
    // so that this comparison, the stored mark's look-up and the walk's order agree.
    bool IsSameMark(const TPresence& other) const;
    // Whether both name their employee the same way (by the same code, or by none) at the same
    // terminal (or at none): only then does one mark's place among its employee's marks in the
    // presence walk's order follow the other's in time.
    bool IsSameSource(const TPresence& other) const;

protected:
    void iStartAutomatization() override;

private:
    std::string m_Terminal;
    TDateTime m_Time;
    std::string m_Employee;
    int32_t m_IDEmployee = 0;
    std::string m_CodeMarca;
    std::string m_CodeCard;
    short m_Controled = 0;
};

// Gives the model's start-up a prototype of the marks, so that it registers their properties.
void RegisterPresencePrototype();
