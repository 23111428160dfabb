// The print options dialog of a grid table (title, footer, page numbers, lines, orientation,
// margins), kept in the table's settings section. TConfigMgr::PrintSetup runs it.
#pragma once

#include "Forms.h"

class TGridTable;

class TPrintSetup : public TForm {
    Q_OBJECT
public:
    TPrintSetup(QWidget* owner, TGridTable* table);
    TGridTable* GetTabla() const { return m_Table; }

private:
    TGridTable* m_Table;
};
