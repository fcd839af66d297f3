// The manual page polemer-cli.1 against the built tool: its examples give the
// output shown, and it describes every command and option that --help lists.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "clirun.h"

namespace {

// The page's source with the roff escape of the minus sign taken out, so that
// options and commands read as they are typed.
std::string ManPage() {
    std::string page = FileText(POLEMER_MANPAGE);
    for (size_t pos = 0; (pos = page.find("\\-", pos)) != std::string::npos;) page.erase(pos, 1);
    return page;
}

TEST(ManPage, ExamplesGiveTheOutputShown) {
    // The examples stand between .EX and .EE.
    const std::vector<Example> examples = CommandExamples(ManPage(), [](const std::string& line) {
        return line == ".EX" || line == ".EE" ? std::optional<bool>(line == ".EX") : std::nullopt;
    });
    ASSERT_EQ(examples.size(), 5u);
    ExpectExamplesGiveTheirOutput(examples);
}

TEST(ManPage, DescribesEveryCommandAndOptionOfTheHelp) {
    const std::string help = RunPolemerCli({"--help"}).out;
    const std::string page = ManPage();
    std::set<std::string> described;
    const std::regex option("--[a-z][a-z0-9-]*");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it) {
        described.insert(it->str());
    }
    ASSERT_GE(described.size(), 20u) << help;
    for (const std::string& name : described) {
        // An item of the OPTIONS section: ".TP" then ".B --name" or ".BI --name " T".
        EXPECT_TRUE(page.find("\n.TP\n.B " + name + "\n") != std::string::npos ||
                    page.find("\n.TP\n.BI " + name + " \"") != std::string::npos)
            << name;
    }
    const std::regex command("\n  polemer-cli ([a-z0-9]+)");
    int commands = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), command);
         it != std::sregex_iterator(); ++it, ++commands) {
        EXPECT_NE(page.find("\n.TP\n.B " + (*it)[1].str() + "\n"), std::string::npos)
            << (*it)[1].str();
    }
    EXPECT_EQ(commands, 9);
}

// Each item of the OPTIONS section is an option that --help lists: the page's
// options, written from the same source as the help, cannot describe more.
TEST(ManPage, ItemsAreOptionsOfTheHelp) {
    const std::string help = RunPolemerCli({"--help"}).out;
    const std::string page = ManPage();
    const size_t start = page.find("\n.SH OPTIONS\n");
    const size_t end = page.find("\n.SH ", start + 1);
    ASSERT_NE(start, std::string::npos);
    const std::vector<std::string> lines = Lines(page.substr(start, end - start));
    const std::regex tag("^\\.BI? (-[^ ]+).*");
    int items = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::smatch m;
        if ((lines[i - 1] != ".TP" && lines[i - 1] != ".TQ") ||
            !std::regex_match(lines[i], m, tag)) {
            continue;
        }
        ++items;
        const std::regex listed("(^|[ \\[\n])" + m[1].str() + "([ ,\\]\n]|$)");
        EXPECT_TRUE(std::regex_search(help, listed)) << m[1].str() << " is not in --help";
    }
    EXPECT_GE(items, 70);
}

}  // namespace
