/*
 * Turns the selector's XML into a map by reading the attribute names from the first row, then each
 * later row through them.
 */
#include "Selectlistrows.h"

#include "Xmldoc.h"

std::map<int32_t, std::string> ReadSelectListRows(const std::string& xml) {
    std::map<int32_t, std::string> items;
    TXMLDocumentPtr doc = CreateXMLDocument();
    LoadXMLText(*doc, xml);
    pugi::xml_node rows = FirstElement(doc->document_element());
    pugi::xml_node header = FirstElement(rows);
    if (!header) return items;
    std::string idName = GetAttributeText(header, "COLNAME0");
    std::string textName = GetAttributeText(header, "COLNAME1");
    // Rows sharing an identifier leave only the last one's name.
    for (pugi::xml_node row = NextElement(header); row; row = NextElement(row))
        items[StrToInt(GetAttributeText(row, idName))] = GetAttributeText(row, textName);
    return items;
}
