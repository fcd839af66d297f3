#include "profilecommand.h"

#include <cmath>
#include <string>

#include "exitstatus.h"
#include "map.h"
#include "names.h"
#include "terrainoptions.h"

const std::vector<std::string_view>& ProfileOptions() {
    static const std::vector<std::string_view> options = {"--dem", "--from", "--to", "--step",
                                                          "--sea-mask"};
    return options;
}

int RunProfile(const Options& options, std::ostream& out, std::ostream&) {
    double step = 0;
    if (const auto text = Find(options, "--step")) {
        step = *ReadNumber(options, "--step");
        if (!(step > 0) || !std::isfinite(step)) {
            throw UsageError{"--step " + Quoted(*text) +
                             ": the step must be a number of metres > 0"};
        }
    }
    const std::vector<p1546::ProfilePoint> profile =
        p1546::ProfileFromPath(PathProfile(options, "--from", "--to", step));
    std::string text = "distance_km,height_m,zone\n";
    for (const p1546::ProfilePoint& point : profile) {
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
