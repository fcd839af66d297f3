// The examples of the README's "Command-line tool" section, run as they stand there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clirun.h"

namespace {

// The console blocks of the README's "Command-line tool" section.
std::vector<Example> ReadmeExamples() {
    const std::string readme = FileText(POLEMER_README);
    const size_t start = readme.find("\n## Command-line tool\n");
    if (start == std::string::npos) return {};
    const size_t end = readme.find("\n## ", start + 1);
    return CommandExamples(readme.substr(start, end - start), [](const std::string& line) {
        return line.starts_with("```") ? std::optional<bool>(line == "```console") : std::nullopt;
    });
}

TEST(Readme, ExamplesGiveTheOutputShown) {
    const std::vector<Example> examples = ReadmeExamples();
    ASSERT_EQ(examples.size(), 4u);
    ExpectExamplesGiveTheirOutput(examples);
}

}  // namespace
