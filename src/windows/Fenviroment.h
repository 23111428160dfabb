// The editor of one node of the environment file: one row per key with its value; accepting
// writes the node back with the keys in the rows' order and saves the file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Enviromentnode.h"
#include "Frmbasic.h"

class QPushButton;
class TStringGrid;
class TKeyValueCells;

class TEnviroment : public TBasicForm {
    Q_OBJECT
public:
    explicit TEnviroment(QWidget* owner = nullptr);
    ~TEnviroment() override;

    // Edits `node` modally under `caption`; true when it closed with OK.
    static bool Execute(QWidget* owner, const std::string& caption, const std::string& node);

    // Loads the node into the grid: the node row, then one row per key.
    void LoadNode(const std::string& node);
    // Writes the rows back; on failure says so and stays open.
    void butAceptarClick();

    // The grid's rows from row 2 on (the keys), and a key's value as edited.
    std::vector<TEnviromentNode::TRow> Rows() const;
    void SetValue(int row, const std::string& value);

    TStringGrid* ValueListEditor;
    QPushButton* butAceptar;
    QPushButton* butCancelar;

private:
    TKeyValueCells* m_Cells;
    std::unique_ptr<TEnviromentNode> m_Node;
};
