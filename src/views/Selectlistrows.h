// The rows of the check-list selector's XML form: under the root element, the first child holds
// the rows; the first row names (COLNAME0, COLNAME1) the attributes holding each further row's
// identifier and name. No rows element, or no rows, gives an empty list.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Throws EXMLDocError when the text is not XML and EConvertError when an identifier is not an
// integer.
std::map<int32_t, std::string> ReadSelectListRows(const std::string& xml);
