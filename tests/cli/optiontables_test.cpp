// The README's option tables of p1546 and p1812 and the manual page's items
// against the options the commands accept, and the one source of the help and
// the manual page, src/cli/reference/, against both outputs and the README: an
// option added, renamed or dropped in one place and not in the others fails
// here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "clirun.h"
#include "mapcommand.h"
#include "networkcommand.h"
#include "p1546command.h"
#include "p1812command.h"
#include "profilecommand.h"

namespace {

// The options named in the first column of the table that follows the
// heading `heading` in the README ("`--from KM --to KM --step KM`" names three).
std::set<std::string> ReadmeTableOptions(const std::string& heading) {
    const std::string readme = FileText(POLEMER_README);
    const size_t start = readme.find("\n" + heading + "\n");
    if (start == std::string::npos) return {};
    const size_t table = readme.find("\n| Option |", start);
    const size_t end = readme.find("\n\n", table + 1);
    std::set<std::string> options;
    const std::regex option("--[a-z][a-z0-9-]*");
    const std::string rows = readme.substr(table, end - table);
    for (size_t line = rows.find("\n|"); line != std::string::npos;
         line = rows.find("\n|", line + 1)) {
        const size_t cellEnd = rows.find('|', line + 2);
        const std::string cell = rows.substr(line + 2, cellEnd - line - 2);
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), option);
             it != std::sregex_iterator(); ++it) {
            options.insert(it->str());
        }
    }
    return options;
}

// The options a command accepts, and --separator, which every one takes.
std::set<std::string> Accepted(const std::vector<std::string_view>& own) {
    std::set<std::string> options(own.begin(), own.end());
    options.insert("--separator");
    return options;
}

struct Command {
    const char* name;
    const char* heading;  // of its README section
    const std::vector<std::string_view>& (*options)();
};
const Command kCommands[] = {
    {"p1546", "### `polemer-cli p1546`", P1546Options},
    {"p1812", "### `polemer-cli p1812`", P1812Options},
};

TEST(OptionTables, ReadmeTablesListWhatTheCommandsAccept) {
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        const std::set<std::string> table = ReadmeTableOptions(c.heading);
        const std::set<std::string> accepted = Accepted(c.options());
        for (const std::string& option : accepted) {
            EXPECT_TRUE(table.contains(option)) << option << " is missing from the README's table";
        }
        for (const std::string& option : table) {
            EXPECT_TRUE(accepted.contains(option)) << option << " is in the README's table only";
        }
    }
}

// Each option the commands accept is an item of the manual page's options.
TEST(OptionTables, ManPageDescribesWhatTheCommandsAccept) {
    std::string page = FileText(POLEMER_MANPAGE);
    for (size_t pos = 0; (pos = page.find("\\-", pos)) != std::string::npos;) page.erase(pos, 1);
    for (const Command& c : kCommands) {
        for (const std::string& name : Accepted(c.options())) {
            EXPECT_TRUE(page.find("\n.TP\n.B " + name + "\n") != std::string::npos ||
                        page.find("\n.TP\n.BI " + name + " \"") != std::string::npos ||
                        page.find("\n.TP\n.BI " + name + " ") != std::string::npos)
                << c.name << " " << name;
        }
    }
}

// The options named in a text, wherever they stand; the roff's escaped minus
// "\-" reads as "-".
std::set<std::string> NamedOptions(std::string text) {
    for (size_t pos = 0; (pos = text.find("\\-", pos)) != std::string::npos;) text.erase(pos, 1);
    std::set<std::string> names;
    const std::regex option("--[a-z][a-z0-9-]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it) {
        names.insert(it->str());
    }
    return names;
}

// A file of src/cli/reference/, split as the build splits it: a line "| ..." is
// the manual page's, "#" a note, "@include FILE" the help lines of another
// file, "@for NAMES" whose help the lines below belong to, and every other
// line a line of --help.
struct ReferenceFile {
    std::string name;
    std::vector<std::string> help;
    std::vector<std::string> man;
};

std::vector<ReferenceFile> ReferenceFiles() {
    std::vector<ReferenceFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(POLEMER_CLI_REFERENCE)) {
        if (entry.path().extension() != ".txt") continue;
        ReferenceFile file{entry.path().filename().string(), {}, {}};
        for (const std::string& line : Lines(FileText(entry.path().string()))) {
            if (line.starts_with('|')) {
                file.man.push_back(line.substr(line.starts_with("| ") ? 2 : 1));
            } else if (!line.starts_with('#') && !line.starts_with("@include ") &&
                       !line.starts_with("@for ")) {
                file.help.push_back(line);
            }
        }
        files.push_back(file);
    }
    std::sort(files.begin(), files.end(),
              [](const ReferenceFile& a, const ReferenceFile& b) { return a.name < b.name; });
    return files;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

// An option that a line of the help lists at the head of its entry, with its
// value ("KM"; empty for a flag), the command whose paragraph it stands in
// ("p1546: ..."), and the description: the rest of the line and the deeper
// indented lines below, joined by blanks. "  --from KM, --to KM, --step KM"
// lists three options that share one description.
struct HelpOption {
    std::string name;
    std::string value;
    std::string command;
    std::string description;
};

std::vector<HelpOption> HelpOptions(const std::vector<std::string>& help) {
    // The options, then two blanks or, after a value, one before the description.
    const std::regex head(
        "^(?:  )?(--?[a-z][a-z0-9-]*(?: [A-Z](?:[^ ]*[^ ,])?)?(?:, --?[a-z][a-z0-9-]*(?: "
        "[A-Z](?:[^ ]*[^ ,])?)?)*)"
        ",?(?:$|  +(.*)| ([a-z(].*))");
    const std::regex option("(--?[a-z][a-z0-9-]*)(?: ([A-Z](?:[^ ]*[^ ,])?))?");
    const std::regex paragraph("^([a-z0-9]+): ");
    std::vector<HelpOption> options;
    std::string command;
    size_t entry = 0;  // the first option of the entry that the last line belongs to
    bool inEntry = false;
    for (const std::string& line : help) {
        std::smatch m;
        if (line.empty()) {
            command.clear();
            inEntry = false;
        } else if (std::regex_match(line, m, head)) {
            entry = options.size();
            const std::string names = m[1];
            const std::string description = m[2].matched ? m[2].str() : m[3].str();
            for (auto it = std::sregex_iterator(names.begin(), names.end(), option);
                 it != std::sregex_iterator(); ++it) {
                options.push_back({(*it)[1], (*it)[2], command, description});
            }
            inEntry = true;
        } else if (inEntry && line.starts_with("   ")) {
            const std::string more = line.substr(line.find_first_not_of(' '));
            for (size_t i = entry; i < options.size(); ++i) {
                std::string& d = options[i].description;
                d += d.empty() ? more : " " + more;
            }
        } else {
            if (command.empty() && std::regex_search(line, m, paragraph)) command = m[1];
            inEntry = false;
        }
    }
    return options;
}

// What a description says the default is: the first word of "(default X" or
// "required" for "(required)"; empty when it says neither.
std::string HelpDefault(const std::string& description) {
    std::smatch m;
    if (std::regex_search(description, m, std::regex("\\(default ([^ ,;)]+)"))) return m[1];
    if (std::regex_search(description, m, std::regex("\\(required[,)]"))) return "required";
    return "";
}

// The options of the rows of the README's table under `heading`, each with the
// first word of its Default column ("10 for rural, ..." gives "10").
std::map<std::string, std::string> ReadmeTableDefaults(const std::string& heading) {
    const std::string readme = FileText(POLEMER_README);
    const size_t start = readme.find("\n" + heading + "\n");
    if (start == std::string::npos) return {};
    const size_t table = readme.find("\n| Option |", start);
    const size_t end = readme.find("\n\n", table + 1);
    std::map<std::string, std::string> defaults;
    const std::regex option("--[a-z][a-z0-9-]*");
    for (const std::string& row : Lines(readme.substr(table + 1, end - table - 1))) {
        std::vector<std::string> cells;
        for (size_t at = 1, bar; (bar = row.find('|', at)) != std::string::npos; at = bar + 1) {
            cells.push_back(row.substr(at, bar - at));
        }
        if (cells.size() < 3) continue;
        std::string word = cells[2];
        word.erase(std::remove(word.begin(), word.end(), '`'), word.end());
        word = word.substr(word.find_first_not_of(' ') == std::string::npos
                               ? word.size()
                               : word.find_first_not_of(' '));
        word = word.substr(0, word.find_first_of(" ,;"));
        for (auto it = std::sregex_iterator(cells[0].begin(), cells[0].end(), option);
             it != std::sregex_iterator(); ++it) {
            defaults[it->str()] = word;
        }
    }
    return defaults;
}

// Every option of the reference's help lines is in --help and in the manual
// page, and every option that the reference's manual text names is in --help:
// the two outputs of the one source cannot disagree on the options.
TEST(OptionTables, HelpAndManPageNameTheOptionsOfTheReference) {
    const std::set<std::string> help = NamedOptions(RunPolemerCli({"--help"}).out);
    const std::string pageText = FileText(POLEMER_MANPAGE);
    const std::set<std::string> page = NamedOptions(pageText);
    const std::vector<std::string> pageLines = Lines(pageText);
    const std::vector<ReferenceFile> files = ReferenceFiles();
    ASSERT_GE(files.size(), 7u);
    for (const ReferenceFile& file : files) {
        SCOPED_TRACE(file.name);
        for (const std::string& name : NamedOptions(Joined(file.help))) {
            EXPECT_TRUE(help.contains(name)) << name << " is missing from --help";
            EXPECT_TRUE(page.contains(name)) << name << " is missing from the manual page";
        }
        for (const std::string& name : NamedOptions(Joined(file.man))) {
            EXPECT_TRUE(help.contains(name)) << "the manual names " << name << ", --help does not";
        }
        // And the manual text reaches the page, line by line.
        for (const std::string& line : file.man) {
            EXPECT_NE(std::find(pageLines.begin(), pageLines.end(), line), pageLines.end())
                << "not on the manual page: " << line;
        }
    }
}

// The options that each command's paragraph of the help lists are options that
// the command accepts.
TEST(OptionTables, EachCommandsHelpListsOnlyWhatItAccepts) {
    const std::map<std::string, std::set<std::string>> accepted = {
        {"p1546", Accepted(P1546Options())},     {"p1812", Accepted(P1812Options())},
        {"profile", Accepted(ProfileOptions())}, {"map", Accepted(MapOptions())},
        {"network", Accepted(NetworkOptions())},
    };
    std::map<std::string, int> listed;
    for (const ReferenceFile& file : ReferenceFiles()) {
        for (const HelpOption& option : HelpOptions(file.help)) {
            const auto command = accepted.find(option.command);
            if (command == accepted.end()) continue;
            ++listed[option.command];
            EXPECT_TRUE(command->second.contains(option.name))
                << file.name << ": " << option.command << " does not accept " << option.name;
        }
    }
    for (const auto& [command, options] : accepted) {
        EXPECT_GE(listed[command], 5) << command << "'s options were not found in its help";
    }
}

// "polemer-cli COMMAND --help" is that command's help: its usage and no other
// command's, lines of the whole help only (one source), and every option the
// command accepts described or named in it.
TEST(OptionTables, EachCommandsHelpIsItsOwn) {
    std::set<std::string> field;
    for (const FieldOption& option : FieldOptions()) field.insert(std::string(option.name));
    std::set<std::string> sweep = field;
    sweep.erase("--distance");
    std::set<std::string> coverage = sweep;
    sweep.insert({"--from", "--to", "--step"});
    coverage.insert({"--threshold", "--to", "--step"});
    const std::map<std::string, std::set<std::string>> accepted = {
        {"field", field},
        {"feeder", {"--band", "--length", "--attenuation", "--at-frequency"}},
        {"sweep", sweep},
        {"coverage", coverage},
        {"p1546", Accepted(P1546Options())},
        {"p1812", Accepted(P1812Options())},
        {"profile", Accepted(ProfileOptions())},
        {"map", Accepted(MapOptions())},
        {"network", Accepted(NetworkOptions())},
    };
    const std::vector<std::string> whole = Lines(RunPolemerCli({"--help"}).out);
    const std::set<std::string> wholeLines(whole.begin(), whole.end());
    for (const auto& [command, options] : accepted) {
        SCOPED_TRACE(command);
        const CliRun run = RunPolemerCli({command, "--help"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.starts_with("Usage:\n  polemer-cli " + command + " ")) << run.out;
        EXPECT_LT(run.out.size(), RunPolemerCli({"--help"}).out.size() * 2 / 3);
        for (const auto& [other, ignored] : accepted) {
            if (other == command) continue;
            EXPECT_EQ(run.out.find("\n  polemer-cli " + other + " "), std::string::npos)
                << "the usage of " << other;
        }
        for (const std::string& line : Lines(run.out)) {
            EXPECT_TRUE(wholeLines.contains(line)) << "not a line of --help: " << line;
        }
        const std::set<std::string> named = NamedOptions(run.out);
        for (const std::string& option : options) {
            EXPECT_TRUE(named.contains(option)) << option << " is not in its help";
        }
        EXPECT_TRUE(named.contains("--separator"));
    }
}

// The README's tables of p1546 and p1812 hold a row for each option that the
// command's help lists, with the default that the help gives (its first word;
// "required" for a required option). A default that another option gives
// ("from `--maps`") is said in words of its own.
TEST(OptionTables, ReadmeTablesAgreeWithTheReference) {
    const std::vector<ReferenceFile> files = ReferenceFiles();
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        const auto file = std::find_if(files.begin(), files.end(), [&](const ReferenceFile& f) {
            return f.name == std::string(c.name) + ".txt";
        });
        ASSERT_NE(file, files.end());
        const std::map<std::string, std::string> table = ReadmeTableDefaults(c.heading);
        int compared = 0;
        for (const HelpOption& option : HelpOptions(file->help)) {
            if (option.command != c.name) continue;
            const auto row = table.find(option.name);
            ASSERT_NE(row, table.end()) << option.name << " has no row in the README's table";
            const std::string help = HelpDefault(option.description);
            if (help.empty() || row->second.empty() || row->second == "from") continue;
            EXPECT_EQ(row->second, help) << option.name << ": " << option.description;
            ++compared;
        }
        EXPECT_GE(compared, 8);
    }
}

}  // namespace
