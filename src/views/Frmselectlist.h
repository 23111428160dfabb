// The check-list selector: the user ticks entries of a list (objects by identifier and name,
// or plain texts) in a small dialog placed near the control that asked.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Forms.h"

class QLabel;
class QListWidget;
class QToolButton;
class TDrawGrid;

// Places a dialog for its owner: centred on the screen without a control; on a grid, one pixel
// left of the cell under the mouse pointer; on any other control 30 pixels into its client
// area; then kept on the screen with a 5-pixel margin.
void FromPosition(TForm* dialog, QWidget* owner);

class TSelectList : public TForm {
    Q_OBJECT
public:
    explicit TSelectList(QWidget* owner);

    // True when the user accepted with at least one entry ticked; `result` then holds them.
    static bool Select(QWidget* owner, const std::string& title, const std::map<int32_t, std::string>& items,
                       const std::vector<int32_t>& chosen, std::map<int32_t, std::string>& result);
    // Cancel leaves `result` as it was and answers false.
    static bool Select(QWidget* owner, const std::string& title, const std::vector<std::string>& items,
                       const std::vector<std::string>& chosen, std::vector<std::string>& result);
    // The items come from an XML text (see ReadSelectListRows); an empty text answers false.
    // A text or identifier that does not read throws to the caller.
    static bool Select(QWidget* owner, const std::string& title, const std::string& xmlText,
                       const std::vector<int32_t>& chosen, std::map<int32_t, std::string>& result);

    void SetParametros(const std::string& title, const std::map<int32_t, std::string>& items,
                       const std::vector<int32_t>& chosen);
    void SetParametros(const std::string& title, const std::vector<std::string>& items,
                       const std::vector<std::string>& chosen);
    void GetSeleccion(std::map<int32_t, std::string>& result) const;
    void GetSeleccion(std::vector<std::string>& result) const;
    void FromPosition(QWidget* owner) { ::FromPosition(this, owner); }

    QLabel* lbTitle;
    QListWidget* CLB_Objetos;
    QToolButton* But_Aceptar;
    QToolButton* But_Cancelar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void iBegin(const std::string& title);
    void iAdd(const std::string& text, bool ticked, const int32_t* id);
    void iEnd();
    int m_Widest = 0;
};
