/*
 * Starts the tool as a child process with its output wired to pipes, collects both streams until
 * they end, then reaps the child for its exit status. The two public run functions differ only in
 * what they hand to the shared Run. The text helpers cut documents and output into lines and
 * cells. CommandExamples builds on them to turn a document into commands with expected output,
 * which ExpectExamplesGiveTheirOutput then runs and compares. CoverageLines computes expected rows
 * without starting the tool.
 */
#include "clirun.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

CliRun Run(const std::vector<std::string>& args, const std::vector<std::string>& environment,
           std::optional<BrokenStdout> brokenStdout) {
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!brokenStdout) {
        // The file actions run in the child in the order they are added, so the pipe ends must be
        // duplicated onto 1 and 2 before the originals are closed below.
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    } else if (*brokenStdout == BrokenStdout::Closed) {
        posix_spawn_file_actions_addclose(&actions, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // In the broken stdout cases this leaves no writer on the output pipe in the child, so the
    // parent reads end of file there and out stays empty.
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }

    std::vector<std::string> argStrings = {POLEMER_CLI};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into argStrings, which must not grow or change from here until the spawn. The
    // copies exist because posix_spawn takes non-const char pointers.
    for (std::string& arg : argStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = environment;
    std::vector<char*> envp;
    for (std::string& entry : envStrings) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, POLEMER_CLI, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or the reads below would never see end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        throw std::runtime_error("cannot start " POLEMER_CLI);
    }

    // Both pipes are drained together so that neither can fill up and stall the child.
    CliRun run;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("poll failed");
        }
        for (int k = 0; k < 2; ++k) {
            // poll skips a negative descriptor, which marks a finished stream. Any event leads to
            // a read, because a hangup can arrive without POLLIN.
            if (fds[k].fd < 0 || fds[k].revents == 0) continue;
            const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[k]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open;
            }
        }
    }

    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    // A child killed by a signal has no exit status and yields -1.
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return run;
}

}  // namespace

CliRun RunPolemerCli(const std::vector<std::string>& args,
                     const std::vector<std::string>& environment) {
    return Run(args, environment, std::nullopt);
}

CliRun RunPolemerCli(const std::vector<std::string>& args, BrokenStdout stdoutKind) {
    return Run(args, {}, stdoutKind);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A final line feed adds no empty line, but inner empty lines are kept: "a\n\nb\n" gives "a",
    // "", "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        const size_t end = line.find('\t', start);
        // Empty cells are kept, so "a\t" gives "a" and "", and an empty line gives one empty cell.
        // In the last cell the count is huge and substr stops at the end of the line.
        cells.push_back(line.substr(start, end - start));
        if (end == std::string::npos) return cells;
        start = end + 1;
    }
}

std::vector<Example> CommandExamples(const std::string& text, const BlockMarker& marker) {
    std::vector<Example> examples;
    bool inBlock = false;
    for (const std::string& line : Lines(text)) {
        // This tests whether the marker answered at all, so a closing false also enters here and
        // the marker line never becomes output.
        if (const std::optional<bool> opens = marker(line)) {
            inBlock = *opens;
        } else if (inBlock && line.starts_with("$ polemer-cli ")) {
            Example example;
            // 14 is the length of "$ polemer-cli ". Words split at whitespace alone, so quotes
            // have no special meaning.
            std::istringstream words(line.substr(14));
            for (std::string word; words >> word;) example.args.push_back(word);
            examples.push_back(example);
        } else if (inBlock && !examples.empty()) {
            (line.starts_with("warning: ") ? examples.back().err : examples.back().out) +=
                line + "\n";
        }
    }
    return examples;
}

void ExpectExamplesGiveTheirOutput(const std::vector<Example>& examples) {
    for (const Example& example : examples) {
        const CliRun run = RunPolemerCli(example.args);
        // The first argument labels a failure, so each example needs at least one.
        EXPECT_EQ(run.out, example.out) << example.args[0];
        EXPECT_EQ(run.err, example.err) << example.args[0];
        EXPECT_EQ(run.status, 0) << example.args[0];
    }
}

std::string FileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

std::vector<std::string> CoverageLines(const std::vector<std::string>& distances,
                                       const std::vector<bool>& covered) {
    // With distances 1 to 5 and only the third row not covered, gap is 2, giving "2" and then
    // "4\t5". If all rows are covered, gap equals the size, and the last distance is the only
    // line.
    const size_t gap = std::find(covered.begin(), covered.end(), false) - covered.begin();
    std::vector<std::string> result = {gap == 0 ? "0" : distances[gap - 1]};
    for (size_t i = gap; i < covered.size(); ++i) {
        if (!covered[i]) continue;
        size_t last = i;
        while (last + 1 < covered.size() && covered[last + 1]) ++last;
        result.push_back(distances[i] + "\t" + distances[last]);
        i = last;
    }
    return result;
}
