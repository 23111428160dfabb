/*
 * Converts between calendar fields, text and a date-time held as a double, whose whole part counts
 * days from 1899-12-30 and whose fraction is the time of day. Calendar arithmetic goes through
 * integer day serials and milliseconds, and Compose puts the two back together. Now reads the
 * machine's clock or a replacement set with SetClock, which the mutex and the atomic flag share
 * between threads. Formatting walks a pattern letter by letter and may expand the configured
 * formats inside it; reading uses a Scanner that date and time parsers advance in turn.
 */
#include <atomic>
#include "Datetime.h"

#include "Sysutils.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace {

// Days from 1899-12-30 to a civil date (proleptic Gregorian), and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end of a year.
    y -= m <= 2;
    // Division in C++ truncates toward zero; subtracting 399 first makes it a floor for negative
    // years, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives 0, 31 December (153 * 9 + 2) / 5 + 30 = 305 and 1
    // January 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + 25569;  // 25569: 1970-01-01
}

void CivilFromDays(int64_t serial, int& y, int& m, int& d) {
    int64_t z = serial - 25569 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The divisions take out the leap days before dividing by 365. On the last day of an era,
    // 146096, they give (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Truncates toward zero, not down: -1.25 is day -1 (1899-12-29) at 06:00, because the fraction of
// a negative value still counts forward in time.
int64_t DaySerial(TDateTime dt) { return static_cast<int64_t>(std::trunc(dt.Val())); }

// Milliseconds of the time of day, rounded to the nearest millisecond.
int64_t TimeMSecs(TDateTime dt) {
    double frac = std::fabs(dt.Val() - std::trunc(dt.Val()));
    int64_t ms = static_cast<int64_t>(std::llround(frac * double(MSecsPerDay)));
    // A fraction that rounds up to a full day is held at the last millisecond, since the day is
    // taken separately and would not move on with it.
    return ms >= MSecsPerDay ? MSecsPerDay - 1 : ms;
}

// Inverse of DaySerial and TimeMSecs. Before day 0 the time is subtracted: day -1 with six hours
// gives -1.25, where adding would give -0.75, which reads as day 0 at 18:00.
TDateTime Compose(int64_t days, int64_t msecs) {
    double t = double(msecs) / double(MSecsPerDay);
    return TDateTime(days < 0 ? double(days) - t : double(days) + t);
}

std::mutex& ClockMutex() {
    // A static inside the function is built on first use, so the clock can be set or read while
    // other files' globals are still being initialized.
    static std::mutex m;
    return m;
}

TClockFunction& ClockSlot() {
    static TClockFunction clock;
    return clock;
}

// Whether a clock of the caller's replaces the machine's (read without the mutex).
std::atomic<bool> CustomClock{false};

TDateTime MachineNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // The local time of the second, worked out once per second and thread.
    thread_local std::time_t lastSecond = -1;
    // Each thread keeps its own copy, so the cached fields need no lock.
    thread_local std::tm lastLocal{};
    if (t != lastSecond) {
        localtime_r(&t, &lastLocal);
        lastSecond = t;
    }
    const std::tm& local = lastLocal;
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // A leap second can arrive as 60, which EncodeTime refuses with an exception; it is shown as
    // 59.
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec > 59 ? 59 : local.tm_sec, ms);
}

} // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInAMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 also makes every day of such a month fail a range test.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// The month is tested before DaysInAMonth is asked, and out is written on success alone, so a
// caller's value survives a refused date.
bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    out = TDateTime(double(DaysFromCivil(year, unsigned(month), unsigned(day))));
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return false;
    out = TDateTime(double(int64_t(hour) * 3600000 + min * 60000 + sec * 1000 + msec) / double(MSecsPerDay));
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Fecha no válida");
    return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Hora no válida");
    return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
    TDateTime d = EncodeDate(year, month, day);
    TDateTime t = EncodeTime(hour, min, sec, msec);
    // The time was divided by the milliseconds of a day; rounding recovers the exact whole number
    // that plain truncation could miss by one.
    return Compose(DaySerial(d), static_cast<int64_t>(std::llround(t.Val() * double(MSecsPerDay))));
}

void DecodeDate(TDateTime dt, unsigned short& year, unsigned short& month, unsigned short& day) {
    int y, m, d;
    CivilFromDays(DaySerial(dt), y, m, d);
    year = static_cast<unsigned short>(y);
    month = static_cast<unsigned short>(m);
    day = static_cast<unsigned short>(d);
}

void DecodeTime(TDateTime dt, unsigned short& hour, unsigned short& min, unsigned short& sec,
                unsigned short& msec) {
    // Splitting one rounded count keeps the fields consistent: a time just short of midnight gives
    // 23:59:59.999 and not second 60 or hour 24.
    int64_t ms = TimeMSecs(dt);
    hour = static_cast<unsigned short>(ms / 3600000);
    min = static_cast<unsigned short>(ms / 60000 % 60);
    sec = static_cast<unsigned short>(ms / 1000 % 60);
    msec = static_cast<unsigned short>(ms % 1000);
}

TDateTime DateOf(TDateTime dt) { return TDateTime(double(DaySerial(dt))); }

TDateTime TimeOf(TDateTime dt) { return TDateTime(double(TimeMSecs(dt)) / double(MSecsPerDay)); }

int DayOfTheWeek(TDateTime dt) {
    int64_t days = DaySerial(dt);
    // Serial 0 gives 5, so the result is 6, Saturday, with Monday as 1 and Sunday as 7. The extra
    // + 7 keeps the remainder from going negative for days before 1899-12-30.
    int64_t r = ((days + 5) % 7 + 7) % 7;  // 30/12/1899 was a Saturday
    return static_cast<int>(r) + 1;
}

int WeekOfTheYear(TDateTime dt, int& isoYear) {
    int64_t days = DaySerial(dt);
    // A week belongs to the year that holds its Thursday. For Friday 2021-01-01 that is
    // 2020-12-31, day 365 counted from 0, so 365 / 7 + 1 gives week 53 and isoYear 2020.
    int64_t thursday = days - (DayOfTheWeek(dt) - 1) + 3;
    int y, m, d;
    CivilFromDays(thursday, y, m, d);
    isoYear = y;
    return static_cast<int>((thursday - DaysFromCivil(y, 1, 1)) / 7 + 1);
}

int WeekOfTheYear(TDateTime dt) {
    int y;
    return WeekOfTheYear(dt, y);
}

int YearOf(TDateTime dt) {
    unsigned short y, m, d;
    DecodeDate(dt, y, m, d);
    return y;
}

int MonthOf(TDateTime dt) {
    unsigned short y, m, d;
    DecodeDate(dt, y, m, d);
    return m;
}

int DayOf(TDateTime dt) {
    unsigned short y, m, d;
    DecodeDate(dt, y, m, d);
    return d;
}

TDateTime IncMonth(TDateTime dt, int months) {
    unsigned short y, m, d;
    DecodeDate(dt, y, m, d);
    // Months are counted from year 0 so that year changes fall out of the division: November 2023
    // plus 3 is 2023 * 12 + 10 + 3 = 24289, which gives year 2024, remainder 1, February.
    int64_t total = int64_t(y) * 12 + (m - 1) + months;
    int ny = static_cast<int>(total / 12);
    int nm = static_cast<int>(total % 12) + 1;
    // The day is cut to the length of the new month: 31 January 2024 plus one month is 29
    // February. Going back a month then gives the 29th, not the 31st.
    int nd = std::min<int>(d, DaysInAMonth(ny, nm));
    return Compose(DaysFromCivil(ny, unsigned(nm), unsigned(nd)), TimeMSecs(dt));
}

TDateTime IncYear(TDateTime dt, int years) { return IncMonth(dt, years * 12); }

TDateTime StartOfTheWeek(TDateTime dt) { return TDateTime(double(DaySerial(dt) - (DayOfTheWeek(dt) - 1))); }

// The end is the last whole millisecond, 23:59:59.999, still inside the same day.
TDateTime EndOfTheDay(TDateTime dt) { return Compose(DaySerial(dt), MSecsPerDay - 1); }

TDateTime EndOfTheWeek(TDateTime dt) { return EndOfTheDay(TDateTime(double(DaySerial(dt) + (7 - DayOfTheWeek(dt))))); }

TDateTime StartOfTheMonth(TDateTime dt) {
    unsigned short y, m, d;
    DecodeDate(dt, y, m, d);
    return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime dt) {
    unsigned short y, m, d;
    DecodeDate(dt, y, m, d);
    return EndOfTheDay(EncodeDate(y, m, DaysInAMonth(y, m)));
}

TDateTime StartOfTheYear(TDateTime dt) { return EncodeDate(YearOf(dt), 1, 1); }

TDateTime EndOfTheYear(TDateTime dt) { return EndOfTheDay(EncodeDate(YearOf(dt), 12, 31)); }

TDateTime Now() {
    if (!CustomClock.load(std::memory_order_acquire)) return MachineNow();
    TClockFunction clock;
    {
        std::lock_guard<std::mutex> lock(ClockMutex());
        clock = ClockSlot();
    }
    // The clock is called after the lock is released, so it may itself use Now or SetClock without
    // blocking on the mutex. The copy can be empty if the clock was removed after the flag was
    // read.
    return clock ? clock() : MachineNow();
}

TDateTime Date() { return DateOf(Now()); }

void SetClock(TClockFunction clock) {
    std::lock_guard<std::mutex> lock(ClockMutex());
    // The flag is set from clock before the move empties it. A reader that already sees true waits
    // on the mutex until the slot is filled.
    CustomClock.store(static_cast<bool>(clock), std::memory_order_release);
    ClockSlot() = std::move(clock);
}

// ---------------------------------------------------------------------------------------------
// Formatting

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

std::string Pad(int value, int width) {
    std::string s = std::to_string(value);
    while (int(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

void FormatInto(std::string& out, const std::string& fmt, TDateTime dt, int depth) {
    // The configured formats may themselves contain C, T or DDDDD; the depth limit stops a format
    // that refers to itself from recursing without end.
    if (depth > 2) return;
    const TFormatSettings& fs = FormatSettings();
    unsigned short y, mo, d, h, mi, s, ms;
    DecodeDate(dt, y, mo, d);
    DecodeTime(dt, h, mi, s, ms);
    bool ampm = false;
    // The hour normally stands before its am/pm marker, so the pattern is searched beforehand to
    // know whether hours run to 12 or 24. Quoted text is skipped, as its letters are literal.
    for (size_t k = 0; k + 1 < fmt.size(); ++k) {
        if (fmt[k] == '"' || fmt[k] == '\'') {
            size_t e = fmt.find(fmt[k], k + 1);
            if (e == std::string::npos) break;
            k = e;
            continue;
        }
        if ((Upper(fmt[k]) == 'A') && (Upper(fmt[k + 1]) == 'M' || fmt[k + 1] == '/')) ampm = true;
    }
    char last = 0;
    size_t i = 0, n = fmt.size();
    while (i < n) {
        char c = fmt[i];
        char t = Upper(c);
        size_t count = 1;
        while (i + count < n && Upper(fmt[i + count]) == t && t >= 'A' && t <= 'Z') ++count;
        if (t >= 'A' && t <= 'Z') {
            // An M whose preceding pattern letter is H means minutes, so "hh:mm" works like
            // "hh:nn", while "dd/mm" keeps the month. Separators do not change last.
            if (t == 'M' && last == 'H') t = 'N';
            last = t;
        }
        switch (t) {
        case 'Y':
            out += count <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
            i += count;
            break;
        case 'M':
            if (count == 1)
                out += std::to_string(mo);
            else if (count == 2)
                out += Pad(mo, 2);
            else if (count == 3)
                out += fs.ShortMonthNames[mo - 1];
            else
                out += fs.LongMonthNames[mo - 1];
            i += count;
            break;
        case 'D': {
            int dow = DayOfTheWeek(dt) - 1;
            if (count == 1)
                out += std::to_string(d);
            else if (count == 2)
                out += Pad(d, 2);
            else if (count == 3)
                out += fs.ShortDayNames[dow];
            else if (count == 4)
                out += fs.LongDayNames[dow];
            else
                FormatInto(out, fs.ShortDateFormat, dt, depth + 1);
            i += count;
            break;
        }
        case 'H': {
            int hh = h;
            // On the 12-hour clock 13 becomes 1, and both 0 and 12 are written as 12.
            if (ampm) {
                hh = h % 12;
                if (hh == 0) hh = 12;
            }
            out += count == 1 ? std::to_string(hh) : Pad(hh, 2);
            i += count;
            break;
        }
        case 'N':
            out += count == 1 ? std::to_string(mi) : Pad(mi, 2);
            i += count;
            break;
        case 'S':
            out += count == 1 ? std::to_string(s) : Pad(s, 2);
            i += count;
            break;
        case 'Z':
            out += count == 1 ? std::to_string(ms) : Pad(ms, 3);
            i += count;
            break;
        case 'T':
            FormatInto(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, depth + 1);
            i += count;
            break;
        case 'C':
            FormatInto(out, fs.ShortDateFormat, dt, depth + 1);
            // Midnight exactly is taken as a date without a time, so nothing follows the date.
            if (h || mi || s || ms) {
                out += ' ';
                FormatInto(out, fs.LongTimeFormat, dt, depth + 1);
            }
            i += count;
            break;
        case 'A':
            if (fmt.compare(i, 5, "am/pm") == 0 || fmt.compare(i, 5, "AM/PM") == 0) {
                // The half is copied from the pattern, which keeps its case: 13:05 with "h:nn
                // am/pm" gives "1:05 pm".
                out += h < 12 ? fmt.substr(i, 2) : fmt.substr(i + 3, 2);
                i += 5;
            } else if (fmt.compare(i, 3, "a/p") == 0 || fmt.compare(i, 3, "A/P") == 0) {
                out += h < 12 ? fmt.substr(i, 1) : fmt.substr(i + 2, 1);
                i += 3;
            } else {
                out += c;
                i += 1;
            }
            break;
        case '"':
        case '\'': {
            size_t e = fmt.find(c, i + 1);
            // A quote that is not closed makes the rest of the pattern literal.
            if (e == std::string::npos) e = n;
            out.append(fmt, i + 1, e - i - 1);
            i = e < n ? e + 1 : n;
            break;
        }
        case '/':
            out += fs.DateSeparator;
            ++i;
            break;
        case ':':
            out += fs.TimeSeparator;
            ++i;
            break;
        default:
            out += c;
            ++i;
            break;
        }
    }
}

} // namespace

std::string FormatDateTime(const std::string& pattern, TDateTime dt) {
    std::string out;
    FormatInto(out, pattern.empty() ? std::string("c") : pattern, dt, 0);
    return out;
}

std::string DateToStr(TDateTime dt) { return FormatDateTime(FormatSettings().ShortDateFormat, dt); }
std::string TimeToStr(TDateTime dt) { return FormatDateTime(FormatSettings().LongTimeFormat, dt); }
std::string DateTimeToStr(TDateTime dt) { return FormatDateTime("c", dt); }

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// Holds a reference to the text, which must outlive the scanner. Each read skips blanks first and
// moves i past what it accepts.
struct Scanner {
    const std::string& s;
    size_t i = 0;
    void Blanks() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    // Stops after nine digits, so the value fits an int; further digits stay unread. The digit
    // count lets ScanDate tell a year "24" from "0024".
    bool Number(int& value, int& digits) {
        Blanks();
        size_t start = i;
        int64_t v = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 9) v = v * 10 + (s[i++] - '0');
        digits = static_cast<int>(i - start);
        value = static_cast<int>(v);
        return digits > 0;
    }
    bool Char(char c) {
        Blanks();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool AtEnd() {
        Blanks();
        return i >= s.size();
    }
};

// Reads day, month and an optional year, in that order. On failure the position returns to where
// it began.
bool ScanDate(Scanner& sc, TDateTime& out) {
    const char sep = FormatSettings().DateSeparator;
    int d, m, y, nd, nm, ny;
    size_t save = sc.i;
    if (!sc.Number(d, nd) || !sc.Char(sep) || !sc.Number(m, nm)) {
        sc.i = save;
        return false;
    }
    if (sc.Char(sep)) {
        if (!sc.Number(y, ny)) {
            sc.i = save;
            return false;
        }
        // Places a short year in a hundred-year window. With current year 2024 and a window of 50
        // the threshold is 1974: "80" becomes 1980, while "30" becomes 1930, lies below it and
        // moves to 2030.
        if (ny <= 2) {
            int current = YearOf(Now());
            int threshold = current - FormatSettings().TwoDigitYearCenturyWindow;
            y += (threshold / 100) * 100;
            if (y < threshold) y += 100;
        }
    } else {
        // Without a year the current one is used, so 29/2 is accepted in leap years alone.
        y = YearOf(Now());
    }
    if (!TryEncodeDate(y, m, d, out)) {
        sc.i = save;
        return false;
    }
    return true;
}

// Needs at least hours and minutes, since a number alone is refused; seconds, milliseconds and an
// AM or PM suffix are optional.
bool ScanTime(Scanner& sc, TDateTime& out) {
    const char sep = FormatSettings().TimeSeparator;
    int h, n = 0, s = 0, z = 0, dh, dn, ds, dz;
    size_t save = sc.i;
    if (!sc.Number(h, dh)) return false;
    if (sc.Char(sep)) {
        if (!sc.Number(n, dn)) {
            sc.i = save;
            return false;
        }
        if (sc.Char(sep)) {
            if (!sc.Number(s, ds)) {
                sc.i = save;
                return false;
            }
            if (sc.Char('.') && !sc.Number(z, dz)) {
                sc.i = save;
                return false;
            }
        }
    } else {
        sc.i = save;
        return false;
    }
    sc.Blanks();
    std::string rest = sc.s.substr(sc.i);
    std::string up = UpperCase(rest.substr(0, 2));
    if (up == "AM" || up == "PM") {
        // With a suffix the hour must be 1 to 12; 12 AM becomes 0 and 12 PM stays 12.
        if (h < 1 || h > 12) return false;
        if (up == "AM" && h == 12) h = 0;
        if (up == "PM" && h != 12) h += 12;
        sc.i += 2;
    }
    return TryEncodeTime(h, n, s, z > 999 ? 999 : z, out);
}

} // namespace

bool TryStrToDate(const std::string& text, TDateTime& out) {
    Scanner sc{text};
    TDateTime d;
    // Text left over after the date makes the whole reading fail, and out keeps its value.
    if (!ScanDate(sc, d) || !sc.AtEnd()) return false;
    out = d;
    return true;
}

bool TryStrToTime(const std::string& text, TDateTime& out) {
    Scanner sc{text};
    TDateTime t;
    if (!ScanTime(sc, t) || !sc.AtEnd()) return false;
    out = t;
    return true;
}

// Accepts a date, a date followed by a time, or a time alone. Once a date has been read, a bad
// remainder fails at once; the time-only reading is tried when no date could be read.
bool TryStrToDateTime(const std::string& text, TDateTime& out) {
    Scanner sc{text};
    TDateTime d, t;
    if (ScanDate(sc, d)) {
        if (sc.AtEnd()) {
            out = d;
            return true;
        }
        if (!ScanTime(sc, t) || !sc.AtEnd()) return false;
        // Compose is used instead of adding the two values, because before 1899-12-30 the time has
        // to be subtracted.
        out = Compose(DaySerial(d), static_cast<int64_t>(std::llround(t.Val() * double(MSecsPerDay))));
        return true;
    }
    sc.i = 0;
    if (ScanTime(sc, t) && sc.AtEnd()) {
        out = t;
        return true;
    }
    return false;
}

// The throwing forms wrap the Try functions and quote the refused text in the error.
TDateTime StrToDateTime(const std::string& text) {
    TDateTime r;
    if (!TryStrToDateTime(text, r)) throw EConvertError("'" + text + "' no es una fecha y hora válida");
    return r;
}

TDateTime StrToDate(const std::string& text) {
    TDateTime r;
    if (!TryStrToDate(text, r)) throw EConvertError("'" + text + "' no es una fecha válida");
    return r;
}

TDateTime StrToTime(const std::string& text) {
    TDateTime r;
    if (!TryStrToTime(text, r)) throw EConvertError("'" + text + "' no es una hora válida");
    return r;
}
