// A set of outputs: a failure in the middle of a set (a folder that cannot be
// written, a rename that fails) or a stop leaves every existing file as it
// was and no staging; a signal at the renames waits for the last; a FIFO, a device or a folder in
// the way is refused and stays; two names of one file are refused; a symbolic link is written
// through, beside its target; the staging folders of processes that are gone
// are removed, those of live ones kept.
#include "outputset.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "mapfile.h"
#include "tempfolder.h"

namespace {

namespace fs = std::filesystem;
using polemer_test::TempFolder;
using terrain::OutputError;
using terrain::OutputFault;
using terrain::OutputSet;
using terrain::Raster;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

Raster SmallMap() {
    Raster r;
    r.width = r.height = 11;
    r.transform = {7, 45.1, 0.01, 0.01};
    r.values.assign(121, 40);
    for (std::size_t i = 0; i < 60; ++i) r.values[i] = 70;
    return r;
}

// The names of a folder, hidden ones too, sorted.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs work on a thread that the folders' permission bits bind even when the
// tests run as root: Linux keeps capabilities per thread, and this one drops
// those that pass over the bits.
void AsAnOrdinaryUser(const std::function<void()>& work) {
    std::exception_ptr failure;
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (syscall(SYS_capget, &header, data) == 0) {
            for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
                data[cap / 32].effective &= ~(1u << (cap % 32));
            }
            syscall(SYS_capset, &header, data);
        }
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }).join();
    if (failure) std::rethrow_exception(failure);
}

// A map's three files over three existing ones, the KML in a folder of its
// own; each case spoils the set after the GeoTIFF is staged.
TEST(OutputSet, AFailureInTheMiddleLeavesEveryExistingFileAsItWas) {
    const TempFolder folder;
    const Raster map = SmallMap();
    const std::string tif = folder.Path("m.tif");
    const std::string kmlFolder = folder.Path("kml");
    const struct {
        const char* what;
        std::string kml;
        std::function<void(const std::function<void()>&)> run;
        std::function<void(OutputSet&, const std::string& kml)> spoil;
    } cases[] = {
        {"the KML's folder is gone",
         folder.Path("gone/m.kml"),
         [](const std::function<void()>& write) { write(); },
         {}},
        {"the KML's folder is read-only",
         kmlFolder + "/m.kml",
         [&](const std::function<void()>& write) {
             fs::permissions(kmlFolder, fs::perms::owner_read | fs::perms::owner_exec);
             AsAnOrdinaryUser(write);
             fs::permissions(kmlFolder, fs::perms::owner_all);
         },
         {}},
        {"the last rename fails", kmlFolder + "/m.kml",
         [](const std::function<void()>& write) { write(); },
         [&](OutputSet&, const std::string&) {
             for (const std::string& name : Names(kmlFolder)) {
                 if (name.starts_with(".polemer-"))
                     fs::remove(kmlFolder + "/" + name + "/new/m.kml");
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(kmlFolder);
        Put(tif, "old map");
        Put(kmlFolder + "/m.kml", "old kml");
        Put(kmlFolder + "/m.png", "old overlay");
        const std::vector<std::string> before = folder.Names();
        bool thrown = false;
        c.run([&] {
            OutputSet set;
            try {
                terrain::WriteGeoTiff(set, tif, map);
                terrain::WriteKml(set, c.kml, map, 60);
                if (c.spoil) c.spoil(set, c.kml);
                set.Commit();
            } catch (const terrain::MapFileError& error) {
                thrown = true;
                EXPECT_EQ(error.path(), c.kml) << error.what();
            }
        });
        EXPECT_TRUE(thrown);
        EXPECT_EQ(Contents(tif), "old map");
        EXPECT_EQ(Contents(kmlFolder + "/m.kml"), "old kml");
        EXPECT_EQ(Contents(kmlFolder + "/m.png"), "old overlay");
        EXPECT_EQ(folder.Names(), before);
        EXPECT_EQ(Names(kmlFolder), (std::vector<std::string>{"m.kml", "m.png"}));
    }
}

// Ctrl+C as the set's stop: while the files are staged, and once they are.
TEST(OutputSet, AStopTouchesNothing) {
    const TempFolder folder;
    const std::string tif = folder.Path("m.tif");
    Put(tif, "old map");
    for (const bool fromTheStart : {true, false}) {
        SCOPED_TRACE(fromTheStart);
        bool stop = fromTheStart;
        {
            OutputSet set([&] { return stop; });
            terrain::WriteGeoTiff(set, tif, SmallMap());
            terrain::WriteKml(set, folder.Path("m.kml"), SmallMap(), 60);
            stop = true;
            EXPECT_FALSE(set.Commit());
        }
        EXPECT_EQ(Contents(tif), "old map");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"m.tif"});
    }
}

volatile std::sig_atomic_t gDelivered = 0;
extern "C" void NoteDelivery(int) {
    gDelivered = 1;
}

// SIGTERM raised at the last check before the renames (by the stop callback)
// waits until the last rename is done, and the set completes.
TEST(OutputSet, ASignalAtTheRenamesWaitsForTheLastOne) {
    const TempFolder folder;
    struct sigaction action {
    }, previous{};
    action.sa_handler = NoteDelivery;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &action, &previous), 0);
    gDelivered = 0;
    bool committing = false;
    bool heldAtTheCheck = false;
    {
        OutputSet set([&] {
            if (committing) {
                raise(SIGTERM);
                heldAtTheCheck = gDelivered == 0;
            }
            return false;
        });
        terrain::WriteGeoTiff(set, folder.Path("m.tif"), SmallMap());
        terrain::WriteKml(set, folder.Path("m.kml"), SmallMap(), 60);
        committing = true;
        EXPECT_TRUE(set.Commit());
    }
    sigaction(SIGTERM, &previous, nullptr);
    EXPECT_TRUE(heldAtTheCheck);
    EXPECT_EQ(gDelivered, 1);
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"m-legend.png", "m.kml", "m.png", "m.tif"}));
}

TEST(OutputSet, WhatIsNotARegularFileIsRefusedAndStays) {
    const TempFolder folder;
    const struct {
        const char* what;
        std::string path;
        std::function<bool(const std::string&)> make;
        mode_t type;
    } cases[] = {
        {"a FIFO", folder.Path("fifo.tif"),
         [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }, S_IFIFO},
        // The null device's numbers, made here: only root may, so elsewhere it is skipped.
        {"a device", folder.Path("null.tif"),
         [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         S_IFCHR},
        {"a folder", folder.Path("folder.tif"),
         [](const std::string& p) { return fs::create_directory(p); }, S_IFDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.make(c.path)) {
            std::cout << "not made here: " << c.what << '\n';
            continue;
        }
        EXPECT_THROW(terrain::WriteGeoTiff(c.path, SmallMap()), terrain::MapFileError);
        OutputSet set;
        try {
            set.Add(folder.Path("other.tif"));
            set.Add(c.path);
            ADD_FAILURE() << "not refused";
        } catch (const OutputError& error) {
            EXPECT_EQ(error.fault(), OutputFault::NotAFile);
            EXPECT_EQ(error.index(), 1u);
            EXPECT_EQ(error.path(), c.path);
        }
        struct stat st {};
        ASSERT_EQ(lstat(c.path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    }
    for (const std::string& name : folder.Names()) EXPECT_FALSE(name.starts_with(".polemer-"));
}

TEST(OutputSet, TwoNamesOfOneFileAreRefused) {
    const TempFolder folder;
    fs::create_directory(folder.Path("real"));
    fs::create_directory_symlink("real", folder.Path("alias"));
    Put(folder.Path("real/e.tif"), "existing");
    fs::create_hard_link(folder.Path("real/e.tif"), folder.Path("real/h.tif"));
    fs::create_symlink("m.tif", folder.Path("real/l.tif"));
    const std::vector<std::string> before = folder.Names();
    const struct {
        std::string first, second;
    } cases[] = {
        {folder.Path("real/m.tif"), folder.Path("real/m.tif")},
        {folder.Path("real/m.tif"), folder.Path("real/./../real/m.tif")},
        {folder.Path("real/m.tif"), folder.Path("alias/m.tif")},
        {folder.Path("real/m.tif"), folder.Path("real/l.tif")},
        {folder.Path("real/e.tif"), folder.Path("real/h.tif")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        OutputSet set;
        set.Add(c.first);
        try {
            set.Add(c.second);
            ADD_FAILURE() << "not refused";
        } catch (const OutputError& error) {
            EXPECT_EQ(error.fault(), OutputFault::SameFile);
            EXPECT_EQ(error.index(), 1u);
            EXPECT_EQ(error.other(), 0u);
        }
    }
    // Found by the second writer of a file that was not declared first.
    {
        OutputSet set;
        terrain::WriteGeoTiff(set, folder.Path("x.png"), SmallMap());
        try {
            terrain::WriteKml(set, folder.Path("x.kml"), SmallMap(), 60);
            ADD_FAILURE() << "not refused";
        } catch (const OutputError& error) {
            EXPECT_EQ(error.fault(), OutputFault::SameFile);
            EXPECT_EQ(error.path(), folder.Path("x.kml"));
        }
    }
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(Contents(folder.Path("real/e.tif")), "existing");
}

// The link stays a link, its target takes the new file (with the old one's
// permissions), and the staging goes beside the target, where the rename is.
TEST(OutputSet, ASymbolicLinkIsWrittenThrough) {
    const TempFolder folder;
    fs::create_directory(folder.Path("links"));
    fs::create_directory(folder.Path("data"));
    Put(folder.Path("data/m.tif"), "old map");
    fs::permissions(folder.Path("data/m.tif"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("../data/m.tif", folder.Path("links/m.tif"));
    fs::create_symlink("../data/new.tif", folder.Path("links/new.tif"));  // dangling
    // The links reached through a linked folder elsewhere: their "../" is the
    // real folder's parent, not the alias's.
    fs::create_directory(folder.Path("deep"));
    fs::create_directory_symlink("../links", folder.Path("deep/alias"));
    terrain::WriteGeoTiff(folder.Path("reference.tif"), SmallMap());
    const struct {
        std::string link, target;
        bool exists;
    } cases[] = {
        {"links/m.tif", "data/m.tif", true},
        {"links/new.tif", "data/new.tif", false},
        {"deep/alias/m.tif", "data/m.tif", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        if (c.exists) Put(folder.Path(c.target), "old map");
        EXPECT_EQ(fs::exists(folder.Path(c.target)), c.exists);
        terrain::WriteGeoTiff(folder.Path(c.link), SmallMap());
        EXPECT_TRUE(fs::is_symlink(folder.Path(c.link)));
        EXPECT_EQ(Contents(folder.Path(c.target)), Contents(folder.Path("reference.tif")));
    }
    EXPECT_EQ(Names(folder.Path("deep")), std::vector<std::string>{"alias"});
    EXPECT_EQ(fs::status(folder.Path("data/m.tif")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(folder.Path("links")), (std::vector<std::string>{"m.tif", "new.tif"}));
    EXPECT_EQ(Names(folder.Path("data")), (std::vector<std::string>{"m.tif", "new.tif"}));
}

// A process that has exited, and one that lives until the test ends.
pid_t GonePid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(OutputSet, StagingOfGoneProcessesIsRemovedThatOfLiveOnesKept) {
    const TempFolder folder;
    const TempFolder elsewhere;
    const pid_t gone = GonePid();
    const pid_t live = fork();
    if (live == 0) {
        pause();
        _exit(0);
    }
    const std::string goneStaging = ".polemer-" + std::to_string(gone) + "-a1b2c3";
    const std::vector<std::string> kept = {
        ".polemer-" + std::to_string(live) + "-d4e5f6",
        ".polemer-" + std::to_string(getpid()) + "-g7h8i9",
        ".polemer-q1w2e3",                                     // whose, no one can tell
        ".polemer-" + std::to_string(gone) + "-not-a-folder",  // a file, not a staging
    };
    for (const TempFolder* f : {&folder, &elsewhere}) {
        fs::create_directories(f->Path(goneStaging + "/new"));
        Put(f->Path(goneStaging + "/new/m.tif"), "half a map");
        for (std::size_t i = 0; i < 3; ++i) fs::create_directory(f->Path(kept[i]));
        Put(f->Path(kept[3]), "a user's file");
    }
    terrain::WriteGeoTiff(folder.Path("m.tif"), SmallMap());
    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);

    std::vector<std::string> expected = kept;
    expected.push_back("m.tif");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Names(), expected);
    // A folder not written to is not looked at.
    EXPECT_TRUE(fs::exists(elsewhere.Path(goneStaging + "/new/m.tif")));
}

}  // namespace
