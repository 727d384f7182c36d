// RTF books through quillet-cli, as text dumps compared with the goldens in tests/text/data/rtf
// (QUILLET_REBASELINE=1 rewrites them): the contents of a book with heading styles, the layout of
// nested lists, and the pages of a book with footnotes under the text that cites them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/Golden.h"
#include "tests/support/TestSupport.h"

namespace {

struct CliCase {
    const char* what;
    const char* command;  // quillet-cli command and options; FILE is the fixture
    const char* fixture;  // in tests/text/data/rtf
    const char* golden;   // in tests/text/data/rtf
};

const CliCase kCases[] = {
    {"heading styles give the contents their chapters and parts", "toc FILE", "chapters.rtf",
     "chapters.toc"},
    {"list tables give nested bulleted, lettered, roman and numbered lists",
     "layout FILE --width 400", "nested-list.rtf", "nested-list.layout"},
    {"footnotes under the page that cites them, the endnote after the text",
     "pages FILE --size 400x200 --text", "footnotes.rtf", "footnotes.pages"},
};

class RtfCliGolden : public testing::TestWithParam<CliCase> {};

TEST_P(RtfCliGolden, MatchesTheGolden) {
    const CliCase& c = GetParam();
    const std::string data = SourceDir() + "/tests/text/data/rtf/";
    std::string command = c.command;
    command.replace(command.find("FILE"), 4, ShellQuote(data + c.fixture));
    std::string output;
    ASSERT_EQ(RunCommand(ShellQuote(CliPath()) + " " + command + " 2>&1", &output), 0) << output;
    EXPECT_TRUE(MatchesGolden(output, data + c.golden));
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfCliGolden, testing::ValuesIn(kCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

}  // namespace
