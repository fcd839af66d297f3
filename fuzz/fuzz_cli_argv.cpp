// A command line of arbitrary arguments after one of polemer-cli's
// subcommands, run as main runs it: an exit status of the tool with its
// messages, never a crash, a sanitizer's report or an exception other than an
// arithmetic failure (which main turns into exit status 3).
//
// The input's first byte picks the subcommand; the rest, cut at NUL bytes
// (which no argument can hold), are the arguments. The commands run in a
// private temporary folder that holds a small elevation model (dem.tif), a
// sea mask (sea.tif), a stations file (stations.csv), an antenna pattern
// (panel.msi) and a profile for each method (p1546.csv, p1812.csv), so that
// every option that names a file can be read through; whatever a run writes
// there is removed after it, and the fixtures are written again.
//
// What is passed over, so that a run stays in the folder and takes
// milliseconds:
// - an argument holding a '/' or being "..", and a file option's value that
//   holds a ':' or begins with '<' (GDAL's names of datasets that are no
//   file: MEM:::, PG:, inline VRT XML, ...);
// - a grid of distances of more than kMaxRows rows, a map or network of more
//   than about kMaxPixels pixels or of a radius beyond kMaxRadius, and a
//   profile finer than kMinStep: these are read from the options as the
//   commands read them (the same pairing of options and values, the same
//   decimal separator), so that every other value reaches the commands'
//   checks unchanged.
// The environment is never consulted (no LC_ALL, LC_NUMERIC or LANG): the
// decimal separator is the point unless --separator gives another. (Only the
// harness reads FUZZ_CLI_ECHO, to print each run when a finding is read back.)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "checkedarith.h"
#include "cli.h"
#include "coverage.h"
#include "cpl_conv.h"
#include "fieldstrength.h"
#include "gdal.h"
#include "networkcommand.h"
#include "ogr_srs_api.h"
#include "options.h"
#include "p1546command.h"
#include "p1812command.h"
#include "mapcommand.h"
#include "profilecommand.h"

namespace {

constexpr std::size_t kMaxRows = 2000;        // distances of a grid
constexpr double kMaxPixels = 2000;           // pixels of a map or a network, roughly
constexpr double kMaxRadius = 10;             // [km], of a map or a network's stations
constexpr double kMinStep = 10;               // [m], of a profile
constexpr double kPostSpacing = 30.0 / 3600;  // [deg], of the fixtures' rasters

// Every subcommand of polemer-cli; one missing from the tool is a finding.
constexpr std::string_view kCommands[] = {"field", "feeder",  "sweep", "coverage", "p1546",
                                          "p1812", "profile", "map",   "network"};

// The options that name a file to read or to write.
constexpr std::string_view kFileOptions[] = {"--dem",     "--sea-mask", "--output",  "--kml",
                                             "--antenna", "--stations", "--profile", "--maps"};

// Writes a raster of 40 by 40 posts at kPostSpacing around 55.75N 37.6E and
// returns its bytes: heights for the model, 0 and 1 (sea) for the mask.
std::string MakeRaster(bool mask) {
    const std::string path = mask ? "/vsimem/sea.tif" : "/vsimem/dem.tif";
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    constexpr int kPosts = 40;
    GDALDatasetH dataset =
        GDALCreate(driver, path.c_str(), kPosts, kPosts, 1, mask ? GDT_Byte : GDT_Int16, nullptr);
    if (!dataset) std::abort();
    double transform[6] = {37.45, kPostSpacing, 0, 55.9, 0, -kPostSpacing};
    GDALSetGeoTransform(dataset, transform);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 4326);
    GDALSetSpatialRef(dataset, srs);
    OSRDestroySpatialReference(srs);
    std::vector<std::int16_t> posts(kPosts * kPosts);
    for (int row = 0; row < kPosts; ++row) {
        for (int column = 0; column < kPosts; ++column) {
            const int height = 120 + 3 * ((row * 7 + column * 11) % 23) - row;
            posts[static_cast<std::size_t>(row * kPosts + column)] =
                static_cast<std::int16_t>(mask ? column > 30 : height);
        }
    }
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    if (!mask) GDALSetRasterNoDataValue(band, -32768);
    if (GDALRasterIO(band, GF_Write, 0, 0, kPosts, kPosts, posts.data(), kPosts, kPosts, GDT_Int16,
                     0, 0) != CE_None) {
        std::abort();
    }
    GDALClose(dataset);
    vsi_l_offset length = 0;
    GByte* bytes = VSIGetMemFileBuffer(path.c_str(), &length, TRUE);
    std::string content(reinterpret_cast<const char*>(bytes), length);
    VSIFree(bytes);
    return content;
}

struct Fixture {
    const char* name;
    std::string content;
};

const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> fixtures = [] {
        CPLSetConfigOption("GDAL_CACHEMAX", "64");  // MB: the block cache within the RSS limit
        GDALAllRegister();
        CPLSetErrorHandler(CPLQuietErrorHandler);  // the commands say what went wrong
        return std::vector<Fixture>{
            {"dem.tif", MakeRaster(false)},
            {"sea.tif", MakeRaster(true)},
            {"stations.csv",
             "id,lat,lon,mast_height_m,erp_dbkw,frequency_mhz,antenna_file,azimuth_deg\n"
             "north,55.75,37.62,150,20,602,,\n"
             "south,55.7,37.55,200,17,602,panel.msi,135\n"},
            {"panel.msi", "NAME panel\nHORIZONTAL 4\n0 0\n90 6\n180 20\n270 6\n"},
            {"p1546.csv",
             "distance_km,height_m,zone\n0,10,land\n3,20,land\n8,5,sea\n15,0,warm-sea\n"},
            {"p1812.csv",
             "d_km,h_m,r_m,ct,zone\n0,754.4,10,open-rural,inland\n0.2,754.4,10,open-rural,"
             "inland\n0.4,729.9,10,open-rural,inland\n0.6,685.3,10,open-rural,inland\n"
             "0.8,634.3,10,open-rural,inland\n1,610.3,10,open-rural,inland\n"},
        };
    }();
    return fixtures;
}

void WriteFixtures() {
    for (const Fixture& f : Fixtures()) {
        std::ofstream file(f.name, std::ios::binary | std::ios::trunc);
        file << f.content;
        if (!file.flush()) {
            std::error_code error;
            const auto status = std::filesystem::symlink_status(f.name, error);
            std::fprintf(stderr, "fixture %s cannot be written: type %d, permissions %o\n", f.name,
                         static_cast<int>(status.type()),
                         static_cast<unsigned>(status.permissions()));
            std::abort();
        }
    }
}

// The private folder, made the working folder once and removed at exit.
void EnterFolder() {
    static const bool entered = [] {
        const char* tmp = std::getenv("TMPDIR");
        static std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_cli.XXXXXX";
        if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) std::abort();
        std::atexit([] {
            if (chdir("/") == 0) std::filesystem::remove_all(folder);
        });
        WriteFixtures();
        return true;
    }();
    (void)entered;
}

// Removes what a run left beside the fixtures; writes the fixtures again when
// the run may have replaced one of them.
void Tidy(bool wrote) {
    std::set<std::string> names;
    for (const Fixture& f : Fixtures()) names.insert(f.name);
    std::error_code error;
    std::vector<std::filesystem::path> extra;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        if (!names.contains(entry.path().filename().string())) extra.push_back(entry.path());
    }
    for (const auto& path : extra) std::filesystem::remove_all(path, error);
    if (wrote || !extra.empty()) WriteFixtures();
}

// Every option any subcommand takes: read with these, a command line pairs
// its options and values as the subcommand's own reading pairs them.
const Command& AnyCommand() {
    static const Command command = [] {
        Command c{"any", nullptr, true, true, {}};
        for (const auto* list : {&P1546Options(), &P1812Options(), &ProfileOptions(), &MapOptions(),
                                 &NetworkOptions()}) {
            c.ownOptions.insert(c.ownOptions.end(), list->begin(), list->end());
        }
        for (const char* own : {"--length", "--attenuation", "--at-frequency", "--from", "--to",
                                "--step", "--threshold"}) {
            c.ownOptions.push_back(own);
        }
        return c;
    }();
    return command;
}

std::optional<double> Number(const Options& options, std::string_view name) {
    try {
        return ReadNumber(options, name);
    } catch (const UsageError&) {
        return std::nullopt;  // the command refuses it
    }
}

std::size_t GridRows(const Options& options, double from, double to, double step) {
    try {
        return DistanceGrid(Number(options, "--from").value_or(from),
                            Number(options, "--to").value_or(to),
                            Number(options, "--step").value_or(step))
            .Rows();
    } catch (const DistanceGrid::Error&) {
        return 0;  // the command refuses it
    }
}

// Pixels of a grid of `south_north` by `west_east` degrees at the resolution
// the options give (arc seconds), else at the model's.
double Pixels(const Options& options, double southNorth, double westEast) {
    const double resolution = Number(options, "--resolution").value_or(kPostSpacing * 3600) / 3600;
    return southNorth / resolution * westEast / resolution;
}

// Whether the command line would run longer than a fuzz input may.
bool TooLong(std::string_view command, const Options& options) {
    if (command == "sweep") return GridRows(options, 1, 100, 1) > kMaxRows;
    if (command == "coverage") {
        return GridRows(options, kBasicCurveStart, kBasicCurveEndBeyondLos, 0.1) > kMaxRows;
    }
    if (command == "p1546") {
        if (Find(options, "--threshold")) return GridRows(options, 1, 1000, 0.1) > kMaxRows;
        return GridRows(options, 1, 100, 1) > kMaxRows;
    }
    if (command == "profile") {
        const auto step = Number(options, "--step");
        return step && !(*step >= kMinStep);
    }
    if (command == "map" || command == "network") {
        const auto radius = Number(options, "--radius");
        if (radius && !(*radius <= kMaxRadius)) return true;
        // Columns widen by 1/cos(latitude): about twice at the fixtures' 55.75N.
        const double side = 2 * radius.value_or(0) / 111.0;
        if (!(Pixels(options, side, 2 * side) <= kMaxPixels)) return true;
        if (const auto bounds = Find(options, "--bounds")) {
            double b[4] = {0, 0, 0, 0};  // S,W,N,E as the command reads them
            const char* p = bounds->data();
            const char* end = p + bounds->size();
            for (double& x : b) {
                p = std::from_chars(p, end, x).ptr;
                if (p != end) ++p;
            }
            if (!(Pixels(options, std::abs(b[2] - b[0]), std::abs(b[3] - b[1])) <= kMaxPixels))
                return true;
        }
    }
    return false;
}

// Whether a file option's value could name something other than a file of
// the folder.
bool Reaches(const Options& options) {
    for (const std::string_view name : kFileOptions) {
        for (const std::string& value : FindAll(options, name)) {
            if (value.find(':') != std::string::npos || value.starts_with('<')) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    EnterFolder();
    const std::string_view command = kCommands[data[0] % std::size(kCommands)];
    std::vector<std::string> args{std::string(command)};
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!rest.empty()) {
        for (std::size_t start = 0;;) {
            const std::size_t end = std::min(rest.find('\0', start), rest.size());
            args.emplace_back(rest.substr(start, end - start));
            if (end == rest.size()) break;
            start = end + 1;
        }
    }
    for (const std::string& arg : args) {
        if (arg.find('/') != std::string::npos || arg == "..") return 0;
    }
    bool writes = false;
    try {
        const std::optional<Options> options = ParseOptions(AnyCommand(), args);
        if (options) {
            // The separator as the run will have it, for reading the sizes.
            SetSeparator(*options, [](const char*) -> const char* { return nullptr; });
            if (Reaches(*options) || TooLong(command, *options)) return 0;
            writes = Find(*options, "--output") || Find(*options, "--kml");
        }
    } catch (const UsageError&) {
        // The command refuses the line as it reads it.
    }

    std::ostringstream out, err;
    int status = kExitResults;
    try {
        status = RunCli(args, out, err, [](const char*) -> const char* { return nullptr; });
    } catch (const EFailure&) {
        status = kExitArithmetic;  // as main reports it
    }
    Tidy(writes);
    // For reading a finding back: FUZZ_CLI_ECHO=1 prints each run.
    static const bool echo = std::getenv("FUZZ_CLI_ECHO") != nullptr;
    if (echo) {
        for (const std::string& arg : args) std::fprintf(stderr, "[%s] ", arg.c_str());
        std::fprintf(stderr, "-> %d\n%s%s\n", status, out.str().substr(0, 300).c_str(),
                     err.str().c_str());
    }
    // One of the tool's statuses; nothing interrupts a fuzz run.
    if (status < kExitResults || status > kExitWrite) std::abort();
    if (err.str().starts_with("polemer-cli: unknown command ")) std::abort();
    return 0;
}
