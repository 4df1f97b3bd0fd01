/*
 * Pins down how a register file is taken apart and how its comment is exchanged. Lines split at
 * bars, with escapes for bars and backslashes inside a field; the first Tab record divides the
 * header from the records, and both parse and replaceComment look for the comment only before it.
 */
#include "kr5/registers/RegisterFileText.h"

#include <gtest/gtest.h>

using namespace register_file;

TEST(RegisterFileText, FieldsWithSeparatorsAndBackslashesSplitBackAsWritten) {
  // A field that ends in a backslash is the delicate case: unescaped, it would swallow the bar
  // that follows and join two fields.
  for (const QString field : {"Clock", "A|B", "C:\\dir\\", "|", "\\|", "", "end\\"}) {
    const QString line = "CheckBox|5|" + escapeField(field) + "|" + escapeField("Use|PLL") + "|1";
    EXPECT_EQ(splitRecord(line), (QStringList{"CheckBox", "5", field, "Use|PLL", "1"})) << field.toStdString();
  }
  // An empty line has no fields at all, while two bars always make three fields, even empty ones.
  EXPECT_TRUE(splitRecord("").isEmpty());
  EXPECT_EQ(splitRecord("a||"), (QStringList{"a", "", ""}));
}

TEST(RegisterFileText, RecordsAreReadOnlyAfterTheFirstTabRecord) {
  // The first Numeric Edit line looks like a record but stands before the Tab line, so it counts
  // as comment text; the blank line is dropped. The last line has no line end and is still read.
  const QByteArray file = "App Version|9|5|2|0|118\r\n"
                          "Script Version|10|1|3|0|0\r\n"
                          "Comment|11|{\\rtf1 a|b\\par\r\n"
                          "\r\n"
                          "Numeric Edit|0|Clock|Sample Rate|1.00|16777218|1|0\r\n"
                          "}\r\n"
                          "Tab|12|Clock\r\n"
                          "Numeric Edit|0|Clock|Sample Rate|250.00|16777218|1|0";
  const Content content = parse(file);
  ASSERT_TRUE(content.scriptVersion.has_value());
  EXPECT_EQ(*content.scriptVersion, std::make_pair(1, 3));
  EXPECT_TRUE(content.hasComment);
  EXPECT_EQ(content.commentLines,
            (QStringList{"{\\rtf1 a|b\\par", "Numeric Edit|0|Clock|Sample Rate|1.00|16777218|1|0", "}"}));
  ASSERT_EQ(content.records.size(), 2u);
  EXPECT_EQ(content.records[1][4], "250.00");
}

TEST(RegisterFileText, ScriptVersionNeedsFiveFieldsOfIntegers) {
  struct Case {
    const char* line;
    bool found;
  };
  for (const Case& c : {Case{"Script Version|10|2|0|0|0", true}, Case{"Script Version|10|2|0", false},
                        Case{"Script Version|10|x|0|0|0", false}, Case{"Script Versions|10|2|0|0|0", false}})
    EXPECT_EQ(parse(QByteArray(c.line) + "\nTab|12|A\n").scriptVersion.has_value(), c.found) << c.line;
}

TEST(RegisterFileText, ReplacingTheCommentKeepsEveryOtherLine) {
  const QByteArray file = "App Version|9|5|2|0|118\r\nScript Version|10|1|3|0|0\r\nComment|11|{\\rtf1 old\\par\r\n"
                          "}\r\nTab|12|Clock\r\nComment|11|not the comment\r\nSlider|7|Clock|Gain|3|1\r\n";
  // The old comment runs up to the Tab line, so its closing brace line goes too. The later Comment
  // line stays because it follows the Tab.
  const QByteArray replaced = replaceComment(file, "{\\rtf1 new\r\nline\\par}");
  EXPECT_EQ(replaced, "App Version|9|5|2|0|118\r\nScript Version|10|1|3|0|0\r\nComment|11|{\\rtf1 new\r\nline\\par}\r\n"
                      "Tab|12|Clock\r\nComment|11|not the comment\r\nSlider|7|Clock|Gain|3|1\r\n");
  EXPECT_EQ(replaceComment("Tab|12|A\r\n", "x"), QByteArray("Tab|12|A\r\n"));
}

TEST(RegisterFileText, Latin1BytesAreRead) {
  const Content content = parse("Tab|12|\xc4nderung\n");
  ASSERT_EQ(content.records.size(), 1u);
  EXPECT_EQ(content.records[0][2], QString::fromUtf8("\xc3\x84nderung"));
}
