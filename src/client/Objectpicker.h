// What the object picker computes: its candidate list (sorted without regard to case or accents),
// the search as the user types the start of a text, the state of its accept button, the choice it
// hands back, and where the window opens.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TBasicObject;

struct TPickerItem {
    std::string Text;
    int32_t Id = 0;
};

// The text an object is offered with: its code, " - " and its description; an employee is known
// by his name, so he shows his code, " - " and his full name. Without either (or with a name that
// only repeats the code, as a new employee's does) the code stands alone.
std::string PickerText(const TBasicObject& object);

class TPickerList {
public:
    // The message shown when accepting without a selected item.
    static constexpr const char* NoChoiceMessage = "Debe seleccionar una opción.";

    // Fills the list (an identifier 0 is offered as -1), sorted by the folded text (stable for
    // equal texts), and selects the item with `selectId` (none when absent). The accept button
    // is enabled.
    void SetItems(const std::vector<TPickerItem>& items, int32_t selectId);
    const std::vector<TPickerItem>& Items() const { return m_Items; }
    size_t Count() const { return m_Items.size(); }

    // The selected row, or -1.
    int Selected() const { return m_Selected; }
    void Select(int row);
    // The row of the identifier, or -1.
    int RowOf(int32_t id) const;
    bool AcceptEnabled() const { return m_AcceptEnabled; }
    void SetAcceptEnabled(bool enabled) { m_AcceptEnabled = enabled; }

    // The search text changed: empty selects the first item and disables accepting; otherwise
    // the first item starting with the text is selected, and accepting is enabled exactly when
    // the text equals an item's text (case and accents aside).
    void Search(const std::string& text);

    // Accepting: false with no selected item; otherwise the item's identifier and text.
    bool Choice(int32_t& id, std::string& text) const;

    // The text upper-cased with the Spanish accented letters folded to their base letter.
    static std::string Fold(const std::string& text);

private:
    std::vector<TPickerItem> m_Items;
    std::vector<std::string> m_Folded;
    int m_Selected = -1;
    bool m_AcceptEnabled = false;
};

// Where the picker opens: 10 pixels up and left of the point (the mouse, or the owner's corner
// below it), kept inside a work area of `workWidth` × `workHeight` with a 5-pixel margin.
struct TPickerPlace {
    int Left = 0;
    int Top = 0;
};
TPickerPlace PickerPlaceAt(int x, int y);
// The picker's width: `designed`, or wider when its list needs more to show its widest text
// whole (`listNeeds`: that text with the list's insets; `around`: what the window adds round its
// list), but never wider than the work area less a 5-pixel margin on each side.
int PickerWidth(int designed, int listNeeds, int around, int workWidth);
// A negative left becomes 5; a window passing the work area's right edge moves to 5 pixels
// from it; the same for top and bottom.
TPickerPlace FitInWorkArea(TPickerPlace place, int width, int height, int workWidth, int workHeight);
