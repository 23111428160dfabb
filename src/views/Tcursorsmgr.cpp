/*
 * Reads the current cursor before replacing it, so nested instances unwind in order.
 */
#include "Tcursorsmgr.h"

TCursorsMgr::TCursorsMgr(TCursor cursor) : m_Previous(Screen->Cursor()) {
    Screen->SetCursor(cursor);
}

TCursorsMgr::~TCursorsMgr() {
    Screen->SetCursor(m_Previous);
}
