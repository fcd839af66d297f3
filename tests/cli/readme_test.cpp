// The examples of the README's "Command-line tool" section, run as they stand there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clirun.h"

namespace {

struct Example {
    std::vector<std::string> args;
    std::string out;
};

// Each "$ polemer-cli ..." line of a console block in the section, with the
// lines after it up to the next command or the end of the block.
std::vector<Example> ReadmeExamples() {
    std::ifstream file(POLEMER_README);
    std::stringstream buffer;
    buffer << file.rdbuf();
    const std::string readme = buffer.str();
    const size_t start = readme.find("\n## Command-line tool\n");
    if (start == std::string::npos) return {};
    const size_t end = readme.find("\n## ", start + 1);
    const std::string section = readme.substr(start, end - start);

    std::vector<Example> examples;
    bool inBlock = false;
    for (const std::string& line : Lines(section)) {
        if (line.starts_with("```")) {
            inBlock = line == "```console";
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

TEST(Readme, ExamplesGiveTheOutputShown) {
    const std::vector<Example> examples = ReadmeExamples();
    ASSERT_EQ(examples.size(), 4u);
    for (const Example& example : examples) {
        const CliRun run = RunPolemerCli(example.args);
        EXPECT_EQ(run.out, example.out) << example.args[0];
        EXPECT_EQ(run.err, "") << example.args[0];
        EXPECT_EQ(run.status, 0) << example.args[0];
    }
}

}  // namespace
