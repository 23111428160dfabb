// Arbitrary text to the conversions of text to numbers and dates: they answer or raise
// EConvertError, nothing else. A whole number that reads
// must write back to a text that reads as the same number; a date that reads must write back to a
// text that reads again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Datetime.h"
#include "Fuzzsupport.h"
#include "Rutinasnumbers.h"
#include "Sysutils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        return std::vector<std::string>{
            IntToStr(-2147483647), IntToStr(INT64_C(9007199254740993)), FloatToStr(-12.375), FloatToStr(1e-300),
            FloatToStrF(1234.5, TFloatFormat::ffNumber, 15, 2), FormatDateTime("dd/mm/yyyy hh:nn:ss",
            EncodeDateTime(2024, 2, 29, 13, 45, 10, 0)), FormatDateTime("dd/mm/yy hh:nn", EncodeDate(1999, 12, 31)),
            FormatDateTime("hh:nn", EncodeDateTime(2000, 1, 1, 23, 59, 0, 0)), " $1F ", "0x7fffffff"};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int32_t i32 = 0;
    if (TryStrToInt(text, i32) && StrToInt(IntToStr(i32)) != i32) __builtin_trap();
    int64_t i64 = 0;
    if (TryStrToInt64(text, i64) && StrToInt64(IntToStr(i64)) != i64) __builtin_trap();
    (void)StrToIntDef(text, 7);
    (void)StrToInt64Def(text, 7);
    double real = 0;
    if (TryStrToFloat(text, real) && std::isfinite(real)) {
        double again = 0;
        if (!TryStrToFloat(FloatToStr(real), again)) __builtin_trap();
        (void)FloatToStrF(real, TFloatFormat::ffNumber, 15, 2);
        (void)FloatToStrF(real, TFloatFormat::ffExponent, 15, 2);
    }
    (void)StrToFloatDef(text, 0.5);
    try {
        // The tolerant conversion tries again with "," for the first "." and lets that
        // attempt's conversion error reach the caller.
        (void)StrToDoubleDef(text, 0.5);
    } catch (const EConvertError&) {
    }
    TDateTime date;
    if (TryStrToDateTime(text, date) && date.Val() > 0 && date.Val() < 2958465) {
        TDateTime again;
        if (!TryStrToDateTime(FormatDateTime("dd/mm/yyyy hh:nn:ss", date), again)) __builtin_trap();
    }
    (void)TryStrToDate(text, date);
    (void)TryStrToTime(text, date);
    return 0;
}
