// The README's option tables of p1546 and p1812 and the manual page's items
// against the options the commands accept: an option added, renamed or
// dropped in one place and not in the others fails here.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "clirun.h"
#include "p1546command.h"
#include "p1812command.h"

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

}  // namespace
