#include "help.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "clihelp.h"
#include "feederloss.h"
#include "fieldstrength.h"

namespace {

// The help with the defaults of the window's fields and of the feeder dialog
// in place of their names.
std::string WithDefaults(std::string help) {
    const FieldStrengthInputs field;
    const FeederLossInputs feeder;
    const std::pair<std::string_view, std::string_view> defaults[] = {
        {"{field.band}", field.band},
        {"{field.distance}", field.distance},
        {"{field.txHeight}", field.txHeight},
        {"{field.rxHeight}", field.rxHeight},
        {"{field.terrain}", field.terrain},
        {"{field.density}", field.density},
        {"{field.power}", field.power},
        {"{field.gain}", field.gain},
        {"{field.feederLoss}", field.feederLoss},
        {"{field.locations}", field.locations},
        {"{field.time}", field.time},
        {"{feeder.length}", feeder.length},
        {"{feeder.atFrequency}", feeder.atFrequency},
    };
    for (const auto& [name, value] : defaults) {
        for (size_t at = help.find(name); at != std::string::npos;
             at = help.find(name, at + value.size())) {
            help.replace(at, name.size(), value);
        }
    }
    return help;
}

// Whether the comma-separated `tags` name `command`; `first`: as the first.
bool Names(std::string_view tags, std::string_view command, bool first) {
    for (size_t begin = 0; begin <= tags.size();) {
        const size_t end = std::min(tags.find(',', begin), tags.size());
        if (tags.substr(begin, end - begin) == command) return true;
        if (first) return false;
        begin = end + 1;
    }
    return false;
}

// Lines gathered in their order, a blank line where the whole help has one
// between two of them (and never two).
class Group {
  public:
    void Add(std::string_view line) {
        if (line.empty()) {
            blank_ = true;
            return;
        }
        if (!text_.empty() && blank_) text_ += '\n';
        text_ += line;
        text_ += '\n';
        blank_ = false;
    }
    void Skipped(std::string_view line) {
        if (line.empty()) blank_ = true;
    }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
    bool blank_ = false;
};

}  // namespace

std::string WholeHelp() {
    return WithDefaults(std::string(kHelp));
}

std::string CommandHelp(std::string_view command) {
    // Every line of every command before the first of the command's own
    // ("Usage:"); the command's own lines (its usage and its paragraph); the
    // lines it shares with a command named before it; every command's lines.
    Group head, own, shared, common;
    bool ownMet = false;
    for (size_t begin = 0; begin < kTaggedHelp.size();) {
        size_t end = kTaggedHelp.find('\n', begin);
        if (end == std::string_view::npos) end = kTaggedHelp.size();
        const std::string_view row = kTaggedHelp.substr(begin, end - begin);
        begin = end + 1;
        const size_t tab = row.find('\t');
        const std::string_view tags = row.substr(0, tab);
        const std::string_view line = tab == std::string_view::npos ? "" : row.substr(tab + 1);
        Group* to = nullptr;
        if (tags == "all") {
            to = ownMet ? &common : &head;
        } else if (Names(tags, command, true)) {
            to = &own;
            ownMet = true;
        } else if (Names(tags, command, false)) {
            to = &shared;
        }
        for (Group* group : {&head, &own, &shared, &common}) {
            if (group == to) {
                group->Add(line);
            } else {
                group->Skipped(line);
            }
        }
    }
    std::string help = head.Text() + own.Text();
    for (const Group* group : {&shared, &common}) {
        if (!group->Text().empty()) help += '\n' + group->Text();
    }
    return WithDefaults(std::move(help));
}
