/*
 * Reads the path between two places once, as PathPoints, and writes it as comma-separated text in
 * one of two layouts: five columns when --clutter is given, three otherwise. The whole text is
 * built before anything is written, so an exception on the way leaves out untouched.
 */
#include "profilecommand.h"

#include <cmath>
#include <string>

#include "exitstatus.h"
#include "frompath.h"
#include "map.h"
#include "names.h"
#include "terrainoptions.h"

namespace {

// Inland only leaves the switch, so it shares the last return with any value outside the
// enumerators.
std::string_view ZoneName(p1812::Zone zone) {
    switch (zone) {
        case p1812::Zone::Inland:
            break;
        case p1812::Zone::Coastal:
            return "coastal";
        case p1812::Zone::Sea:
            return "sea";
    }
    return "inland";
}

// With land cover, the profile as p1812 --profile reads it and as p1812 --dem
// --clutter builds it: the points' clutter heights, their land-cover classes
// and their radio-climatic zones.
std::string P1812Text(const std::vector<PathPoint>& path) {
    const std::vector<p1812::ProfilePoint> profile = p1812::ProfileFromPath(path);
    std::string text = "d_km,h_m,r_m,class,zone\n";
    for (std::size_t i = 0; i < profile.size(); ++i) {
        text += terrain::ShortestText(profile[i].d);
        text += ',';
        text += terrain::ShortestText(profile[i].h);
        text += ',';
        text += terrain::ShortestText(profile[i].R);
        text += ',';
        // The class comes from path and the other columns from profile, so ProfileFromPath must
        // keep one point for each path point, in the same order.
        text += std::to_string(path[i].landCover);
        text += ',';
        text += ZoneName(profile[i].zone);
        text += '\n';
    }
    return text;
}

}  // namespace

const std::vector<std::string_view>& ProfileOptions() {
    static const std::vector<std::string_view> options = {
        "--dem", "--from", "--to", "--step", "--sea-mask", "--clutter", "--clutter-table"};
    return options;
}

int RunProfile(const Options& options, std::ostream& out, std::ostream&) {
    // 0 means that no --step was given; the check below refuses a typed 0, so the two cannot be
    // confused.
    double step = 0;
    if (const auto text = Find(options, "--step")) {
        step = *ReadNumber(options, "--step");
        // The negated comparison refuses NaN along with 0 and negative steps; infinity passes it
        // and needs isfinite.
        if (!(step > 0) || !std::isfinite(step)) {
            throw UsageError{"--step " + Quoted(*text) +
                             ": the step must be a number of metres > 0"};
        }
    }
    const std::vector<PathPoint> path = PathProfile(options, "--from", "--to", step);
    if (Find(options, "--clutter")) {
        out << P1812Text(path);
        return kExitResults;
    }
    std::string text = "distance_km,height_m,zone\n";
    for (const p1546::ProfilePoint& point : p1546::ProfileFromPath(path)) {
        text += terrain::ShortestText(point.distance);
        text += ',';
        text += terrain::ShortestText(point.height);
        text += ',';
        text += p1546::ZoneName(point.zone);
        text += '\n';
    }
    out << text;
    return kExitResults;
}
