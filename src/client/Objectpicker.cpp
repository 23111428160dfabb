/*
 * Sorts and searches the candidates through a folded copy of their texts, held in m_Folded row for
 * row beside m_Items. SetItems builds both lists and must run before a search can find anything;
 * Search moves the selection and sets the accept state, and Choice reads the selected row. The
 * free functions at the end work out the window's width and place from plain numbers.
 */
#include "Objectpicker.h"

#include <algorithm>
#include <numeric>

#include "Worker.h"

namespace {

// The UTF-8 pairs of the Spanish accented letters (both cases) and the plain capital each folds to.
struct TFold {
    // The byte that follows the lead byte 0xC3, which Fold tests before it looks in the table.
    unsigned char second;
    char plain;
};
constexpr TFold kFolds[] = {
    {0x81, 'A'}, {0xA1, 'A'}, {0x89, 'E'}, {0xA9, 'E'}, {0x8D, 'I'}, {0xAD, 'I'}, {0x93, 'O'}, {0xB3, 'O'},
    {0x9A, 'U'}, {0xBA, 'U'}, {0x9C, 'U'}, {0xBC, 'U'}, {0x91, 'N'}, {0xB1, 'N'}, {0x80, 'A'}, {0xA0, 'A'},
    {0x88, 'E'}, {0xA8, 'E'}, {0x87, 'C'}, {0xA7, 'C'},
};

} // namespace

std::string PickerText(const TBasicObject& object) {
    std::string detail = object.GetShowCode(1);
    if (auto* worker = dynamic_cast<const TWorker*>(&object))
        if (const std::string name = worker->GetFullName(); !name.empty() && name != object.GetCode()) detail = name;
    return detail.empty() ? object.GetShowCode(0) : object.GetShowCode(0) + " - " + detail;
}

std::string TPickerList::Fold(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A pair in the table becomes one letter, so a folded text can be shorter than its
        // original. A pair not in the table is copied byte by byte.
        if (c == 0xC3 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            const auto* fold = std::find_if(std::begin(kFolds), std::end(kFolds),
                                            [next](const TFold& f) { return f.second == next; });
            if (fold != std::end(kFolds)) {
                out += fold->plain;
                ++i;
                continue;
            }
        }
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    }
    return out;
}

void TPickerList::SetItems(const std::vector<TPickerItem>& items, int32_t selectId) {
    // Sorting row numbers instead of items keeps each text beside its folded form, and each text
    // is folded once.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::string> folded;
    folded.reserve(items.size());
    for (const TPickerItem& item : items) folded.push_back(Fold(item.Text));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return folded[a] < folded[b]; });
    m_Items.clear();
    m_Folded.clear();
    for (size_t i : order) {
        // No row keeps identifier 0, so a `selectId` of 0 selects nothing.
        m_Items.push_back(TPickerItem{items[i].Text, items[i].Id == 0 ? -1 : items[i].Id});
        m_Folded.push_back(folded[i]);
    }
    m_Selected = RowOf(selectId);
    m_AcceptEnabled = true;
}

void TPickerList::Select(int row) {
    m_Selected = (row >= 0 && row < int(m_Items.size())) ? row : -1;
}

int TPickerList::RowOf(int32_t id) const {
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i].Id == id) return int(i);
    return -1;
}

void TPickerList::Search(const std::string& text) {
    if (text.empty()) {
        // In an empty list row 0 does not exist and Select turns it into -1.
        Select(0);
        m_AcceptEnabled = false;
        return;
    }
    const std::string wanted = Fold(text);
    // Without a match the old selection stays, but accepting is disabled below. With "Ana" and
    // "Anabel", typing "ana" selects the first and enables accepting; "anab" selects the second
    // and disables it.
    for (size_t i = 0; i < m_Folded.size(); ++i) {
        if (m_Folded[i].compare(0, wanted.size(), wanted) == 0) {
            m_Selected = int(i);
            break;
        }
    }
    m_AcceptEnabled = std::find(m_Folded.begin(), m_Folded.end(), wanted) != m_Folded.end();
}

bool TPickerList::Choice(int32_t& id, std::string& text) const {
    if (m_Selected < 0) return false;
    id = m_Items[size_t(m_Selected)].Id;
    text = m_Items[size_t(m_Selected)].Text;
    return true;
}

TPickerPlace PickerPlaceAt(int x, int y) {
    return TPickerPlace{x - 10, y - 10};
}

int PickerWidth(int designed, int listNeeds, int around, int workWidth) {
    const int needs = listNeeds + around;
    if (needs <= designed) return designed;
    // With 300 designed, 500 + 40 needed and a work area of 500, the width is 490. It never falls
    // below the designed width, and a work area of 10 or less sets no limit.
    return workWidth > 10 ? std::max(designed, std::min(needs, workWidth - 10)) : needs;
}

TPickerPlace FitInWorkArea(TPickerPlace place, int width, int height, int workWidth, int workHeight) {
    if (place.Left < 0) place.Left = 5;
    // A window 300 wide at 800 in a work area of 1000 moves to 695.
    if (place.Left + width > workWidth) place.Left = workWidth - width - 5;
    if (place.Top < 0) place.Top = 5;
    if (place.Top + height > workHeight) place.Top = workHeight - height - 5;
    return place;
}
