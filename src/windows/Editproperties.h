// The property pages of the object editor: the property grid spread over pages. A memo text
// gets a page with its memo, a nested object its own grid on a page, and each property that a
// client manager gave a view hook a host in which the hook builds its view (the editor's top
// panel, its main grid, or a page of its own). The first page, "Prop. básicas", holds the main
// grid; the pages exist only once something needs one. A click on a link's text opens the
// linked object, read-only, in a modal editor.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Editpropertiesautom.h"

class QPlainTextEdit;
class TBasicObjectEdit;
class TPageControl;

class TEditProperties : public TEditPropertiesAutom {
    Q_OBJECT
public:
    TEditProperties(TBasicObjectEdit* editor, TAutomaticObject* object, TBasicClass cls);
    // Lets every hosted view go (each view hook once, with no object).
    ~TEditProperties() override;

    void Show(TStringGrid* grid, TAutomaticObject* object) override;
    void evOnControlExit(QObject* sender) override;
    void evOnButtonClick(QObject* sender) override;

    void iCreatePageControl(QWidget* grid);
    QWidget* iCreateTabSheet(const std::string& caption);
    TStringGrid* iCreateGrid(QWidget* parent);
    void iAutoShowData(AutomaticPropertyBase* property);
    // Opens the object read-only in a modal editor without its edit command.
    void iEditLinkedObject(TBasicClass cls, int32_t id);
    bool iMouseInText(int x, int row);
    AutomaticPropertyBase* iGetPropertyForMemo(QObject* memo) const;
    // A change reported by a hosted view or a nested grid.
    void evCaptureChangeExtern(void* sender);
    // A mouse press on a link's text opens it (selecting a row, by keys or beside the text,
    // only places the cell editor).
    void evOnMouseDown(int x, int y) override;
    void evOnMouseMove(int x, int y);
    void FlushMemos();
    // Leaves the cell being edited, in the main grid and in the nested ones.
    void LeaveCell() override;

    TPageControl* Pages() const { return m_Pages; }
    QObject* ControlOf(const AutomaticPropertyBase* property) const;

protected:
    void iLayoutProperty(AutomaticPropertyBase* property) override;
    int32_t iHookArgument(AutomaticPropertyBase* property, int32_t current) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool iIsEditable(const AutomaticPropertyBase* property) const;
    void iWriteMemo(QPlainTextEdit* memo);

    TBasicObjectEdit* m_Editor;
    TPageControl* m_Pages = nullptr;
    std::map<const AutomaticPropertyBase*, QObject*> m_Controls;
    std::vector<std::unique_ptr<TEditPropertiesAutom>> m_Nested;
    std::vector<AutomaticPropertyBase*> m_Hosted;
};
