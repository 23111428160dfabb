/*
 * Loads one environment node's markup through GlobalMgr into its own XML document and lists the
 * root's child elements as rows. Writing goes the other way: Markup rebuilds the children under
 * the same root, and Save hands the resulting text back to GlobalMgr.
 */
#include "Enviromentnode.h"

#include "Globalmgr.h"

TEnviromentNode::TEnviromentNode(std::string node) : m_Node(std::move(node)), m_Doc(CreateXMLDocument()) {
    const std::string markup = GlobalMgr->GetNodeEnv(m_Node);
    if (markup.empty() || !TryLoadXMLText(*m_Doc, markup)) return;
    for (pugi::xml_node key = FirstElement(m_Doc->document_element()); key; key = NextElement(key))
        m_Rows.push_back({key.name(), key.text().get()});
}

bool TEnviromentNode::Found() const {
    return static_cast<bool>(m_Doc->document_element());
}

std::string TEnviromentNode::Markup(const std::vector<TRow>& rows) const {
    pugi::xml_node root = m_Doc->document_element();
    if (!root) return {};
    root.remove_children();
    for (const TRow& row : rows) root.append_child(row.Key.c_str()).text().set(row.Value.c_str());
    return XMLToString(*m_Doc);
}

bool TEnviromentNode::Save(const std::vector<TRow>& rows) {
    if (!Found()) return true;
    // All keys are checked before Markup empties the root, so one bad name leaves both document
    // and file as they were.
    for (const TRow& row : rows)
        if (!IsValidXMLName(row.Key)) return false;
    return GlobalMgr->SetNodeEnv(m_Node, Markup(rows));
}
