// The frame: a piece of window that another window embeds. It fills the control it is
// embedded into and follows its size; its Hint is a text the embedding window sets (the views
// print it as their title).
#pragma once

#include <functional>
#include <string>

#include <QWidget>

#include "Controls.h"

// Runs `resized` after each change of the control's size, once the control has laid itself out
// (a grid its scroll bars and client area). The watcher lives as long as the control.
void FollowSize(QWidget* control, std::function<void()> resized);

class TFrame : public QWidget {
    Q_OBJECT
public:
    // `owner` becomes the frame's parent control when it is a widget.
    explicit TFrame(QWidget* owner = nullptr);

    // Makes `parent` the frame's parent control; the frame fills its client area.
    void EmbedInto(QWidget* parent);

    std::string Name() const { return FromQ(objectName()); }
    void SetName(const std::string& name) { setObjectName(ToQ(name)); }
    std::string Hint() const { return m_Hint; }
    void SetHint(const std::string& hint) { m_Hint = hint; }
    int Width() const { return width(); }
    int Height() const { return height(); }

    // Raised after every change of the frame's size, once the control that fills it (see
    // FollowSizeOf) has taken its new size.
    std::function<void(QObject* sender)> OnResize;
    // OnResize waits for this control's resizes instead of the frame's own.
    void FollowSizeOf(QWidget* control);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::string m_Hint;
    bool m_Following = false;
};
