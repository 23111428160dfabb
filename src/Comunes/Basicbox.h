// Boxes: time points that can be drawn. A box adds to its point a stored end, a colour taken
// from its point type, the screen rectangle of its last drawing, a code and a description.
// Planned items and restrictions derive from it; point managers turn plain points into boxes
// through a box prototype.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Basicpoint.h"

class TBasicBox : public TBasicPoint {
public:
    // Point defaults, end = start + duration, the colour of type 0, code and description " ".
    TBasicBox();
    // p's start, duration, type, level and group; end = start + duration; the colour of the
    // type; code and description " " (also when p is itself a box).
    explicit TBasicBox(const TBasicPoint* p);
    // b's point fields, colour, code and description; end recomputed; rectangle not copied.
    explicit TBasicBox(const TBasicBox* b);
    TBasicBox(const TBasicBox& b);
    TBasicBox& operator=(const TBasicBox& b);
    // Assigning a plain point copies its start, duration, type and level (group 0).
    using TBasicPoint::operator=;

    ~TBasicBox() override;
    TBasicPoint* Instance() const override;
    TBasicPoint* Instance(TBasicPoint* p) const override;
    TFecha GetEndDate() const override; // the stored end
    void RestartEnd() override;         // end := start + duration
    // The stored colour; one that was its type's colour before the user changed the colours
    // shows as the type's colour now (TGlobalMgr::FollowColors).
    TColor GetColor() const override;
    std::string SmartString() const override;
    // The code, ToString(2) and the description, in storage shared by all boxes.
    const std::vector<std::string>& GetStrings() const override;
    // Reads "start;duration;type;level;colour;code;description" (see TBasicPoint::ReadFromStr).
    void ReadFromStr(const std::string& text) override;
    std::string WriteToStr() const override;
    virtual TColor Get3DColor() const;

    // Colour := the global colour of the current type.
    void RestartColor();
    void SetColor(TColor colour) {
        iTexts();
        m_Color = colour;
    }
    const std::string& GetCode() const {
        iTexts();
        return m_Extra ? m_Extra->Code : DefaultText();
    }
    void SetCode(const std::string& code) {
        iTexts();
        if (m_Extra || code != DefaultText()) iExtra().Code = code;
    }
    const std::string& GetDescription() const {
        iTexts();
        return m_Extra ? m_Extra->Description : DefaultText();
    }
    void SetDescription(const std::string& description) {
        iTexts();
        if (m_Extra || description != DefaultText()) iExtra().Description = description;
    }
    // Sets the stored end directly (RestartEnd brings it back to start + duration).
    void SetEndDate(const TFecha& end) { m_End = end; }
    const TRect& GetFocusRect() const { return m_Extra ? m_Extra->Box : EmptyRect(); }

    // The box's rectangle within a row rectangle: origin is the time at column x0, scale the
    // pixels per minute. Stored in the box and returned.
    TRect CalculateBox(const TRect& area, TFecha& origin, int& x0, double& scale);
    // The rectangle of the whole days the box covers. Stored and returned.
    TRect CalculateFullBox(const TRect& area, TFecha& origin, int& x0, double& scale);
    // True when (x, y) lies in the stored rectangle, edges included.
    bool IsPointXInBox(int x, int y) const;

protected:
    // A subclass that works out its colour, code and description only when they are asked for
    // brings them up to date here; every reader and writer of the three calls it first.
    virtual void iTexts() const {}
    // For such an iTexts: runs work(what) for what `pending` holds (flags of the subclass), then
    // clears it. Readers of one box on several threads run it once; the others wait for it.
    template <typename Work> static void iWorkOutPending(std::atomic<uint8_t>& pending, Work work) {
        if (pending.load(std::memory_order_acquire) == 0) return;
        static std::mutex working; // one for each subclass that calls this
        std::lock_guard<std::mutex> lock(working);
        const uint8_t what = pending.load(std::memory_order_relaxed);
        if (what == 0) return;
        work(what);
        pending.store(0, std::memory_order_release);
    }
    // Stores code and description without working anything out (for iTexts).
    void iStoreTexts(std::string code, std::string description) const;
    void iStoreCode(std::string code) const;
    // Takes b's colour, code and description as they are stored, without working anything out.
    void iCopyStoredTexts(const TBasicBox& b);
    // Takes the rectangle of b's last drawing.
    void iCopyFocusRect(const TBasicBox& b);

    TFecha m_End;

private:
    // What most boxes never get (a planning run makes hundreds of thousands that are never
    // shown): code and description other than " " and a drawn rectangle. Made on the first
    // write; while there is none, the box reads " ", " " and an empty rectangle.
    struct TExtra {
        std::string Code = " ";
        std::string Description = " ";
        TRect Box;
    };
    static const std::string& DefaultText();
    static const TRect& EmptyRect();
    TExtra& iExtra() const {
        if (!m_Extra) m_Extra = std::make_unique<TExtra>();
        return *m_Extra;
    }

    mutable std::unique_ptr<TExtra> m_Extra;

protected:
    // Last, so that a subclass's first small field fills the space after it.
    mutable TColor m_Color = 0;
};
