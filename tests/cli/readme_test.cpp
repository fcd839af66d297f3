// The examples and figures of the README, run as they stand there.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "clirun.h"
#include "fieldstrength.h"
#include "mathfunc.h"

namespace {

// The text of one "## " section of the README.
std::string ReadmeSection(const std::string& title) {
    const std::string readme = FileText(POLEMER_README);
    const size_t start = readme.find("\n## " + title + "\n");
    if (start == std::string::npos) return {};
    const size_t end = readme.find("\n## ", start + 1);
    return readme.substr(start, end - start);
}

// The console blocks of a section.
std::vector<Example> ReadmeExamples(const std::string& title) {
    return CommandExamples(ReadmeSection(title), [](const std::string& line) {
        return line.starts_with("```") ? std::optional<bool>(line == "```console") : std::nullopt;
    });
}

TEST(Readme, ExamplesGiveTheOutputShown) {
    const std::vector<Example> examples = ReadmeExamples("Command-line tool");
    ASSERT_EQ(examples.size(), 4u);
    ExpectExamplesGiveTheirOutput(examples);
}

TEST(Readme, P1546ExamplesGiveTheOutputShown) {
    const std::vector<Example> examples = ReadmeExamples("ITU-R P.1546-6");
    ASSERT_EQ(examples.size(), 3u);
    ExpectExamplesGiveTheirOutput(examples);
}

// The chart window's radius for the defaults, by both methods, as its section names it.
TEST(Readme, ChartRadiusExamplesGiveTheFiguresShown) {
    const std::string section = ReadmeSection("The chart window");
    const std::vector<Example> examples = ReadmeExamples("The chart window");
    ASSERT_EQ(examples.size(), 1u);
    ExpectExamplesGiveTheirOutput(examples);
    const CliRun p1546 =
        RunPolemerCli({"p1546", "--separator", ",", "--threshold", "65", "--erp", "-10"});
    EXPECT_EQ(p1546.status, 0);
    EXPECT_EQ(p1546.out, "6,7\n");
    EXPECT_NE(section.find("`polemer-cli p1546 --separator , --threshold 65 --erp -10` writes 6,7"),
              std::string::npos);
    EXPECT_NE(section.find("\"Радиус зоны: " + examples[0].out.substr(0, 3) +
                           " км (формулы), 6,7 км (P.1546)\""),
              std::string::npos);
}

// The cells of a row of a Markdown table, without the blanks around them.
std::vector<std::string> TableCells(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '|');) {
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        if (!cell.empty()) cells.push_back(cell);
    }
    return cells;
}

// A figure of a table as the program writes it: the minus sign of the table
// is typographic, and the window shows 2.0 as 2.
std::string AsWritten(std::string figure, bool dropZeroTenth) {
    if (figure.starts_with("\u2212")) figure = "-" + figure.substr(3);
    if (dropZeroTenth && figure.ends_with(".0")) figure.resize(figure.size() - 2);
    return figure;
}

// The side-by-side table of the two methods: rows "| formulas, band B (...) |"
// and "| P.1546-6, band B (...) |" at the distances of its header row.
TEST(Readme, MethodsSideBySideAreThoseOfTheProgram) {
    const std::vector<std::string> lines = Lines(ReadmeSection("ITU-R P.1546-6"));
    std::vector<std::string> distances;
    int rows = 0;
    for (const std::string& line : lines) {
        if (line.starts_with("| Distance, km |")) {
            distances = TableCells(line);
            distances.erase(distances.begin());
        }
        const bool formulas = line.starts_with("| formulas, band ");
        if (!formulas && !line.starts_with("| P.1546-6, band ")) continue;
        ++rows;
        const size_t from = line.find("band ") + 5;
        const std::string band = line.substr(from, line.find(' ', from) - from);
        const std::vector<std::string> cells = TableCells(line);
        ASSERT_EQ(cells.size(), distances.size() + 1) << line;
        for (size_t i = 0; i < distances.size(); ++i) {
            const std::string shown = AsWritten(cells[i + 1], formulas);
            if (formulas) {
                const CliRun run = RunPolemerCli({"field", "--separator", ".", "--band", band,
                                                  "--distance", distances[i], "--power", "1000"});
                EXPECT_NE(run.out.find("Eреальн. = " + shown + " дБмкВ/м"), std::string::npos)
                    << "formulas, band " << band << " at " << distances[i] << " km: " << run.out;
            } else {
                const CliRun run = RunPolemerCli(
                    {"p1546", "--separator", ".", "--band", band, "--distance", distances[i]});
                const std::vector<std::string> out = Lines(run.out);
                ASSERT_EQ(out.size(), 2u) << run.out;
                EXPECT_EQ(Cells(out[1]).at(1), shown)
                    << "P.1546-6, band " << band << " at " << distances[i] << " km";
            }
        }
    }
    EXPECT_EQ(distances.size(), 7u);
    EXPECT_EQ(rows, 4);
}

// The example profile of the P.1546-6 section gives the row its text names.
TEST(Readme, P1546ProfileExampleGivesItsFigures) {
    const std::string section = ReadmeSection("ITU-R P.1546-6");
    const std::string open = "```\ndistance_km,height_m,zone\n";
    const size_t start = section.find(open);
    ASSERT_NE(start, std::string::npos);
    const size_t end = section.find("```", start + 3);
    const std::string path = ::testing::TempDir() + "readme_bay.csv";
    std::ofstream(path) << section.substr(start + 4, end - start - 4);
    const CliRun run = RunPolemerCli(
        {"p1546", "--band", "II", "--profile", path, "--tx-mast-height", "50", "--digits", "2"});
    std::remove(path.c_str());
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(out.size(), 2u) << run.out << run.err;
    const std::vector<std::string> cells = Cells(out[1]);
    EXPECT_NE(
        section.find("`polemer-cli p1546 --band II --profile bay.csv --tx-mast-height 50 "
                     "--digits 2` then gives one row\nat " +
                     cells.at(0) + " km: " + cells.at(1) + " dB(µV/m) and " + cells.at(2) + " dB."),
        std::string::npos)
        << out[1];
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
        const std::vector<std::string> cells = TableCells(line);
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

double Number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// The number after "label = " in a field result.
std::string Shown(const std::string& out, const std::string& label) {
    const size_t start = out.find(label + " = ");
    if (start == std::string::npos) return "";
    const size_t from = start + label.size() + 3;
    return out.substr(from, out.find(' ', from) - from);
}

// The step of the curves at 84 km as the README tells it, against the program:
// the values shown on both sides and their difference, and the basic curve's
// own step, which the free-space cap cuts.
TEST(Readme, TheStepAtABoundIsThatOfTheProgram) {
    std::string readme = FileText(POLEMER_README);
    for (char& c : readme) c = c == '\n' ? ' ' : c;
    const std::regex sentence(
        "With h1 = ([0-9]+) m in band ([IV]+), for example, the basic curve rises by about "
        "([0-9]+) dB just past ([0-9]+) km; the real field strength shown rises from ([0-9.]+) "
        "to ([0-9.]+) dB\\(µV/m\\), ([0-9.]+) dB, because the free-space cap cuts the rest\\.");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(readme, m, sentence));
    // The other inputs at the window's defaults; the step lies between the
    // bound and the next tenth of a kilometre.
    const std::string h1 = m[1], band = m[2], R1 = m[4], below = m[5], above = m[6];
    const std::string R2 = R1 + ".1";
    const auto field = [&](const std::string& R) {
        return RunPolemerCli({"field", "--separator", ".", "--tx-height", h1, "--band", band,
                              "--distance", R})
            .out;
    };
    EXPECT_EQ(Shown(field(R1), "Eреальн."), below);
    const std::string past = field(R2);
    EXPECT_EQ(Shown(past, "Eреальн."), above);
    EXPECT_EQ(Shown(past, "Eсвоб."), above);  // capped
    EXPECT_NEAR(Number(above) - Number(below), Number(m[7]), 1e-9);

    const Ext Rlos = 4.1 * (Sqrt(Number(h1)) + Sqrt(10));
    const auto E0 = [&](double R) {
        return BasicCurveE0(R, Number(h1), Rlos, Real(R) - Rlos, ParseBand(band));
    };
    EXPECT_EQ(std::round(E0(Number(R2)) - E0(Number(R1))), Number(m[3]));
    EXPECT_LT(Number(R1), ToDouble(Rlos));  // within the line of sight, as the curve's piece
}

// The P.1812-8 examples name files of the repository from its top folder.
std::vector<Example> P1812Examples() {
    std::vector<Example> examples = ReadmeExamples("ITU-R P.1812-8");
    const std::string readme = POLEMER_README;
    const std::string top = readme.substr(0, readme.size() - std::string("README.md").size());
    for (Example& example : examples) {
        for (std::string& arg : example.args) {
            if (arg.starts_with("data/")) arg = top + arg;
        }
    }
    return examples;
}

TEST(Readme, P1812ExamplesGiveTheOutputShown) {
    const std::vector<Example> examples = P1812Examples();
    ASSERT_EQ(examples.size(), 4u);
    ExpectExamplesGiveTheirOutput(examples);
}

// The table of the two methods on one profile: the examples' commands at
// each percentage of time of its header row.
TEST(Readme, P1812SideBySideIsThatOfTheProgram) {
    const std::vector<Example> examples = P1812Examples();
    ASSERT_EQ(examples.size(), 4u);
    std::vector<std::string> times;
    int rows = 0;
    for (const std::string& line : Lines(ReadmeSection("ITU-R P.1812-8"))) {
        if (line.starts_with("| Time, % |")) {
            times = TableCells(line);
            times.erase(times.begin());
        }
        const bool p1546 = line.starts_with("| P.1546-6 |");
        if (!p1546 && !line.starts_with("| P.1812-8 |")) continue;
        ++rows;
        const std::vector<std::string> cells = TableCells(line);
        ASSERT_EQ(cells.size(), times.size() + 1) << line;
        for (size_t i = 0; i < times.size(); ++i) {
            std::vector<std::string> args = examples[p1546 ? 2 : 3].args;
            args.insert(args.end(), {"--time", times[i]});
            const CliRun run = RunPolemerCli(args);
            const std::vector<std::string> out = Lines(run.out);
            ASSERT_EQ(out.size(), 2u) << run.out << run.err;
            // p1546 writes E first, p1812 Lb first.
            EXPECT_EQ(Cells(out[1]).at(p1546 ? 1 : 2), AsWritten(cells[i + 1], false))
                << cells[0] << " at " << times[i] << " %";
        }
    }
    EXPECT_EQ(times.size(), 3u);
    EXPECT_EQ(rows, 2);
}

}  // namespace
