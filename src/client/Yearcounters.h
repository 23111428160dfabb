// The yearly hour counters of one employee (the "Contadores anuales" page of his counter
// window): his yearly maximum, the hours his schedules assign, his incidence hours by kind and,
// when he belongs to the plan at hand, the hours planned, spent on tasks, confirmed and affected
// by each staff movement.
//
// The counting year is the calendar year of the view start date. The counting works on a copy
// of the employee expanded over that year, so the shared points (and their use count) stay as
// other windows prepared them. An incidence that repeats counts each occurrence lying in the
// year.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Fecha.h"

class TPlann;
class TWorker;

// One grid row: order (" 1", ...), name, description and value, translated.
using TYearCounterRow = std::array<std::string, 4>;

// The title row: " Orden", " Propiedad", " Descripción", " Valor" (translated).
TYearCounterRow YearCounterTitles();

// The counting period [from, to): 00:00 of 1 January of the year of `viewStart` to 00:00 of
// 1 January of the next year.
void YearCounterPeriod(const TFecha& viewStart, TFecha& from, TFecha& to);

// The counter rows, titles excluded: six without a plan or when the plan does not hold the
// employee, fourteen otherwise; none without an employee.
std::vector<TYearCounterRow> YearCounterRows(TWorker* worker, TPlann* plan, const TFecha& viewStart);
