// One node of the environment file as a list of keys and values, as its editor shows it: read
// from the file, and written back with the keys in the rows' order.
#pragma once

#include <string>
#include <vector>

#include "Xmldoc.h"

class TEnviromentNode {
public:
    struct TRow {
        std::string Key;
        std::string Value;
    };

    // Reads the node from the environment file; a missing node has no rows.
    explicit TEnviromentNode(std::string node);

    const std::string& Node() const { return m_Node; }
    bool Found() const;
    const std::vector<TRow>& Rows() const { return m_Rows; }

    // The node's markup holding these rows, in order (an emptied value is an empty element).
    std::string Markup(const std::vector<TRow>& rows) const;
    // Replaces the node's keys in the file with the rows and saves it; false when the file
    // could not be written. A node the file lacks is not created: nothing is written (true).
    bool Save(const std::vector<TRow>& rows);

private:
    std::string m_Node;
    TXMLDocumentPtr m_Doc;
    std::vector<TRow> m_Rows;
};
