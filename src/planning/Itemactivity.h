// Free tasks: a stretch of work that a post needs and no employee covers yet.
//
// The planning preparation turns each need of an included post into a free task; the covering
// pass gives free tasks to employees' free slots, cutting them where a slot covers only part;
// what stays uncovered is kept in the plan's free-task lists (stored packed in its FREETASKS
// text), shown to the user and assignable by hand. A free task is a time box that knows its post
// (class 12). Its point type is 1 (Libre) from every constructor.
//
// Text form (SaveToString / LoadFromString), five decimal fields joined by ";":
//   start;duration;type;post;end
// with times in whole seconds: the DATA text of each free task of a plan and the FREETASK text of
// the task-assignment service.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Basicbox.h"
#include "Recycler.h"

// A planning run makes and drops them by the hundred thousand: their room is recycled.
class TItemActivity : public TBasicBox, public TRecycled<TItemActivity> {
public:
    // Number of fields of the text form.
    static constexpr short TextFields = 5;

    // A new box of type 1 for no post; end = start.
    TItemActivity();
    // The box copy of the point (start, duration, level, group, end = start + duration, the
    // colour of the point's type, code and description " "), type 1, no post.
    explicit TItemActivity(const TBasicPoint* point);
    // The box copy of the task (with its colour, code and description), its post, type 1.
    explicit TItemActivity(const TItemActivity* task);
    TItemActivity(const TItemActivity& other);
    TItemActivity& operator=(const TItemActivity& other);
    ~TItemActivity() override;

    // The free task whose box p is, or null when p is no free task.
    static TItemActivity* Cast(TBasicPoint* p);
    static const TItemActivity* Cast(const TBasicPoint* p);

    // Writes the five-field text of the task into text.
    static void SaveToString(const TItemActivity* task, std::string& text);
    // Reads the five-field text into the task and returns 5; a text of fewer fields changes
    // nothing and returns 0. A time field that is no integer raises EConvertError and changes
    // nothing; type and post read 0 when they are no number. Display fields are not read.
    static short LoadFromString(TItemActivity* task, const std::string& text);

    // A new free task made from this one (TItemActivity(const TItemActivity*)).
    TBasicPoint* Instance() const override;
    // The same from the free task whose box p is; from a point that is no free task,
    // TItemActivity(p).
    TBasicPoint* Instance(TBasicPoint* p) const override;
    // end := start + duration; the colour of the type; the type's text as code.
    void RestartEnd() override;
    // Layout 4: "hh:mm - hh:mm  [post code]" ("<N/A>" for a post that does not load); any other
    // layout as a time point.
    std::string ToString(short layout) const override;
    using TBasicBox::ToString;
    // The box's hint and a line "Actividad:" with the post's code.
    std::string SmartString() const override;

    int32_t GetActivity() const { return m_Activity; }
    void SetActivity(const int32_t& post) { m_Activity = post; }

protected:
    // Stores the code RestartEnd left pending.
    void iTexts() const override;

private:
    int32_t m_Activity = 0;
    // RestartEnd's code, the text of the type it saw, is stored when first read, and a task made
    // from this one takes it still pending: the free tasks of a planning run and their pieces are
    // hardly ever shown.
    mutable std::atomic<uint8_t> m_CodePending{0};
    TTimePointType m_CodeType = tpAny;
};

// The order of a plan's free tasks: by post, then by start.
bool ItemActivityLess(const TItemActivity* a, const TItemActivity* b);
