/*
 * Builds, copies, saves and shows free tasks, which are time boxes tied to a post id. The text
 * written by SaveToString is read back by LoadFromString in the same field order. RestartEnd sets
 * the end and colour at once but only notes the type whose name becomes the code; iTexts stores
 * that code later, while the flag says it is still owed. A copy made through a task pointer
 * inherits that pending state instead of settling it.
 */
#include "Itemactivity.h"

#include <string_view>

#include "Rutinastext.h"
#include "Smartobject.h"
#include "Sysutils.h"
#include "Translate.h"

namespace {

std::string PostCode(int32_t post) {
    return SmartObject(bcPlaza, post).GetCode();
}

} // namespace

TItemActivity::TItemActivity() {
    m_End = GetInicio();
    SetType(tpLibre);
}

TItemActivity::TItemActivity(const TBasicPoint* point) : TBasicBox(point) {
    SetType(tpLibre);
}

TItemActivity::TItemActivity(const TItemActivity* task)
    : TBasicBox(static_cast<const TBasicPoint*>(task)), m_Activity(task->m_Activity) {
    iCopyStoredTexts(*task);
    // The acquire pairs with the release in RestartEnd, so a set flag guarantees that m_CodeType
    // is the type noted with it. The copy keeps that type for its code although its own type
    // becomes tpLibre.
    if (task->m_CodePending.load(std::memory_order_acquire) != 0) {
        m_CodeType = task->m_CodeType;
        m_CodePending.store(1, std::memory_order_relaxed);
    }
    SetType(tpLibre);
}

TItemActivity::TItemActivity(const TItemActivity& other) : TBasicBox(other), m_Activity(other.m_Activity) {}

TItemActivity& TItemActivity::operator=(const TItemActivity& other) {
    TBasicBox::operator=(other); // the pending code of both stored first
    m_Activity = other.m_Activity;
    return *this;
}

TItemActivity::~TItemActivity() = default;

TItemActivity* TItemActivity::Cast(TBasicPoint* p) {
    return dynamic_cast<TItemActivity*>(p);
}

const TItemActivity* TItemActivity::Cast(const TBasicPoint* p) {
    return dynamic_cast<const TItemActivity*>(p);
}

void TItemActivity::SaveToString(const TItemActivity* task, std::string& text) {
    // A task of post 7 that starts at 3600 and lasts 1800 gives 3600;1800;1;7;5400.
    text = IntToStr(task->StartValue()) + ";" + IntToStr(task->GetDurationValue()) + ";" +
           IntToStr(task->m_Type) + ";" + IntToStr(task->m_Activity) + ";" + IntToStr(task->m_End.Value());
}

short TItemActivity::LoadFromString(TItemActivity* task, const std::string& text) {
    std::string_view f[TextFields];
    if (RutinasText::GetViews(text, ';', f, TextFields) < TextFields) return 0;
    // Every time is converted before anything is assigned.
    const int64_t start = StrToInt64(f[0]);
    const int64_t duration = StrToInt64(f[1]);
    const int64_t end = StrToInt64(f[4]);
    task->SetInterval(start, duration);
    task->SetType(static_cast<short>(StrToIntDef(f[2], 0)));
    task->m_Activity = StrToIntDef(f[3], 0);
    // Set after SetInterval so that the end given in the text stands, even if it is not start plus
    // duration.
    task->m_End.SetValue(end);
    return TextFields;
}

TBasicPoint* TItemActivity::Instance() const {
    return new TItemActivity(this);
}

TBasicPoint* TItemActivity::Instance(TBasicPoint* p) const {
    if (const TItemActivity* task = Cast(p)) return new TItemActivity(task);
    // The cast picks the plain-point constructor, which leaves the post at 0.
    return new TItemActivity(static_cast<const TBasicPoint*>(p));
}

void TItemActivity::RestartEnd() {
    m_End = TFecha(EndValue());
    m_Color = GetTypeColor(m_Type);
    m_CodeType = m_Type;
    m_CodePending.store(1, std::memory_order_release);
}

void TItemActivity::iTexts() const {
    iWorkOutPending(m_CodePending, [this](uint8_t) { iStoreCode(GetIncidenceTypeAsStr(m_CodeType)); });
}

std::string TItemActivity::ToString(short layout) const {
    if (layout != 4) return TBasicBox::ToString(layout);
    return TBasicBox::ToString(1) + "  [" + PostCode(m_Activity) + "]";
}

std::string TItemActivity::SmartString() const {
    return TBasicBox::SmartString() + "\r\n" + Transport::Translate("Actividad:") + "\t\t" + PostCode(m_Activity);
}

// Post 3 at 10:00 comes before post 5 at 08:00; with equal post and start neither comes first.
bool ItemActivityLess(const TItemActivity* a, const TItemActivity* b) {
    return a->GetActivity() < b->GetActivity() ||
           (a->GetActivity() == b->GetActivity() && a->StartValue() < b->StartValue());
}
