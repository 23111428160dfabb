// The help's topics as the help window shows them: lines kept, a file's example as a table.
#include <gtest/gtest.h>

#include <string>

#include "Helptopics.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_helptopics {

namespace {

const std::string Paragraph = "<p style=\"white-space: pre-wrap\">";
const std::string Table = "<table cellspacing=\"0\" cellpadding=\"3\" border=\"1\">";

TEST(HelpTopicsTest, ATopicKeepsItsLinesAndShowsARunOfTabbedLinesAsATable) {
    const HelpTopics::TTopic topic{1, "A & B", "uno <dos>\ntres\nA\tB\n1\t2\nfin"};
    EXPECT_EQ(HelpTopics::Html(topic), "<h3>A &amp; B</h3>" + Paragraph + "uno &lt;dos&gt;\ntres</p>" + Table +
                                           "<tr><td>A</td><td>B</td></tr><tr><td>1</td><td>2</td></tr></table>" +
                                           Paragraph + "fin</p>");

    // The marks file's topic: its example, column by column.
    const HelpTopics::TTopic* marks = HelpTopics::Find(121);
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->Title, "Archivo de marcas de presencia");
    const std::string html = HelpTopics::Html(*marks);
    EXPECT_NE(html.find(Table + "<tr><td>CODE_TERMINAL</td><td>ID_EMPLOYEE</td><td>CODE_EMPLOYEE</td>"
                                "<td>TIME_CTRL</td><td>CODE_CTRL</td></tr>"
                                "<tr><td>T1</td><td>17</td><td>E17</td><td>15/03/2026 08:45</td><td>0002</td></tr>"),
              std::string::npos)
        << html;
}

} // namespace

} // namespace test_helptopics
