// The employees of the client benchmarks: a plain employee class over a table of its own, and
// the rows written straight into the database (employees E1…En and their classification nodes).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "../support/Benchdb.h"

namespace benchclient {

inline const char* const EmployeesTable = "BENCHEMPLOYEES_TB";
using TEmployee = benchsupport::TBenchPlain<bcEmpleado>;
using TEmployeeMgr = benchsupport::TBenchMgr<TEmployee, bcEmpleado>;

inline void CreateEmployeesTable(const std::string& path) {
    benchsupport::TDirect direct(path);
    direct.Exec(std::string("CREATE TABLE ") + EmployeesTable +
                " (ID INTEGER PRIMARY KEY, ACTIVITY SMALLINT, CODEX TEXT, EXTNAME TEXT, DESCRIPTION TEXT, "
                "CREATED DATETIME, LASTCHANGE DATETIME)");
}

// Writes the active employees 1…count (code "E<id>"), each classified under nodeOf(id) when
// that is not 0.
template <class F> void InsertEmployees(benchsupport::TDirect& direct, int32_t count, F nodeOf) {
    sqlite3_stmt* employee = direct.Prepare(std::string("INSERT INTO ") + EmployeesTable +
                                            " VALUES (?, 1, ?, ' ', 'empleado', 45000, 45000)");
    sqlite3_stmt* member = direct.Prepare("INSERT INTO CLASIFY_OBJECTS_TB (NODE, CLASS, ID) VALUES (?, 14, ?)");
    for (int32_t id = 1; id <= count; ++id) {
        const std::string code = "E" + std::to_string(id);
        sqlite3_bind_int(employee, 1, id);
        sqlite3_bind_text(employee, 2, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(employee);
        sqlite3_reset(employee);
        if (const int32_t node = nodeOf(id)) {
            sqlite3_bind_int(member, 1, node);
            sqlite3_bind_int(member, 2, id);
            sqlite3_step(member);
            sqlite3_reset(member);
        }
    }
    sqlite3_finalize(employee);
    sqlite3_finalize(member);
}

} // namespace benchclient
