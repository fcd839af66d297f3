// The files of map and network, as a script meets them: two options that name
// one file, and an option that names a FIFO, a device or a folder, are usage
// errors before any work, with nothing written; a KML that cannot be written,
// and a GeoTIFF beyond the shell's limit on a file's size, end the run with
// exit status 4 and every existing output as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "clirun.h"
#include "synthetic.h"
#include "tempfolder.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using polemer_test::TempFolder;

Args Join(Args head, const Args& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each regular file of a folder and below with its size and a hash of its
// bytes (a short text as it is), each other entry with its type.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        const fs::file_status status = entry.symlink_status();
        if (!fs::is_regular_file(status)) {
            files[name] = "type " + std::to_string(static_cast<int>(status.type()));
            continue;
        }
        const std::string bytes = Contents(entry.path().string());
        files[name] = bytes.size() < 40 ? bytes
                                        : std::to_string(bytes.size()) + " bytes, hash " +
                                              std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

class Outputs : public testing::Test {
  protected:
    void SetUp() override {
        terrain::SyntheticTerrain shape;
        shape.kind = terrain::TerrainKind::Fractal;
        shape.posts = 241;
        shape.featureKm = 3;
        tile_ = folder_.Path("fractal.tif");
        terrain::WriteElevationGeoTiff(tile_, terrain::GenerateTerrain(shape));
        std::ofstream(folder_.Path("stations.csv"))
            << "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz\nA,45.5,7.5,50,0,600\n";
    }
    Args Map(const Args& files) const {
        Args args = Join(
            {"map", "--dem", tile_, "--tx", "45.5,7.5", "--radius", "3", "--tx-mast-height", "50"},
            files);
        if (std::find(files.begin(), files.end(), "--kml") != files.end()) {
            args.insert(args.end(), {"--threshold", "60"});
        }
        return args;
    }
    Args Network(const Args& files) const {
        return Join({"network", "--dem", tile_, "--stations", folder_.Path("stations.csv"),
                     "--radius", "3"},
                    files);
    }
    std::string Path(const std::string& name) const { return folder_.Path(name); }

    TempFolder folder_;
    std::string tile_;
};

void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Status 2 with the options at fault in the message, and the folder exactly as it was.
TEST_F(Outputs, TwoOptionsNamingOneFileOrOneNamingNoFileAreRefusedBeforeAnyWork) {
    fs::create_directory(Path("sub"));
    fs::create_directory(Path("folder.kml"));
    Put(Path("kept.kml"), "a user's KML");
    Put(Path("kept.png"), "a user's overlay");
    fs::create_symlink("kept.kml", Path("link.tif"));
    fs::create_hard_link(Path("kept.png"), Path("hard.tif"));
    ASSERT_EQ(mkfifo(Path("fifo.tif").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(Path("fifo.png").c_str(), 0644), 0);
    // Only root may make a device node; elsewhere that case is left out.
    const bool device = mknod(Path("null.tif").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const std::map<std::string, std::string> before = Snapshot(folder_.Path(""));

    const struct {
        Args args;
        std::vector<std::string> said;
    } cases[] = {
        {Map({"--output", Path("x.png"), "--kml", Path("x.kml")}),
         {"--output", "--kml", "overlay"}},
        {Map({"--output", Path("a.kml"), "--kml", Path("a.kml")}), {"--output", "--kml"}},
        {Map({"--output", Path("sub/../a.kml"), "--kml", Path("a.kml")}), {"--output", "--kml"}},
        {Map({"--output", Path("link.tif"), "--kml", Path("kept.kml")}), {"--output", "--kml"}},
        {Map({"--output", Path("hard.tif"), "--kml", Path("kept.kml")}),
         {"--output", "--kml", "overlay"}},
        {Map({"--output", Path("m.tif"), "--kml", Path("m.png")}), {"--kml", "overlay"}},
        {Map({"--output", Path("fifo.tif")}), {"--output", "FIFO"}},
        {Map({"--output", Path("m.tif"), "--kml", Path("fifo.kml")}), {"--kml", "overlay", "FIFO"}},
        {Map({"--output", Path("m.tif"), "--kml", Path("folder.kml")}), {"--kml", "folder"}},
        {Map({"--output", Path("null.tif")}), {"--output", "device"}},
        {Network({"--output", Path("fifo.tif")}), {"--output", "FIFO"}},
        {Network({"--output", Path("null.tif")}), {"--output", "device"}},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        if (!device && line.find("null.tif") != std::string::npos) continue;
        const CliRun run = RunPolemerCli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        const std::string first = Lines(run.err).empty() ? "" : Lines(run.err)[0];
        EXPECT_TRUE(first.starts_with("polemer-cli: ")) << run.err;
        for (const std::string& word : c.said) {
            EXPECT_NE(first.find(word), std::string::npos) << word << " in " << run.err;
        }
        EXPECT_EQ(Snapshot(folder_.Path("")), before);
    }
}

// The soft limit on a file's size while it lives, which a child inherits.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
};

// A set that fails after its GeoTIFF is staged: the existing files stay, no staging is left.
TEST_F(Outputs, AWriteThatFailsKeepsEveryExistingOutput) {
    fs::create_directory(Path("out"));
    Put(Path("out/m.tif"), "a user's map");
    Put(Path("out/m.kml"), "a user's KML");
    Put(Path("out/m.png"), "a user's overlay");
    Put(Path("out/n.tif"), "a user's network");
    const std::map<std::string, std::string> before = Snapshot(folder_.Path(""));
    const struct {
        const char* what;
        Args args;
        rlim_t limit;
        std::string said;
    } cases[] = {
        {"the KML's folder is missing",
         Map({"--output", Path("out/m.tif"), "--kml", Path("gone/m.kml")}), RLIM_INFINITY,
         Path("gone/m.kml") + ": cannot write in its folder"},
        // The map's GeoTIFF and KML are some 20 and 30 kB, the limit 16 kB; the
        // network's GeoTIFF some 16 kB, its limit 8 kB.
        {"the map beyond ulimit -f",
         Map({"--output", Path("out/m.tif"), "--kml", Path("out/m.kml")}), 16384, Path("out/m.")},
        {"the network beyond ulimit -f", Network({"--output", Path("out/n.tif")}), 8192,
         Path("out/n.tif") + ": cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CliRun run;
        {
            const FileSizeLimit limit(c.limit);
            run = RunPolemerCli(c.args);
        }
        EXPECT_EQ(run.status, 4) << run.err;
        EXPECT_TRUE(run.err.starts_with("polemer-cli: " + c.said)) << run.err;
        EXPECT_NE(run.err.find(": cannot "), std::string::npos) << run.err;
        if (c.limit != RLIM_INFINITY) {
            EXPECT_NE(run.err.find("ulimit -f) is " + std::to_string(c.limit) + " bytes"),
                      std::string::npos)
                << run.err;
        }
        EXPECT_EQ(Snapshot(folder_.Path("")), before);
    }
}

}  // namespace
