// The manual page polemer-cli.1 against the built tool: its examples give the
// output shown, and it describes every command and option that --help lists.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "clirun.h"

namespace {

// The page's source with the roff escape of the minus sign taken out, so that
// options and commands read as they are typed.
std::string ManPage() {
    std::ifstream file(POLEMER_MANPAGE);
    std::stringstream buffer;
    buffer << file.rdbuf();
    std::string page = buffer.str();
    for (size_t pos = 0; (pos = page.find("\\-", pos)) != std::string::npos;) page.erase(pos, 1);
    return page;
}

struct Example {
    std::vector<std::string> args;
    std::string out;
};

// Each "$ polemer-cli ..." line of an .EX block, with the lines after it up to
// the next command or the end of the block.
std::vector<Example> ManPageExamples(const std::string& page) {
    std::vector<Example> examples;
    bool inBlock = false;
    for (const std::string& line : Lines(page)) {
        if (line == ".EX" || line == ".EE") {
            inBlock = line == ".EX";
        } else if (inBlock && line.starts_with("$ polemer-cli ")) {
            Example example;
            std::istringstream words(line.substr(14));
            for (std::string word; words >> word;) example.args.push_back(word);
            examples.push_back(example);
        } else if (inBlock && !examples.empty()) {
            examples.back().out += line + "\n";
        }
    }
    return examples;
}

TEST(ManPage, ExamplesGiveTheOutputShown) {
    const std::vector<Example> examples = ManPageExamples(ManPage());
    ASSERT_EQ(examples.size(), 4u);
    for (const Example& example : examples) {
        const CliRun run = RunPolemerCli(example.args);
        EXPECT_EQ(run.out, example.out) << example.args[0];
        EXPECT_EQ(run.err, "") << example.args[0];
        EXPECT_EQ(run.status, 0) << example.args[0];
    }
}

TEST(ManPage, DescribesEveryCommandAndOptionOfTheHelp) {
    const std::string help = RunPolemerCli({"--help"}).out;
    const std::string page = ManPage();
    std::set<std::string> described;
    const std::regex option("--[a-z-]+");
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
    const std::regex command("\n  polemer-cli ([a-z]+)");
    int commands = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), command);
         it != std::sregex_iterator(); ++it, ++commands) {
        EXPECT_NE(page.find("\n.TP\n.B " + (*it)[1].str() + "\n"), std::string::npos)
            << (*it)[1].str();
    }
    EXPECT_EQ(commands, 4);
}

}  // namespace
