/*
 * Holds the state of boxes on a time line and works out where they fall on screen. Code,
 * description and rectangle sit in an extra block made only when a write needs it; until then
 * readers get shared defaults. Accessors of the colour and texts call iTexts() first, because a
 * subclass may still have them to work out, while the iStore and iCopy helpers skip that call. A
 * rectangle has to be calculated before a point can be tested against it.
 */
#include "Basicbox.h"

#include <cmath>
#include <limits>

#include "Globalmgr.h"
#include "Rutinastext.h"
#include "Sysutils.h"
#include "Translate.h"

namespace {

// A real number truncated toward zero into the range of a 32-bit integer (NaN gives 0), so
// that far-away dates or absurd scales cannot overflow a screen coordinate.
int32_t TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    // Both limits are tested before the cast, since converting a double outside the range to
    // int32_t is undefined: 1e12 gives 2147483647.
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// A level read as a real number, truncated toward zero.
short BoxLevel(double value) {
    return static_cast<short>(TruncToInt(value));
}

constexpr const char* kShortDate = "dd/mm/yy hh:mm";

} // namespace

TBasicBox::TBasicBox() : m_End(EndValue()), m_Color(GetTypeColor(m_Type)) {}

TBasicBox::TBasicBox(const TBasicPoint* p)
    : TBasicPoint(p), m_End(EndValue()), m_Color(GetTypeColor(m_Type)) {}

TBasicBox::TBasicBox(const TBasicBox* b) : TBasicPoint(static_cast<const TBasicPoint*>(b)), m_End(EndValue()) {
    b->iTexts();
    iCopyStoredTexts(*b);
}

TBasicBox::TBasicBox(const TBasicBox& b) : TBasicBox(&b) {}

// Unlike the copy constructor, this takes b's end as stored, and its rectangle too. When b has no
// extra block, this box's own is freed, so references got earlier from GetCode() or
// GetDescription() no longer hold.
TBasicBox& TBasicBox::operator=(const TBasicBox& b) {
    b.iTexts();
    iTexts(); // nothing left to work out over the fields assigned
    TBasicPoint::operator=(b); // the group becomes 0
    m_End = b.m_End;
    m_Color = b.m_Color;
    if (this != &b) {
        if (!b.m_Extra)
            m_Extra.reset();
        else if (m_Extra)
            *m_Extra = *b.m_Extra;
        else
            m_Extra = std::make_unique<TExtra>(*b.m_Extra);
    }
    return *this;
}

TBasicBox::~TBasicBox() = default;

const std::string& TBasicBox::DefaultText() {
    static const std::string text = " ";
    return text;
}

const TRect& TBasicBox::EmptyRect() {
    static const TRect rect{};
    return rect;
}

// Default texts need no block, but an existing one must still be overwritten, or a box with code
// "A1" would keep it.
void TBasicBox::iStoreTexts(std::string code, std::string description) const {
    if (!m_Extra && code == DefaultText() && description == DefaultText()) return;
    TExtra& extra = iExtra();
    extra.Code = std::move(code);
    extra.Description = std::move(description);
}

void TBasicBox::iStoreCode(std::string code) const {
    if (!m_Extra && code == DefaultText()) return;
    iExtra().Code = std::move(code);
}

// When b has no block, an existing one here gets default texts but keeps its rectangle.
void TBasicBox::iCopyStoredTexts(const TBasicBox& b) {
    m_Color = b.m_Color;
    if (b.m_Extra)
        iStoreTexts(b.m_Extra->Code, b.m_Extra->Description);
    else if (m_Extra)
        iStoreTexts(DefaultText(), DefaultText());
}

void TBasicBox::iCopyFocusRect(const TBasicBox& b) {
    if (b.m_Extra)
        iExtra().Box = b.m_Extra->Box;
    else if (m_Extra)
        m_Extra->Box = TRect{};
}

TBasicPoint* TBasicBox::Instance() const {
    return new TBasicBox(this);
}

// This box serves only as a prototype: its class decides what is made, and none of its fields are
// copied. The caller owns the result.
TBasicPoint* TBasicBox::Instance(TBasicPoint* p) const {
    return new TBasicBox(static_cast<const TBasicPoint*>(p));
}

TFecha TBasicBox::GetEndDate() const {
    return m_End;
}

void TBasicBox::RestartEnd() {
    m_End = TFecha(EndValue());
}

TColor TBasicBox::GetColor() const {
    iTexts();
    // A box in its type's colour follows a change of that colour.
    return TGlobalMgr::Instance().ShownColor(m_Type, m_Color);
}

TColor TBasicBox::Get3DColor() const {
    return 0x808080;
}

void TBasicBox::RestartColor() {
    iTexts();
    m_Color = GetTypeColor(m_Type);
}

std::string TBasicBox::SmartString() const {
    using Transport::Translate;
    iTexts();
    return Translate("Tipo:") + "\t\t" + GetTypeStr() + "\r\n" + Translate("Inicio:") + "\t\t" +
           GetInicio().ToString(kShortDate) + "\r\n" + Translate("Fin:") + "\t\t" +
           GetEndDate().ToString(kShortDate) + "\r\n" + Translate("Duración:") + "\t\t" +
           GetDuration().GetSmartString() + "\r\n" + Translate("Código:") + "\t\t" + GetCode() + "\r\n" +
           Translate("Descripción:") + "\t" + GetDescription();
}

// The next call for any box on the same thread replaces the contents, so copy them before asking
// another box.
const std::vector<std::string>& TBasicBox::GetStrings() const {
    // Shared by all boxes of a thread and refilled on each call.
    thread_local std::vector<std::string> strings;
    iTexts();
    strings.assign({GetCode(), ToString(2), GetDescription()});
    return strings;
}

void TBasicBox::ReadFromStr(const std::string& text) {
    std::vector<std::string> fields;
    if (RutinasText::GetStrings(text, ";", fields) < 7) return;
    // Pending work has to finish before the fields are set, or it would later overwrite the colour
    // and texts read here.
    iTexts();
    SetInicio(TFecha(StrToInt64(fields[0])));
    SetInterval(StartValue(), StrToInt64(fields[1]));
    SetType(static_cast<short>(StrToInt(fields[2])));
    m_Level = BoxLevel(StrToFloat(fields[3]));
    m_Color = static_cast<TColor>(StrToInt64(fields[4]));
    iStoreTexts(fields[5], fields[6]);
    // The text carries no end, so it follows from the new start and duration: 36000 and 3600 give
    // 39600.
    m_End = TFecha(EndValue());
}

// Writes the stored colour, not the one GetColor() shows, as a signed number: with bit 31 set it
// comes out negative.
std::string TBasicBox::WriteToStr() const {
    iTexts();
    return RutinasText::ToString(";", {IntToStr(StartValue()), IntToStr(GetDurationValue()),
                                       IntToStr(m_Type), IntToStr(m_Level),
                                       IntToStr(static_cast<int32_t>(m_Color)), GetCode(), GetDescription()});
}

TRect TBasicBox::CalculateBox(const TRect& area, TFecha& origin, int& x0, double& scale) {
    const double minutes = (GetInicio() - origin).AsMinutes();
    int32_t left = TruncToInt(minutes * scale + x0);
    const int32_t right = TruncToInt(GetDuration().AsMinutes() * scale + left);
    // Only the left edge is clamped, after the right one is known. With x0 100 and scale 2, a box
    // from minute -60 lasting 90 spans -20 to 160 and is stored as 101 to 160.
    if (x0 > left) left = x0 + 1;
    iExtra().Box = TRect{left, area.Top, right, area.Bottom};
    return m_Extra->Box;
}

TRect TBasicBox::CalculateFullBox(const TRect& area, TFecha& origin, int& x0, double& scale) {
    // Both days and width count seconds, hence the division by 60. With scale 0.25 and x0 100, a
    // box on the second day only runs from 461 to 820, and the third day starts at 821.
    const int64_t days = TFecha((GetInicio() - origin).Value()).Date();
    const int64_t width = m_End.DaysBetween(GetInicio()) + 86400;
    int32_t left = TruncToInt(static_cast<double>(days) / 60.0 * scale + x0 + 1);
    if (x0 > left) left = x0 + 1;
    const int32_t right = TruncToInt(static_cast<double>(width) / 60.0 * scale + left - 1);
    iExtra().Box = TRect{left, area.Top, right, area.Bottom};
    return m_Extra->Box;
}

// A box that ends before x0 gets a left edge beyond its right one from CalculateBox, so no point
// matches it.
bool TBasicBox::IsPointXInBox(int x, int y) const {
    const TRect& box = GetFocusRect();
    return box.Left <= x && x <= box.Right && box.Top <= y && y <= box.Bottom;
}
