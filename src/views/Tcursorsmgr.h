// A scoped screen cursor: set for the time of a command, the previous one restored on every way
// out of it, exceptions included.
#pragma once

#include "Controls.h"

class TCursorsMgr {
public:
    explicit TCursorsMgr(TCursor cursor);
    ~TCursorsMgr();
    TCursorsMgr(const TCursorsMgr&) = delete;
    TCursorsMgr& operator=(const TCursorsMgr&) = delete;

private:
    TCursor m_Previous;
};
