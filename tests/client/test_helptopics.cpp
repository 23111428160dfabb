// The help's topics as the help window shows them: lines kept, a file's example as a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Helptopics.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_helptopics {

namespace {

const std::string Paragraph = "<p style=\"white-space: pre-wrap\">";
const std::string Table = "<table cellspacing=\"0\" cellpadding=\"3\" border=\"1\">";

// A table row of the cells, each kept on one line.
std::string Row(const std::vector<std::string>& cells) {
    std::string row = "<tr>";
    for (const std::string& cell : cells)
        row += "<td style=\"white-space: nowrap\">" + cell + "</td>";
    return row + "</tr>";
}

TEST(HelpTopicsTest, ATopicKeepsItsLinesAndShowsARunOfTabbedLinesAsATable) {
    const HelpTopics::TTopic topic{1, "A & B", "uno <dos>\ntres\nA\tB\n1\t2\nfin"};
    EXPECT_EQ(HelpTopics::Html(topic), "<h3>A &amp; B</h3>" + Paragraph + "uno &lt;dos&gt;\ntres</p>" +
                                           Table + Row({"A", "B"}) + Row({"1", "2"}) + "</table>" +
                                           Paragraph + "fin</p>");

    // The marks file's topic: its example, column by column.
    const HelpTopics::TTopic* marks = HelpTopics::Find(121);
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->Title, "Archivo de marcas de presencia");
    const std::string html = HelpTopics::Html(*marks);
    EXPECT_NE(html.find(Table +
                        Row({"CODE_TERMINAL", "ID_EMPLOYEE", "CODE_EMPLOYEE", "TIME_CTRL", "CODE_CTRL"}) +
                        Row({"T1", "17", "E17", "15/03/2026 08:45", "0002"})),
              std::string::npos)
        << html;
}

} // namespace

} // namespace test_helptopics
