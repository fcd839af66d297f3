// The examples and figures of the README, run as they stand there.
#include <gtest/gtest.h>

#include <sstream>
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

// The program's own figures in the comparison with ITU-R P.1546: a row
// "| Полемер, band B (...) | v1 | v2 | ..." per band, at the distances of the header.
TEST(Readme, ComparisonFiguresAreThoseOfTheProgram) {
    const std::string readme = FileText(POLEMER_README);
    const std::vector<std::string> distances = {"1", "10", "50", "100", "200"};
    int rows = 0;
    for (const std::string& line : Lines(readme)) {
        if (!line.starts_with("| Полемер, band ")) continue;
        ++rows;
        const std::string band =
            line.substr(line.find("band ") + 5, line.find(" (") - line.find("band ") - 5);
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '|');) {
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            if (!cell.empty()) cells.push_back(cell);
        }
        ASSERT_EQ(cells.size(), distances.size() + 1) << line;
        for (size_t i = 0; i < distances.size(); ++i) {
            const CliRun run = RunPolemerCli({"field", "--separator", ".", "--band", band,
                                              "--distance", distances[i], "--power", "1000"});
            std::string shown = cells[i + 1];
            if (shown.size() >= 2 && shown.ends_with(".0")) shown.resize(shown.size() - 2);
            // The minus sign of the table is typographic.
            if (shown.starts_with("\u2212")) shown = "-" + shown.substr(3);
            EXPECT_NE(run.out.find("Eреальн. = " + shown + " дБмкВ/м"), std::string::npos)
                << "band " << band << " at " << distances[i] << " km: " << run.out;
        }
    }
    EXPECT_EQ(rows, 2);
}

}  // namespace
