// Sample rows for the pictures of the Gantt: a week of May 2025 for nine people of a ward,
// mornings, afternoons and nights, a course and a leave.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Basicbox.h"
#include "Basicpointmgr.h"
#include "Datetime.h"

// Builds nine rows, each with a person's boxes for 12 to 18 May 2025, using two lambdas that turn
// a day and minutes into a date and make a box. Everything is computed from the row and day
// numbers, so each call gives the same picture.
inline std::vector<std::unique_ptr<TBasicPointMgr>> SampleGanttRows() {
    const auto at = [](int d, int minutes) {
        return TFecha(EncodeDateTime(2025, 5, d, 0, 0, 0, 0)) + TDuration(int64_t(minutes) * 60);
    };
    const auto box = [](TFecha start, int minutes, short type, const std::string& code) {
        auto* b = new TBasicBox;
        b->SetInicio(start);
        b->SetDuration(TDuration(int64_t(minutes) * 60));
        b->SetType(type);
        b->RestartColor();
        b->SetCode(code);
        b->RestartEnd();
        return b;
    };
    // The row loop indexes both arrays from 0 to 8, so each needs nine entries.
    const char* names[] = {"García López, Ana", "Martín Ruiz, Luis", "Sanz Gil, Marta",
                           "Pérez Vela, Jorge", "Ortega Díaz, Rosa", "Vidal Soto, Pablo",
                           "Cano Moya, Elena",  "Ruiz Peña, Carlos", "Gil Mora, Lucía"};
    const char* posts[] = {"Urgencias", "Quirófano", "Urgencias", "Admisión", "Quirófano",
                           "Urgencias", "Admisión",  "Urgencias", "Quirófano"};
    std::vector<std::unique_ptr<TBasicPointMgr>> rows;
    for (int i = 0; i < 9; ++i) {
        auto row = std::make_unique<TBasicPointMgr>();
        row->m_Id = uint32_t(100 + i);
        row->m_Code = names[i];
        row->m_Code2 = posts[i];
        row->m_Group1 = "Enfermería";
        for (int d = 12; d <= 18; ++d) {
            // Seven consecutive days meet each remainder once, so everyone gets exactly two days
            // off; row 0 rests on the 14th and 17th.
            if ((d + i) % 7 == 0 || (d + i) % 7 == 3) continue; // days off
            if (i == 4 && d >= 14 && d <= 16) continue;         // on leave
            // The integer division changes the shift on the 15th and 18th: row 0 goes from
            // afternoons to nights to a morning.
            const int shift = (i + d / 3) % 3;
            const int start = shift == 0 ? 7 * 60 : shift == 1 ? 14 * 60 + 30 : 21 * 60;
            row->Add(box(at(d, start), shift == 2 ? 600 : 450, 2, shift == 0 ? "M" : shift == 1 ? "T" : "N"));
            // Falls inside the 07:00-14:30 morning of rows 1 and 7, giving overlapping boxes; row
            // 4 is on leave.
            if (i % 3 == 1 && d == 15) row->Add(box(at(d, 9 * 60), 120, 3, "Cur"));
        }
        if (i == 4) row->Add(box(at(14, 0), 3 * 1440, 7, "Baja"));
        rows.push_back(std::move(row));
    }
    return rows;
}
