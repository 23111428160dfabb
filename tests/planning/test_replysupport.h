// Parameter bags of the plan services' tests: a bag's text from values, and the keys and values
// of a reply.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Complexproperty.h"
#include "Smartparams.h"

namespace replytest {

// A parameter bag's text, every value a string.
inline std::string Bag(const std::vector<std::pair<std::string, std::string>>& values) {
    TSmartParams bag;
    for (const auto& [key, value] : values)
        bag.AddProperty(key, utString, value);
    std::string text;
    EXPECT_TRUE(bag.WriteObject(text));
    return text;
}
// The names of a reply's keys, in name order.
inline std::vector<std::string> Keys(const std::string& reply) {
    TSmartParams bag;
    EXPECT_TRUE(bag.ReadObject(reply)) << reply;
    return bag.GetPropertyNames();
}
// The text of one key of a reply, "<ninguno>" when it lacks the key.
inline std::string Value(const std::string& reply, const std::string& key) {
    TSmartParams bag;
    EXPECT_TRUE(bag.ReadObject(reply)) << reply;
    TComplexProperty* value = bag.GetProperty(key);
    return value ? value->AsString() : "<ninguno>";
}

} // namespace replytest
